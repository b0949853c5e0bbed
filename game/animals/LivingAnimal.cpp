#include "game/animals/LivingAnimal.h"

#include <algorithm>

#include "engine/core/Session.h"

namespace game {

namespace {
struct Enabled {
    std::vector<LivingAnimal*> animals;
};
std::vector<LivingAnimal*>& list() { return engine::Session::current().slot<Enabled>().animals; }
}  // namespace

LivingAnimal::~LivingAnimal() { leave(); }

const std::vector<LivingAnimal*>& LivingAnimal::enabled() { return list(); }

void LivingAnimal::onEnable() {
    if (listed_) return;
    list().push_back(this);
    listed_ = true;
}

void LivingAnimal::onDisable() { leave(); }

void LivingAnimal::leave() {
    if (!listed_) return;
    auto& l = list();
    // Order is kept: the bot looks at its targets in a stable order.
    if (auto it = std::find(l.begin(), l.end(), this); it != l.end()) l.erase(it);
    listed_ = false;
}

}  // namespace game
