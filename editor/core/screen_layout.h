#pragma once

#include <optional>

#include "editor/core/tool_box.h"

// The fixed editing screen: the grid at the top left, the tool box, the palette strip with the
// current colour and the PALET and INFO buttons, and the menu bar, at the places of
// editor/core/screen_places.h. The small operations update one part of it; their callers hide
// the pointer.

enum class SidePanel { palet, info };
enum class NavButton { previous, next };

// Everything but the grid; hides the pointer itself.
void drawScreenLayout();

// The white plus in the middle of swatch c, and its removal.
void markSwatch(int c);
void unmarkSwatch(int c);

// Makes c the current colour and shows it in the strip and the current colour panel.
void pickColour(int c);

void drawToolButton(Tool tool, bool pressed);
void drawSidePanelPressed(SidePanel panel);
void drawNavButton(NavButton button, bool pressed);

// The current sprite's number in its box; colour 7 erases it.
void drawSpriteNumber(int colour);

// The cell's column and row in the menu bar; colour 7 erases them.
void drawLocation(int column, int row, int colour);

// "ONION" in the menu bar between the mouse location and "<" while the onion skin is on; colour 7
// erases it.
void drawOnionSkinState(int colour);

// The register whose swatch of the palette strip holds the point, if any.
std::optional<int> paletteSwatchAt(int x, int y);
