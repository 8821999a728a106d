#pragma once

#include <optional>
#include <span>
#include <string>

// Refuses, as bad usage, an output that is one of the command's inputs: the same file, however
// the two names spell it (another case, "./", "..", a link or a second hard link). Writing it
// would replace the input before it was read, or with what was made of it.
void refuseOutputThatIsAnInput(const std::string& output,
                               std::span<const std::optional<std::string>> inputs);
