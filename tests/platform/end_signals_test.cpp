#include "platform/system/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace {

bool readable(int descriptor) {
    pollfd wanted{descriptor, POLLIN, 0};
    return poll(&wanted, 1, 0) == 1;
}

// Every signal that would end the program without a word, whether it asks a program to end or
// comes only from another process or a timer, is caught and wakes the descriptor.
TEST(EndSignalsTest, EachEndSignalIsCaughtAndWakesTheDescriptor) {
    for (const int signalNumber :
         {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
          SIGPWR, SIGXCPU, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(signalNumber);
        EndSignals signals;
        EXPECT_FALSE(signals.caught());
        EXPECT_FALSE(readable(signals.descriptor()));
        ASSERT_EQ(std::raise(signalNumber), 0);  // the test would end here if it were not caught
        EXPECT_EQ(signals.caught(), signalNumber);
        EXPECT_TRUE(readable(signals.descriptor()));
        std::raise(SIGINT);
        EXPECT_EQ(signals.caught(), signalNumber) << "the first signal stands";
    }
}

// A write to a closed connection or past the file size limit fails as a write, which the
// program reports, instead of ending it.
TEST(EndSignalsTest, SigpipeAndSigxfszAreIgnored) {
    for (const int signalNumber : {SIGPIPE, SIGXFSZ}) {
        std::signal(signalNumber, SIG_DFL);
        EndSignals signals;
        ASSERT_EQ(std::raise(signalNumber), 0);  // the test would end here if it were not ignored
        EXPECT_FALSE(signals.caught());
        EXPECT_FALSE(readable(signals.descriptor()));
    }
}

TEST(EndSignalsTest, TheEarlierHandlersComeBack) {
    for (const int signalNumber : {SIGTERM, SIGPIPE, SIGRTMIN}) {
        struct sigaction before {};
        sigaction(signalNumber, nullptr, &before);
        { EndSignals signals; }
        struct sigaction after {};
        sigaction(signalNumber, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler) << signalNumber;
    }
}

}  // namespace
