#pragma once

#include <filesystem>

// Copies the program's data files from the build into the directory; a file of the same name a
// test put there first is kept.
inline void copyDataFiles(const std::filesystem::path& into) {
    for (const char* name : {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"}) {
        std::filesystem::copy_file(std::filesystem::path(PIXMINT_DATA_DIR) / name, into / name,
                                   std::filesystem::copy_options::skip_existing);
    }
}
