#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

AnimatorSystem::AnimatorSystem() : library_(AnimatorLibrary::defaultFolders()) {}

void AnimatorSystem::afterFrame(World&) { update(Time::delta()); }

void AnimatorSystem::update(float dt) {
    stepping_ = true;
    // Index loop over the size at the start: an event may create animators (they start next
    // frame) or destroy them (their slot turns null).
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        // Animators, their objects and their states lie scattered on the heap: ask for them a few
        // animators ahead, the animator first and what it points to once that has arrived.
        if (i + 8 < n && animators_[i + 8]) __builtin_prefetch(animators_[i + 8]);
        if (const Animator* next = i + 4 < n ? animators_[i + 4] : nullptr) {
            __builtin_prefetch(&next->object());
            __builtin_prefetch(&next->state_);
        }
        Animator* a = animators_[i];
        if (a && a->enabled() && a->object().activeInHierarchy()) a->advance(dt);
    }
    stepping_ = false;
    if (holes_) compact();
}

size_t AnimatorSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::add(Animator* a) {
    a->slot_ = animators_.size();
    animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
    if (a->slot_ >= animators_.size() || animators_[a->slot_] != a) return;
    if (stepping_) {
        animators_[a->slot_] = nullptr;
        holes_ = true;
        return;
    }
    // Swap with the last: the order of stepping does not matter between objects.
    Animator* last = animators_.back();
    animators_[a->slot_] = last;
    if (last) last->slot_ = a->slot_;
    animators_.pop_back();
}

void AnimatorSystem::compact() {
    size_t out = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->slot_ = out;
        animators_[out++] = a;
    }
    animators_.resize(out);
    holes_ = false;
}

}  // namespace engine
