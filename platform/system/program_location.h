#pragma once

#include <string>

// The directory that holds the running program's executable, as the kernel names it (links
// resolved); empty when it cannot be told.
std::string ExecutableDirectory();
