#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "convert/colour_depth.h"
#include "convert/command_line.h"
#include "convert/indexed_image.h"
#include "convert/sprite_sheet.h"
#include "files/formats/palette_format.h"
#include "files/formats/sprite_record.h"

// Animated GIFs read through giflib record by record, with limits of the reader's own, and their
// frames composed as a viewer shows them, for import.

// "GIF87a" or "GIF89a".
bool hasGifSignature(std::span<const std::uint8_t> bytes);
// Whether the file starts as a GIF; reads no more than the signature.
bool isGifFile(const std::string& name);

// One image of a GIF with what its graphic control extension said of it. An image may reach
// past the screen's edge; as viewers do, only its part on the screen is kept.
struct GifFrame {
    int number = 0;             // from 1
    int left = 0, top = 0;      // its place on the screen
    int width = 0, height = 0;  // of its part on the screen
    SpriteSize stored;          // its size in the file
    bool interlaced = false;
    int disposal = 0;  // 2: cleared after it is shown, 3: the screen before it put back
    int delay = 0;     // hundredths of a second
    std::optional<std::uint8_t> transparentIndex;
    std::optional<ColourList> colours;  // its own colour table, else the global one, if any
    std::vector<std::uint8_t> pixels;   // width x height, rows from the top (interlace undone)
};

struct GifFileType;  // giflib's decoder

// A GIF file read one record at a time, holding no more than one frame's pixels. The file is
// refused in words (an InputError naming it) as soon as it shows itself beyond the limits:
// - a logical screen beyond gifSizeAllowed (convert/gif_limits.h), read before anything else;
// - a frame of more pixels than that limit;
// - more than 20 frames, the most a sprite file holds: refused at the 21st image;
// - compressed picture data that runs on past what the frame's pixels can need
//   (gifFrameDataBytes), or a file longer than maxGifFileBytes;
// - a file that ends early, and damage that giflib finds (its reason is given).
// Comments before the first frame are kept (at most 64 KB of them); other extensions are passed
// over. A file that cannot be opened raises a PlatformError.
class GifReader {
  public:
    explicit GifReader(const std::string& name);
    ~GifReader();
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::optional<ColourList>& globalColours() const { return globalColours_; }
    const std::vector<std::string>& comments() const { return comments_; }

    // The next frame's place, control and colours, or nothing at the trailer. Its pixels are
    // read by readPixels, which must come before the next call.
    std::optional<GifFrame> next();
    void readPixels(GifFrame& frame);

    struct Source;

  private:
    [[noreturn]] void fail(const std::string& what) const;
    void checkGiflib(int result) const;
    void readExtension(bool beforeFirstFrame);
    GifFrame readFrameHeader();

    std::string name_;
    struct Closer {
        void operator()(GifFileType* gif) const;
    };

    std::unique_ptr<Source> source_;
    std::unique_ptr<GifFileType, Closer> gif_;
    int width_ = 0, height_ = 0;
    std::optional<ColourList> globalColours_;
    std::vector<std::string> comments_;
    std::size_t commentBytes_ = 0;
    int framesRead_ = 0;
    int pendingDisposal_ = 0, pendingDelay_ = 0;
    std::optional<std::uint8_t> pendingTransparent_;
    bool ended_ = false;
};

// The screen of a GIF as frames are shown on it one after the other: empty (transparent) at
// first; each frame's pixels but its transparent ones drawn at its place through a map from its
// indices to registers; then the frame's disposal.
class GifScreen {
  public:
    GifScreen(int width, int height);

    void draw(const GifFrame& frame, const std::array<std::uint8_t, 256>& registerOf);
    // What the screen shows now, the transparent pixels as `fill`.
    IndexedImage picture(std::uint8_t fill) const;
    // After the frame was shown: clears its place (disposal 2) or puts back the screen from
    // before it (disposal 3); any other disposal leaves it.
    void dispose(const GifFrame& frame);

  private:
    static constexpr std::int16_t transparent = -1;
    int width_, height_;
    std::vector<std::int16_t> pixels_;
    std::vector<std::int16_t> before_;  // the frame's place before a frame of disposal 3
};

// The sprites of a GIF file for import: one a frame, composed as a viewer shows it; cut back to
// the sprites that export wrote when the GIF carries their note; colours taken as indexed PNGs'
// are (their indices, or with --remap the nearest registers to their colours). Notes go to
// `notes`; an InputError when the frames cannot be sprites.
std::vector<SpriteImage> gifSprites(const ImportOptions& options, const Palette& palette,
                                    std::ostream& notes);
