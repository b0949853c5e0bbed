#pragma once
// The Keys panel of the level's settings and the main menu's: a row per desktop action, named
// after it (KeyActionInfo::name) and reading "Reload: R". A row's button calls Choose with the
// action's name; the next key the window hands on (Press) is bound to it, swapping with an action
// that had it (the message says so). Esc cancels a pending choice, or else closes the panel.
// "Reset keys" (Reset) restores every default.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SessionInstance.h"
#include "engine/platform/WindowEvent.h"
#include "game/progress/KeyBindings.h"

namespace engine {
class Text;
class SceneObject;
}  // namespace engine

namespace game {

class KeyBindingsPanel : public engine::Component {
public:
    static constexpr engine::SessionInstance<KeyBindingsPanel> instance{};

    engine::Handle<engine::Text> message;          // what the last press did
    engine::Handle<engine::SceneObject> settings;  // the settings panel it opens from and returns to

    void onEnable() override;
    void onDisable() override;

    void Open();   // hides the settings and shows the panel
    void Close();  // and back
    void Choose(std::string action);
    void Press(std::string keyName);  // a key by its name, as the window or a scenario hands it on
    void Reset();

    // The panel shown now, if it is.
    static KeyBindingsPanel* shown();
    // A key pressed in the window while the panel shows: Esc cancels or closes, others bind.
    void keyPressed(engine::Key key);
    bool choosing() const { return pending_.has_value(); }

private:
    void refresh();
    void say(const std::string& text);

    std::optional<KeyAction> pending_;
};

}  // namespace game
