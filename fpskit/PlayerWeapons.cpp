#include "fpskit/PlayerWeapons.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "fpskit/AmmoCrate.h"
#include "fpskit/GrenadeProjectile.h"
#include "fpskit/HudMessages.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/Weapon.h"
#include "fpskit/WeaponPickup.h"

namespace fpskit {

namespace {

constexpr double kMessageSeconds = 1.5;
constexpr double kOutOfAmmunitionSeconds = 3.0;

void play(engine::SceneObject& o, const std::string& clip) {
    if (clip.empty()) return;
    if (auto* s = o.getComponent<engine::AudioSource>()) s->playOneShot(clip);
}

}  // namespace

engine::SceneObject& PlayerWeapons::eyeObject() const {
    if (auto* e = eye.get()) return *e;
    return object();
}

// Gathers the list anew on each call, so weapons added or removed below the player are picked up
// without any bookkeeping. The order of this list is the order in which guns are cycled.
std::vector<Weapon*> PlayerWeapons::weapons() const {
    std::vector<Weapon*> out;
    object().getComponentsInChildren<Weapon>(out, true);
    return out;
}

Weapon* PlayerWeapons::findWeapon(const std::string& name) const {
    for (auto* w : weapons())
        if (w->object().name() == name) return w;
    return nullptr;
}

Weapon* PlayerWeapons::grenade() const {
    for (auto* w : weapons())
        if (w->isGrenade) return w;
    return nullptr;
}

bool PlayerWeapons::scoped() const { return zoomed_ && current() && current()->hasScope; }

void PlayerWeapons::onStart() {
    if (!eye) eye = object().child("Camera");
    // The camera's own field of view is the unzoomed one.
    if (auto* cam = eyeObject().getComponent("Camera"); cam && cam->type())
        if (const auto* f = cam->type()->field("fieldOfView"))
            if (auto v = f->get(*cam); v.is_number()) normalFieldOfView = v.get<float>();
    for (auto* w : weapons()) {
        if (std::find(startWith.begin(), startWith.end(), w->object().name()) != startWith.end()) w->haveWeapon = true;
        if (w->isGrenade && startGrenades >= 0) w->ammo = startGrenades;
        if (!w->isGrenade && w->fullReserve < 0) w->fullReserve = w->ammo;
        w->object().setActive(false);  // the gun in use is shown again below
    }
    for (const auto& name : startWith)
        if (!findWeapon(name))
            engine::Log::warn(
                fmt::format("PlayerWeapons on '{}': no weapon named '{}' to start with", object().path(), name));
    for (auto* w : weapons())
        if (!w->isGrenade && w->haveWeapon) {
            select(w);
            break;
        }
    refreshText();
    // Sounds are read from disk here, not in the frame of the first shot or blast.
    if (auto* s = object().getComponent<engine::AudioSource>()) {
        for (auto* w : weapons()) {
            s->preload(w->fireSound);
            s->preload(w->reloadSound);
        }
        if (grenade()) s->preload(GrenadeProjectile::kExplosionSound);
    }
}

// Refuses a null, a grenade or a gun not owned, and then leaves the current gun as it was.
// Choosing the gun already in use succeeds without restarting the switch.
bool PlayerWeapons::select(Weapon* gun) {
    if (!gun || gun->isGrenade || !gun->haveWeapon) return false;
    for (auto* w : weapons())
        if (!w->isGrenade && w != gun) w->object().setActive(false);
    gun->object().setActive(true);
    if (current_.get() != gun) switchProgress_ = 0.f;
    current_ = gun;
    return true;
}

void PlayerWeapons::changeGun() { changeGunBy(1); }

void PlayerWeapons::changeGunBy(int step) {
    std::vector<Weapon*> guns;
    for (auto* w : weapons())
        if (!w->isGrenade && w->haveWeapon) guns.push_back(w);
    if (guns.empty()) return;
    const auto it = std::find(guns.begin(), guns.end(), current());
    // Nothing is in hand, as right after a drop, so the first owned gun is taken whatever the
    // step.
    if (it == guns.end()) {
        select(guns.front());
        return;
    }
    if (guns.size() == 1) {
        HudMessages::show("Only one gun owned", kMessageSeconds, engine::Time::realtime());
        return;
    }
    const int n = int(guns.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: with 3 guns, index 0 and step -1 this gives -1, then 2, the last gun.
    const int at = ((int(it - guns.begin()) + step) % n + n) % n;
    select(guns[size_t(at)]);
}

// Compares the tangents of the half angles, which is how the size of the view scales: zooming from
// 60 to 20 degrees gives 0.176 / 0.577, or about 0.31 of the normal turn.
float PlayerWeapons::lookScale() const {
    const Weapon* gun = current();
    if (!zoomed_ || !gun || normalFieldOfView <= 0.f) return 1.f;
    const float zoom = std::clamp(gun->zoomFieldOfView, 1.f, normalFieldOfView);
    return std::tan(glm::radians(zoom) * 0.5f) / std::tan(glm::radians(normalFieldOfView) * 0.5f);
}

// The pickup must copy the rounds before they are zeroed here, or they would be lost. Ownership
// and current_ are cleared before changeGun, so the dropped gun cannot be chosen again; with no
// other gun the hands stay empty.
bool PlayerWeapons::dropGun() {
    Weapon* gun = current();
    if (!gun) return false;
    auto* drop = world().createObject("Pickup" + gun->object().name());
    const glm::vec3 f = object().forward();
    drop->setPosition(object().position() + glm::vec3(f.x, 0.f, f.z) * 1.2f);
    auto* p = drop->addComponent<WeaponPickup>();
    p->weapon = gun->object().name();
    // Reserve and magazine travel separately, so a later pickUp gives back the same split.
    p->ammo = gun->ammo;
    p->magazine = gun->magazine;
    gun->ammo = 0;
    gun->magazine = 0;
    gun->haveWeapon = false;
    gun->object().setActive(false);
    current_.reset();
    changeGun();
    return true;
}

bool PlayerWeapons::pickUp() {
    WeaponPickup* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (auto* p : world().findObjectsOfType<WeaponPickup>()) {
        const float d = glm::distance(p->object().position(), object().position());
        if (d <= pickupRadius && d < bestDist) {
            best = p;
            bestDist = d;
        }
    }
    if (!best) return false;
    if (Weapon* w = findWeapon(best->weapon); w && !w->isGrenade) {
        w->haveWeapon = true;
        w->ammo += best->ammo;
        w->magazine = std::min(w->magazineSize, w->magazine + best->magazine);
        world().destroy(&best->object());
        return select(w);
    }
    engine::Log::warn(
        fmt::format("pickup '{}': the player has no weapon object named '{}'", best->object().path(), best->weapon));
    return false;
}

// Uses the grenade directly, without making it the current weapon. It starts half a metre ahead of
// the eye.
bool PlayerWeapons::throwGrenade() {
    Weapon* g = grenade();
    if (!g) return false;
    if (g->ammo <= 0) {
        HudMessages::show("no grenades", kMessageSeconds, engine::Time::realtime());
        return false;
    }
    auto& e = eyeObject();
    if (!g->throwGrenade(e.position() + e.forward() * 0.5f, e.forward(), &object())) return false;
    play(object(), g->fireSound);
    return true;
}

bool PlayerWeapons::fire() {
    Weapon* gun = current();
    if (!gun) return false;
    if (gun->magazine <= 0) {
        if (gun->startReload()) play(object(), gun->reloadSound);
        else if (gun->outOfRounds()) sayOutOfAmmunition();
        return false;
    }
    auto& e = eyeObject();
    if (!gun->fire(e.position(), e.forward(), &object())) return false;
    play(object(), gun->fireSound);
    if (gun->outOfRounds()) sayOutOfAmmunition();  // that was the last round
    return true;
}

bool PlayerWeapons::outOfAmmunition() const {
    bool owned = false;
    for (const auto* w : weapons()) {
        if (w->isGrenade || !w->haveWeapon) continue;
        owned = true;
        if (!w->outOfRounds()) return false;
    }
    return owned;
}

bool PlayerWeapons::restock() {
    bool any = false;
    for (auto* w : weapons())
        if (w->haveWeapon && w->restock()) any = true;
    return any;
}

std::string PlayerWeapons::outOfAmmunitionMessage() const {
    if (!outOfAmmunition()) return "Out of ammunition: change gun";
    if (const auto* crate = AmmoCrate::nearest(world(), object().position())) return crate->message;
    return "Out of ammunition";
}

void PlayerWeapons::sayOutOfAmmunition() const {
    HudMessages::show(outOfAmmunitionMessage(), kOutOfAmmunitionSeconds, engine::Time::realtime());
}

void PlayerWeapons::setFieldOfView(float degrees) const {
    auto* cam = eyeObject().getComponent("Camera");
    if (!cam || !cam->type()) return;
    if (const auto* f = cam->type()->field("fieldOfView")) {
        engine::NoRefs none;
        f->set(*cam, degrees, none);
    }
}

void PlayerWeapons::onFrame() {
    const float dt = engine::Time::delta();
    // Every weapon is advanced, hidden ones included, not just the gun in hand.
    for (auto* w : weapons()) w->tick(dt);
    switchProgress_ = std::min(1.f, switchProgress_ + dt / kSwitchSeconds);
    if (current() && !current()->haveWeapon) current_.reset();  // taken away by the game
    if (!current())
        for (auto* w : weapons())
            if (!w->isGrenade && w->haveWeapon && select(w)) break;

    auto* player = getComponent<PlayerCharacter>();
    const bool canAct = dt > 0.f && (!player || player->alive());
    if (canAct) {
        if (InputActions::pressed(Action::GunChange)) changeGunBy(1);
        if (InputActions::pressed(Action::GunPrevious)) changeGunBy(-1);
        if (InputActions::pressed(Action::GunPickup)) pickUp();
        if (InputActions::pressed(Action::GunDrop)) dropGun();
        if (InputActions::pressed(Action::Reload) && current() && current()->startReload())
            play(object(), current()->reloadSound);
        if (InputActions::pressed(Action::Grenade)) throwGrenade();
        if (InputActions::active(Action::Fire)) fire();
    }
    // Worked out after the actions, because a drop or change above may have altered or emptied
    // current(), which the next line reads when zooming.
    const bool zoom = canAct && current() && InputActions::active(Action::Zoom);
    // Written on each zoomed frame, so a gun change while zoomed takes the new gun's angle, and
    // once more on leaving zoom. Otherwise the camera is left alone.
    if (zoom != zoomed_ || zoom) setFieldOfView(zoom ? current()->zoomFieldOfView : normalFieldOfView);
    zoomed_ = zoom;
    refreshText();
}

void PlayerWeapons::refreshText() const {
    const Weapon* gun = current();
    if (auto* t = ammoText.get()) t->text = gun ? fmt::format("{} / {}", gun->magazine, gun->ammo) : "-";
    if (auto* t = gunNameText.get()) {
        if (!gun) t->text.clear();
        else if (t->text != gun->shownName()) t->text = gun->shownName();
    }
}

namespace {
const engine::Registration<PlayerWeapons> reg("PlayerWeapons", [](auto& t) {
    t.field("eye", &PlayerWeapons::eye)
        .field("ammoText", &PlayerWeapons::ammoText)
        .field("gunNameText", &PlayerWeapons::gunNameText)
        .field("pickupRadius", &PlayerWeapons::pickupRadius)
        .field("normalFieldOfView", &PlayerWeapons::normalFieldOfView)
        .field("startWith", &PlayerWeapons::startWith)
        .field("startGrenades", &PlayerWeapons::startGrenades)
        .op("changeGun", &PlayerWeapons::changeGun)
        .op("changeGunBy", &PlayerWeapons::changeGunBy)
        .op("pickUp", &PlayerWeapons::pickUp)
        .op("dropGun", &PlayerWeapons::dropGun)
        .op("throwGrenade", &PlayerWeapons::throwGrenade);
});
}

}  // namespace fpskit
