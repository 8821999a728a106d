// pixmint: the editor in an SDL2 window.
#include <cstdio>
#include <exception>

#include "editor/startup.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "platform/sdl_host.h"

int main() {
    try {
        SdlHost host;
        InstallHost(host);
        try {
            startEditor();
        } catch (const ProgramExit& exit) {
            // As a DOS console would leave them, the text screen's lines stay readable in the
            // terminal the editor was started from.
            if (machine.mode == DisplayMode::text) std::fputs(VisibleTextRows().c_str(), stdout);
            UninstallHost(host);
            return exit.code;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pixmint: %s\n", error.what());
        return 1;
    }
    return 0;
}
