#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs part of a test in a child process: code that could hang or take memory without bound,
// and code that must run as another user. The parent waits at most the time given, kills the
// child after it, and tells how long it took and how much its memory grew.
//
//     const ChildOutcome outcome = runInChild({.time = 1s}, [] { return readTheFifo(); });
//     EXPECT_TRUE(outcome.finished);

struct ChildLimits {
    std::chrono::milliseconds time{10000};
    // The address space the child may add to what it has at the start, in megabytes; 0 for no
    // limit. Under AddressSanitizer, which reserves terabytes of address space for its shadow,
    // no limit is set and only the growth of resident memory tells.
    std::size_t extraAddressSpaceMegabytes = 0;
    // The user (and group of the same number) the child switches to first. The child then has a
    // home and a state folder of that user's own (HOME, XDG_STATE_HOME), removed afterwards.
    std::optional<uid_t> user;
};

struct ChildOutcome {
    bool userSwitched = true;  // false: the switch of user was refused, nothing ran
    // false: the program could not be put where the user may run it (the report says why), and
    // nothing ran
    bool programReachable = true;
    bool finished = false;  // ended on its own within the time
    int exitCode = -1;      // when it ended by exit: 0 when the body returned, 1 when it threw
    std::chrono::milliseconds took{};
    long memoryGrowthKilobytes = 0;  // of the peak resident memory, from the child's start
    std::string report;              // what the body gave back
};

// The body runs in the child and gives back a report for the parent (what was on the screen,
// say); gtest assertions made in the child are lost, so the parent checks the outcome.
ChildOutcome runInChild(const ChildLimits& limits, const std::function<std::string()>& body);

// Runs a program with its arguments in a child under the limits; the report holds its standard
// error. Extra environment variables are given as "NAME=value". A program that the user of the
// limits may not reach where it lies (a build tree in a private folder) runs as a copy in a
// folder that every user may enter; only the program is copied.
ChildOutcome runProgramInChild(const ChildLimits& limits, const std::vector<std::string>& command,
                               const std::vector<std::string>& environment = {});

// Whether this process may switch a child to another user (it runs as root).
bool canSwitchUsers();

inline constexpr uid_t nobodyUser = 65534;
