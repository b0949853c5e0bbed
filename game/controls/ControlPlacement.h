#pragma once
// What the on-screen control editors and appliers share: a control's saved place in the store
// (a flag that reads exactly "true" and three position floats), putting the button there, and
// putting it back where its scene had it when the layout is reset.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

struct ControlKeys {
    const char* stem;  // "Fire": the field name and the stem of the position keys
    int flag;          // n of "Customizedn"
};

// The eleven controls; the flag numbers are part of the stored format.
inline constexpr ControlKeys kControls[] = {
    {"Fire", 1},     {"Zoom", 2},   {"GunChange", 3}, {"GunPickup", 4}, {"GunDrop", 5},  {"Jump", 6},
    {"Movement", 7}, {"Reload", 8}, {"Run", 9},       {"Crouch", 10},   {"Gernade", 11},
};

class ControlPlacement : public engine::Component {
public:
    engine::Handle<engine::SceneObject> button;  // registered under the control's name (`Fire` ...)
    std::array<float, 3> ButtonPosition{};

    static std::string flagKey(const ControlKeys& c);
    static std::string positionKey(const ControlKeys& c, char axis);
    static bool customized(const ControlKeys& c);

    // Deletes every control's flag and position keys and puts each live button back at its scene
    // position.
    static void resetLayout(engine::World& world);

protected:
    // Before the first frame and every frame: the saved position, when the control is customized.
    void apply(const ControlKeys& c, bool logFlag);
    // A press on the button: where it goes back to when a drag finds no free place.
    void beginDrag();
    // A drag event: follow the pointer (kept whole on the canvas, and off the other controls and
    // the HUD when a ControlLayoutSpace holds the editors) and save the place at once.
    void dragTo(const ControlKeys& c);

private:
    void rememberScenePosition();
    void restoreScenePosition();

    bool sceneKnown_ = false;
    glm::vec3 scenePosition_{0.f};
    std::optional<glm::vec3> dragStart_;
};

}  // namespace game
