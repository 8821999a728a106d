// A small program on the platform primitives alone that stands in for the editor in the
// real-window tests and the window benchmark. It draws a known picture, shows the pointer and
// polls in a tight loop as the editor does, writing one line to standard output for every change
// it sees (so a test can check what the program was told; --quiet leaves that out), and acts on a
// few keys:
//   q  ends with exit code 0 on the text screen      t  reads a line on the text screen
//   g  back to the graphics picture                   d  draws a light green box
//   p  turns colour register 1 yellow                 w  moves the pointer to (100, 50)
//   h  hides the pointer, s shows it                  k  leaves keys in the buffer for 2 s
//   b  sounds the error tone and the beep

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/machine/colour_registers.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse.h"
#include "platform/machine/sound.h"
#include "platform/machine/timing.h"
#include "platform/system/errors.h"
#include "platform/window/sdl_host.h"

namespace {

bool quiet = false;  // --quiet: no reports, as the benchmark runs it

void report(const std::string& line) {
    if (quiet) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Sixteen bars of the text colours over the top half, the grey ramp below them, a band of a
// colour set by the program along the bottom, and one marker pixel in each corner.
void drawPicture() {
    SetDisplayMode(DisplayMode::graphics);
    for (int i = 0; i < 16; ++i) {
        FillRect(i * 20, 0, 20, 100, i);
        FillRect(i * 20, 100, 20, 50, 16 + i);
    }
    SetColorRegister(250, 63, 32, 5);
    FillRect(0, 150, 320, 50, 250);
    SetPixel(0, 0, 15);
    SetPixel(319, 0, 14);
    SetPixel(0, 199, 13);
    SetPixel(319, 199, 12);
    MouseReset();
    MouseShow();
}

void readLineOnTextScreen() {
    MouseHide();
    SetDisplayMode(DisplayMode::text);
    SetTextCursor(std::nullopt, std::nullopt, true);
    PrintText("host probe", true);
    const std::string line = InputLine("Name", true);
    report("line " + line);
    PrintText("Thanks", true);
}

void keepKeysWaiting() {
    report("holding keys");
    for (int i = 0; i < 140; ++i) WaitVerticalRetrace();
    int count = 0;
    while (!PollKey().empty()) ++count;
    report("buffered " + std::to_string(count));
}

void act(const std::string& key) {
    if (key == "q") {
        SetDisplayMode(DisplayMode::text);
        EndProgram(0);
    } else if (key == "t") {
        readLineOnTextScreen();
    } else if (key == "g") {
        drawPicture();
    } else if (key == "d") {
        FillRect(100, 60, 40, 30, 10);
    } else if (key == "p") {
        SetColorRegister(1, 63, 63, 0);
    } else if (key == "w") {
        MouseSetPosition(100, 50);
    } else if (key == "h") {
        MouseHide();
    } else if (key == "s") {
        MouseShow();
    } else if (key == "k") {
        keepKeysWaiting();
    } else if (key == "b") {
        Tone(750, 0.2f);
        Beep();
    }
}

std::string describeKey(const std::string& key) {
    const auto first = static_cast<unsigned char>(key[0]);
    if (key.size() == 1) return "key " + std::to_string(first);
    return "key 0 " + std::to_string(static_cast<unsigned char>(key[1]));
}

[[noreturn]] void pollForever() {
    MouseReading shownMouse{-1, -1, -1};
    int shownScanCode = -1, shownShift = -1;
    for (;;) {
        const std::string key = PollKey();
        const MouseReading mouse = MouseState();
        const int scanCode = ReadScanCode();
        const int shift = KeyboardFlags();
        if (mouse.x != shownMouse.x || mouse.y != shownMouse.y ||
            mouse.buttons != shownMouse.buttons) {
            report("mouse " + std::to_string(mouse.x) + " " + std::to_string(mouse.y) + " " +
                   std::to_string(mouse.buttons));
            shownMouse = mouse;
        }
        if (scanCode != shownScanCode) report("scan " + std::to_string(scanCode));
        if (shift != shownShift) report("shift " + std::to_string(shift));
        shownScanCode = scanCode;
        shownShift = shift;
        if (!key.empty()) {
            report(describeKey(key));
            act(key);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    quiet = argc > 1 && std::string_view(argv[1]) == "--quiet";
    try {
        SdlHost host;
        InstallHost(host);
        drawPicture();
        report("ready");
        pollForever();
    } catch (const ProgramExit& exit) {
        return exit.code;
    } catch (const EndRequest&) {
        return 0;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
