/*
 * Generates square waves as 16-bit mono samples and hands them to SDL's audio queue. play() opens
 * the device if need be, replaces the queue and notes in playingUntil_ when the tone should be
 * over. pauseWhenDone() has to be called again from that time on, as it is what stops the device.
 */
#include "platform/window/sdl_sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int16_t amplitude = 3000;  // a warning, not a blast
// The device's own buffer and the sound server still hold samples when the queue runs dry.
constexpr auto drainMargin = std::chrono::milliseconds(100);

}  // namespace

void SdlSound::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    started_ = false;
    playingUntil_.reset();
}

bool SdlSound::open() {
    if (device_ != 0) return true;
    if (unavailable_) return false;
    // Set before the attempt and cleared only on success, so one failure makes later tones return
    // at once instead of trying the device again.
    unavailable_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    started_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    unavailable_ = false;
    // SDL may grant another rate than the 44100 asked for; play() counts its samples by this one,
    // which keeps pitch and length right.
    sampleRate_ = obtained.freq;
    return true;
}

void SdlSound::play(double hertz, double seconds, Clock::time_point now) {
    if (hertz <= 0 || seconds <= 0 || !open()) return;
    const auto count = static_cast<std::size_t>(std::lround(seconds * sampleRate_));
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Even half periods are high, odd ones low. With 441 Hz at 44100 samples a second, samples
        // 0 to 49 give 0 and 50 to 99 give 1.
        const auto halfPeriods =
            static_cast<long>(2.0 * hertz * static_cast<double>(i) / sampleRate_);
        samples[i] = halfPeriods % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    // A new tone replaces what is still queued, as a speaker takes its new frequency at once.
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(count * sizeof(std::int16_t)));
    SDL_PauseAudioDevice(device_, 0);
    playingUntil_ =
        now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)) +
        drainMargin;
}

void SdlSound::pauseWhenDone(Clock::time_point now) {
    if (!playingUntil_ || now < *playingUntil_) return;
    // Samples still queued mean the device runs behind the clock; look again 100 ms later rather
    // than cut the tone off.
    if (SDL_GetQueuedAudioSize(device_) > 0) {
        playingUntil_ = now + drainMargin;
        return;
    }
    SDL_PauseAudioDevice(device_, 1);
    playingUntil_.reset();
}
