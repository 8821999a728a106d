/*
 * Forwards sounds to the current host, turning ticks into seconds: 9.1 ticks last about 0.5.
 */
#include "platform/machine/sound.h"

#include "platform/machine/host.h"

namespace {
constexpr double timerTicksPerSecond = 1193182.0 / 65536.0;  // about 18.2
}

void Tone(double hertz, float ticks) {
    CurrentHost().tone(hertz, ticks / timerTicksPerSecond);
}

void Beep() {
    CurrentHost().beep();
}
