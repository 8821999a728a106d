/*
 * Exports the sprites of a file by building each output in memory as a pair of file name and
 * bytes, and writing the pairs last. runExport loads and checks the sprites, then pngOutputs makes
 * one sheet or one picture a sprite through pictureOf, while sourceCodeBytes makes C or NASM text.
 * The output names are compared with the input files before the first write, so a refusal leaves
 * the disk as it was.
 */
#include <filesystem>

#include "convert/commands.h"
#include "convert/conversion_errors.h"
#include "convert/layout_note.h"
#include "convert/notes.h"
#include "convert/output_names.h"
#include "convert/png_io.h"
#include "convert/source_code.h"
#include "convert/sprite_files.h"
#include "files/formats/sprite_file_format.h"
#include "platform/system/files.h"

namespace {

std::vector<SpriteImage> spritesToExport(const std::string& name, std::ostream& notes) {
    const CheckedSpriteFile file = readSpriteFile(name);
    if (file.sprites.empty()) throw InputError(name + ": the file holds no sprites");
    for (std::size_t i = 0; i < file.sprites.size(); ++i) {
        const SpriteImage& sprite = file.sprites[i];
        // One sprite without pixels stops the whole export. The message counts sprites from 1, as
        // numberedName does.
        if (pixelCount(sprite) == 0) {
            throw InputError(name + ": sprite " + std::to_string(i + 1) + " is " +
                             std::to_string(sprite.width) + " x " + std::to_string(sprite.height) +
                             " and has no pixels to export");
        }
    }
    if (file.bytesAfterLastSprite > 0) {
        note(notes) << name << ": the byte after the last sprite is ignored\n";
    }
    return file.sprites;
}

// OUT.png as OUT-1.png, OUT-2.png, ...
std::string numberedName(const std::string& name, std::size_t number) {
    // Only the last extension is split off: "art/a.b.png" with 2 becomes "art/a.b-2.png", and a
    // name without an extension simply ends in the number.
    const std::filesystem::path path(name);
    std::filesystem::path numbered = path.parent_path();
    numbered /= path.stem().string() + "-" + std::to_string(number) + path.extension().string();
    return numbered.string();
}

IndexedPng pictureOf(std::span<const SpriteImage> sprites, int columns,
                     const ExportOptions& options, const ColourList& colours,
                     const std::string& outputName) {
    const SheetLayout layout = layoutOfSprites(sprites, columns);
    const std::int64_t width = layout.sheetWidth() * options.scale;
    const std::int64_t height = layout.sheetHeight() * options.scale;
    // Checked on the enlarged size, before composeSheet and enlarge build the picture, so an
    // oversized sheet is never made.
    if (!pngSizeAllowed(width, height)) {
        throw InputError(outputName + " would be " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels, too large (" + pngSizeLimitText() +
                         ")");
    }
    IndexedPng png;
    // Free cells take index 0 when no transparent index is given, but the PNG then gets no
    // transparent index either.
    png.image =
        enlarge(composeSheet(sprites, layout, options.transparentIndex.value_or(0)), options.scale);
    png.palette = colours;
    png.transparentIndex = options.transparentIndex;
    // Records the layout and scale inside the PNG, which is what lets an import cut the sheet back
    // into its sprites without --cell or --scale.
    png.texts.push_back({std::string(layoutNoteKeyword), layoutNoteText({layout, options.scale})});
    return png;
}

std::vector<std::uint8_t> sourceCodeBytes(std::span<const SpriteImage> sprites,
                                          const ExportOptions& options, std::ostream& notes) {
    SourceCodeInput input{sprites, std::nullopt, options.name, options.spriteFile, options.pngFile};
    // Source code carries the palette only when it was asked for.
    if (options.paletteFile) input.palette = paletteForSprites(options.paletteFile, notes);
    const std::string text =
        options.format == ExportFormat::cHeader ? cHeaderText(input) : nasmSourceText(input);
    return {text.begin(), text.end()};
}

// The PNGs of the sprites: one, or one a sprite with --each, each with its name.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pngOutputs(
    std::span<const SpriteImage> sprites, const ExportOptions& options, std::ostream& notes) {
    ColourList colours;
    // The registers hold 6 bits a component and a PNG palette 8, hence the conversion. It is done
    // once and shared by all the pictures.
    for (const Rgb6& colour : paletteForSprites(options.paletteFile, notes)) {
        colours.push_back(eightBitColour(colour));
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> outputs;
    if (options.each) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const std::string name = numberedName(options.pngFile, i + 1);
            // A span of one sprite in one column makes a sheet of a single cell, so each file's
            // note describes just its own sprite.
            outputs.emplace_back(
                name, indexedPngBytes(pictureOf({&sprites[i], 1}, 1, options, colours, name)));
        }
    } else {
        // As many columns as sprites gives one row. The count is at least 1, because
        // spritesToExport refuses an empty file.
        const int columns = options.sheetColumns.value_or(static_cast<int>(sprites.size()));
        outputs.emplace_back(options.pngFile, indexedPngBytes(pictureOf(sprites, columns, options,
                                                                        colours, options.pngFile)));
    }
    return outputs;
}

}  // namespace

void runExport(const ExportOptions& options, std::ostream& notes) {
    const std::vector<SpriteImage> sprites = spritesToExport(options.spriteFile, notes);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> outputs;
    if (options.format == ExportFormat::png) {
        outputs = pngOutputs(sprites, options, notes);
    } else {
        outputs.emplace_back(options.pngFile, sourceCodeBytes(sprites, options, notes));
    }
    const std::optional<std::string> inputs[] = {options.spriteFile,
                                                 paletteFileForSprites(options.paletteFile)};
    // A loop of its own, not merged with the writing: with --each, a clash at OUT-3.png must be
    // found before OUT-1.png is replaced.
    for (const auto& output : outputs) refuseOutputThatIsAnInput(output.first, inputs);
    for (const auto& [name, bytes] : outputs) ReplaceFileContents(name, bytes);
}
