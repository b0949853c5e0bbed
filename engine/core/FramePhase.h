#pragma once
// The one list that orders a world's systems within a frame. Systems run in this order both before
// the frame hooks (beforeFrame) and after them (afterFrame). Every system class names its phase
// (`static constexpr FramePhase kPhase`), and a phase holds one system, so no order rests on which
// system happened to be created first. A module that needs a new place in the frame adds a phase
// here, under a name that says what runs there, not who runs it.

#include <cstddef>
#include <cstdint>

namespace engine {

enum class FramePhase : uint8_t {
    // The frame's input actions made by a program (a bot), before any hook or system reads them.
    Input,
    // Work finished on other threads (a configuration fetch) raised on the main thread, before
    // the services that act on it.
    Arrivals,
    // Services stepped on the main thread (adverts), with what just arrived already known; their
    // events reach the game before the frame hooks.
    Services,
    // Bodies stepped and written back to their objects, before anything moves over the mesh or a
    // hook reads a position.
    Simulation,
    // The crowd moved over the navigation mesh after the bodies. After the frame it starts the
    // searches made ahead, early, so that they run beside the rest of the frame's end.
    Navigation,
    // The global pause and the sources' fields applied, then the output device advanced by the
    // frame's time; it reads nothing the phases around it write.
    Audio,
    // Animators stepped after the hooks and routines set their parameters; their events reach the
    // game within the same frame.
    Animation,
    // Eased values (tweens) applied after the hooks and animators, so that the value a tween
    // drives is the one this frame draws.
    Presentation,
    // Platform indicators (the busy spinner) taken down once a load has finished.
    Platform,
    // What lasts one frame (presses, the look change) ends here, after every reader ran.
    Late,
};

inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::Late) + 1;

// The phase's name, for messages.
constexpr const char* framePhaseName(FramePhase p) {
    constexpr const char* names[kFramePhaseCount] = {"Input", "Arrivals",  "Services",     "Simulation", "Navigation",
                                                     "Audio", "Animation", "Presentation", "Platform",   "Late"};
    return names[static_cast<std::size_t>(p)];
}

}  // namespace engine
