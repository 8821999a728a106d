#pragma once

// The selection (a rectangle of cells and the sprite it was made in) and the clipboard.

// The SELECT AREA drag from the cell under the pointer; ends with the selection set, or removed
// when a button is still down at the end.
void selectArea();

// The selected cells of the selection's own sprite into the clipboard.
void copySelection();

// Lays the clipboard into the current sprite where the pointer puts it, until a click confirms
// or Esc or the right button cancels.
void pasteClipboard();

// No selection any more; the clipboard stays as it is.
void clearSelection();

// DELETE: the work rectangle of the current sprite becomes colour 0.
void deleteSelection();

// CLEAR CLIPBOARD: no selection, and an empty clipboard.
void clearClipboard();
