/*
 * Turns a TestGif into GIF bytes and a GIF file back into a TestGif, and unpacks PNGs into RGBA
 * pixels. The writer streams through giflib in file order: screen and global table, loop
 * extension, comments, then for each frame its control block, descriptor and rows. The reader lets
 * giflib decode the whole file first and then copies the results out, so nothing returned points
 * into giflib's memory. Failures reported by giflib become std::runtime_error.
 */
#include "tests/convert/gif_test_support.h"

#include <gif_lib.h>
#include <png.h>

#include <cmath>
#include <stdexcept>

#include "tests/convert/convert_test_support.h"

namespace {

// giflib calls this for each piece of output. It compares the returned count with the length it
// asked for, so anything less would count as a write error.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int result, const char* what) {
    if (result != GIF_OK) throw std::runtime_error(std::string("giflib failed: ") + what);
}

// A giflib colour table of the RGB triples, padded with black to a power of two.
ColorMapObject* colourMap(const std::vector<std::uint8_t>& rgb) {
    // GifBitSize gives the smallest number of bits that can index the colours, at least 1: 5
    // colours need 3 bits, so the table gets 8 entries, the last 3 black. GifMakeMapObject refuses
    // a size that is not a power of two.
    const int count = static_cast<int>(rgb.size() / 3);
    std::vector<GifColorType> colours(static_cast<std::size_t>(1 << GifBitSize(count)));
    for (int i = 0; i < count; ++i) {
        colours[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    }
    // The map holds its own copy of the colours, and the caller must free it with
    // GifFreeMapObject.
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// The rows in the order an interlaced frame stores them.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // Four passes that together visit each row once. For height 10 they give 0 8, then 4, then 2
    // 6, then 1 3 5 7 9.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    }
    return rows;
}

}  // namespace

std::vector<std::uint8_t> testGifBytes(const TestGif& gif) {
    std::vector<std::uint8_t> out;
    int error = 0;
    // The address of `out` becomes UserData, so the vector must stay in place until the file is
    // closed.
    GifFileType* file = EGifOpen(&out, appendBytes, &error);
    if (file == nullptr) throw std::runtime_error("giflib cannot start");
    // Must come before the screen descriptor, because the version stamp is written with it; the
    // extensions below belong to GIF89a.
    EGifSetGifVersion(file, true);
    ColorMapObject* global = gif.colours.empty() ? nullptr : colourMap(gif.colours);
    check(EGifPutScreenDesc(file, gif.width, gif.height, 8, 0, global), "screen");
    // giflib has made its own copy by now. Freeing a null map does nothing.
    GifFreeMapObject(global);
    if (gif.loops >= 0) {
        // A sub-block id of 1, then the count with its low byte first: 300 is stored as 0x2C,
        // 0x01. A count of 0 is still written; only a negative one leaves the extension out.
        const std::uint8_t loops[] = {1, static_cast<std::uint8_t>(gif.loops & 0xFF),
                                      static_cast<std::uint8_t>(gif.loops >> 8)};
        check(EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE), "loop");
        check(EGifPutExtensionBlock(file, 11, "NETSCAPE2.0"), "loop");
        check(EGifPutExtensionBlock(file, 3, loops), "loop");
        check(EGifPutExtensionTrailer(file), "loop");
    }
    for (const std::string& comment : gif.comments) {
        check(EGifPutComment(file, comment.c_str()), "comment");
    }
    for (const TestGifFrame& frame : gif.frames) {
        if (frame.control) {
            GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            check(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension), "control");
        }
        // giflib keeps a copy of a frame's own table and forgets it, without freeing it, when
        // the next frame has none: it is freed here instead.
        GifFreeMapObject(file->Image.ColorMap);
        // Without this giflib would still hold the freed table and could free it again at the next
        // frame with a table or at the close.
        file->Image.ColorMap = nullptr;
        ColorMapObject* local = frame.colours.empty() ? nullptr : colourMap(frame.colours);
        check(EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height,
                               frame.interlaced, local),
              "image");
        GifFreeMapObject(local);
        // EGifPutLine takes a writable row and masks its pixels in place, so it works on a copy.
        std::vector<std::uint8_t> pixels = frame.pixels;
        // giflib writes rows as they come, so the interlaced order has to be made here; `pixels`
        // itself runs from the top.
        for (int y : rowOrder(frame.height, frame.interlaced)) {
            check(EGifPutLine(file, pixels.data() + y * frame.width, frame.width), "line");
        }
    }
    // The close writes the trailer through appendBytes, so `out` is complete only after it.
    check(EGifCloseFile(file, &error), "close");
    return out;
}

