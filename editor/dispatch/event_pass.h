#pragma once

// One pass of the editor's loop: one key from the buffer (or none), one mouse reading, and the
// action they call for. Every command a pass starts runs to its end inside the pass.
void eventPass();
