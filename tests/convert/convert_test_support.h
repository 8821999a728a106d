#pragma once

#include <png.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "files/formats/sprite_record.h"

// What the tests of pixmint-convert share: running the real executable in the current
// directory, small files, sprites with recognisable pixels, and PNGs written and read with
// libpng directly, apart from the tool's own PNG code.

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

RunResult runConvert(const std::vector<std::string>& arguments);
// Any program, found on the PATH, in the current directory.
RunResult runProgram(const std::vector<std::string>& command);

void writeFile(const std::string& name, std::span<const std::uint8_t> bytes);
void writeText(const std::string& name, const std::string& text);
std::vector<std::uint8_t> fileBytes(const std::string& name);
std::string fileText(const std::string& name);
bool fileExists(const std::string& name);
// The names in the current directory, sorted.
std::vector<std::string> directoryNames();

// A sprite of that size whose pixels run through the indices from `first` on.
SpriteImage makeSprite(int width, int height, int first);
std::vector<std::uint8_t> spriteFileBytes(const std::vector<SpriteImage>& sprites);
// A .PAL whose registers run through every 6-bit level in each component.
std::vector<std::uint8_t> levelsPalette();

struct TestPng {
    int width = 0;
    int height = 0;
    int colourType = 0;  // a PNG_COLOR_TYPE_ value
    int bitDepth = 8;
    bool interlaced = false;
    // The rows as stored: packed below 8 bits, 16-bit samples big-endian, no filter bytes.
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> palette;  // red, green, blue a colour
    std::vector<std::uint8_t> alphas;   // the tRNS entries of an indexed image
    std::vector<std::pair<std::string, std::string>> texts;
};

void writeTestPng(const std::string& name, const TestPng& png);
TestPng readTestPng(const std::string& name);

// Reads the named PNG whole with libpng, the PNG_TRANSFORM_ values given applied, and hands its
// read structures to `take`. Raises std::runtime_error when the file cannot be read.
void readPngWith(const std::string& name, int transforms,
                 const std::function<void(png_structp, png_infop)>& take);

// An 8-bit RGBA test picture, four bytes a pixel.
TestPng rgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba);
