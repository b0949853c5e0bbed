// Registers the 22 classes of the on-screen control family under their class names.

#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/TypeRegistry.h"
#include "game/controls/ControlFamily.h"

namespace game {
namespace {

template <class T>
void registerOne(const std::string& name, const char* applyOp, void (T::*apply)()) {
    // The lambda runs inside this call, so capturing name-independent locals such as applyOp by
    // reference is enough.
    engine::Registration<T>(name, [&](auto& t) {
        // The cast turns the member pointer into one of T itself, which matters when the member is
        // inherited from a base.
        t.field(T::keys.stem, static_cast<engine::Handle<engine::SceneObject> T::*>(&T::button))
            .field("ButtonPosition", static_cast<std::array<float, 3> T::*>(&T::ButtonPosition))
            .op(applyOp, apply);
    });
}

template <int... I>
void registerFamily(std::integer_sequence<int, I...>) {
    (registerOne<ControlDrag<I>>(std::string(kControls[I].stem) + "_Drag", "SetKey", &ControlDrag<I>::SetKey), ...);
    (registerOne<ControlDrop<I>>(std::string(kControls[I].stem) + "_Drop", "GetKey", &ControlDrop<I>::GetKey), ...);
}

// Initialising this constant runs the registration during static initialisation.
const bool registered = [] {
    // The sequence runs from 0 to the table size minus one, so each added row brings one more drag
    // and drop pair.
    registerFamily(std::make_integer_sequence<int, std::size(kControls)>{});
    return true;
}();

}  // namespace
}  // namespace game
