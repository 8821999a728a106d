// Makes the README's picture of the editing screen: the editor started with its real data files,
// a small sprite file loaded, a colour picked and the pointer over the grid.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/core/editor.h"
#include "tests/support/editor/editor_scenario.h"

namespace fs = std::filesystem;

namespace {

// A 16 × 16 round gem in the colour wheels of the default palette.
std::vector<std::uint8_t> gemSpriteFile() {
    std::vector<std::uint8_t> bytes = {16, 0, 16, 0};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double dx = x - 7.5, dy = y - 7.5, r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t colour = 0;
            if (r < 7.6) colour = static_cast<std::uint8_t>(r < 3 ? 15 : 32 + (x + 16 - y) % 24);
            if (r >= 6.6 && r < 7.6) colour = 16;
            bytes.push_back(colour);
        }
    }
    return bytes;
}

}  // namespace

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
    writeFile("PIXMINT.CFG", {1, 0, 1, 0, 1, 0});
    writeFile("GEM.SPR", gemSpriteFile());
    scenario.host.type("l").type("gem").enter().type("z");
    scenario.host.click(299, 45);  // a colour of the strip
    scenario.host.moveTo(9 * 6 + 3, 5 * 6 + 3).wait(20);
    scenario.host.then([&] { scenario.host.screenshot(out.string()); });
    scenario.run();
    return fs::exists(out) ? 0 : 1;
}
