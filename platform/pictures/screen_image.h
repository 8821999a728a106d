#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The screen as the user sees it, as 8-bit RGB pixels: the graphics screen through the colour
// registers (320 × 200), or the text screen in light grey on black (640 × 200, 8 × 8 cells).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3 bytes, rows from the top
};

RgbImage RenderScreen();

// The part of an image from (x, y), width × height pixels, each pixel made scale × scale.
RgbImage ScaledImage(const RgbImage& image, int scale);
RgbImage CroppedImage(const RgbImage& image, int x, int y, int width, int height);

// PNG files of RGB images (libpng). Both raise a PlatformError on failure.
void WritePng(const std::string& path, const RgbImage& image);
RgbImage ReadPng(const std::string& path);
