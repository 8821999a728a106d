#pragma once

#include <string>
#include <vector>

// How the program names files to the user. A host that keeps the program's folders under paths
// of its own (the web page keeps them in the browser, the data files built into the program)
// names those beginnings; messages then show what follows them, as the user knows the file.
// Elsewhere paths are shown as they are.

// The beginnings of paths that are the host's own, each ending in "/"; replaces any named before.
void SetInternalPathBeginnings(std::vector<std::string> beginnings);

// The path without the host's own beginning; empty for such a beginning's folder itself.
std::string ShownPath(const std::string& path);

// The text with every path of the host's own in it shown as ShownPath shows it.
std::string WithoutInternalPaths(std::string text);
