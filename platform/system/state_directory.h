#pragma once

#include <string>

// Where the program keeps what it needs between runs, apart from the user's own folders.

// The folder for the program's state: $XDG_STATE_HOME/pixmint, or ~/.local/state/pixmint when
// XDG_STATE_HOME is not set or not an absolute path (relative ones are ignored, as the XDG base
// directory rules say). Raises a PlatformError when there is no absolute HOME either. The folder
// is not made here.
std::string StateDirectory();

// Makes the folder and every missing folder above it, each new one for the user alone (mode
// 700). A folder that is there already is left as it is.
void MakeFolders(const std::string& path);

// The absolute path of the current directory.
std::string WorkingDirectory();
