/*
 * Turns the program's arguments into one Command value, or raises UsageError. parseCommandLine
 * picks the command by the first word, splitWords sorts the remaining words by that command's
 * option table, and the command's own function then checks the file count, the values and the
 * combinations while it fills its options struct. The tables decide only which options exist and
 * whether they take a value; ranges and conflicts between options are checked afterwards, so a new
 * option needs both a table row and code that reads it.
 */
#include "convert/command_line.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <vector>

#include "convert/conversion_errors.h"
#include "convert/source_code.h"
#include "platform/values/frame_rates.h"

namespace {

struct OptionRule {
    std::string_view name;
    bool takesValue;
};

// The options of all export formats together. Those that do not fit the chosen format pass
// splitWords and are refused in exportCommand or sourceCodeOptions.
constexpr OptionRule exportRules[] = {
    {"--palette", true}, {"--sheet", true},  {"--each", false}, {"--transparent", true},
    {"--scale", true},   {"--format", true}, {"--name", true},  {"--fps", true}};
constexpr OptionRule importRules[] = {{"--palette", true},     {"--append", false},
                                      {"--cell", true},        {"--scale", true},
                                      {"--transparent", true}, {"--remap", false}};
constexpr OptionRule paletteRules[] = {{"--format", true}};

// The sorted words of one command. Values are still raw text here, and an option has at most one
// entry because splitWords refuses repeats.
struct Words {
    std::vector<std::string> files;
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> options;  // flags have an empty value

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    // No value means the option was not given. For a flag this would return an empty string, so
    // flags are asked for with has.
    std::optional<std::string> value(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) return std::nullopt;
        return found->second;
    }
};

bool isHelp(std::string_view word) {
    return word == "--help" || word == "-h";
}

// Returns a pointer into the table, or null for a name this command does not know.
const OptionRule* ruleFor(std::span<const OptionRule> rules, std::string_view name) {
    for (const OptionRule& rule : rules) {
        if (rule.name == name) return &rule;
    }
    return nullptr;
}

// Sorts the words after the command into file names and options.
Words splitWords(std::string_view command, std::span<const std::string> words,
                 std::span<const OptionRule> rules) {
    Words result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" and an empty word count as file names, as does everything after "--".
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            result.files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Without "=", find gives npos and substr takes the whole word. Only the first "=" splits:
        // "--name=a=b" is the option --name with the value "a=b".
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const OptionRule* rule = ruleFor(rules, name);
        if (rule == nullptr) {
            throw UsageError("unknown option " + name + " for " + std::string(command));
        }
        // Refused rather than letting one win: emplace below would silently keep the first value.
        if (result.has(name)) throw UsageError(name + " is given twice");
        std::string value;
        if (!rule->takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is the value whatever it looks like, even with a leading "-".
            // Advancing i keeps the loop from sorting it again as a file or an option.
            value = words[++i];
        }
        // Catches both "--name=" and a "--name" that is the last word, since value is still empty
        // in either case.
        if (rule->takesValue && value.empty()) throw UsageError(name + " needs a value");
        result.options.emplace(name, value);
    }
    return result;
}

// Demands exactly two file names. The callers rely on this when they read files[0] and files[1];
// first and second are only wording for the message.
void expectFiles(const Words& words, std::string_view command, std::string_view first,
                 std::string_view second) {
    if (words.files.size() < 2) {
        throw UsageError(std::string(command) + " needs " + std::string(first) + " and " +
                         std::string(second));
    }
    if (words.files.size() > 2) throw UsageError("one file too many: " + words.files[2]);
}

// Parses the whole text as a decimal number within lowest to highest, both included. The option
// name is used only in the message.
int wholeNumber(std::string_view option, std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "16x" gives 16 with end short
    // of the text's end and is refused. Empty text and numbers too large for an int come back as
    // an error and get the same message.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        throw UsageError(std::string(option) + " takes a whole number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest) + ", not \"" +
                         std::string(text) + "\"");
    }
    return value;
}

