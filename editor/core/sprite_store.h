#pragma once

// Reading and changing the sprites of the sprite table. Cells are 0-based columns and rows; the
// callers pass sprite numbers from 1 to 20 and cells inside the sprite.

// Makes sprite n current: its size into spriteWidth and spriteHeight and the cell size renewed
// (6 screen pixels per sprite pixel, less for sprites that would not fit x < 258, y < 190).
// Draws nothing.
void selectSprite(int n);

// Byte y × width + x of slot n.
int getSpritePixel(int n, int x, int y);

// Stores the low 8 bits of the colour in the current sprite; with repaint, paints that one cell.
void setSpritePixel(int x, int y, int colour, bool repaint);

// Every pixel of the current sprite to the colour (low 8 bits). Draws nothing.
void fillSprite(int colour);

// Every pixel equal to from becomes the low 8 bits of to; a from outside 0 to 255 matches
// nothing. Draws nothing.
void replaceColour(int from, int to);
