// pixmint in a web page: the editor on the page's canvas, its files kept in the browser.
#include "editor/startup.h"
#include "platform/errors.h"
#include "platform/web_host.h"

int main() {
    WebHost host;
    InstallHost(host);
    int code = 0;
    try {
        startEditor();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    UninstallHost(host);
    host.programEnded(code);
    return code;
}
