#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// GIFs written and read with giflib directly, apart from the tool's own GIF code, and any PNG
// decoded to RGBA, for the tests of animated GIFs.

struct TestGifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels{};  // width x height, rows from the top
    bool control = true;                 // a graphic control extension comes before the frame
    int disposal = 0;
    int delay = 0;
    int transparent = -1;                 // none
    std::vector<std::uint8_t> colours{};  // its own table: red, green, blue a colour; empty: none
    bool interlaced = false;
};

struct TestGif {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;  // the global table; empty: none
    std::vector<std::string> comments;  // before the first frame
    int loops = -1;                     // the NETSCAPE2.0 loop count; -1: no such extension
    std::vector<TestGifFrame> frames;
};

// The bytes of the GIF, with its tables padded to a power of two colours.
std::vector<std::uint8_t> testGifBytes(const TestGif& gif);

// Reads the file with giflib's DGifSlurp (it trusts the file: for files the tool wrote).
TestGif readTestGif(const std::string& name);

// A PNG of any type decoded by libpng to 8-bit RGBA, four bytes a pixel.
struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> at(int x, int y) const;
};
RgbaPicture readRgbaPng(const std::string& name);

// The 8-bit colour that export gives a 6-bit component: v x 255 / 63, rounded.
std::uint8_t eightBitComponent(int sixBits);
