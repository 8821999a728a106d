#pragma once

// The selection (a rectangle of cells and the sprite it was made in) and the clipboard.

// The SELECT AREA drag from the cell under the pointer, held in the sprite, while the left
// button alone is down. The rectangle spans the start corner and the pointer's cell; a drag left
// of or above the start moves the start corner along, so that after each move the first column
// is the smaller of the previous first column and the pointer's, the last the larger (rows
// alike). Released with no button down it becomes the selection of the current sprite; a button
// still down at the end removes any selection and sounds the error tone. Started by the space
// bar it selects the one cell under the pointer.
void selectArea();

// The selected cells of the selection's own sprite, cut to that sprite, into the clipboard.
// Without a selection: the error tone and nothing changes.
void copySelection();

// Lays the clipboard into the current sprite with its top-left pixel at the cell under the
// pointer, at every move, until a click confirms (left or middle button) or Esc or the right
// button cancels and gives the sprite back as it was. What falls right of or below the sprite is
// dropped. Ends with no button down.
void pasteClipboard();

// No selection any more; the clipboard stays as it is.
void clearSelection();

// DELETE: the work rectangle of the current sprite becomes colour 0.
void deleteSelection();

// CLEAR CLIPBOARD: no selection, and an empty clipboard (width and height 0), so that a later
// PASTE changes nothing.
void clearClipboard();
