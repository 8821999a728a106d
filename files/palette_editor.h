#pragma once

// The PALETTE COLOR dialog.

// Three sliders that change colour register c at once; OK keeps, CANCEL restores.
void editPaletteColor(int c);
