/*
 * Builds a table of scripted file writes and judges what each run left behind. An entry holds the
 * bytes before and after the write, the steps that drive its dialogue and the words that report
 * the outcome. A test places the files, has scriptOperation queue the keys and looks, runs the
 * scenario, then passes the filled OperationRun to expectOldOrNew. That order matters, because the
 * judgement compares the present directory and sprite memory with those noted during the run.
 */
#include "tests/files/write_operations.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/machine.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

namespace fs = std::filesystem;

// A whole record: width and height in two bytes each, low byte first, then 64 × 64 = 4,096 pixels
// of colour 1.
std::vector<std::uint8_t> filled64() {
    std::vector<std::uint8_t> record = {64, 0, 64, 0};
    record.resize(4 + 64 * 64, 1);
    return record;
}

ScriptStep keys(const std::string& text) {
    return [text](ScriptedHost& host) { host.type(text); };
}

// A 64 × 64 sprite of colour 1 that did not come from a file, for the save dialogue.
std::vector<ScriptStep> filledNewSprite() {
    return {[](ScriptedHost& host) { loadByKey(host, "big"); }, keys("N"), keys("c")};
}

// SAVE PALETTE is the seventh entry of the DRAW menu (button at x 31 to 60, menu at (40, 129)).
ScriptStep savePaletteAs(const std::string& name) {
    return [name](ScriptedHost& host) {
        // Entries are 8 pixels high, so the seventh begins six heights down: y = 129 + 2 + 48 + 3
        // = 182.
        host.click(45, 195).moveTo(60, 129 + 2 + 6 * 8 + 3).press().release();
        host.type(name).enter();
    };
}

// Entry k of the OPTIONS menu (button x 131 to 177, menu at (140, 153)).
ScriptStep chooseOption(int k) {
    return [k](ScriptedHost& host) {
        // k counts from 1: entry 4 is pressed at y = 153 + 4 + 24 + 2 = 183.
        host.click(150, 195).moveTo(160, 153 + 4 + 8 * (k - 1) + 2).press().release().wait(20);
    };
}

}  // namespace

