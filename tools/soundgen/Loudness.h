#pragma once
// How loud a sound is to the ear, not how high its peak goes: a gunshot and a long roar can
// share a peak and differ by 10 dB in loudness. The measure follows broadcast loudness meters
// (ITU-R BS.1770 momentary loudness): K-weighting (a lift above ~1.7 kHz, a cut below ~40 Hz),
// mean square over 400 ms windows every 100 ms, the loudest window in LUFS. A sound shorter than
// one window counts as padded with silence, as a short sound does sound quieter.

#include "tools/soundgen/Dsp.h"

namespace soundgen {

float loudness(const Buffer& buf);  // LUFS; -120 for silence

// Scales `buf` to `targetLufs`; peaks that would pass `peak` are rounded off by a soft limiter
// (gunshots need it: their crack is far above their body), the gain trimmed until it lands.
void levelTo(Buffer& buf, float targetLufs, float peak);

float peakOf(const Buffer& buf);

}  // namespace soundgen
