#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "convert/colour_depth.h"
#include "files/formats/sprite_record.h"

// Sprites as an animated GIF through giflib: every sprite one frame, in order, centred on a
// canvas of the largest width and height (as the animation preview centres them) and enlarged
// by whole pixels; one global colour table of the 256 registers; the sprite's own indices.

// The delays of the frames in hundredths of a second at `fps` frames a second: frame k (from 0)
// ends at round(100 (k + 1) / fps) hundredths, so the rounding never adds up and a whole loop
// lasts round(100 frames / fps) hundredths, exactly frames / fps seconds whenever that is a
// whole number of hundredths.
std::vector<int> frameDelays(int frameCount, int fps);

struct GifPicture {
    std::span<const SpriteImage> sprites;  // each with 1 to 8,192 pixels
    ColourList colours;                    // the 256 registers, 8 bits a component
    std::optional<std::uint8_t> transparentIndex;
    int scale = 1;
    int fps = 8;
};

// The canvas of the sprites in pixels of the GIF: the largest width and height, enlarged.
std::int64_t gifCanvasWidth(const GifPicture& picture);
std::int64_t gifCanvasHeight(const GifPicture& picture);

// The file's bytes: a GIF89a that loops for ever, carrying the pixmint note (convert/gif_note.h)
// in a comment. Frames are opaque and left in place; with a transparent index that index is
// transparent in every frame, the free canvas has it too, and each frame is cleared before the
// next, so that nothing of one frame shows through the next. The canvas must be within
// gifSizeAllowed. Raises InputError when giflib fails.
std::vector<std::uint8_t> animatedGifBytes(const GifPicture& picture);
