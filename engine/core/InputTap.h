#pragma once
// Where the player's input enters the game, for recording a session: the kit's actions, look and
// move changes, pointer drags and clicks on the UI, and the few window commands (the pause key,
// back one panel, an advert's close button, a first touch). The window opens the tap while it
// hands its events on; whatever runs inside a frame (the bot, the game's own logic) is not the
// player's input and is never noted. Each session has its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class SceneObject;
class World;

struct TapEvent {
    enum class Kind : uint8_t {
        Press,     // action
        Held,      // action, on
        Toggled,   // action, on
        Move,      // a: the stick (x right, y forward)
        Look,      // a: degrees
        Drag,      // phase, path, a: position, b: delta (canvas pixels)
        Click,     // path: a UI button
        PauseKey,  // the pause key, as the window's Esc
        MenuBack,  // back one panel in the menus
        AdClose,   // the full-screen advert's close button
        Touch,     // the first touch of a touch screen
        // What came from outside: the remote configuration's answer to a fetch (action: its
        // status, phase: where the held document came from, text: the document it brought, if any).
        RemoteAnswer,
        Count
    };
    Kind kind = Kind::Press;
    uint8_t action = 0;
    bool on = false;
    uint8_t phase = 0;  // PointerEvent::Phase
    glm::vec2 a{0.f};
    glm::vec2 b{0.f};
    std::vector<uint32_t> path;  // child indices from the world's roots down
    std::string text;
};

class InputTap {
public:
    using Listener = std::function<void(const TapEvent&)>;
    // One listener per session; an empty one stops listening.
    static void listen(Listener listener);
    // Hands `e` to the listener while the tap is open and not muted.
    static void note(const TapEvent& e);
    static bool noting();

    // The window's input hand-over, while it lives.
    class Open {
    public:
        Open();
        ~Open();
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    };
    // Input made by a command already noted (the pause key presses buttons itself).
    class Mute {
    public:
        Mute();
        ~Mute();
        Mute(const Mute&) = delete;
        Mute& operator=(const Mute&) = delete;
    };

    // Child indices of `o` from the roots, and back (null when the world has no such object).
    static std::vector<uint32_t> pathOf(const SceneObject& o, const World& world);
    static SceneObject* find(const World& world, const std::vector<uint32_t>& path);
};

}  // namespace engine
