/*
 * Turns the machine's screen into an RGB image and writes, reads, enlarges and cuts such images.
 * All routines share one layout, three bytes per pixel with rows from the top and no padding, so
 * pixel (x, y) starts at (y × width + x) × 3. Files are held by a handle that closes them on each
 * way out, exceptions included.
 */
#include "platform/pictures/screen_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/machine/console_font.h"
#include "platform/machine/machine.h"
#include "platform/system/errors.h"

namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle openFile(const std::string& path, const char* mode) {
    FileHandle file(std::fopen(path.c_str(), mode), &std::fclose);
    if (!file) throw PlatformError(error_number::pathFileAccessError, "cannot open " + path);
    return file;
}

}  // namespace

// Graphics mode looks up each framebuffer index in the colour registers as they are now, so a
// palette change shows without redrawing. Text mode paints glyph bits over a black image. Nothing
// here draws the mouse pointer.
RgbImage RenderScreen() {
    RgbImage image;
    if (machine.mode == DisplayMode::graphics) {
        image.width = screenWidth;
        image.height = screenHeight;
        image.rgb.reserve(screenWidth * screenHeight * 3);
        for (std::uint8_t index : machine.framebuffer) {
            const Rgb6 colour = machine.colourRegisters[index];
            image.rgb.push_back(ScaleComponent(colour.red));
            image.rgb.push_back(ScaleComponent(colour.green));
            image.rgb.push_back(ScaleComponent(colour.blue));
        }
        return image;
    }
    image.width = textColumns * 8;
    image.height = textRows * 8;
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
    const std::uint8_t* glyphs = ConsoleGlyphs();
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const std::uint8_t code = machine.textScreen[row * textColumns + column];
            for (int r = 0; r < 8; ++r) {
                for (int k = 0; k < 8; ++k) {
                    // Each glyph takes 8 bytes, one per pixel row, with the highest bit leftmost.
                    // Row 3 of character 65 is byte 65 × 8 + 3 = 523. Clear bits leave the black
                    // background.
                    if (!(glyphs[code * 8 + r] & (0x80 >> k))) continue;
                    // For text row 1, column 2, r = 3 and k = 4 in a 640-pixel-wide image this is
                    // (11 × 640 + 20) × 3 = 21180.
                    const std::size_t at =
                        ((row * 8 + r) * static_cast<std::size_t>(image.width) + column * 8 + k) *
                        3;
                    image.rgb[at] = image.rgb[at + 1] = image.rgb[at + 2] = 0xAA;
                }
            }
        }
    }
    return image;
}

void WritePng(const std::string& path, const RgbImage& image) {
    FileHandle file = openFile(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in a later call also
    // ends in this branch, which frees both structs before throwing. The null test has to come
    // first, because png_jmpbuf needs a valid png.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw PlatformError(error_number::deviceError, "cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

RgbImage ReadPng(const std::string& path) {
    FileHandle file = openFile(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    RgbImage image;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw PlatformError(error_number::deviceError, "cannot read " + path);
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // These four conversions bring palette, grey, 16-bit and transparent files to 8-bit RGB, the
    // three bytes per pixel that the buffer below is sized for. Expanding can turn transparency
    // into an alpha channel, which is then stripped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Makes the conversions take effect for the rows that follow, so it must come after them and
    // before the first row is read.
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3,
                     nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

RgbImage ScaledImage(const RgbImage& image, int scale) {
    RgbImage big{image.width * scale, image.height * scale, {}};
    big.rgb.resize(static_cast<std::size_t>(big.width) * big.height * 3);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            // Integer division maps a block of scale × scale pixels to one source pixel: at scale
            // 3, target (7, 4) takes source (2, 1).
            const std::size_t from =
                (static_cast<std::size_t>(y / scale) * image.width + x / scale) * 3;
            const std::size_t to = (static_cast<std::size_t>(y) * big.width + x) * 3;
            for (int c = 0; c < 3; ++c) big.rgb[to + c] = image.rgb[from + c];
        }
    }
    return big;
}

// The rectangle has to lie within the image, since whole row pieces are copied by offset. In an
// image 320 wide, x = 10 and row 2 start at byte (640 + 10) × 3 = 1950.
RgbImage CroppedImage(const RgbImage& image, int x, int y, int width, int height) {
    RgbImage part{width, height, {}};
    part.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int row = y; row < y + height; ++row) {
        const auto start =
            image.rgb.begin() + (static_cast<std::ptrdiff_t>(row) * image.width + x) * 3;
        part.rgb.insert(part.rgb.end(), start, start + width * 3);
    }
    return part;
}
