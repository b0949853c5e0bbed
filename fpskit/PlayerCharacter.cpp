/*
 * Keeps the player's hit points and shows them on the HUD. `takeDamage` and `UseHealthPack` change
 * them; `onFrame` handles the health pack key, then death, then the texts, so the display shows
 * the outcome of that frame. The number of health packs is not a member but lives in Prefs under
 * `healthPackKey` and is read anew at each use.
 */
#include "fpskit/PlayerCharacter.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fpskit/Bot.h"
#include "fpskit/BotSystem.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitHooks.h"
#include "fpskit/KitInputSystem.h"

namespace fpskit {

void PlayerCharacter::onCreate() {
    current = this;
    // This system clears the presses after each frame; without it one tap on the health pack key
    // would count in every later frame.
    world().system<KitInputSystem>();
    if (Bot::enabled()) world().system<BotSystem>();
}

void PlayerCharacter::onStart() {
    // The hit points at the start are the full health that a pack restores and the bar is measured
    // against. A value given to the `startHitPoints` field is overwritten here.
    startHitPoints = hitPoints;
    if (auto* source = getComponent<engine::AudioSource>()) source->preload(painSound);
}

void PlayerCharacter::onDestroy() {
    // Another player may have taken over `current` by now, and this one must not clear it then.
    if (current.get() == this) current.reset();
}

void PlayerCharacter::onFrame() {
    // Animals far from the player need not steer around each other.
    if (auto* nav = world().findSystem<engine::NavSystem>()) nav->setFocus(object().position());
    if (InputActions::pressed(Action::UseHealthPack)) UseHealthPack();
    // From 1 down the player is dead, so 0.6 left becomes 0 instead of being rounded to a 1 on the
    // HUD.
    if (hitPoints <= 1.f) {
        hitPoints = 0.f;
        if (auto& death = KitHooks::current().onPlayerDeath) death();
    }
    refreshTexts();
}

void PlayerCharacter::UseHealthPack() {
    // A player at 1 or less has already lost the level: a pack spent then would be thrown away.
    if (hitPoints <= 1.f) return;
    // At full health a pack would change nothing, so it is not spent.
    if (hitPoints >= startHitPoints) return;
    const int packs = healthPacks();
    if (packs < 1) return;
    hitPoints = startHitPoints;
    engine::Prefs::setInt(healthPackKey, packs - 1);
    refreshTexts();
}

// Without a key there are no packs, so `UseHealthPack` returns before it writes to Prefs.
int PlayerCharacter::healthPacks() const { return healthPackKey.empty() ? 0 : engine::Prefs::getInt(healthPackKey); }

void PlayerCharacter::playPainSound() {
    if (painSound.empty()) return;
    if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(painSound);
}

void PlayerCharacter::takeDamage(float amount) {
    if (amount <= 0.f) return;
    // May fall below 0 until the next `onFrame`, which sets it to 0 and calls the death hook;
    // several hits between two frames thus lead to one call, not one each.
    hitPoints -= amount;
    playPainSound();
    if (auto* overlay = painOverlay.get()) {
        overlay->setActive(true);
        const engine::Handle<engine::SceneObject> h = overlay;
        // Ends the wait begun by an earlier hit. With a flash of, say, 0.5 s and hits at 0 and 0.4
        // s, the overlay would otherwise vanish at 0.5 s instead of 0.9 s.
        stopRoutine("painFlash");
        invoke(
            painFlashSeconds,
            [h] {
                if (auto* o = h.get()) o->setActive(false);
            },
            "painFlash");
    }
}

glm::vec4 PlayerCharacter::healthBarColour(float share) {
    // The limits belong to the better colour: of 100 hit points, 24 show red, 25 amber and 50
    // green.
    if (share < 0.25f) return {0.92f, 0.18f, 0.12f, 1.f};
    if (share < 0.5f) return {0.96f, 0.68f, 0.12f, 1.f};
    return {0.30f, 0.80f, 0.35f, 1.f};
}

void PlayerCharacter::refreshTexts() {
    const int packs = healthPacks();
    for (const auto& h : {healthPackText, healthPackHudText})
        if (auto* t = h.get()) t->text = fmt::format("{}", packs);
    if (auto* t = healthText.get()) t->text = fmt::format("{:.0f}", hitPoints < 0.f ? 0.f : hitPoints);
    if (auto* bar = healthBar.get()) {
        // Without starting hit points the bar is empty, which avoids a division by zero. The clamp
        // covers hit points below 0 or above the start.
        const float share = startHitPoints > 0.f ? std::clamp(hitPoints / startHitPoints, 0.f, 1.f) : 0.f;
        bar->filled = true;
        bar->fillAmount = share;
        bar->color = healthBarColour(share);
    }
}

namespace {
const engine::Registration<PlayerCharacter> reg("PlayerCharacter", [](auto& t) {
    t.field("hitPoints", &PlayerCharacter::hitPoints)
        .field("startHitPoints", &PlayerCharacter::startHitPoints)
        .field("painOverlay", &PlayerCharacter::painOverlay)
        .field("painSound", &PlayerCharacter::painSound)
        .field("healthPackKey", &PlayerCharacter::healthPackKey)
        .field("healthPackText", &PlayerCharacter::healthPackText)
        .field("healthPackHudText", &PlayerCharacter::healthPackHudText)
        .field("healthText", &PlayerCharacter::healthText)
        .field("healthBar", &PlayerCharacter::healthBar)
        .field("painFlashSeconds", &PlayerCharacter::painFlashSeconds)
        .op("UseHealthPack", &PlayerCharacter::UseHealthPack)
        .op("playPainSound", &PlayerCharacter::playPainSound);
});
}

}  // namespace fpskit