std::optional<std::uint8_t> indexOption(const Words& words) {
    const auto text = words.value("--transparent");
    if (!text) return std::nullopt;
    // The range 0 to 255 is checked first, so the cast loses nothing.
    return static_cast<std::uint8_t>(wholeNumber("--transparent", *text, 0, 255));
}

// An absent option stays apart from "--scale 1": export falls back to 1, while import passes the
// absence on.
std::optional<int> scaleOption(const Words& words) {
    const auto text = words.value("--scale");
    if (!text) return std::nullopt;
    return wholeNumber("--scale", *text, 1, maxScale);
}

// Splits at the first "x" or "X": "16x8" gives the width "16" and the height "8". Both views point
// into text, which outlives them.
SpriteSize cellOption(const std::string& text) {
    const auto cross = text.find_first_of("xX");
    const std::string_view width = std::string_view(text).substr(0, cross);
    // The missing cross is handled apart because npos + 1 wraps to 0, and substr would then return
    // the whole text as the height.
    const std::string_view height =
        cross == std::string::npos ? std::string_view() : std::string_view(text).substr(cross + 1);
    int sides[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::string_view side = k == 0 ? width : height;
        const auto [end, error] = std::from_chars(side.data(), side.data() + side.size(), sides[k]);
        // Both sides must be numbers to their last character. "16x16x2" fails here, as its height
        // "16x2" stops at the second cross.
        if (cross == std::string::npos || error != std::errc() ||
            end != side.data() + side.size()) {
            throw UsageError("--cell takes a size such as 16x16, not \"" + text + "\"");
        }
    }
    // The text is a proper size by now; this asks whether a sprite may have it, with a message
    // that states the rule instead of the syntax.
    if (!spriteSizeAllowed({sides[0], sides[1]})) {
        throw UsageError("--cell " + text + ": " + spriteSizeRule);
    }
    return {sides[0], sides[1]};
}

// The names match exactly, in lower case, and png stands in when the option is absent. The
// output's extension plays no part, unlike in paletteCommand.
ExportFormat exportFormatOption(const Words& words) {
    const std::string name = words.value("--format").value_or("png");
    if (name == "png") return ExportFormat::png;
    if (name == "gif") return ExportFormat::gif;
    if (name == "c") return ExportFormat::cHeader;
    if (name == "asm") return ExportFormat::nasmSource;
    throw UsageError("--format takes png, gif, c or asm for export, not \"" + name + "\"");
}

// Source code takes its names from --name, or else from the output file's base name.
void sourceCodeOptions(const Words& words, ExportOptions& options) {
    // Options without effect on source code are refused instead of ignored, so the user learns
    // that they would do nothing.
    for (const char* option : {"--sheet", "--each"}) {
        if (words.has(option)) throw UsageError(std::string(option) + " is for PNG output only");
    }
    for (const char* option : {"--transparent", "--scale"}) {
        if (words.has(option)) {
            throw UsageError(std::string(option) + " is for PNG and GIF output only");
        }
    }
    if (const auto name = words.value("--name")) {
        if (!isIdentifier(*name)) {
            throw UsageError(
                "--name takes letters, digits and _, not starting with a digit, not \"" + *name +
                "\"");
        }
        options.name = *name;
        // A given name ends the matter: the output file's name is then not checked and may be
        // anything.
        return;
    }
    // stem drops the directory and the last extension: "art/hero.h" gives "hero". "art/hero-2.h"
    // gives "hero-2", which the check below refuses for its "-".
    options.name = std::filesystem::path(options.pngFile).stem().string();
    if (!isIdentifier(options.name)) {
        throw UsageError("the name \"" + options.name + "\" taken from " + options.pngFile +
                         " is not a name C and NASM take; give one with --name");
    }
}

