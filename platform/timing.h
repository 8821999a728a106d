#pragma once

// Returns at the start of the next vertical retrace, 70 times a second. A run of calls is the
// program's only delay.
void WaitVerticalRetrace();
