/*
 * Helpers for the converter's tests: running a program and capturing what it prints, reading and
 * writing small files, making sprites and palettes with predictable bytes, and a PNG writer and
 * reader that call libpng directly. A TestPng goes to disk through writeTestPng and comes back
 * through readTestPng with its samples unconverted, so tests can compare bytes. Both rely on
 * rowBytes for the length of a packed row. Relative names and directoryNames() refer to the
 * current directory. File and libpng errors are thrown as std::runtime_error.
 */
#include "tests/convert/convert_test_support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "files/formats/sprite_file_format.h"

namespace {

// Makes one shell word. Inside single quotes the shell leaves everything as it is but the quote
// itself, so that is written by closing, adding an escaped quote and opening again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Greyscale and palette images fall to one channel. Adding 7 rounds bits up to whole bytes: 10
// pixels of 1 bit give 17 / 8 = 2 bytes, 3 RGB pixels of 16 bits give 151 / 8 = 18.
std::size_t rowBytes(const TestPng& png) {
    const int channels = png.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : png.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : png.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
    return (static_cast<std::size_t>(png.width) * channels * png.bitDepth + 7) / 8;
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) line += (line.empty() ? "" : " ") + quoted(word);
    // Test cases run as processes of their own, side by side: the names carry the process id.
    const std::string stem = "pixmint-convert-test-" + std::to_string(::getpid());
    const auto outName = std::filesystem::temp_directory_path() / (stem + "-out");
    const auto errName = std::filesystem::temp_directory_path() / (stem + "-err");
    // The redirections are added after the quoted words so that the shell acts on them. With
    // /dev/null as its input a program that reads gets the end of file at once instead of waiting
    // for a terminal.
    line += " >" + quoted(outName.string()) + " 2>" + quoted(errName.string()) + " </dev/null";
    const int status = std::system(line.c_str());
    RunResult result;
    // std::system returns a wait status, not the exit code. -1 stands for a command that could not
    // be started or did not end by exiting, and no real exit code can equal it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = fileText(outName.string());
    result.err = fileText(errName.string());
    std::filesystem::remove(outName);
    std::filesystem::remove(errName);
    return result;
}

// The program's path comes from the PIXMINT_CONVERT macro and goes in front as the first word.
RunResult runConvert(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{PIXMINT_CONVERT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command);
}

void writeFile(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // One check covers both steps, since a stream that failed to open stays failed through the
    // write.
    if (!file) throw std::runtime_error("cannot write " + name);
}

void writeText(const std::string& name, const std::string& text) {
    writeFile(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Stream buffer iterators pass each byte on, white space included. A missing file throws and is
// not mistaken for an empty one.
std::vector<std::uint8_t> fileBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string fileText(const std::string& name) {
    const std::vector<std::uint8_t> bytes = fileBytes(name);
    return {bytes.begin(), bytes.end()};
}

bool fileExists(const std::string& name) {
    return std::filesystem::exists(name);
}

std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory iteration is unspecified; sorting lets tests compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Pixels count upwards row by row from first and wrap after 255: a first of 254 gives 254, 255, 0,
// 1. A pixel out of place is thus easy to spot. width * height must not exceed the pixels a
// SpriteImage holds.
SpriteImage makeSprite(int width, int height, int first) {
    SpriteImage sprite;
    sprite.width = static_cast<std::int16_t>(width);
    sprite.height = static_cast<std::int16_t>(height);
    for (int i = 0; i < width * height; ++i) {
        sprite.pixels[i] = static_cast<std::uint8_t>((first + i) % 256);
    }
    return sprite;
}

// 256 entries of three bytes, 768 in all, with levels from 0 to 63. The channels run differently,
// so swapped ones show: entry 70 is 6, 27, 57. The colours repeat every 64 entries, so entry 6 is
// the same as entry 70.
std::vector<std::uint8_t> levelsPalette() {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i + 21) % 64),
                      static_cast<std::uint8_t>(63 - i % 64)});
    }
    return bytes;
}

std::vector<std::uint8_t> spriteFileBytes(const std::vector<SpriteImage>& sprites) {
    std::vector<std::uint8_t> bytes;
    for (const SpriteImage& sprite : sprites) appendSpriteRecord(bytes, sprite);
    return bytes;
}

