#pragma once

// At start-up: when the current folder has a recovery copy of work that an earlier run did not
// save, shows what it holds (the sprites themselves in its colours, how many, the file names) and
// asks whether to bring it back. "y" puts its sprites, file names and colours in place of the
// start-up's, as unsaved work; "n" or Esc starts without it and keeps the copy. A copy that is
// damaged, cannot be read or was made in another folder is reported in words and left alone.
// Ends on the editing screen with the pointer shown.
void offerRecoveredWork();
