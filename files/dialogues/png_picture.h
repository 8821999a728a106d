#pragma once

#include <cstdint>
#include <span>
#include <string>

// PNG pictures named where the editor expects a file of its own. The editor does not read PNG;
// pixmint-convert brings a picture or its palette in.

// True when the bytes begin with the eight-byte PNG signature.
bool startsWithPngSignature(std::span<const std::uint8_t> bytes);

// Says, from the text cursor, that the named file is a PNG picture and not a file of the kind
// the dialogue reads ("sprite file", "palette"), and gives the command that converts it:
// `pixmint-convert COMMAND NAME OUT`, where OUT is the picture's name in upper case with the
// extension (".SPR", ".PAL") instead of its own, in the current directory.
void printPngPictureRefusal(const std::string& name, const std::string& expected,
                            const std::string& command, const std::string& extension);
