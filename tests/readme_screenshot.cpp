// Makes the README's picture: the first screen of the editor, started with its real data files
// in an empty directory (a blank 12 × 12 sprite, no grid lines, PENCIL and colour 1).
//
//     build/tests/readme_screenshot docs/editing-screen.png
#include <cstdio>
#include <filesystem>

#include "tests/support/editor/editor_scenario.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: readme_screenshot OUT.png\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    EditorScenario scenario;
    for (const char* name : {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"}) {
        fs::copy_file(fs::path(PIXMINT_DATA_DIR) / name, name,
                      fs::copy_options::overwrite_existing);
    }
    scenario.host.wait(20);
    scenario.host.then([&] { scenario.host.screenshot(out.string()); });
    scenario.run();
    return fs::exists(out) ? 0 : 1;
}
