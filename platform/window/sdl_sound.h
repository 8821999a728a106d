#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

// Square-wave tones through SDL audio. The device is opened at the first tone, so a program that
// never sounds costs no audio thread and no sound server connection, and paused once the tone has
// played out, so that it costs nothing while silent. Without an audio device every tone is
// silence.
class SdlSound {
  public:
    using Clock = std::chrono::steady_clock;

    SdlSound() = default;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound() { close(); }

    // Closes the device; called before SDL itself shuts down.
    void close();

    void play(double hertz, double seconds, Clock::time_point now);

    // Pauses the device once the last tone has played out.
    void pauseWhenDone(Clock::time_point now);
    std::optional<Clock::time_point> nextCheck() const { return playingUntil_; }

  private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;  // the audio subsystem is initialised
    bool unavailable_ = false;
    int sampleRate_ = 0;
    std::optional<Clock::time_point> playingUntil_;
};
