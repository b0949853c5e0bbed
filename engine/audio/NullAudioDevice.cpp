#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioDevice::NullAudioDevice(Mixer& mixer, NullAudioDeviceDef def) : mixer_(mixer), def_(def) {
    def_.blockFrames = std::max(1, def_.blockFrames);
    block_.resize(2 * static_cast<size_t>(def_.blockFrames));
}

void NullAudioDevice::pump(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    // Carry the fraction so many small steps add up to exactly the time that passed.
    const double exact = seconds * mixer_.sampleRate() + pending_;
    const double whole = std::floor(exact);
    pending_ = exact - whole;
    auto frames = static_cast<uint64_t>(whole);

    const size_t captureLimit = 2 * static_cast<size_t>(std::max(0.0, def_.maxCaptureSeconds) * mixer_.sampleRate());
    while (frames > 0) {
        const int n = static_cast<int>(std::min<uint64_t>(frames, static_cast<uint64_t>(def_.blockFrames)));
        mixer_.mix(block_.data(), n);
        const auto end = block_.begin() + 2 * n;
        for (auto it = block_.begin(); it != end; ++it) peak_ = std::max(peak_, std::abs(*it));
        if (def_.capture) {
            captured_.insert(captured_.end(), block_.begin(), end);
            // Trim in large steps so a long run does not move the whole capture every block.
            if (captured_.size() > captureLimit + captureLimit / 2)
                captured_.erase(captured_.begin(),
                                captured_.begin() + static_cast<long>(captured_.size() - captureLimit));
        }
        frames -= static_cast<uint64_t>(n);
        framesMixed_ += static_cast<uint64_t>(n);
    }
}

}  // namespace engine
