/*
 * Encodes sprites as a looping animated GIF in memory with giflib. animatedGifBytes sizes a canvas
 * to hold every sprite, writes the screen, loop and comment blocks, then for each sprite a control
 * block and a full-canvas frame from frameOf. All of giflib's output goes through appendToBuffer
 * into one byte vector. Encoder and ColourMap own giflib's objects, so an exception at any step
 * releases them.
 */
#include "convert/gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "convert/conversion_errors.h"
#include "convert/gif_note.h"
#include "convert/indexed_image.h"
#include "convert/sprite_sheet.h"

namespace {

// The NETSCAPE2.0 application extension that every browser and viewer reads as the loop count;
// 0 is for ever.
constexpr char loopApplication[] = "NETSCAPE2.0";
// The sub-block's id, 1, then the loop count as two bytes, the low one first.
constexpr std::uint8_t loopForEver[] = {1, 0, 0};

// giflib's write callback. An exception must not pass through its C code, so running out of memory
// is returned as 0 bytes written, which giflib reports as a failed write.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return length;
}

// giflib's colour table, released with it.
struct ColourMap {
    ColorMapObject* map = nullptr;
    explicit ColourMap(const ColourList& colours) {
        // Starts all black: a list of fewer than 256 colours leaves the rest black, and colours
        // past 256 are dropped.
        std::array<GifColorType, 256> entries{};
        for (std::size_t i = 0; i < entries.size() && i < colours.size(); ++i) {
            entries[i] = {colours[i].red, colours[i].green, colours[i].blue};
        }
        // giflib copies the entries, so the local array may go. The count has to be a power of
        // two.
        map = GifMakeMapObject(256, entries.data());
        if (map == nullptr) throw std::bad_alloc();
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
};

// An encoder that is closed however the writing ends.
class Encoder {
  public:
    // giflib keeps the address of out and writes to it until it is closed, so out must outlive the
    // encoder.
    explicit Encoder(std::vector<std::uint8_t>& out) {
        int error = 0;
        gif_ = EGifOpen(&out, appendToBuffer, &error);
        if (gif_ == nullptr) fail(error);
        // Asks for GIF89a, the version that has extension blocks.
        EGifSetGifVersion(gif_, true);
    }
    ~Encoder() {
        // Reached with an open encoder only when close was not called, as after an exception; the
        // result is ignored because a destructor must not throw.
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    GifFileType* operator*() const { return gif_; }

    // Raises InputError unless giflib's call succeeded.
    void check(int result) const {
        if (result != GIF_OK) fail(gif_->Error);
    }

    // Writes the trailer and releases the encoder.
    void close() {
        int error = 0;
        GifFileType* gif = gif_;
        // Cleared before the call, so that the destructor does not close it a second time when
        // fail throws.
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) fail(error);
    }

  private:
    [[noreturn]] static void fail(int error) {
        // GifErrorString returns null for a code it does not know.
        const char* reason = GifErrorString(error);
        throw InputError(std::string("cannot make the GIF: ") +
                         (reason ? reason : "giflib failed"));
    }

    GifFileType* gif_ = nullptr;
};

// Width and height are taken separately: sprites of 16 × 8 and 8 × 32 give a canvas of 16 × 32,
// larger than either.
SpriteSize canvasOf(std::span<const SpriteImage> sprites) {
    SpriteSize canvas;
    for (const SpriteImage& sprite : sprites) {
        canvas.width = std::max<int>(canvas.width, sprite.width);
        canvas.height = std::max<int>(canvas.height, sprite.height);
    }
    return canvas;
}

// One frame: the sprite centred on the canvas of free pixels, then enlarged.
IndexedImage frameOf(const SpriteImage& sprite, SpriteSize canvas, std::uint8_t fill, int scale) {
    IndexedImage frame(canvas.width, canvas.height, fill);
    const SpriteSize offset = centredOffset(canvas, {sprite.width, sprite.height});
    for (int y = 0; y < sprite.height; ++y) {
        for (int x = 0; x < sprite.width; ++x) {
            frame.at(offset.width + x, offset.height + y) = sprite.pixels[y * sprite.width + x];
        }
    }
    return scale == 1 ? frame : enlarge(frame, scale);
}

}  // namespace

