/*
 * Defines the editor's global state and resets it.
 */
#include "editor/core/editor.h"

EditorState editor;
SpriteTable spriteTable;
SpriteImage clipboard;
std::array<IconImage, iconCount> iconTable;
std::array<std::uint8_t, 3002> glyphStore;

void resetEditorMemory() {
    spriteTable.clear();
    clipboard = SpriteImage{};
    iconTable.fill(IconImage{});
    glyphStore.fill(0);
    editor = EditorState{};
    // Has to follow clear(), which would wipe it, and match the starting spriteWidth and
    // spriteHeight in EditorState.
    spriteTable[1].width = 12;
    spriteTable[1].height = 12;
}
