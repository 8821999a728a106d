#pragma once

// SAVE of sprites that came from a file.

// Compares every sprite with its record in spriteFileName, asks for each changed one whether
// to replace it, and rebuilds the file from the answers.
void writeBackChanges();
