#pragma once

// A tone on the speaker; the duration is in ticks of the PC's 18.2 Hz system timer. Returns at
// once; a host without sound stays silent.
void Tone(double hertz, float ticks);

// The console's short warning beep.
void Beep();
