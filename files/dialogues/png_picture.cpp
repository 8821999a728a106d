#include "files/dialogues/png_picture.h"

#include <algorithm>
#include <array>

#include "files/dialogues/dialogue_files.h"
#include "platform/machine/console.h"

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The last part of the path without its extension, in upper case, with the new extension.
std::string convertedName(const std::string& name, const std::string& extension) {
    const std::size_t slash = name.rfind('/');
    std::string file = name.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0) file.erase(dot);
    return upperCase(file) + extension;
}

// A name as a shell takes it back: quoted when it holds a blank or a quote.
std::string quotedForShell(const std::string& name) {
    if (name.find_first_of(" '\"\\$`") == std::string::npos) return name;
    std::string quoted = "'";
    for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

bool startsWithPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= pngSignature.size() &&
           std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

void printPngPictureRefusal(const std::string& name, const std::string& expected,
                            const std::string& command, const std::string& extension) {
    PrintText("This is a PNG picture, not a " + expected + ".", true);
    PrintText("Bring it in with:", true);
    PrintText("pixmint-convert " + command + " " + quotedForShell(name) + " " +
                  quotedForShell(convertedName(name, extension)),
              true);
}
