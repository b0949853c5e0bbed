#pragma once
// How loud a sound is to the ear, not how high its peak goes: a gunshot and a long roar can
// share a peak and differ by 10 dB in loudness. Measured by libebur128, the reference meter of
// EBU R 128 (ITU-R BS.1770): the loudest momentary loudness (K-weighted mean square over 400 ms)
// among the windows that start every 100 ms, in LUFS. A sound shorter than one window counts as
// padded with silence, as a short sound does sound quieter.

#include "tools/soundgen/Dsp.h"

namespace soundgen {

float loudness(const Buffer& buf);  // LUFS; -120 for silence; std::runtime_error if the meter fails

// Scales `buf` to `targetLufs`; peaks that would pass `peak` are rounded off by a soft limiter
// (gunshots need it: their crack is far above their body), the gain trimmed until it lands.
void levelTo(Buffer& buf, float targetLufs, float peak);

float peakOf(const Buffer& buf);

}  // namespace soundgen
