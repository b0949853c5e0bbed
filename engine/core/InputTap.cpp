/*
 * Passes input events to the session's listener while at least one Open lives and no Mute does.
 * Both are counters, so their scopes may nest. Events name scene objects by child indices, which
 * pathOf() builds and find() walks back down.
 */
#include "engine/core/InputTap.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Session.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct TapState {
    InputTap::Listener listener;
    int open = 0;
    int muted = 0;
};
TapState& state() { return Session::current().slot<TapState>(); }
}  // namespace

void InputTap::listen(Listener listener) { state().listener = std::move(listener); }

bool InputTap::noting() {
    const auto& s = state();
    return s.listener && s.open > 0 && s.muted == 0;
}

void InputTap::note(const TapEvent& e) {
    if (noting()) state().listener(e);
}

InputTap::Open::Open() { ++state().open; }
InputTap::Open::~Open() { --state().open; }
InputTap::Mute::Mute() { ++state().muted; }
InputTap::Mute::~Mute() { --state().muted; }

std::vector<uint32_t> InputTap::pathOf(const SceneObject& o, const World& world) {
    std::vector<uint32_t> path;
    const SceneObject* at = &o;
    while (const SceneObject* parent = at->parent()) {
        const auto& siblings = parent->children();
        // Indices are gathered deepest first: child 3 of child 0 of root 2 is collected as 3, 0, 2
        // and reversed below to 2, 0, 3.
        path.push_back(uint32_t(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
        at = parent;
    }
    const auto& roots = world.roots();
    // An object whose top ancestor is not among the roots gets the index roots.size(), which
    // find() rejects.
    path.push_back(uint32_t(std::find(roots.begin(), roots.end(), at) - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

SceneObject* InputTap::find(const World& world, const std::vector<uint32_t>& path) {
    if (path.empty() || path[0] >= world.roots().size()) return nullptr;
    SceneObject* at = world.roots()[path[0]];
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] >= at->children().size()) return nullptr;
        at = at->children()[path[i]];
    }
    return at;
}

}  // namespace engine
