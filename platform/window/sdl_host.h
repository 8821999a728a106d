#pragma once

#include <memory>

#include "platform/machine/host.h"

// The host a user sees: a resizable window titled "pixmint" that shows the machine's screen
// crisply scaled, with the emulated pointer drawn over it, and that turns the user's keyboard and
// mouse into the PC's keyboard buffer, scan codes, shift bits and mouse driver state. The 70 Hz
// retrace is a steady clock; tones are square waves through SDL audio. The window's close button
// ends the program as EXIT does.
//
//     SdlHost host;  // throws std::runtime_error when there is no display
//     InstallHost(host);
class SdlHost final : public Host {
  public:
    // Opens the window. Throws std::runtime_error with a one-line message when the display
    // cannot be opened.
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void pump(Reading reading) override;
    void waitRetrace() override;
    void tone(double hertz, double seconds) override;
    void beep() override;
    std::int64_t elapsedMilliseconds() const override;
    void warpPointer(int x, int y) override;
    void showUnsavedWork(UnsavedWork work) override;

  private:
    class Window;
    std::unique_ptr<Window> window_;
};
