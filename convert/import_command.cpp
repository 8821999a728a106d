/*
 * Turns a PNG or GIF into the records of a sprite file. A GIF goes straight to gifSprites; a PNG
 * is first planned (scale and grid), then mapped to palette indices, reduced by the scale and cut
 * into sprites. The records gather in one byte vector, after the old bytes when appending, and
 * replacing the sprite file is the last step, so an error thrown earlier leaves it as it was.
 * Choices made for the user go to the notes stream, while a picture that cannot be imported ends
 * in an InputError.
 */
#include <array>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "convert/count_words.h"
#include "convert/gif_import.h"
#include "convert/layout_note.h"
#include "convert/nearest_colour.h"
#include "convert/notes.h"
#include "convert/output_names.h"
#include "convert/png_io.h"
#include "convert/remap_note.h"
#include "convert/sprite_files.h"
#include "files/formats/sprite_file_format.h"
#include "platform/system/files.h"

namespace {

// Alpha from 0 to 127 becomes the transparent index; from 128 up the pixel is matched by its
// colour and its alpha is dropped.
constexpr std::uint8_t opaqueEnough = 128;

std::string sizeText(SpriteSize size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// An indexed PNG's own indices. Its colours may not be the palette's; the user is told.
IndexedImage keptIndices(const std::string& name, const PngPicture& picture, const Palette& palette,
                         std::ostream& notes) {
    IndexedImage image(picture.width, picture.height);
    image.indices = picture.pixels;
    std::array<bool, 256> used{};
    for (std::uint8_t index : image.indices) used[index] = true;
    int differing = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        // The range test comes first, so that an index past the PNG's own palette counts as
        // differing and is not looked up there. Colours are compared in 6 bits, so an 8-bit colour
        // that reduces to the register's value is not reported.
        differing += used[i] && (i >= picture.palette.size() ||
                                 sixBitColour(picture.palette[i]) != palette[i]);
    }
    if (differing > 0) {
        note(notes) << name << ": its own colours differ from the palette at " << differing
                    << " of the indices it uses; the indices are kept (use --remap to bring in "
                    << "its colours instead)\n";
    }
    return image;
}

// --remap: an indexed PNG by its colours. Each colour of its own palette that it uses goes to
// the nearest palette register, by the rule for truecolour pixels; the user is told how far the
// worst of them had to go. Indices past its own palette have no colour and are kept.
IndexedImage remappedIndices(const std::string& name, const PngPicture& picture,
                             const Palette& palette, std::ostream& notes) {
    std::array<bool, 256> used{};
    for (std::uint8_t index : picture.pixels) used[index] = true;
    NearestColour nearest(palette);
    std::array<std::uint8_t, 256> registerOf{};
    int inUse = 0, inexact = 0, worst = 0, worstDistance = 0;
    for (int i = 0; i < 256; ++i) {
        // Each index starts as itself, so one past the PNG's own palette passes through the pixel
        // loop unchanged.
        registerOf[i] = static_cast<std::uint8_t>(i);
        if (!used[i] || i >= static_cast<int>(picture.palette.size())) continue;
        const Rgb6 colour = sixBitColour(picture.palette[i]);
        registerOf[i] = nearest.indexOf(colour);
        const int distance = squaredDistance(colour, palette[registerOf[i]]);
        ++inUse;
        inexact += distance > 0;
        // The strict comparison keeps the lowest index among equally distant ones. When every
        // colour is exact, worst and its distance stay 0.
        if (distance > worstDistance) {
            worst = i;
            worstDistance = distance;
        }
    }
    IndexedImage image(picture.width, picture.height);
    for (std::size_t k = 0; k < image.indices.size(); ++k) {
        image.indices[k] = registerOf[picture.pixels[k]];
    }
    noteRemapping(notes, name, inUse, inexact, worstDistance,
                  "its index " + std::to_string(worst) + ", now register " +
                      std::to_string(registerOf[worst]));
    return image;
}

// Any other PNG, each pixel mapped to the nearest palette colour in 6 bits.
IndexedImage nearestIndices(const std::string& name, const PngPicture& picture,
                            const Palette& palette, std::uint8_t transparentIndex,
                            std::ostream& notes) {
    IndexedImage image(picture.width, picture.height);
    NearestColour nearest(palette);
    std::size_t inexact = 0;
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
        // Pixels take four bytes here, red, green, blue and alpha, so pixel 3 starts at byte 12.
        const std::uint8_t* rgba = &picture.pixels[4 * i];
        if (rgba[3] < opaqueEnough) {
            image.indices[i] = transparentIndex;
            continue;
        }
        const Rgb6 colour = sixBitColour({rgba[0], rgba[1], rgba[2]});
        image.indices[i] = nearest.indexOf(colour);
        // indexOf has just stored its answer for this colour, so the exactness test repeats no
        // search.
        inexact += !nearest.isExact(colour);
    }
    if (inexact > 0) {
        note(notes) << name << ": " << counted(inexact, "pixel has", "pixels have")
                    << " no exact colour in the palette and took the nearest\n";
    }
    return image;
}

