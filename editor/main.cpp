// pixmint: the editor in an SDL2 window.
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "editor/startup.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/sdl_host.h"

int main() {
    std::optional<SdlHost> host;
    try {
        host.emplace();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    InstallHost(*host);
    int code = 0;
    try {
        startEditor();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    UninstallHost(*host);
    host.reset();  // the window goes first
    // As a DOS console would leave them, the text screen's lines stay readable in the terminal
    // the editor was started from.
    if (machine.mode == DisplayMode::text) std::fputs(VisibleTextRows().c_str(), stdout);
    return code;
}
