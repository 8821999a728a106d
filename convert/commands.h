#pragma once

#include <ostream>

#include "convert/command_line.h"

// The three commands. Each checks and converts everything in memory first and only then writes
// its output, each file whole through a temporary and a rename, so a failure (an InputError or a
// PlatformError) never leaves a partly written file. Notes on what a conversion could not keep
// go to `notes`.
void runExport(const ExportOptions& options, std::ostream& notes);
void runImport(const ImportOptions& options, std::ostream& notes);
void runPalette(const PaletteOptions& options, std::ostream& notes);