void writeTestPng(const std::string& name, const TestPng& png) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + name);
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    std::vector<png_bytep> rows;
    std::vector<png_text> texts;
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // It has to stand before the calls that write, and turns the jump into an exception after
    // releasing the structs and the file.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed writing " + name);
    }
    png_init_io(writer, file);
    png_set_IHDR(writer, info, png.width, png.height, png.bitDepth, png.colourType,
                 png.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!png.palette.empty()) {
        // The palette is a flat list of red, green and blue bytes, laid out as png_color is; 768
        // bytes make 256 entries.
        png_set_PLTE(writer, info, reinterpret_cast<png_const_colorp>(png.palette.data()),
                     static_cast<int>(png.palette.size() / 3));
    }
    if (!png.alphas.empty()) {
        png_set_tRNS(writer, info, png.alphas.data(), static_cast<int>(png.alphas.size()), nullptr);
    }
    // Taken by reference so that the pointers stored in the chunk lead into png.texts and still
    // hold when png_set_text reads them after the loop.
    for (const auto& [keyword, text] : png.texts) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(keyword.c_str());
        chunk.text = const_cast<char*>(text.c_str());
        texts.push_back(chunk);
    }
    if (!texts.empty()) png_set_text(writer, info, texts.data(), static_cast<int>(texts.size()));
    png_write_info(writer, info);
    for (int y = 0; y < png.height; ++y) {
        // png.rows holds the rows one after another, packed as PNG stores them, so it needs height
        // * rowBytes(png) bytes. Row pointers are collected first because png_write_image goes
        // over the whole image several times when it is interlaced.
        rows.push_back(const_cast<png_bytep>(png.rows.data()) + y * rowBytes(png));
    }
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    std::fclose(file);
}

void readPngWith(const std::string& name, int transforms,
                 const std::function<void(png_structp, png_infop)>& take) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot read " + name);
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        std::fclose(file);
        throw std::runtime_error("libpng failed reading " + name);
    }
    png_init_io(reader, file);
    png_read_png(reader, info, transforms, nullptr);
    // take runs while the structs are alive. The rows and tables it gets from libpng are freed on
    // the next line, so it has to copy what it wants to keep.
    take(reader, info);
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
}

TestPng readTestPng(const std::string& name) {
    TestPng png;
    // The identity transform leaves colour type and bit depth as they are in the file. Width,
    // colour type and depth are filled in before the rows are copied, because rowBytes(png) works
    // from them.
    readPngWith(name, PNG_TRANSFORM_IDENTITY, [&](png_structp reader, png_infop info) {
        png.width = static_cast<int>(png_get_image_width(reader, info));
        png.height = static_cast<int>(png_get_image_height(reader, info));
        png.colourType = png_get_color_type(reader, info);
        png.bitDepth = png_get_bit_depth(reader, info);
        png.interlaced = png_get_interlace_type(reader, info) != PNG_INTERLACE_NONE;
        png_bytepp rows = png_get_rows(reader, info);
        for (int y = 0; y < png.height; ++y) {
            png.rows.insert(png.rows.end(), rows[y], rows[y] + rowBytes(png));
        }
        png_colorp colours = nullptr;
        int colourCount = 0;
        // A return of 0 means the file has no such chunk, and the palette stays empty; the alphas
        // below are handled alike.
        if (png_get_PLTE(reader, info, &colours, &colourCount) != 0) {
            for (int i = 0; i < colourCount; ++i) {
                png.palette.insert(png.palette.end(),
                                   {colours[i].red, colours[i].green, colours[i].blue});
            }
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(reader, info, &alphas, &alphaCount, nullptr) != 0) {
            png.alphas.assign(alphas, alphas + alphaCount);
        }
        png_textp texts = nullptr;
        const int textCount = png_get_text(reader, info, &texts, nullptr);
        for (int i = 0; i < textCount; ++i) png.texts.emplace_back(texts[i].key, texts[i].text);
    });
    return png;
}

// Takes four bytes per pixel, red, green, blue and alpha, row after row from the top. What is not
// set here keeps the defaults of TestPng.
TestPng rgbaPng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    TestPng png;
    png.width = width;
    png.height = height;
    png.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.rows = rgba;
    return png;
}
