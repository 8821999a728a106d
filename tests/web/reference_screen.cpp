// Writes the screen the editor shows once it has started, with its real data files in a fresh
// directory, as the scripted host's screenshot (a PNG through the colour registers):
//
//     web_reference_screen OUT.png
//
// The web page's first frame is held against it pixel for pixel.
#include <cstdio>
#include <filesystem>

#include "tests/support/editor/editor_scenario.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_reference_screen OUT.png\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    EditorScenario scenario;
    for (const char* name : {"scr13_3.bsv", "icons.bsv", "MAIN.PAL"}) {
        fs::copy_file(fs::path(PIXMINT_DATA_DIR) / name, name,
                      fs::copy_options::overwrite_existing);
    }
    scenario.host.then([&] { scenario.host.screenshot(out.string()); });
    scenario.run();
    return fs::exists(out) ? 0 : 1;
}
