#pragma once
// Where the mixed stream goes: the sound card in a window, nowhere when headless.

#include <string_view>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Advances audio by `seconds` of game time. A hardware device pulls on its own thread and
    // ignores this; the null device mixes that much so voices end in step with the game clock.
    virtual void pump(double seconds) = 0;
    virtual bool isHardware() const = 0;
    virtual std::string_view name() const = 0;
};

}  // namespace engine
