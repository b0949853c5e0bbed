#pragma once
// Ties a scene's HUD to the current player: the texts and the pain overlay live on the scene's
// canvas, the player comes from a template, so the canvas hands them over before the first frame.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace fpskit {

class PlayerHud : public engine::Component {
public:
    engine::Handle<engine::Text> healthText;         // hit points
    engine::Handle<engine::Image> healthBar;         // hit points as a share of the start, coloured
    engine::Handle<engine::Text> healthPackText;     // the stored count of health packs (the touch button's)
    engine::Handle<engine::Text> healthPackHudText;  // the same count on the health panel
    engine::Handle<engine::Text> ammoText;           // rounds of the gun in use
    engine::Handle<engine::Text> gunNameText;        // the name of the gun in use
    engine::Handle<engine::SceneObject> painOverlay;

    void onStart() override;
};

}  // namespace fpskit
