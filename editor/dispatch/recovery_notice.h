#pragma once

// The notice on the editing screen that unsaved work has no recovery copy: "NO COPY" on a raised
// panel in the strip below the tool box and the INFO button (x 258 to 319, y 182 to 189), which
// the layout leaves empty. Drawn with false, the strip is empty again.
void drawNoCopyNotice(bool shown);
