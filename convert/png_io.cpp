/*
 * Encodes indexed images as PNG bytes in memory and decodes PNG files, with libpng doing the work
 * on both sides. indexedPngBytes and readPngFile prepare the buffers and a Writer or Reader, then
 * call encode or decode, where the setjmp is. A libpng error stores its message in the Failure and
 * jumps back there; encode or decode reports it by its return value, and the caller throws the
 * InputError. On reading, libpng gets its bytes through ChunkFilter, which starts right after the
 * signature that readPngFile has already taken from the file.
 */
#include "convert/png_io.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "convert/conversion_errors.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr std::size_t signatureSize = 8;
// Ancillary chunks (text, profiles, unknown chunks) are kept small; none of them is needed.
constexpr png_alloc_size_t chunkMemoryLimit = 1 << 20;
constexpr png_uint_32 chunkCountLimit = 64;

// libpng reports failures through these: the message is kept for the exception that follows
// the jump back to the setjmp of the function that drives libpng. Warnings are not shown.
struct Failure {
    char message[256] = {};
};

// libpng requires that its error handler does not return. The text goes into a fixed array, cut to
// 255 characters if need be, so that it outlasts the jump without any allocation.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendToBuffer(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Has to be passed although it does nothing: given a null flush function, libpng uses its own,
// which would take the vector for a FILE.
void flushNothing(png_structp) {}

// The file as libpng reads it: only the chunks the reader needs (the header, the palette, its
// transparency, the pixels, the end, and text short enough to be a layout note) are passed on.
// Every other chunk is passed over unread, whatever length it claims, so that none of them can
// make libpng take memory for it: libpng allocates the length a text, profile or suggested
// palette chunk claims before it finds that the file is shorter. Chunks the reader does not
// know and may not skip are refused here.
class ChunkFilter {
  public:
    explicit ChunkFilter(FileReader& file) : file_(file) {}

    // Fills the data for libpng, or fails through png_error (which does not return).
    void read(png_structp png, png_bytep data, std::size_t length) {
        // A request may end inside a header or span several chunks. Each pass serves what is left
        // of the header, then of the chunk's data; when both are used up it fetches the next
        // header with taken at 0, so that data and length stay as they are until the following
        // pass.
        while (length > 0) {
            std::size_t taken = 0;
            if (headerServed_ < header_.size()) {
                taken = std::min(length, header_.size() - headerServed_);
                std::memcpy(data, header_.data() + headerServed_, taken);
                headerServed_ += taken;
            } else if (leftInChunk_ > 0) {
                taken = static_cast<std::size_t>(std::min<std::uint64_t>(length, leftInChunk_));
                fill(png, data, taken);
                leftInChunk_ -= taken;
            } else {
                nextChunk(png);
            }
            data += taken;
            length -= taken;
        }
    }

  private:
    static constexpr std::uint32_t longestChunk = 0x7FFFFFFF;
    static constexpr std::uint32_t longestText = 1 << 16;

    // png_error jumps away, so it is called only after the catch block has ended and the caught
    // exception is gone. A short read is an error too, as libpng expects the full length.
    void fill(png_structp png, png_bytep data, std::size_t length) {
        bool failed = false;
        std::size_t got = 0;
        try {
            got = file_.read({data, length});
        } catch (const PlatformError&) {
            failed = true;
        }
        if (failed) png_error(png, "the file cannot be read");
        if (got < length) png_error(png, "the file ends too early");
    }

    static bool named(const std::uint8_t* type, const char* name) {
        return std::memcmp(type, name, 4) == 0;
    }

    // Reads chunk headers until one that is passed on, which then stands ready in header_.
    void nextChunk(png_structp png) {
        for (;;) {
            fill(png, header_.data(), header_.size());
            const std::uint32_t length = (std::uint32_t{header_[0]} << 24) |
                                         (std::uint32_t{header_[1]} << 16) |
                                         (std::uint32_t{header_[2]} << 8) | header_[3];
            const std::uint8_t* type = header_.data() + 4;
            if (length > longestChunk) png_error(png, "a chunk claims more than a PNG can hold");
            for (int k = 0; k < 4; ++k) {
                if (!std::isalpha(type[k])) png_error(png, "a chunk has no valid name");
            }
            // A tEXt chunk above longestText is not needed and, since its name starts with a small
            // letter, gets skipped below instead of refused.
            const bool needed = named(type, "IHDR") || named(type, "PLTE") || named(type, "IDAT") ||
                                named(type, "IEND") || named(type, "tRNS") ||
                                (named(type, "tEXt") && length <= longestText);
            if (needed) {
                // From here read() replays the eight header bytes to libpng, then the data and the
                // CRC, so libpng can check the chunk as if it read the file itself.
                headerServed_ = 0;
                leftInChunk_ = std::uint64_t{length} + 4;  // the data and the CRC
                return;
            }
            // A chunk whose name starts with a capital is critical: a reader must know it.
            if (std::isupper(type[0])) png_error(png, "an unknown critical chunk");
            bool failed = false;
            try {
                file_.skip(std::uint64_t{length} + 4);
            } catch (const PlatformError&) {
                failed = true;
            }
            if (failed) png_error(png, "the file cannot be read");
        }
    }