// Delays in hundredths of a second, GIF's unit. Each is the difference of two rounded end times,
// so the rounding never adds up. At 8 frames a second a frame lasts 12.5: the ends are 13, 25, 38,
// 50 and the delays 13, 12, 13, 12.
std::vector<int> frameDelays(int frameCount, int fps) {
    std::vector<int> delays;
    const auto endOf = [fps](std::int64_t frames) {
        // 100 × frames / fps, rounded to the nearest with halves up; fps must be above 0.
        return static_cast<int>((200 * frames + fps) / (2 * std::int64_t{fps}));
    };
    for (int k = 0; k < frameCount; ++k) delays.push_back(endOf(k + 1) - endOf(k));
    return delays;
}

// Widened to 64 bits before multiplying, so a large scale cannot overflow the result.
std::int64_t gifCanvasWidth(const GifPicture& picture) {
    return std::int64_t{canvasOf(picture.sprites).width} * picture.scale;
}

std::int64_t gifCanvasHeight(const GifPicture& picture) {
    return std::int64_t{canvasOf(picture.sprites).height} * picture.scale;
}

std::vector<std::uint8_t> animatedGifBytes(const GifPicture& picture) {
    const SpriteSize canvas = canvasOf(picture.sprites);
    const int width = canvas.width * picture.scale, height = canvas.height * picture.scale;

    // Every frame has the canvas's size, so the sprites' own sizes would be lost without this
    // note, written below as a GIF comment.
    GifNote note{picture.scale, picture.transparentIndex, {}};
    for (const SpriteImage& sprite : picture.sprites)
        note.sprites.push_back({sprite.width, sprite.height});
    const std::string noteText = gifNoteText(note);
    const std::vector<int> delays =
        frameDelays(static_cast<int>(picture.sprites.size()), picture.fps);

    std::vector<std::uint8_t> out;
    // Declared after out, so the map and the encoder are destroyed before the vector they write
    // to.
    const ColourMap colours(picture.colours);
    Encoder encoder(out);
    encoder.check(EGifPutScreenDesc(*encoder, width, height, 8, 0, colours.map));
    encoder.check(EGifPutExtensionLeader(*encoder, APPLICATION_EXT_FUNC_CODE));
    // The - 1 leaves out the string's closing zero: the block is exactly 11 bytes.
    encoder.check(EGifPutExtensionBlock(*encoder, sizeof loopApplication - 1, loopApplication));
    encoder.check(EGifPutExtensionBlock(*encoder, sizeof loopForEver, loopForEver));
    encoder.check(EGifPutExtensionTrailer(*encoder));
    encoder.check(EGifPutComment(*encoder, noteText.c_str()));

    const std::uint8_t fill = picture.transparentIndex.value_or(0);
    for (std::size_t k = 0; k < picture.sprites.size(); ++k) {
        GraphicsControlBlock control{};
        // With transparency the canvas is cleared after each frame, or the last sprite would show
        // through the next one's transparent pixels. Opaque frames cover the whole canvas and need
        // no clearing.
        control.DisposalMode = picture.transparentIndex ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delays[k];
        control.TransparentColor =
            picture.transparentIndex ? int{*picture.transparentIndex} : NO_TRANSPARENT_COLOR;
        GifByteType extension[4] = {};
        const std::size_t length = EGifGCBToExtension(&control, extension);
        // The control block applies to the image that follows it, so it has to be written before
        // the image descriptor.
        encoder.check(EGifPutExtension(*encoder, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                                       extension));
        IndexedImage frame = frameOf(picture.sprites[k], canvas, fill, picture.scale);
        // The null map makes the frame use the global colours set with the screen.
        encoder.check(EGifPutImageDesc(*encoder, 0, 0, width, height, false, nullptr));
        for (int y = 0; y < height; ++y) {
            encoder.check(EGifPutLine(*encoder, &frame.at(0, y), width));
        }
    }
    // Closed by hand so that the trailer is in out before it is returned, and a failure to write
    // it raises an error.
    encoder.close();
    return out;
}
