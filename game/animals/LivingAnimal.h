#pragma once
// What every animal health class shares: a list of the enabled ones, so that the bot finds its
// targets without walking the whole scene and asking each object for 24 component types.

#include <vector>

#include "engine/core/Component.h"

namespace game {

class LivingAnimal : public engine::Component {
public:
    ~LivingAnimal() override;
    // Enabled health components on objects that exist, in the order they were enabled (of the
    // current session).
    static const std::vector<LivingAnimal*>& enabled();

    virtual bool dead() const = 0;
    // Whether the level counts it: a spawn manager's respawning animals are not counted.
    virtual bool counted() const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    void leave();
    bool listed_ = false;
};

}  // namespace game