std::vector<WriteOperation> writeOperations() {
    const auto big = std::make_pair(std::string("BIG.SPR"), spriteRecord(64, 64, 0));
    const auto oldSprites = joined({spriteRecord(64, 64, 3), spriteRecord(5, 5, 9)});
    const auto three =
        std::vector{spriteRecord(64, 64, 3), spriteRecord(64, 64, 100), spriteRecord(5, 5, 9)};
    // Within an entry the new bytes must differ from the old ones, since expectOldOrNew tells a
    // finished write by the bytes alone.
    return {
        {"save new",
         "NEW.SPR",
         std::nullopt,
         {big},
         filledNewSprite(),
         {keys("s"), keys("new\r"), keys("y")},
         filled64(),
         "Sprite added to NEW.SPR",
         "The sprite was not saved"},
        {"overwrite",
         "OLD.SPR",
         oldSprites,
         {big},
         filledNewSprite(),
         {keys("s"), keys("old\r"), keys("y")},
         filled64(),
         "Sprite written to OLD.SPR",
         "The sprite was not saved"},
        {"append",
         "OLD.SPR",
         oldSprites,
         {big},
         filledNewSprite(),
         {keys("s"), keys("old\r"), keys("n"), keys("y")},
         joined({oldSprites, filled64()}),
         "Sprite added to OLD.SPR",
         "The sprite was not saved"},
        {"write-back",
         "THREE.SPR",
         joined(three),
         {},
         {[](ScriptedHost& host) { loadByKey(host, "three"); }, keys(".c")},
         {keys("s"), keys("y")},
         joined({three[0], filled64(), three[2]}),
         "",
         "The sprite file was not changed."},
        {"write-back among files left from before",
         "THREE.SPR",
         joined(three),
         {{".pixmint-2147483647-KiLLed", {1, 0, 1, 0, 99}}, {"PIXMINT.XXX", {1, 0, 1, 0, 98}}},
         {[](ScriptedHost& host) { loadByKey(host, "three"); }, keys(".c")},
         {keys("s"), keys("y")},
         joined({three[0], filled64(), three[2]}),
         "",
         "The sprite file was not changed."},
        {"palette save",
         "OLD.PAL",
         paletteFile(7),
         {},
         {[](ScriptedHost& host) {
             // Wrapped in then() so that the colours change when the script runs, not while
             // scriptOperation is still building it.
             host.then([] {
                 const auto colours = paletteFile(9);
                 for (int i = 0; i < 256; ++i)
                     SetColorRegister(i, colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
             });
         }},
         {savePaletteAs("old"), keys("y")},
         paletteFile(9),
         "",
         "The palette was not saved."},
        {"palette save new",
         "NEW.PAL",
         std::nullopt,
         {},
         {[](ScriptedHost& host) {
             host.then([] {
                 const auto colours = paletteFile(9);
                 for (int i = 0; i < 256; ++i)
                     SetColorRegister(i, colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
             });
         }},
         {savePaletteAs("new")},
         paletteFile(9),
         "",
         "The palette was not saved."},
        {"options save",
         "PIXMINT.CFG",
         std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 7, 7},
         {},
         {chooseOption(1)},
         {chooseOption(4)},
         {1, 0, 0, 0, 0, 0, 7, 7},
         "",
         "The options were not saved."},
    };
}

const WriteOperation& writeOperation(const std::string& name) {
    // Built once and kept until the program ends, so that the returned reference stays valid.
    static const std::vector<WriteOperation> operations = writeOperations();
    for (const WriteOperation& operation : operations) {
        if (operation.name == name) return operation;
    }
    throw std::invalid_argument("no write operation " + name);
}

void placeFiles(const WriteOperation& operation) {
    if (operation.before) writeFile(operation.file, *operation.before);
    for (const auto& [name, bytes] : operation.otherFiles) writeFile(name, bytes);
}

std::string screenWords() {
    return machine.mode == DisplayMode::text ? VisibleTextRows() : graphicsScreenText();
}

std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& name) {
    if (!fs::exists(name)) return std::nullopt;
    return readFile(name);
}

// Only queues the steps; they happen when the scenario runs. The queued actions hold run by
// reference, so it must outlive that.
void scriptOperation(ScriptedHost& host, const WriteOperation& operation, OperationRun& run,
                     const std::function<void()>& beforeWrite,
                     const std::function<void()>& afterWrite) {
    // Appends instead of replacing, so that a message which a later step clears can still be
    // found.
    const auto look = [&run] { run.screens += screenWords() + "\n"; };
    for (const ScriptStep& step : operation.prepare) step(host);
    // Memory and names are noted before beforeWrite, so that a filler it makes is not among the
    // old names and a fault it arms does not hit these looks.
    host.wait(20).then([&run, beforeWrite] {
        run.memoryBefore = spriteMemory();
        run.namesBefore = directoryNames();
        beforeWrite();
    });
    for (const ScriptStep& step : operation.steps) {
        step(host);
        host.then(look);
    }
    // afterWrite comes after the last look, so that a fault stays armed through the whole dialogue
    // while the closing keys run without it.
    host.wait(20).then(look).then(afterWrite);
    // "y" answers the question that unsaved work asks before quitting.
    host.type("z").wait(20).type("qy");
}

namespace {

// The names of the directory without the file that fills a disk.
std::set<std::string> withoutFiller(std::set<std::string> names) {
    names.erase("filler");
    return names;
}

}  // namespace

std::string namesAdded(const OperationRun& run) {
    std::string added;
    for (const std::string& name : withoutFiller(directoryNames())) {
        if (!run.namesBefore.contains(name)) added += name + " ";
    }
    return added;
}

