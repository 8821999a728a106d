#pragma once

#include <cstddef>

#include "platform/system/errors.h"

// Undo and redo of what the user's actions did to the sprites and the colour registers. An
// action is recorded by comparing the state before it with the state after it, so a command
// that changed nothing (a cancelled drag, a CANCELed dialog) records nothing. Only what changed
// is kept: the changed pixels of each changed slot, whole slots only when their size changed,
// the 256 registers (with the palette file name) only when a palette command changed them.
//
// The history keeps the last 1,024 steps in at most 16 MB; the oldest steps go first. A new step
// after an undo drops the steps that could have been redone. It lives in memory only.

enum class UndoScope {
    sprites,  // the sprite table, spriteCount, fileLoaded, spriteFileName
    palette,  // the colour registers and paletteFileName
};

inline constexpr std::size_t undoStepLimit = 1024;
inline constexpr std::size_t undoByteLimit = 16u << 20;

// Remembers the state an action starts from. Calls do not nest: beginning again while an action
// is open ends the open one first.
void beginUndoStep(UndoScope scope);

// Compares with the state the action started from and records a step if anything changed.
// Does nothing when no action is open.
void endUndoStep();

bool undoStepOpen();

// Puts back the state the open action started from (and, for the sprites, shows the sprite it
// left current at its size) and records nothing. Does nothing when no action is open.
void abandonUndoStep();

// Run an action as one step. An action that an end request cuts short (the close button in the
// middle of a drag or a dialogue) is left as a cancel leaves it: abandoned.
template <typename Action>
void recordUndoStep(UndoScope scope, Action&& action) {
    beginUndoStep(scope);
    try {
        action();
    } catch (const EndRequest&) {
        abandonUndoStep();
        throw;
    }
    endUndoStep();
}

// Takes back the last step (or does again the last one taken back); the sprite it changed
// becomes current and the screen is redrawn. Return false, changing nothing, when there is
// nothing to undo (or redo).
bool undoLastStep();
bool redoLastStep();

// Forgets every step (a fresh start).
void clearUndoHistory();

std::size_t undoStepCount();
std::size_t redoStepCount();
std::size_t undoHistoryBytes();
