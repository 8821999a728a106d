#pragma once

#include <stdexcept>
#include <string>

// Failure numbers of the platform services, as the editor's failure handler prints them.
namespace error_number {
inline constexpr int badValue = 5;
inline constexpr int overflow = 6;
inline constexpr int outOfMemory = 7;
inline constexpr int indexOutOfRange = 9;
inline constexpr int divisionByZero = 11;
inline constexpr int outOfTextMemory = 14;
inline constexpr int badFileNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceError = 57;
inline constexpr int diskFull = 61;
inline constexpr int badFileName = 64;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediumError = 72;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace error_number

// A platform service failed. The number is one of error_number; the text says what, in words,
// for the dialogues that report a failure instead of ending the program.
class PlatformError : public std::runtime_error {
  public:
    PlatformError(int number, const std::string& what)
        : std::runtime_error(what), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

// Thrown to end the program; main() catches it and returns the code. Unwinding closes files and
// releases everything on the way, as leaving a DOS program did.
struct ProgramExit {
    int code;
};

// The outside world asks the program to end: the window's close button was pressed, the process
// got one of the signals that end it (platform/system/end_signals.h), or the window system went
// away or asked every program to quit. A host throws it from the primitive that was reading input
// or waiting when the request came, so it can arrive in any loop of the program; the program
// catches it where it can decide what becomes of unsaved work, and ends.
struct EndRequest {
    enum class Cause { closeButton, signal, displayLost };
    Cause cause = Cause::closeButton;
    int signalNumber = 0;  // for Cause::signal
};

// Ends the program with the given exit code (never returns).
[[noreturn]] void EndProgram(int code);
