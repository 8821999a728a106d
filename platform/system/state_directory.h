#pragma once

#include <optional>
#include <string>

// Where the program keeps what it needs between runs, apart from the user's own folders.

// The folder for the program's state: $XDG_STATE_HOME/pixmint, or ~/.local/state/pixmint when
// XDG_STATE_HOME is not set or not an absolute path (relative ones are ignored, as the XDG base
// directory rules say). Raises a PlatformError when there is no absolute HOME either. The folder
// is not made here.
std::string StateDirectory();

// Why the folder may not hold the user's private state, in words ("/tmp/s/pixmint belongs to
// another user (1001)."), or nothing when it may. As ssh's StrictModes trusts the folders above
// a key: the folder must be the user's own and writable by nobody else; every folder above it
// must be the user's or root's and writable by nobody else, unless it is a shared folder with
// the sticky bit (like /tmp), where nobody else may rename or remove what the user made; and
// every link on the way must be the user's or root's. The parts of the path that are missing
// count as the user's own, as MakeFolders makes them so. Checked again after they are made.
std::optional<std::string> PrivateFolderProblem(const std::string& folder);

// Makes the folder and every missing folder above it, each new one for the user alone (mode
// 700). A folder that is there already is left as it is.
void MakeFolders(const std::string& path);

// The absolute path of the current directory.
std::string WorkingDirectory();

// The name as a path from the root: itself when it is one, otherwise in the current directory.
std::string AbsolutePath(const std::string& name);