bool expectOldOrNew(const WriteOperation& operation, const OperationRun& run) {
    const auto now = fileBytes(operation.file);
    const bool done = now == operation.after;
    if (done) {
        EXPECT_EQ(run.screens.find(operation.notDone), std::string::npos) << run.screens;
        // An empty string means that the operation has no words of success to look for; its first
        // character is then the terminator, which skips the check.
        if (*operation.done) {
            EXPECT_NE(run.screens.find(operation.done), std::string::npos) << run.screens;
        }
    } else {
        // Two empty optionals are equal, so a file that was not there before passes only by still
        // not existing; a partly written one fails.
        EXPECT_TRUE(now == operation.before)
            << operation.file << " is neither its old nor its new bytes: "
            << (now ? std::to_string(now->size()) + " bytes" : "missing");
        EXPECT_NE(run.screens.find("File error: "), std::string::npos) << run.screens;
        EXPECT_NE(run.screens.find(operation.notDone), std::string::npos) << run.screens;
    }
    if (operation.file.ends_with(".PAL")) {
        // The editor takes over the palette's name only with a finished save; otherwise it must
        // still hold MAIN.PAL.
        EXPECT_EQ(editor.paletteFileName, done ? operation.file : "MAIN.PAL");
    }
    EXPECT_EQ(run.exitCode, 0) << "the editor went on and was ended by q";
    EXPECT_TRUE(spriteMemory() == run.memoryBefore) << "the sprites in memory changed";
    std::set<std::string> expected = withoutFiller(run.namesBefore);
    std::set<std::string> names = withoutFiller(directoryNames());
    if (done) expected.insert(operation.file);
    // A temporary file that a killed run left may be gone or not: its removal comes first and
    // does not stop the write when it fails (the tests of the removal are elsewhere).
    for (const std::string& name : run.namesBefore) {
        // Only names seen before the run are excused: a new .pixmint- file stays in names and
        // fails the comparison.
        if (!name.starts_with(".pixmint-")) continue;
        expected.erase(name);
        names.erase(name);
    }
    EXPECT_EQ(names, expected) << "left behind: " << namesAdded(run);
    return done;
}

TmpfsCurrentDirectory::TmpfsCurrentDirectory(const std::string& size)
    : disk_("DISK", size), previous_(fs::current_path()) {
    if (!disk_.mounted()) return;
    // The names are relative, so the copies must be made before the current directory changes.
    for (const char* name : {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"})
        fs::copy_file(name, fs::path("DISK") / name);
    fs::current_path("DISK");
}

TmpfsCurrentDirectory::~TmpfsCurrentDirectory() {
    // A destructor's body runs before the members are destroyed, so the process leaves the
    // directory before disk_ goes. The error code keeps a failure from throwing out of the
    // destructor.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void fillLeaving(std::uintmax_t freeBytes) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs(".", &info), 0);
    const std::uintmax_t available = std::uintmax_t{info.f_bavail} * info.f_frsize;
    // Without this check the unsigned subtraction below could wrap round to a huge size.
    ASSERT_GE(available, freeBytes) << "the disk is too small for the table";
    std::ofstream filler("filler", std::ios::binary);
    const std::vector<char> block(4096, 'x');
    // With 60 pages of 4,096 bytes available and 1 byte to leave, 245,759 bytes are written: 59
    // full blocks and one of 4,095. A tmpfs takes the last page whole, which leaves none free.
    for (std::uintmax_t left = available - freeBytes; left > 0;) {
        const auto part =
            static_cast<std::streamsize>(std::min<std::uintmax_t>(left, block.size()));
        filler.write(block.data(), part);
        left -= static_cast<std::uintmax_t>(part);
    }
    // Closing first flushes the stream's buffer, so that good() also tells of a failure in those
    // last writes.
    filler.close();
    ASSERT_TRUE(filler.good()) << "the filler was written";
}
