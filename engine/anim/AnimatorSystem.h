#pragma once
// Steps every enabled animator of the world once per frame, after the frame hooks and routines,
// by the scaled frame time; owns the controller library they share.

#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

class Animator;

class AnimatorSystem : public WorldSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Animation;

    AnimatorSystem();

    void afterFrame(World& world) override;
    // Steps the animators by dt seconds (afterFrame passes Time::delta()).
    void update(float dt);

    AnimatorLibrary& library() { return library_; }

    size_t animatorCount() const;

private:
    friend class Animator;
    void add(Animator* a);
    void remove(Animator* a);
    void compact();

    AnimatorLibrary library_;
    std::vector<Animator*> animators_;  // null slots while stepping, compacted after
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace engine
