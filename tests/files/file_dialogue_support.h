#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/core/editor.h"
#include "files/formats/recovery_format.h"
#include "platform/scripted/scripted_host.h"

// Helpers of the file dialogue tests.

// A sprite record: the two words, then w × h pixels counting up from the first colour.
std::vector<std::uint8_t> spriteRecord(int width, int height, int firstColour);
// A palette file whose register i is (i mod 64, 63 − i mod 64, seed).
std::vector<std::uint8_t> paletteFile(int seed);
std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& parts);
// A real PNG file: a 3 × 2 picture, as other painting programs write them.
void writePngPicture(const std::string& name);

// Row r (from 1) of the text screen without its trailing blanks.
std::string textRow(int row);

// Text written at the cursor on the graphics screen can be read back only when the 8 × 8
// console font has ink. Without it this marks the calling test skipped (its other checks still
// run) and gives false, so the text checks guarded by it are left out rather than passed.
bool graphicsTextReadable();

// True when the text stands in the 8 × 8 console font at row r, column c of the graphics screen
// (ink 15 on 0).
bool consoleTextAt(const std::string& text, int row, int column);

// The 40 × 25 text grid of the graphics screen read back from the pixels, row after row with no
// line breaks (so text that wrapped reads on): a cell that holds no console glyph in ink 15 on 0
// reads as "?".
std::string graphicsScreenText();

// The text with every run of blanks as one blank: the words of lines that the screen broke
// between its rows, as they were written.
std::string wordsOf(const std::string& text);

// The face of the editing screen's menu bar between its buttons, which a dialogue over a cleared
// screen does not show.
bool menuBarShown();

// The names in the current directory.
std::set<std::string> directoryNames();

// The names of whole-file replacement's temporary files in the current directory.
std::set<std::string> temporariesLeft();

// The sprites in memory and the editor fields that say which they are, to tell that a dialogue
// that failed or refused a file left them as they were.
struct SpriteMemory {
    SpriteTable table;
    SpriteImage clipboard;
    int spriteCount = 0, currentSprite = 0, spriteWidth = 0, spriteHeight = 0;
    bool fileLoaded = false;
    std::string spriteFileName, spriteFilePath;
    bool operator==(const SpriteMemory& other) const;
};
SpriteMemory spriteMemory();

// Fills every slot's whole pixel room and the clipboard with bytes that no dialogue writes, so
// that a write anywhere in them shows.
void scribbleOverSprites();

// The names of the recovery copies in the state folder.
std::set<std::string> recoveryCopyNames();

// The work in the recovery copy of the editor that ran last in this process, when it left a
// sound one.
std::optional<RecoveredWork> lastRunsCopy();

// LOAD by the "l" key: the name typed at the prompt, then a key that runs no command.
ScriptedHost& loadByKey(ScriptedHost& host, const std::string& name);

// A small tmpfs mounted on a new directory of the current one for the life of the object, to
// give a read-only or a full file system (root ignores permission bits). Tests skip when the
// mount is refused.
class SmallTmpfs {
  public:
    SmallTmpfs(const std::string& directory, const std::string& size);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    // Whether the file system is read-only now.
    bool makeReadOnly();
    // Writes a file until the file system has no room left.
    void fill();

  private:
    std::filesystem::path path_;
    bool mounted_ = false;
};
