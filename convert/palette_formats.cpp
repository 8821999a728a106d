/*
 * Reads, trims and writes palettes in four formats. Reading goes by what the file contains, while
 * the format of an output can be found from an extension or a name. Colours travel as lists of
 * 8-bit values and are reduced to 6 bits when a register file or a palette for sprites is made,
 * which is also when the rounding is reported. keptColours belongs before either step, since it
 * cuts the list to 256 and tells the user.
 */
#include "convert/palette_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "convert/conversion_errors.h"
#include "convert/count_words.h"
#include "convert/notes.h"
#include "convert/palette_text_formats.h"
#include "convert/png_io.h"
#include "platform/system/files.h"
#include "platform/values/vga_palette.h"

namespace {

constexpr std::size_t registerCount = 256;
constexpr std::size_t textPaletteSizeLimit = 1 << 20;
constexpr int swatchColumns = 16;

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool startsAsPng(const std::string& name) {
    return hasPngSignature(ReadFileStart(name, 8));
}

std::vector<std::uint8_t> readTextOrRegisters(const std::string& name) {
    // One byte past the limit is enough to tell a file that is too large from one exactly at the
    // limit, without reading the rest.
    std::vector<std::uint8_t> bytes = ReadFileStart(name, textPaletteSizeLimit + 1);
    if (bytes.size() > textPaletteSizeLimit) {
        throw InputError(name + ": more than " + std::to_string(textPaletteSizeLimit) +
                         " bytes is too large for a palette");
    }
    return bytes;
}

template <typename Parse>
ColourList parseText(const std::string& name, std::string_view text, Parse parse) {
    ColourList colours;
    // The parsers are given the text alone, so the file name is put in front of their messages
    // here.
    try {
        colours = parse(text);
    } catch (const InputError& error) {
        throw InputError(name + ": " + error.what());
    }
    if (colours.empty()) throw InputError(name + ": the palette has no colours");
    return colours;
}

PaletteFileContents readRegisterFile(const std::string& name,
                                     const std::vector<std::uint8_t>& bytes) {
    // Raw registers have no signature to look for, so the exact size, 256 times 3 bytes, is the
    // test.
    if (bytes.size() != paletteFileSize) {
        throw InputError(name + ": not a palette file (a .PAL file is 768 bytes, this one " +
                         std::to_string(bytes.size()) +
                         "; GIMP, JASC-PAL and PNG palettes are known by their first bytes)");
    }
    PaletteFileContents contents;
    // Counted on the raw bytes, before parsePalette turns them into colours; keptColours reports
    // the number.
    contents.componentsAbove63 =
        static_cast<int>(std::count_if(bytes.begin(), bytes.end(), [](auto b) { return b > 63; }));
    for (const Rgb6& colour : parsePalette(bytes))
        contents.colours.push_back(eightBitColour(colour));
    return contents;
}

IndexedPng swatchOf(const ColourList& colours) {
    const int count = static_cast<int>(colours.size());
    IndexedPng png;
    // 20 colours make 16 x 2, with the last 12 pixels left at index 0; 3 colours make 3 x 1. The
    // list must hold at most 256 colours, since each index is stored in one byte.
    png.image =
        IndexedImage(std::min(count, swatchColumns), (count + swatchColumns - 1) / swatchColumns);
    for (int i = 0; i < count; ++i) {
        png.image.at(i % swatchColumns, i / swatchColumns) = static_cast<std::uint8_t>(i);
    }
    png.palette = colours;
    return png;
}

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace

std::optional<PaletteFormat> formatOfExtension(const std::string& fileName) {
    const std::string extension = lowerCase(std::filesystem::path(fileName).extension().string());
    // The extension is in lower case by now, so NIGHT.PAL means registers too. The jasc format has
    // no extension here and is reached through formatOfName.
    if (extension == ".pal") return PaletteFormat::registers;
    if (extension == ".gpl") return PaletteFormat::gimp;
    if (extension == ".png") return PaletteFormat::png;
    return std::nullopt;
}

std::optional<PaletteFormat> formatOfName(std::string_view name) {
    if (name == "pal") return PaletteFormat::registers;
    if (name == "gpl") return PaletteFormat::gimp;
    if (name == "jasc") return PaletteFormat::jasc;
    if (name == "png") return PaletteFormat::png;
    return std::nullopt;
}

PaletteFileContents readPaletteFile(const std::string& name) {
    // The PNG test comes first and needs just the 8 bytes of the signature, so the size limit on
    // text palettes does not apply to a PNG.
    if (startsAsPng(name)) {
        PngPicture picture = readPngFile(name);
        if (picture.palette.empty()) {
            throw InputError(name + ": the PNG has no palette (PLTE chunk)");
        }
        PaletteFileContents contents;
        contents.format = PaletteFormat::png;
        contents.colours = std::move(picture.palette);
        contents.transparency = picture.transparency;
        return contents;
    }
    const std::vector<std::uint8_t> bytes = readTextOrRegisters(name);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    PaletteFileContents contents;
    if (isGimpPalette(text)) {
        contents.format = PaletteFormat::gimp;
        contents.colours = parseText(name, text, parseGimpPalette);
    } else if (isJascPalette(text)) {
        contents.format = PaletteFormat::jasc;
        contents.colours = parseText(name, text, parseJascPalette);
    } else {
        // A file with no known beginning is taken for raw registers, and is refused there if its
        // size is wrong.
        contents = readRegisterFile(name, bytes);
    }
    return contents;
}

ColourList keptColours(const std::string& name, const PaletteFileContents& contents,
                       std::ostream& notes) {
    if (contents.componentsAbove63 > 0) {
        note(notes) << name << ": "
                    << counted(contents.componentsAbove63, "component above 63 keeps only its",
                               "components above 63 keep only their")
                    << " low 6 bits\n";
    }
    if (contents.transparency) {
        note(notes) << name << ": the transparency of the PNG's palette is not kept\n";
    }
    if (contents.colours.size() <= registerCount) return contents.colours;
    note(notes) << name << " has " << contents.colours.size()
                << " colours; only the first 256 are kept\n";
    return {contents.colours.begin(), contents.colours.begin() + registerCount};
}

Palette registersOfColours(const std::string& name, const ColourList& colours,
                           std::ostream& notes) {
    // Starts as zeros, so the registers past the end of a short list stay black.
    Palette palette{};
    int rounded = 0;
    const std::size_t count = std::min(colours.size(), registerCount);
    for (std::size_t i = 0; i < count; ++i) {
        palette[i] = sixBitColour(colours[i]);
        // Turning the register back into 8 bits shows which components the rounding changed; one
        // colour adds 0 to 3 to the count.
        const Rgb8 back = eightBitColour(palette[i]);
        rounded += (back.red != colours[i].red) + (back.green != colours[i].green) +
                   (back.blue != colours[i].blue);
    }
    if (rounded > 0) {
        note(notes) << name << ": rounding its 8-bit colours to the 6 bits of the colour registers"
                    << " changed " << rounded << " of " << 3 * count << " components\n";
    }
    if (count < registerCount) {
        note(notes) << name << " has " << counted(count, "colour", "colours") << "; registers "
                    << count << " to 255 are black\n";
    }
    return palette;
}

std::vector<std::uint8_t> paletteFileBytes(PaletteFormat format, const ColourList& colours,
                                           const std::string& sourceName, std::string_view title,
                                           std::ostream& notes) {
    // Only the registers format reduces colours to 6 bits here, so it is the one that can add
    // notes.
    switch (format) {
        case PaletteFormat::registers:
            return paletteBytes(registersOfColours(sourceName, colours, notes));
        case PaletteFormat::gimp:
            return textBytes(gimpPaletteText(colours, title));
        case PaletteFormat::jasc:
            return textBytes(jascPaletteText(colours));
        case PaletteFormat::png:
            return indexedPngBytes(swatchOf(colours));
    }
    // Reached only by a value outside the enumeration, since each format returns above.
    return {};
}

std::optional<std::string> paletteFileForSprites(const std::optional<std::string>& name) {
    if (name) return name;
    // A relative name, so it is looked up in the current directory. runImport calls this function
    // for its check on names as well, so both agree on whether the default file is used.
    if (FileExists("MAIN.PAL")) return "MAIN.PAL";
    return std::nullopt;
}

Palette paletteForSprites(const std::optional<std::string>& name, std::ostream& notes) {
    const std::optional<std::string> chosen = paletteFileForSprites(name);
    // With no file named or found, the default VGA palette is used and no note is written.
    if (!chosen) return DefaultVgaPalette();
    const PaletteFileContents contents = readPaletteFile(*chosen);
    // keptColours runs first because registersOfColours would drop colours past 256 without a
    // note.
    return registersOfColours(*chosen, keptColours(*chosen, contents, notes), notes);
}