// The order matters: the format must be known before --fps and the other options can be judged
// against it. Each format then takes its own branch and returns, so the code after the GIF branch
// is for PNG alone.
Command exportCommand(const Words& words) {
    expectFiles(words, "export", "SPRITES.SPR", "OUT.png");
    ExportOptions options;
    options.spriteFile = words.files[0];
    options.pngFile = words.files[1];
    options.paletteFile = words.value("--palette");
    options.format = exportFormatOption(words);
    if (const auto fps = words.value("--fps")) {
        if (options.format != ExportFormat::gif) throw UsageError("--fps is for --format gif only");
        options.fps = wholeNumber("--fps", *fps, lowestFrameRate, highestFrameRate);
    } else {
        // Set for every format, though --fps itself is accepted only with GIF.
        options.fps = startingFrameRate;
    }
    if (options.format == ExportFormat::cHeader || options.format == ExportFormat::nasmSource) {
        sourceCodeOptions(words, options);
        return options;
    }
    // Source code has returned above, so here the format is PNG or GIF and a name would have no
    // use.
    if (words.has("--name")) throw UsageError("--name is for --format c and asm only");
    if (options.format == ExportFormat::gif) {
        // One GIF of all the sprites, one a frame.
        for (const char* option : {"--sheet", "--each"}) {
            if (words.has(option))
                throw UsageError(std::string(option) + " is for PNG output only");
        }
        // Left empty when the option is absent, so that "no transparent index" differs from "index
        // 0 is transparent".
        options.transparentIndex = indexOption(words);
        options.scale = scaleOption(words).value_or(1);
        return options;
    }
    options.each = words.has("--each");
    if (const auto columns = words.value("--sheet")) {
        if (options.each) throw UsageError("--sheet and --each cannot be used together");
        // At least one column, which the layout needs, and no more than the sprite slots. Without
        // --sheet the value stays empty and pngOutputs chooses the columns.
        options.sheetColumns = wholeNumber("--sheet", *columns, 1, spriteSlots);
    }
    options.transparentIndex = indexOption(words);
    options.scale = scaleOption(words).value_or(1);
    return options;
}

// Checks the words alone; whether the options suit the input's type is not decided here.
Command importCommand(const Words& words) {
    expectFiles(words, "import", "IN.png", "OUT.SPR");
    ImportOptions options;
    options.pngFile = words.files[0];
    options.spriteFile = words.files[1];
    options.paletteFile = words.value("--palette");
    options.append = words.has("--append");
    if (const auto cell = words.value("--cell")) options.cell = cellOption(*cell);
    // Kept optional, as is the cell, because a sheet that export made is cut by its own note only
    // when neither is given.
    options.scale = scaleOption(words);
    options.transparentIndex = indexOption(words).value_or(0);
    // Needed beside the index: "--transparent 0" and no option at all both leave 0 there, and only
    // this flag tells them apart.
    options.transparentGiven = words.has("--transparent");
    options.remap = words.has("--remap");
    return options;
}

Command paletteCommand(const Words& words) {
    expectFiles(words, "palette", "IN", "OUT");
    PaletteOptions options;
    options.inputFile = words.files[0];
    options.outputFile = words.files[1];
    std::optional<PaletteFormat> format;
    // A given --format wins, and the extension is then not looked at, so any output name will do.
    if (const auto name = words.value("--format")) {
        format = formatOfName(*name);
        if (!format)
            throw UsageError("--format takes pal, gpl, jasc or png, not \"" + *name + "\"");
    } else {
        format = formatOfExtension(options.outputFile);
        if (!format) {
            throw UsageError("cannot tell the format of " + options.outputFile +
                             " from its extension; use --format pal, gpl, jasc or png");
        }
    }
    // format holds a value here, since both branches above raise an error when they find none.
    options.outputFormat = *format;
    return options;
}

}  // namespace

Command parseCommandLine(std::span<const std::string> arguments) {
    // A request for help anywhere before "--" is answered, whatever the other words are.
    for (const std::string& word : arguments) {
        // Words after "--" are file names, so a file called "-h" can still be given there.
        if (word == "--") break;
        if (isHelp(word)) return HelpRequest{};
    }
    // Must come before arguments[0] and subspan(1), which need at least one word.
    if (arguments.empty()) throw UsageError("no command given");
    const std::string& command = arguments[0];
    const auto rest = arguments.subspan(1);
    // Each command is sorted by its own table, so an option of another command is reported as
    // unknown: "palette --scale 2" fails in splitWords. The command has to be the first word; an
    // option placed before it is taken for an unknown command.
    if (command == "export") return exportCommand(splitWords(command, rest, exportRules));
    if (command == "import") return importCommand(splitWords(command, rest, importRules));
    if (command == "palette") return paletteCommand(splitWords(command, rest, paletteRules));
    throw UsageError("unknown command \"" + command + "\"");
}

