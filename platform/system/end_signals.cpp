#include "platform/system/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

constexpr std::array<int, 3> endSignals = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, endSignals.size()> earlierActions{};

void noteSignal(int signalNumber) {
    const int savedErrno = errno;
    if (caughtSignal == 0) caughtSignal = signalNumber;
    const char byte = 1;
    // A full pipe already wakes its reader.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals() {
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pixmint: cannot watch for signals");
    for (const int end : pipeEnds) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endSignals.size(); ++i) {
        sigaction(endSignals[i], &action, &earlierActions[i]);
    }
}

EndSignals::~EndSignals() {
    for (std::size_t i = 0; i < endSignals.size(); ++i) {
        sigaction(endSignals[i], &earlierActions[i], nullptr);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int EndSignals::descriptor() const {
    return pipeEnds[0];
}

std::optional<int> EndSignals::caught() const {
    if (caughtSignal == 0) return std::nullopt;
    return static_cast<int>(caughtSignal);
}