TestGif readTestGif(const std::string& name) {
    int error = 0;
    GifFileType* file = DGifOpenFileName(name.c_str(), &error);
    if (file == nullptr) throw std::runtime_error("giflib cannot open " + name);
    if (DGifSlurp(file) != GIF_OK) {
        DGifCloseFile(file, &error);
        throw std::runtime_error("giflib cannot read " + name);
    }
    // A missing table gives an empty vector. Padding is kept: a table written from 3 colours comes
    // back as 4.
    const auto coloursOf = [](const ColorMapObject* map) {
        std::vector<std::uint8_t> rgb;
        for (int i = 0; map != nullptr && i < map->ColorCount; ++i) {
            rgb.insert(rgb.end(), {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
        }
        return rgb;
    };
    TestGif gif;
    gif.width = file->SWidth;
    gif.height = file->SHeight;
    gif.colours = coloursOf(file->SColorMap);
    for (int k = 0; k < file->ImageCount; ++k) {
        const SavedImage& image = file->SavedImages[k];
        TestGifFrame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        frame.interlaced = image.ImageDesc.Interlace;
        frame.colours = coloursOf(image.ImageDesc.ColorMap);
        // DGifSlurp has already put interlaced rows back in order, so these run from the top
        // either way.
        frame.pixels.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
        GraphicsControlBlock control{};
        // Without a control extension this call fails but still fills in defaults, among them -1
        // for no transparent colour.
        frame.control = DGifSavedExtensionToGCB(file, k, &control) == GIF_OK;
        frame.disposal = control.DisposalMode;
        frame.delay = control.DelayTime;
        frame.transparent = control.TransparentColor;
        // Extensions before the first frame are kept with it by DGifSlurp.
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == COMMENT_EXT_FUNC_CODE) {
                // The block has no terminating zero, so its length is passed along.
                gif.comments.emplace_back(reinterpret_cast<const char*>(block.Bytes),
                                          block.ByteCount);
            }
            // The name and the count are separate sub-blocks, and giflib saves the second as a
            // continuation entry. The index is checked before that entry is touched; if anything
            // differs, `loops` keeps its -1.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                e + 1 < image.ExtensionBlockCount &&
                image.ExtensionBlocks[e + 1].Function == CONTINUE_EXT_FUNC_CODE &&
                image.ExtensionBlocks[e + 1].ByteCount == 3) {
                const GifByteType* loops = image.ExtensionBlocks[e + 1].Bytes;
                gif.loops = loops[1] | (loops[2] << 8);
            }
        }
        gif.frames.push_back(frame);
    }
    DGifCloseFile(file, &error);
    return gif;
}

std::array<std::uint8_t, 4> RgbaPicture::at(int x, int y) const {
    // Widened before multiplying so that a large picture does not overflow int. At width 10, pixel
    // (3, 2) starts at 4 x 23 = 92. The caller must keep x and y inside the picture.
    const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

RgbaPicture readRgbaPng(const std::string& name) {
    RgbaPicture picture;
    // These transforms turn palette, grey and 16-bit images into 8-bit RGB, with an alpha channel
    // where the file has transparency.
    readPngWith(name, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB,
                [&](png_structp reader, png_infop info) {
                    picture.width = static_cast<int>(png_get_image_width(reader, info));
                    picture.height = static_cast<int>(png_get_image_height(reader, info));
                    // The row size is the one after the transforms, so this gives 3 or 4: 20 bytes
                    // for 5 pixels means 4. Pixels without alpha are stored as opaque, 255.
                    const std::size_t channels = png_get_rowbytes(reader, info) / picture.width;
                    png_bytepp rows = png_get_rows(reader, info);
                    for (int y = 0; y < picture.height; ++y) {
                        for (int x = 0; x < picture.width; ++x) {
                            const png_bytep pixel = rows[y] + channels * x;
                            picture.rgba.insert(
                                picture.rgba.end(),
                                {pixel[0], pixel[1], pixel[2],
                                 static_cast<std::uint8_t>(channels == 4 ? pixel[3] : 255)});
                        }
                    }
                });
    return picture;
}

std::uint8_t eightBitComponent(int sixBits) {
    // Scaling by 255 / 63 reaches both ends of the range: 0 stays 0, 63 becomes 255, and 32 gives
    // 129.52, rounded to 130. The input must be 0 to 63 for the result to fit a byte.
    return static_cast<std::uint8_t>(std::lround(sixBits * 255.0 / 63.0));
}
