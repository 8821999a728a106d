// Random valid sprite files, loaded and written back without a change, keep their bytes: most
// through LOAD's and the write-back's own functions called one after the other, some through
// the whole editor with the "l" and "s" keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "files/dialogues/sprite_load.h"
#include "files/dialogues/write_back.h"
#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/files/write_operations.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

struct RandomSpriteFile {
    std::vector<std::uint8_t> bytes;
    int records = 0;
    std::string sizes;  // "12x7 64x64 ..." for the messages
};

// 1 to 20 records, most of them 1 to 64 pixels across and down, one in ten a long strip or a
// block of up to 8,192 pixels; random pixels.
RandomSpriteFile randomSpriteFile(std::mt19937& random) {
    RandomSpriteFile file;
    file.records = std::uniform_int_distribution(1, spriteSlots)(random);
    for (int k = 0; k < file.records; ++k) {
        int width = std::uniform_int_distribution(1, maxSpriteSide)(random);
        int height = std::uniform_int_distribution(1, maxSpriteSide)(random);
        if (std::uniform_int_distribution(1, 10)(random) == 1) {
            width = std::uniform_int_distribution(1, spritePixelRoom)(random);
            height = std::uniform_int_distribution(1, spritePixelRoom / width)(random);
        }
        std::vector<std::uint8_t> record = spriteRecord(width, height, 0);
        for (std::size_t i = 4; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(random());
        file.bytes.insert(file.bytes.end(), record.begin(), record.end());
        file.sizes += std::to_string(width) + "x" + std::to_string(height) + " ";
    }
    return file;
}

TEST(SpriteFileRoundTrip, ThousandRandomSpriteFilesLoadedAndWrittenBackKeepTheirBytes) {
    EditorScenario scenario;
    // A tmpfs spares the disk a thousand flushes; the bytes are the same either way.
    TmpfsCurrentDirectory disk("8m");
    std::mt19937 random(4711);
    for (int k = 0; k < 1000; ++k) {
        const RandomSpriteFile file = randomSpriteFile(random);
        SCOPED_TRACE("file " + std::to_string(k + 1) + ": " + file.sizes);
        writeFile("ROUND.SPR", file.bytes);
        ResetMachine();
        resetEditorMemory();
        SetDisplayMode(DisplayMode::graphics);
        editor.paletteFileName = "MAIN.PAL";
        ScriptedHost host(2);
        host.type("round").enter().type("z");
        host.run([] {
            loadSprites();
            writeBackChanges();
        });
        ASSERT_EQ(editor.spriteCount, file.records);
        ASSERT_TRUE(editor.fileLoaded);
        ASSERT_EQ(readFile("ROUND.SPR"), file.bytes);
        ASSERT_FALSE(fs::exists("PIXMINT.XXX"));
    }
}

TEST(SpriteFileRoundTrip, RandomSpriteFilesLoadedAndSavedThroughTheEditorKeepTheirBytes) {
    std::mt19937 random(1913);
    for (int k = 0; k < 20; ++k) {
        const RandomSpriteFile file = randomSpriteFile(random);
        SCOPED_TRACE("file " + std::to_string(k + 1) + ": " + file.sizes);
        EditorScenario scenario;
        writeFile("ROUND.SPR", file.bytes);
        loadByKey(scenario.host, "round").type("s").wait(40).then([] {
            EXPECT_TRUE(menuBarShown()) << "no question was asked";
        });
        scenario.run();
        EXPECT_EQ(editor.spriteCount, file.records);
        EXPECT_EQ(readFile("ROUND.SPR"), file.bytes);
        EXPECT_FALSE(fs::exists("PIXMINT.XXX"));
    }
}

}  // namespace
