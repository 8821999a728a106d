// pixmint in a web page: the editor on the page's canvas, its files kept in the browser.
#include <emscripten.h>

#include "editor/dispatch/recovery_schedule.h"
#include "editor/dispatch/startup.h"
#include "platform/system/errors.h"
#include "platform/system/shown_path.h"
#include "platform/system/state_directory.h"
#include "platform/web/web_host.h"

namespace {

// Where the data files are built into the program (web/CMakeLists.txt); a file of the same name
// in the working directory comes first, as it does for an installed program.
constexpr const char* builtInDataDirectory = "/data";

}  // namespace

// The page is hidden or being left, and may be gone before the program runs again: the recovery
// copy takes the work as it is now. The page calls this only while the program waits, once its
// editing has begun.
extern "C" EMSCRIPTEN_KEEPALIVE void pixmintKeepWork() {
    settleRecoveryCopy();
}

int main() {
    WebHost host;
    InstallHost(host);
    // The folders in the browser and the built-in data files are the page's own business: the
    // user knows the files by their names.
    SetInternalPathBeginnings({WorkingDirectory() + "/", StateDirectory() + "/",
                               std::string(builtInDataDirectory) + "/"});
    int code = 0;
    try {
        startEditor({builtInDataDirectory, {}});
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    UninstallHost(host);
    host.programEnded(code);
    return code;
}