// The limits and defaults in this text, such as 1 to 16 for --scale and 1 to 35 for --fps, are
// written out by hand, while the parser takes them from constants. A change to a constant or to an
// option table has to be repeated here.
std::string helpText() {
    return R"(Usage:
  pixmint-convert export SPRITES.SPR OUT.png [--palette FILE] [--sheet COLUMNS | --each]
                         [--transparent INDEX] [--scale N]
  pixmint-convert export SPRITES.SPR OUT.gif --format gif [--fps N] [--palette FILE]
                         [--transparent INDEX] [--scale N]
  pixmint-convert export SPRITES.SPR OUT --format c|asm [--name NAME] [--palette FILE]
  pixmint-convert import IN.png OUT.SPR [--palette FILE] [--append] [--cell WxH]
                         [--scale N] [--transparent INDEX] [--remap]
  pixmint-convert import IN.gif OUT.SPR [--palette FILE] [--append] [--scale N]
                         [--transparent INDEX] [--remap]
  pixmint-convert palette IN OUT [--format pal|gpl|jasc|png]
  pixmint-convert --help

export   Writes the sprites of a sprite file as an indexed PNG of their palette indices,
         its palette the 256 colour registers. Without --sheet or --each the sprites
         stand in one row.
           --sheet COLUMNS      a grid of equal cells (the largest sprite's size), in file
                                order, COLUMNS across
           --each               one PNG a sprite: OUT-1.png, OUT-2.png, ...
           --transparent INDEX  that index is transparent; it also fills the free cells
                                (index 0 otherwise)
           --scale N            each pixel as N x N pixels (1 to 16)
           --format gif         an animated GIF instead, looping for ever: each sprite a
                                frame, in order, centred on a canvas of the largest
                                sprite's size; --transparent and --scale as for PNG
           --fps N              the GIF's frames a second (1 to 35; 8 otherwise)
           --format c|asm       the sprites as source code instead: a C header, or
                                db/dw lines for NASM; each sprite's width, height and
                                pixels, and the palette only when --palette is given
           --name NAME          the start of the code's names (NAME_1_pixels, ...);
                                the output's base name otherwise
import   Reads a PNG, or a GIF, into a sprite file. An indexed PNG keeps its indices;
         any other takes the nearest palette colour for each pixel. Each frame of a GIF,
         as a viewer shows it, is a sprite of the GIF's indices, its transparent pixels
         index 0 (or the --transparent index). A sprite has 1 to 8192 pixels in any
         shape (64 x 64 at most in the editor's own tools), at most 20 in a file.
         A PNG or GIF that export made is cut back into its sprites when neither
         --cell nor --scale is given.
           --cell WxH           cut a sheet into W x H sprites, left to right, top to
                                bottom (PNG only)
           --scale N            undo an enlargement: each N x N block is one pixel
           --transparent INDEX  what pixels of alpha below 128 (a GIF's transparent
                                pixels) become (index 0 otherwise)
           --append             add the sprites to the end of OUT.SPR
           --remap              an indexed PNG's or a GIF's colours, not its indices: each
                                colour it uses takes the nearest palette colour
palette  Converts a palette between the 768-byte .PAL, GIMP .gpl, JASC-PAL and a PNG's
         palette. The input's format is told by its content, the output's by its
         extension (.pal, .gpl, .png) or by --format (JASC-PAL needs --format jasc).

--palette FILE  the palette, in any of the four formats; otherwise MAIN.PAL in the
                current directory, or the standard VGA palette when there is none.

Exit status: 0 done, 1 bad input or an output that could not be written, 2 bad usage.
)";
}
