/*
 * Looks up the named operation in each component's registered type and calls it if it takes no
 * argument.
 */
#include "engine/core/Messages.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

int sendMessage(SceneObject& target, const std::string& operation) {
    int count = 0;
    // Copy: an operation may add components.
    std::vector<Component*> comps;
    for (auto& c : target.components()) comps.push_back(c.get());
    for (Component* c : comps) {
        const TypeInfo* t = c->type();
        if (!t) continue;
        const OpInfo* op = t->op(operation);
        // An operation that wants an argument is passed over and not counted, since there is none
        // to give.
        if (!op || op->arg != ArgKind::None) continue;
        op->call(*c, OpArg{});
        ++count;
    }
    return count;
}

}  // namespace engine