    FileReader& file_;
    std::array<std::uint8_t, 8> header_{};
    // Starts as fully served, so that the first read fetches a chunk header.
    std::size_t headerServed_ = header_.size();
    std::uint64_t leftInChunk_ = 0;
};

void readFiltered(png_structp png, png_bytep data, png_size_t length) {
    static_cast<ChunkFilter*>(png_get_io_ptr(png))->read(png, data, length);
}

// Owns libpng's structures for one encoding. libpng holds the address of failure, so a Writer must
// stay where it was made; a copy would also destroy the same structures twice.
struct Writer {
    Failure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Writer() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
        if (png != nullptr) info = png_create_info_struct(png);
        if (info == nullptr) throw InputError("cannot start libpng");
    }
    ~Writer() { png_destroy_write_struct(&png, &info); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
};

// The counterpart for decoding, with the same rule about its address. Texts and colours that
// libpng hands out belong to it, so decode copies them before it is destroyed.
struct Reader {
    Failure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
        if (png != nullptr) info = png_create_info_struct(png);
        if (info == nullptr) throw InputError("cannot start libpng");
    }
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
};

// Everything libpng writes into, made before the setjmp below so that a jump back skips no
// constructor or destructor.
struct EncodeBuffers {
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::vector<png_text> texts;
    std::vector<png_bytep> rows;
};

// Returns false when libpng fails: onError jumps back to the setjmp, which then yields 1. No local
// with a destructor may be added after that point, because the jump would skip it.
bool encode(Writer& writer, const IndexedPng& content, EncodeBuffers& buffers,
            std::vector<std::uint8_t>& out) {
    if (setjmp(png_jmpbuf(writer.png))) return false;
    png_set_write_fn(writer.png, &out, appendToBuffer, flushNothing);
    const IndexedImage& image = content.image;
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer.png, writer.info, buffers.colours.data(),
                 static_cast<int>(buffers.colours.size()));
    if (!buffers.alphas.empty()) {
        png_set_tRNS(writer.png, writer.info, buffers.alphas.data(),
                     static_cast<int>(buffers.alphas.size()), nullptr);
    }
    if (!buffers.texts.empty()) {
        png_set_text(writer.png, writer.info, buffers.texts.data(),
                     static_cast<int>(buffers.texts.size()));
    }
    png_write_info(writer.png, writer.info);
    png_write_image(writer.png, buffers.rows.data());
    png_write_end(writer.png, nullptr);
    return true;
}

enum class Decoded { whole, damaged, tooLarge };

// Buffers for the decoder, made before its setjmp for the same reason as above.
struct DecodeBuffers {
    std::vector<png_bytep> rows;
};

