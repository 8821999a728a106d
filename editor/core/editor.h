#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/formats/icon_file.h"
#include "files/formats/sprite_record.h"

// The editor's memory and global state: the sprite table, the clipboard, the icon table, the
// glyph store of the 6 × 6 font, and EditorState. There is one of each for the whole run, owned
// by the editor core; the operations are plain functions over them.

// Slots numbered 1 to 20.
class SpriteTable {
  public:
    SpriteImage& operator[](int number) { return slots_[number - 1]; }
    const SpriteImage& operator[](int number) const { return slots_[number - 1]; }
    void clear() { slots_.fill(SpriteImage{}); }

  private:
    std::array<SpriteImage, spriteSlots> slots_{};
};

// The drawing tools, as currentTool holds them; editor/core/tool_box.h has all the tools of the
// tool box.
enum ToolKind {
    pencilTool = 1,
    lineTool = 2,
    emptyBoxTool = 3,
    filledBoxTool = 4,
    selectAreaTool = 5
};

// A rectangle of cells and the sprite it was made in; sprite 0 means no selection.
struct Selection {
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = 0;
    int lastRow = 0;
    int sprite = 0;
};

struct EditorState {
    int cellWidth = 6;   // screen pixels per sprite pixel across
    int cellHeight = 6;  // and down; equal to cellWidth after every selectSprite
    int spriteWidth = 12;
    int spriteHeight = 12;
    int currentColour = 1;
    int spriteCount = 0;  // sprites that belong to the loaded file (0 until NEW or LOAD)
    int currentSprite = 1;
    std::string spriteFileName;  // the loaded sprite file's name in upper case
    // The same file as the file system names it (letter case and directories as opened), which
    // the write-back rewrites.
    std::string spriteFilePath;
    std::string paletteFileName;
    bool fileLoaded = false;
    ToolKind currentTool = pencilTool;
    Selection selection;
    // The options, each 0 or 1; showGrid is also the gap in pixels a cell leaves for the lines.
    int showGrid = 0;
    int showSolids = 0;
    int showMouseLocation = 0;
    bool onionSkin = false;  // the "o" key's view of the sprite before the current one
    int cursorColumn = 0;
    int cursorRow = 0;
};

extern EditorState editor;
extern SpriteTable spriteTable;
extern SpriteImage clipboard;
extern std::array<IconImage, iconCount> iconTable;  // icon r of the tool box is iconTable[r - 1]
// The 6 × 6 font as loaded from its data file: two unused bytes, then the glyph table.
extern std::array<std::uint8_t, 3002> glyphStore;
inline const std::uint8_t* fontGlyphs() {
    return glyphStore.data() + 2;
}

// Fills the sprite table, the clipboard, the icon table and the glyph store with zeros and sets
// the editor state to its initial values: sprite 1 of 12 × 12 at cell size 6, PENCIL, colour 1.
void resetEditorMemory();

// The sprite on the editing grid.
inline SpriteImage& currentSpriteImage() {
    return spriteTable[editor.currentSprite];
}
