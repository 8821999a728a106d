#include "platform/system/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace {

bool readable(int descriptor) {
    pollfd wanted{descriptor, POLLIN, 0};
    return poll(&wanted, 1, 0) == 1;
}

TEST(EndSignalsTest, EachEndSignalIsCaughtAndWakesTheDescriptor) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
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

TEST(EndSignalsTest, TheEarlierHandlersComeBack) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    { EndSignals signals; }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