// The picture's pixels as indices of the palette.
IndexedImage paletteIndices(const ImportOptions& options, const PngPicture& picture,
                            const Palette& palette, std::ostream& notes) {
    if (!picture.indexed) {
        return nearestIndices(options.pngFile, picture, palette, options.transparentIndex, notes);
    }
    if (options.remap) return remappedIndices(options.pngFile, picture, palette, notes);
    return keptIndices(options.pngFile, picture, palette, notes);
}

// The layout a note of export gives, when there is one and it fits the picture.
std::optional<NotedLayout> notedLayout(const std::string& name, const PngPicture& picture,
                                       std::ostream& notes) {
    for (const PngText& text : picture.texts) {
        if (text.keyword != layoutNoteKeyword) continue;
        // A note that cannot be parsed gets the same message as one of the wrong size, and the
        // search goes on to the next text; the first note that fits wins.
        const auto noted = parseLayoutNote(text.text);
        if (noted && noted->layout.sheetWidth() * noted->scale == picture.width &&
            noted->layout.sheetHeight() * noted->scale == picture.height) {
            return noted;
        }
        note(notes) << name << ": its sprite layout note does not fit the picture; not used\n";
    }
    return std::nullopt;
}

// How the picture becomes sprites: its enlargement and its grid, decided from its size alone so
// that a picture that cannot be imported is refused before its pixels are looked at.
struct ImportPlan {
    int scale = 1;
    SheetLayout layout;
};

ImportPlan planOf(const ImportOptions& options, const PngPicture& picture, std::ostream& notes) {
    const std::string& name = options.pngFile;
    std::optional<NotedLayout> noted;
    // Either option sets the note aside as a whole, so a picture given with --scale alone is taken
    // as one sprite, not by the noted grid.
    if (!options.cell && !options.scale) noted = notedLayout(name, picture, notes);
    ImportPlan plan;
    if (noted) {
        plan = {noted->scale, noted->layout};
    } else {
        plan.scale = options.scale.value_or(1);
        // The division below must leave no remainder, or a strip of pixels at the right or bottom
        // would be lost.
        if (picture.width % plan.scale != 0 || picture.height % plan.scale != 0) {
            throw InputError(name + ": " + sizeText({picture.width, picture.height}) +
                             " pixels is not a whole number of " +
                             sizeText({plan.scale, plan.scale}) + " blocks");
        }
        // The cell size counts sprite pixels, not picture pixels: 96 x 48 at scale 3 is 32 x 16,
        // which --cell 16x16 cuts into two.
        const SpriteSize whole{picture.width / plan.scale, picture.height / plan.scale};
        try {
            plan.layout = layoutOfCells(whole, options.cell.value_or(whole));
        } catch (const InputError& error) {
            throw InputError(name + ": " + error.what());
        }
    }
    // Decides the wording below: a picture taken as one sprite needs no sprite number, and its
    // user is pointed to --cell.
    const bool wholePicture = !noted && !options.cell;
    for (std::size_t i = 0; i < plan.layout.sprites.size(); ++i) {
        const SpriteSize size = plan.layout.sprites[i];
        if (!spriteSizeAllowed(size)) {
            throw InputError(name + ": " +
                             (wholePicture ? "the picture" : "sprite " + std::to_string(i + 1)) +
                             " is " + sizeText(size) + " pixels; " + spriteSizeRule +
                             (wholePicture ? " (cut a sheet with --cell WxH)" : ""));
        }
    }
    // parseLayoutNote has already held a noted layout to this count, so this catches grids made
    // with --cell.
    if (plan.layout.sprites.size() > spriteSlots) {
        throw InputError(name + ": " + std::to_string(plan.layout.sprites.size()) + " sprites of " +
                         sizeText(plan.layout.cell) + "; a sprite file holds at most " +
                         std::to_string(spriteSlots));
    }
    return plan;
}

