/*
 * Converts a whole colour between 6 and 8 bits a component, each component by itself.
 */
#include "convert/colour_depth.h"

#include "platform/values/rgb6.h"

Rgb8 eightBitColour(Rgb6 colour) {
    return {ScaleComponent(colour.red), ScaleComponent(colour.green), ScaleComponent(colour.blue)};
}

Rgb6 sixBitColour(Rgb8 colour) {
    return {sixBitsOf(colour.red), sixBitsOf(colour.green), sixBitsOf(colour.blue)};
}
