#pragma once

// Helpers shared by the modal loops of the editor.

// Reads the mouse until no button is down, so that one press triggers one action.
void waitForRelease();

// Returns at the start of the count-th next vertical retrace, the editor's only time base.
void waitRetraces(int count);

// Takes every key typed since the last look and tells whether Esc was among them. The dialogues
// that the mouse drives call it as they poll, so that a key typed into one (an Esc and a "q" to
// leave it, say) is used up there and never runs as a command once the dialogue has closed.
bool escapeTyped();

// The editor's only sound: 750 Hz for 0.2 timer ticks, when a drag is cancelled or a command is
// refused.
void errorTone();
