/*
 * Turns an index into kControls into two component types that share one control's saved keys. The
 * editor writes those keys as it is dragged and the applier reads them on its own next frame, so
 * the store is the link between the two. Both re-apply the saved place every frame.
 */
#pragma once
// The on-screen control family: per control an editor (`Fire_Drag` ...) that the player drags in
// the customization panel, and an applier (`Fire_Drop` ...) on the play button that only follows
// the saved layout.

#include "engine/core/PointerEvent.h"
#include "game/controls/ControlPlacement.h"

namespace game {

template <int I>
class ControlDrag : public ControlPlacement {
public:
    // `I` is the position in kControls, so the table and the aliases below must keep the same
    // order, or a control would use another's keys.
    static constexpr const ControlKeys& keys = kControls[I];

    void onStart() override { SetKey(); }
    void onFrame() override { SetKey(); }
    // Begin notes the place to fall back to before a Move needs it. Each Move saves at once, which
    // leaves nothing to do when the drag ends.
    void onDrag(const engine::PointerEvent& e) override {
        if (e.phase == engine::PointerEvent::Phase::Begin) beginDrag();
        if (e.phase == engine::PointerEvent::Phase::Move) dragTo(keys);
    }
    // Reads the saved place; the writing is done in dragTo().
    void SetKey() { apply(keys, false); }
};

template <int I>
class ControlDrop : public ControlPlacement {
public:
    static constexpr const ControlKeys& keys = kControls[I];

    void onStart() override { GetKey(); }
    void onFrame() override { GetKey(); }
    void GetKey() { apply(keys, true); }
};

using Fire_Drag = ControlDrag<0>;
using Zoom_Drag = ControlDrag<1>;
using GunChange_Drag = ControlDrag<2>;
using GunPickup_Drag = ControlDrag<3>;
using GunDrop_Drag = ControlDrag<4>;
using Jump_Drag = ControlDrag<5>;
using Movement_Drag = ControlDrag<6>;
using Reload_Drag = ControlDrag<7>;
using Run_Drag = ControlDrag<8>;
using Crouch_Drag = ControlDrag<9>;
using Gernade_Drag = ControlDrag<10>;

using Fire_Drop = ControlDrop<0>;
using Zoom_Drop = ControlDrop<1>;
using GunChange_Drop = ControlDrop<2>;
using GunPickup_Drop = ControlDrop<3>;
using GunDrop_Drop = ControlDrop<4>;
using Jump_Drop = ControlDrop<5>;
using Movement_Drop = ControlDrop<6>;
using Reload_Drop = ControlDrop<7>;
using Run_Drop = ControlDrop<8>;
using Crouch_Drop = ControlDrop<9>;
using Gernade_Drop = ControlDrop<10>;

}  // namespace game
