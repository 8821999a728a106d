#pragma once

// Helpers shared by the modal loops of the editor.

// Reads the mouse until no button is down, so that one press triggers one action.
void waitForRelease();

// The editor's only sound: 750 Hz for 0.2 timer ticks, when a drag is cancelled or a command is
// refused.
void errorTone();
