/*
 * Checks the byte format of a recovery copy purely in memory, without starting an editor or
 * touching a file. Work built by sprite and someWork is turned into bytes and parsed back, its
 * layout is checked at fixed offsets, and good copies are then damaged one way at a time and must
 * be refused with an exact sentence. The parser yields either the work or that sentence, which
 * problemOf turns into a plain string. Where a case is aimed at the contents, sealBody first
 * repairs the header so that the length and the check sum do not refuse the copy earlier.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <variant>

#include "files/formats/recovery_format.h"
#include "files/formats/sprite_file_format.h"

namespace {

// Pixel i is seed + 7i, wrapped to a byte, so neighbours differ and a shifted record shows:
// sprite(2, 1, 9) holds 9 and 16.
SpriteImage sprite(int width, int height, int seed) {
    SpriteImage image;
    image.width = static_cast<std::int16_t>(width);
    image.height = static_cast<std::int16_t>(height);
    for (std::size_t i = 0; i < usedPixelBytes(image); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(seed + i * 7);
    return image;
}

RecoveredWork someWork(int count) {
    RecoveredWork work;
    work.workingDirectory = "/home/ann/sprites";
    work.spriteFileName = "SHIPS.SPR";
    work.spriteFilePath = "ships.spr";
    work.paletteFileName = "DARK.PAL";
    work.fileLoaded = true;
    work.spriteCount = count;
    // Even with a count of 0 there is a current sprite 1 and one record for it, so the table holds
    // max(count, 1) records.
    work.currentSprite = std::max(count, 1);
    // All 256 colours differ, and every component stays within 0 to 63, the highest value a copy
    // may hold.
    for (int i = 0; i < 256; ++i) work.colours[i] = {std::uint8_t(i % 64), 63, std::uint8_t(i / 4)};
    // Each sprite has a shape of its own, from 1 × 62 and 2 × 59 down to 20 × 5; the height turns
    // negative from n = 22.
    for (int n = 1; n <= std::max(count, 1); ++n) work.sprites.push_back(sprite(n, 65 - n * 3, n));
    return work;
}

// The header's length and check sum made right again for a body the test changed.
void sealBody(std::vector<std::uint8_t>& bytes) {
    // Neither number covers the 16 header bytes. The vector must hold at least those, or the
    // subtraction wraps round.
    const auto length = static_cast<std::uint32_t>(bytes.size() - 16);
    const auto check = static_cast<std::uint32_t>(crc32(0, bytes.data() + 16, length));
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: a length of 795, which is 0x031B, is stored as 1B 03 00 00.
        bytes[8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        bytes[12 + i] = static_cast<std::uint8_t>(check >> (8 * i));
    }
}

std::string problemOf(const std::vector<std::uint8_t>& bytes) {
    const auto parsed = parseRecoveryCopy(bytes);
    return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : "";
}

TEST(RecoveryFormat, ACopyGivesBackTheWorkItWasMadeOf) {
    for (const int count : {0, 1, 3, 20}) {
        const RecoveredWork work = someWork(count);
        const auto parsed = parseRecoveryCopy(recoveryCopyBytes(work));
        // The message is evaluated only on failure; on success this std::get would throw, as the
        // variant then holds the work.
        ASSERT_TRUE(std::holds_alternative<RecoveredWork>(parsed)) << std::get<std::string>(parsed);
        const RecoveredWork& back = std::get<RecoveredWork>(parsed);
        EXPECT_EQ(back.workingDirectory, work.workingDirectory);
        EXPECT_EQ(back.spriteFileName, work.spriteFileName);
        EXPECT_EQ(back.spriteFilePath, work.spriteFilePath);
        EXPECT_EQ(back.paletteFileName, work.paletteFileName);
        EXPECT_EQ(back.fileLoaded, work.fileLoaded);
        EXPECT_EQ(back.spriteCount, count);
        EXPECT_EQ(back.currentSprite, work.currentSprite);
        EXPECT_EQ(back.colours, work.colours);
        ASSERT_EQ(back.sprites.size(), work.sprites.size());
        for (std::size_t i = 0; i < work.sprites.size(); ++i)
            EXPECT_EQ(spriteRecordBytes(back.sprites[i]), spriteRecordBytes(work.sprites[i])) << i;
    }
}

// Pins the bytes without the parser, so a layout change made alike in writer and parser, which the
// round trip cannot notice, fails here.
TEST(RecoveryFormat, TheHeaderAndTheLayoutAreAsDocumented) {
    RecoveredWork work;
    work.workingDirectory = "/w";
    work.paletteFileName = "MAIN.PAL";
    work.sprites = {sprite(2, 1, 9)};
    const auto bytes = recoveryCopyBytes(work);
    const std::vector<std::uint8_t> start(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(std::string(start.begin(), start.end()), "PXMRECV1");
    // Names: 2 + 2 bytes of "/w", three more length words (two of them 0) with "MAIN.PAL"; three
    // bytes of fields, 768 of colours, one record of 4 + 2 bytes.
    const std::size_t body = 4 + 2 + 2 + (2 + 8) + 3 + 768 + 6;
    // The body comes to 795 bytes and the copy to 811; the checks below index into it, so a wrong
    // size stops the test.
    ASSERT_EQ(bytes.size(), 16 + body);
    EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24, static_cast<int>(body));
    // The top byte is widened before its shift because a check sum may use bit 31, which does not
    // fit in an int.
    EXPECT_EQ(static_cast<std::uint32_t>(bytes[12] | bytes[13] << 8 | bytes[14] << 16) |
                  static_cast<std::uint32_t>(bytes[15]) << 24,
              crc32(0, bytes.data() + 16, static_cast<uInt>(body)));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()),
              (std::vector<std::uint8_t>{2, 0, 1, 0, 9, 16}));
}

TEST(RecoveryFormat, DamagedCopiesAreRefusedWithTheReasonInWords) {
    const std::vector<std::uint8_t> good = recoveryCopyBytes(someWork(2));
    // Where the fields after the four names start in someWork's copy.
    const std::size_t fields = 16 + (2 + 17) + (2 + 9) + (2 + 9) + (2 + 8);
    // With fields at 67, the colours start at 70 and the records at 838. A name of another length
    // in someWork moves all three, so the sum above must follow it.
    const std::size_t colours = fields + 3;
    const std::size_t records = colours + 768;
    using Change = std::function<void(std::vector<std::uint8_t>&)>;
    // Cases without sealBody must be caught by the mark, the length or the check sum; sealed ones
    // must get as far as the contents.
    const struct {
        const char* damage;
        Change change;
        const char* reason;
    } cases[] = {
        {"another file", [](auto& b) { b[0] = 'Q'; }, "it is not a recovery copy of pixmint."},
        {"cut inside the header", [](auto& b) { b.resize(12); }, "it ends inside its header."},
        {"cut short", [](auto& b) { b.resize(b.size() - 10); }, "it ends 10 bytes early."},
        {"cut short by a byte", [](auto& b) { b.pop_back(); }, "it ends 1 byte early."},
        {"a byte added", [](auto& b) { b.push_back(0); }, "it has 1 byte more than it should."},
        {"bytes added",
         [](auto& b) {
             b.insert(b.end(), {0, 0});
         },
         "it has 2 bytes more than it should."},
        {"a byte changed", [](auto& b) { b[b.size() - 3] ^= 1; },
         "its bytes are not those that were written."},
        {"21 sprites",
         [=](auto& b) {
             // Only two records follow, so the count has to be refused before the records are
             // compared with it.
             b[fields + 1] = 21;
             sealBody(b);
         },
         "it counts 21 sprites, more than 20."},
        {"current sprite 0",
         [=](auto& b) {
             b[fields + 2] = 0;
             sealBody(b);
         },
         "its current sprite 0 is not one of its 2."},
        {"current sprite past the count",
         [=](auto& b) {
             b[fields + 2] = 3;
             sealBody(b);
         },
         "its current sprite 3 is not one of its 2."},
        {"a loaded-file flag of 2",
         [=](auto& b) {
             b[fields] = 2;
             sealBody(b);
         },
         "its note of a loaded file is damaged."},
        {"a colour above 63",
         [=](auto& b) {
             b[colours + 100] = 64;
             sealBody(b);
         },
         "a colour in it is above 63."},
        {"a zero byte in a name",
         [](auto& b) {
             b[16 + 2 + 3] = 0;
             sealBody(b);
         },
         "a file name in it is damaged."},
        {"a name longer than any the editor makes",
         [](auto& b) {
             b[16] = 0x01;
             b[17] = 0x10;  // 4097
             sealBody(b);
         },
         "a file name in it is damaged."},
        {"a record of negative width",
         [=](auto& b) {
             // This is the high byte of sprite 1's width: 1 becomes 0xFF01, which is -255 as a
             // signed 16-bit number.
             b[records + 1] = 0xFF;
             sealBody(b);
         },
         "sprite 1 in it has a negative size or more than 8192 pixels."},
        {"one record fewer than counted",
         [=](auto& b) {
             // The cut falls exactly between two records, so the complaint is about their number
             // and not about a ragged end.
             b.resize(records + 4 + 1 * 62);  // sprite 1 is 1 × 62
             sealBody(b);
         },
         "it holds 1 sprite record where it should hold 2."},
        {"a stray byte after the records",
         [](auto& b) {
             b.push_back(7);
             sealBody(b);
         },
         "its last sprite record does not end where the copy does."},
        {"a record cut short",
         [](auto& b) {
             // Unlike the unsealed cut by a byte, the header agrees here, and only sprite 2, with
             // 117 of its 118 pixels, gives the damage away.
             b.pop_back();
             sealBody(b);
         },
         "its last sprite record does not end where the copy does."},
    };
    ASSERT_EQ(problemOf(good), "");
    // A full table with one record more than its count says.
    std::vector<std::uint8_t> overfull = recoveryCopyBytes(someWork(20));
    // The count stays at 20, the most allowed, so the extra record must be reported as surplus
    // bytes and not taken as a 21st sprite.
    appendSpriteRecord(overfull, sprite(1, 1, 0));
    sealBody(overfull);
    EXPECT_EQ(problemOf(overfull), "its last sprite record does not end where the copy does.");
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one damage from adding to the next.
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        EXPECT_EQ(problemOf(bytes), c.reason) << c.damage;
    }
}

}  // namespace