// The bytes already in the sprite file that an append keeps, checked so that the new records
// start where loading expects them.
std::vector<std::uint8_t> bytesToAppendTo(const std::string& name, std::size_t adding) {
    // A missing file gives no bytes, so --append then starts a new sprite file.
    if (!FileExists(name)) return {};
    const CheckedSpriteFile file = readSpriteFile(name);
    // A new record would follow the stray byte and so not start where the last sprite ends.
    if (file.bytesAfterLastSprite > 0) {
        throw InputError(name + ": a stray byte after its last sprite; not appending to it");
    }
    // With 18 sprites in the file, 3 more make 21, over the limit of 20, and the append is refused
    // as a whole.
    if (file.sprites.size() + adding > spriteSlots) {
        throw InputError(name + " holds " + counted(file.sprites.size(), "sprite", "sprites") +
                         "; " + std::to_string(adding) + " more would pass the " +
                         std::to_string(spriteSlots) + " a sprite file holds");
    }
    return file.bytes;
}

}  // namespace

void runImport(const ImportOptions& options, std::ostream& notes) {
    // With --append the sprite file is read too, on purpose: it is the output.
    const std::optional<std::string> inputs[] = {options.pngFile,
                                                 paletteFileForSprites(options.paletteFile)};
    // Runs before the picture is read or anything is written. The palette name is the one
    // paletteForSprites will settle on, so MAIN.PAL counts as an input when it is used by default.
    refuseOutputThatIsAnInput(options.spriteFile, inputs);
    if (isGifFile(options.pngFile)) {
        const std::vector<SpriteImage> sprites =
            gifSprites(options, paletteForSprites(options.paletteFile, notes), notes);
        std::vector<std::uint8_t> bytes;
        // The GIF is decoded first because the check for free slots needs the number of its
        // sprites.
        if (options.append) bytes = bytesToAppendTo(options.spriteFile, sprites.size());
        for (const SpriteImage& sprite : sprites) appendSpriteRecord(bytes, sprite);
        ReplaceFileContents(options.spriteFile, bytes);
        return;
    }
    const PngPicture picture = readPngFile(options.pngFile);
    // The plan and the append check come before the palette and pixel work, so that a wrong size
    // or a full sprite file is refused early.
    const ImportPlan plan = planOf(options, picture, notes);
    std::vector<std::uint8_t> bytes;
    if (options.append) bytes = bytesToAppendTo(options.spriteFile, plan.layout.sprites.size());
    const Palette palette = paletteForSprites(options.paletteFile, notes);
    const IndexedImage indices = paletteIndices(options, picture, palette, notes);
    IndexedImage reduced;
    // Errors from reduce are thrown again with the file name in front, as planOf does for
    // layoutOfCells.
    try {
        reduced = reduce(indices, plan.scale);
    } catch (const InputError& error) {
        throw InputError(options.pngFile + ": " + error.what());
    }
    // Records follow any kept bytes, in the order in which cutSheet returns the sprites.
    for (const SpriteImage& sprite : cutSheet(reduced, plan.layout)) {
        appendSpriteRecord(bytes, sprite);
    }
    ReplaceFileContents(options.spriteFile, bytes);
}