Decoded decode(Reader& reader, ChunkFilter& filter, PngPicture& picture, DecodeBuffers& buffers) {
    if (setjmp(png_jmpbuf(reader.png))) return Decoded::damaged;
    png_set_read_fn(reader.png, &filter, readFiltered);
    // readPngFile has consumed the signature; without this call libpng would look for it in the
    // first chunk header.
    png_set_sig_bytes(reader.png, signatureSize);
    png_set_chunk_malloc_max(reader.png, chunkMemoryLimit);
    png_set_chunk_cache_max(reader.png, chunkCountLimit);
    png_read_info(reader.png, reader.info);

    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    // Set before the size check, because the tooLarge message quotes them.
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    if (!pngSizeAllowed(width, height)) return Decoded::tooLarge;

    picture.indexed = png_get_color_type(reader.png, reader.info) == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
        png_set_packing(reader.png);
    } else {
        // Brings every other kind to 8-bit RGBA. Expanding turns small grey samples into 8 bits
        // and a tRNS colour into an alpha channel; the opaque filler is added only where there is
        // still no alpha.
        png_set_expand(reader.png);
        png_set_scale_16(reader.png);
        png_set_gray_to_rgb(reader.png);
        png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(reader.png);
    png_read_update_info(reader.png, reader.info);
    const std::size_t rowBytes = std::size_t{width} * (picture.indexed ? 1 : 4);
    // The row pointers below assume this size: a row of 10 pixels takes 10 bytes indexed and 40
    // otherwise. With longer rows libpng would write past the end of the pixels.
    if (png_get_rowbytes(reader.png, reader.info) != rowBytes) {
        png_error(reader.png, "unexpected pixel layout");
    }

    // At most 2^25 pixels of 4 bytes, 128 MiB, after the check above. The row pointers are taken
    // after the resize, which may move the storage.
    picture.pixels.resize(rowBytes * height);
    buffers.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) buffers.rows[y] = picture.pixels.data() + rowBytes * y;
    png_read_image(reader.png, buffers.rows.data());
    png_read_end(reader.png, reader.info);

    png_colorp colours = nullptr;
    int colourCount = 0;
    if (png_get_PLTE(reader.png, reader.info, &colours, &colourCount) != 0) {
        for (int i = 0; i < colourCount; ++i) {
            picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    picture.transparency =
        picture.indexed && png_get_valid(reader.png, reader.info, PNG_INFO_tRNS) != 0;
    png_textp texts = nullptr;
    // Asked for after png_read_end, so that text chunks that follow the pixels are included.
    const int textCount = png_get_text(reader.png, reader.info, &texts, nullptr);
    for (int i = 0; i < textCount; ++i) {
        picture.texts.push_back({texts[i].key, std::string(texts[i].text, texts[i].text_length)});
    }
    return Decoded::whole;
}

}  // namespace

bool pngSizeAllowed(std::int64_t width, std::int64_t height) {
    // With both sides at most 32768 the product stays at or below 2^30, far from overflow. 32768 x
    // 1024 is exactly the pixel limit and passes; 32768 x 1025 does not.
    return width >= 1 && height >= 1 && width <= maxPngSide && height <= maxPngSide &&
           width * height <= maxPngPixels;
}

std::string pngSizeLimitText() {
    return "at most " + std::to_string(maxPngSide) + " pixels a side and " +
           std::to_string(maxPngPixels) + " pixels in all";
}

bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= signatureSize && png_sig_cmp(bytes.data(), 0, signatureSize) == 0;
}

std::vector<std::uint8_t> indexedPngBytes(const IndexedPng& content) {
    EncodeBuffers buffers;
    for (const Rgb8& colour : content.palette) {
        buffers.colours.push_back({colour.red, colour.green, colour.blue});
    }
    if (content.transparentIndex) {
        // The alphas run only up to the transparent index, as colours beyond the list count as
        // opaque: index 3 gives FF FF FF 00.
        buffers.alphas.assign(std::size_t{*content.transparentIndex} + 1, 0xFF);
        buffers.alphas.back() = 0;
    }
    for (const PngText& text : content.texts) {
        // The chunk only points at content's strings, as the rows below point at its pixels, so
        // content must stay unchanged until encode is done.
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(text.keyword.c_str());
        chunk.text = const_cast<char*>(text.text.c_str());
        chunk.text_length = text.text.size();
        buffers.texts.push_back(chunk);
    }
    const IndexedImage& image = content.image;
    for (int y = 0; y < image.height; ++y) {
        buffers.rows.push_back(const_cast<png_bytep>(image.indices.data()) +
                               static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width));
    }
    std::vector<std::uint8_t> out;
    Writer writer;
    if (!encode(writer, content, buffers, out)) {
        throw InputError(std::string("cannot make the PNG: ") + writer.failure.message);
    }
    return out;
}

PngPicture readPngFile(const std::string& name) {
    FileReader file(name);
    std::uint8_t signature[signatureSize] = {};
    const std::size_t got = file.read(signature);
    // A file shorter than 8 bytes gives a shorter span and so the same error.
    if (!hasPngSignature(std::span(signature, got))) throw InputError(name + ": not a PNG file");

    PngPicture picture;
    DecodeBuffers buffers;
    ChunkFilter filter(file);
    Reader reader;
    switch (decode(reader, filter, picture, buffers)) {
        case Decoded::whole:
            return picture;
        case Decoded::tooLarge:
            throw InputError(name + ": " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height) + " pixels is too large (" +
                             pngSizeLimitText() + ")");
        case Decoded::damaged:
            break;
    }
    throw InputError(name + ": damaged PNG (" + reader.failure.message + ")");
}
