#pragma once

// At start-up, over the graphics screen. When the state folder cannot keep recovery copies (no
// home, or a folder that others may change), says so in words and why, and waits for a key. Then
// each copy that an editor which is gone left for the current folder, newest first: what it holds
// (the sprites themselves in its colours, how many, the file names), the folder, when it was last
// written and the whole path that SAVE will write, and the question whether to bring it back. "y"
// puts its sprites, file names and colours in place of the start-up's, as unsaved work, and makes
// the copy this editor's own; "n" or Esc keeps it for a later start and goes on with the next. A
// copy that is damaged, cannot be read, was made in another folder or is not a regular file of the
// user is reported in words and left alone. Copies of editors that still run are not shown. Ends
// on the editing screen with the pointer shown.
void offerRecoveredWork();
