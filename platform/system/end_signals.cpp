/*
 * The constructor opens a pipe and then swaps in a handler for one list of signals and SIG_IGN for
 * another, saving each earlier action for the destructor. A handler receives only the signal
 * number, so the noted signal and the pipe ends are file-wide, and the accessors read them there.
 * Nothing here drains the pipe, so its read end stays readable after the first signal.
 */
#include "platform/system/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <vector>

namespace {

std::vector<int> signalsToCatch() {
    std::vector<int> signals = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU};
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) signals.push_back(n);
#endif
    return signals;
}

const std::vector<int>& caughtList() {
    static const std::vector<int> signals = signalsToCatch();
    return signals;
}

constexpr std::array<int, 2> ignoredList = {SIGPIPE, SIGXFSZ};

volatile std::sig_atomic_t caughtSignal = 0;
int pipeEnds[2] = {-1, -1};
std::vector<struct sigaction> earlierActions;

void noteSignal(int signalNumber) {
    const int savedErrno = errno;
    // 0 means none yet, and the first signal stays: SIGHUP and then SIGTERM leaves SIGHUP.
    if (caughtSignal == 0) caughtSignal = signalNumber;
    const char byte = 1;
    // A full pipe already wakes its reader.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    // The interrupted code may be about to test errno, which write can change.
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals() {
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pixmint: cannot watch for signals");
    for (const int end : pipeEnds) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        // Without O_NONBLOCK, a write to a full pipe would hang inside the handler.
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Caught signals take the first slots and ignored ones the rest; the destructor walks them in
    // the same order.
    earlierActions.assign(caughtList().size() + ignoredList.size(), {});
    std::size_t i = 0;
    for (const int signal : caughtList()) sigaction(signal, &action, &earlierActions[i++]);
    for (const int signal : ignoredList) sigaction(signal, &ignore, &earlierActions[i++]);
}

EndSignals::~EndSignals() {
    std::size_t i = 0;
    // The handlers go before the pipe closes, so noteSignal never writes to a closed descriptor.
    for (const int signal : caughtList()) sigaction(signal, &earlierActions[i++], nullptr);
    for (const int signal : ignoredList) sigaction(signal, &earlierActions[i++], nullptr);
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

std::span<const int> EndSignals::caughtSignals() {
    return caughtList();
}

std::span<const int> EndSignals::ignoredSignals() {
    return ignoredList;
}
