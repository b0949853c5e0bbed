#pragma once
// Ids handed out by the mixer. Zero is null; ids are never reused, so a stale id simply
// finds nothing.

#include <cstdint>

namespace engine {

// One audio source: its voices share mute, volume and pan.
struct ChannelId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ChannelId&) const = default;
};

// One playing instance of a clip.
struct VoiceId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

}  // namespace engine
