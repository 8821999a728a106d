#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/convert_test_support.h"
#include "tests/support/temp_directory.h"

namespace {

struct Fault {
    const char* file;
    const char* message;  // what the one-line error says after the file name
};

// Each fixture is small and named for its fault; every one is refused with the documented
// message, by import and by the palette command alike, and leaves no output behind.
const Fault faults[] = {
    // It starts as a GIF does, "GIF89a", and is read as one: its text claims a huge screen.
    {"not-a-png.png",
     ": its screen is 29728 x 26984 pixels, too large (at most 65535 pixels a side and 4194304 "
     "pixels in all)"},
    {"truncated-signature.png", ": not a PNG file"},
    {"truncated-in-idat.png", ": damaged PNG (the file ends too early)"},
    {"bad-ihdr-crc.png", ": damaged PNG (IHDR: CRC error)"},
    {"corrupt-idat-data.png", ": damaged PNG (IDAT: invalid block type)"},
    {"zero-width.png", ": damaged PNG (Invalid IHDR data)"},
    {"missing-plte.png", ": damaged PNG (IDAT: Missing PLTE before IDAT)"},
    {"missing-idat.png", ": damaged PNG (IEND: out of place)"},
    {"short-image-data.png", ": damaged PNG (Not enough image data)"},
    {"unknown-critical-chunk.png", ": damaged PNG (an unknown critical chunk)"},
    {"oversized-40000x16.png",
     ": 40000 x 16 pixels is too large (at most 32768 pixels a side and 33554432 pixels in all)"},
    {"oversized-8000x8000.png",
     ": 8000 x 8000 pixels is too large (at most 32768 pixels a side and 33554432 pixels in all)"},
};

std::string fixture(const char* file) {
    return std::string(CONVERT_TEST_INPUTS) + "/malformed/" + file;
}

TEST(MalformedPng, ImportRefusesWithTheMessageAndWritesNothing) {
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.file);
        TempDirectory directory;
        const RunResult result = runConvert({"import", fixture(fault.file), "OUT.SPR"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "pixmint-convert: " + fixture(fault.file) + fault.message + "\n");
        EXPECT_TRUE(directoryNames().empty());
    }
}

TEST(MalformedPng, PaletteCommandRefusesLikewise) {
    for (const Fault& fault : faults) {
        if (std::string(fault.file) == "not-a-png.png" ||
            std::string(fault.file) == "truncated-signature.png") {
            continue;  // without the signature the file is judged as some other palette format
        }
        SCOPED_TRACE(fault.file);
        TempDirectory directory;
        const RunResult result = runConvert({"palette", fixture(fault.file), "OUT.gpl"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "pixmint-convert: " + fixture(fault.file) + fault.message + "\n");
        EXPECT_TRUE(directoryNames().empty());
    }
}

// A chunk the reader does not know but may skip (its name starts with a small letter) is passed
// over, where one it may not skip is refused above.
TEST(MalformedPng, AnUnknownAncillaryChunkIsPassedOver) {
    TempDirectory directory;
    const std::string file = std::string(CONVERT_TEST_INPUTS) + "/unknown-ancillary-chunk.png";
    const RunResult result = runConvert({"import", file, "OUT.SPR"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"OUT.SPR"});
}

TEST(MalformedPng, AnExistingOutputIsLeftAsItWas) {
    TempDirectory directory;
    const std::vector<std::uint8_t> before = spriteFileBytes({makeSprite(2, 2, 9)});
    writeFile("OUT.SPR", before);
    for (const char* file : {"truncated-in-idat.png", "oversized-8000x8000.png"}) {
        EXPECT_EQ(runConvert({"import", fixture(file), "OUT.SPR", "--append"}).exitCode, 1);
        EXPECT_EQ(runConvert({"import", fixture(file), "OUT.SPR"}).exitCode, 1);
    }
    EXPECT_EQ(fileBytes("OUT.SPR"), before);
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"OUT.SPR"});
}

}  // namespace
