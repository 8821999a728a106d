// Draws the screen the editor shows once it has started in a folder of its own, with the data
// files of the installation, as a PNG through the colour registers: the picture a web page shows
// before its program is ready, on a first visit, when nothing the browser keeps can change it.
//
//     start_screen DATA_DIRECTORY OUT.png
//
// The editor runs under the scripted host in a fresh folder, with a state folder of its own.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/dispatch/startup.h"
#include "platform/scripted/scripted_host.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIRECTORY OUT.png\n", argv[0]);
        return 2;
    }
    const fs::path data = fs::absolute(argv[1]), out = fs::absolute(argv[2]);
    std::string folder = (fs::temp_directory_path() / "pixmint-start-screen-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("start_screen: a folder of its own");
        return 1;
    }
    fs::current_path(folder);
    ::setenv("XDG_STATE_HOME", (fs::path(folder) / "state").c_str(), 1);
    ScriptedHost host;
    host.then([&] { host.screenshot(out.string()); });
    host.run([&] { startEditor({data.string(), {}}); });
    fs::current_path(data);
    fs::remove_all(folder);
    return fs::exists(out) ? 0 : 1;
}
