#pragma once
// The player's hands: picks the weapon in use among the Weapon objects below the player and
// turns the input actions into shots, reloads, zoom, weapon change, pickup, drop and throws.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "fpskit/Weapon.h"

namespace engine {
class Text;
}

namespace fpskit {

class PlayerWeapons : public engine::Component {
public:
    engine::Handle<engine::SceneObject> eye;   // shots start here; a child named "Camera" when unset
    engine::Handle<engine::Text> ammoText;     // "magazine / reserve" of the gun in use
    engine::Handle<engine::Text> gunNameText;  // the name of the gun in use
    float pickupRadius = 2.5f;                 // metres to a WeaponPickup
    float normalFieldOfView = 60.f;            // degrees when not zoomed
    std::vector<std::string> startWith;        // weapon object names the player owns from the start
    int startGrenades = -1;                    // grenades at the start; below 0 leaves the weapon's own

    void onStart() override;
    void onFrame() override;

    // The gun in use (never the grenade), or null while the player holds none.
    Weapon* current() const { return current_.get(); }
    Weapon* grenade() const;
    Weapon* findWeapon(const std::string& objectName) const;
    std::vector<Weapon*> weapons() const;  // every Weapon below the player, shown or not
    bool zoomed() const { return zoomed_; }
    bool scoped() const;  // zoomed with a scoped gun: the view shows the scope

    // Selects a gun the player has (shows it, hides the others); false if it is not available.
    bool select(Weapon* gun);
    static constexpr float kSwitchSeconds = 0.3f;  // the held gun goes down and the next comes up

    void changeGun();  // the next gun the player has
    // The owned gun `step` places on in the guns' order (wrapping; negative goes back). With only
    // one gun owned it says so on the HUD instead.
    void changeGunBy(int step);
    // 0 when a gun was just selected, 1 once it is fully up.
    float switchProgress() const { return switchProgress_; }
    // Look speed factor: slower while zoomed, in step with the narrower view.
    float lookScale() const;
    bool pickUp();   // the nearest WeaponPickup in reach
    bool dropGun();  // leaves the gun in use on the ground as a WeaponPickup
    bool throwGrenade();
    bool fire();
    // Every gun the player owns is empty, magazine and reserve (false while it owns none).
    bool outOfAmmunition() const;
    // Fills the reserve of every gun the player owns (an ammo crate); false when all were full.
    bool restock();
    // What the HUD says when the gun in use is empty: change to a gun with rounds, else restock at
    // an ammo crate of the level, if it has one.
    std::string outOfAmmunitionMessage() const;

private:
    engine::SceneObject& eyeObject() const;
    void setFieldOfView(float degrees) const;
    void refreshText() const;
    void sayOutOfAmmunition() const;

    engine::Handle<Weapon> current_;
    bool zoomed_ = false;
    float switchProgress_ = 1.f;
};

}  // namespace fpskit
