#pragma once
// A column of immediate-mode buttons, each running its scene-bound event when pressed: debug and
// designer shortcuts drawn over the scene.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Gui.h"
#include "engine/core/Value.h"

namespace game {

class GUIButtonScript : public engine::Component {
public:
    struct Button {
        std::string label;
        std::vector<engine::OpBinding> action;  // run in order when pressed
    };

    glm::vec2 scale{0.f};     // width and height of every button, screen units
    glm::vec2 position{0.f};  // top-left corner of the first button
    std::vector<Button> buttons;

    int NumButtons() const { return static_cast<int>(buttons.size()); }
    // The rectangle of button i: a gap-free column going down from `position`.
    engine::GuiRect rectOf(int i) const;
    void onGui(engine::Gui& gui) override;
    void LogMsg(std::string msg);
};

}  // namespace game

namespace engine {
// {"label": "Skip level", "action": [{"target": ..., "call": ...}]}; a single binding is taken too.
template <>
struct FieldCodec<game::GUIButtonScript::Button> {
    static const char* typeName() { return "button"; }
    static std::string read(const nlohmann::json& j, game::GUIButtonScript::Button& v, RefResolver& r);
    static nlohmann::json write(const game::GUIButtonScript::Button& v);
};
}  // namespace engine
