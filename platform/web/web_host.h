#pragma once

#include <memory>
#include <optional>

#include "platform/machine/host.h"

// The host of the browser build: the machine's screen on the page's canvas, scaled by whole
// device pixels, with the emulated pointer drawn over it; the page's mouse and keyboard turned
// into the PC's keyboard buffer, scan codes, shift bits and mouse driver state; the working
// directory kept in the browser's IndexedDB. The program runs on the page's only thread, so
// every wait hands the browser its turn (Asyncify) and ends on input or at a deadline.
//
//     WebHost host;  // waits until the files are read from the browser's storage
//     InstallHost(host);
class WebHost final : public Host {
  public:
    // Starts taking the page's input and opens the working directory: the files kept in the
    // browser, or, where the browser keeps none, a directory that lasts as long as the page.
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void pump(Reading reading) override;
    void waitRetrace() override;
    void tone(double hertz, double seconds) override;
    void beep() override;
    std::int64_t elapsedMilliseconds() const override;
    // A page cannot move the user's pointer; the emulated one moves alone (BrowserPointer), but
    // after a reset it goes back under the user's.
    void warpPointer(int x, int y) override;
    void resetPointer(int x, int y) override;
    // The title's mark, and the browser's own question before the page is left.
    void showUnsavedWork(UnsavedWork work) override;

    // The program has ended with the exit code: the last screen stays, the page says so, and the
    // files are saved.
    void programEnded(int code);

  private:
    class Page;
    std::unique_ptr<Page> page_;
    std::optional<bool> shownUnsavedWork_;
};
