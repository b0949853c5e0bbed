#pragma once
// Tweens: a value driven from one end to the other over a duration along an easing curve. Each
// tween belongs to a scene object and is dropped, unfinished and without a last update, when that
// object is destroyed. Tweens run in scaled time unless told otherwise, and start at once.
//
//   auto& tweens = world().system<services::tween::Tweens>();
//   tweens.start<glm::vec3>(object(), from, to, {.duration = 0.3f, .ease = Ease::OutBack},
//                           [this](const glm::vec3& s) { object().transform().localScale = s; });

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "services/tween/Easing.h"

namespace services::tween {

using TweenId = uint64_t;  // 0 is no tween

struct TweenOptions {
    float duration = 1.f;  // seconds
    Ease ease = Ease::OutQuad;
    bool unscaledTime = false;  // true: runs on while the time scale is 0
    float delay = 0.f;          // seconds before the value starts to move
};

class Tweens : public engine::WorldSystem {
public:
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Presentation;

    // Starts a tween of a float, a 2D or 3D vector or a colour (vec4). `apply` gets the value at
    // once (the start value) and then every frame; `done` runs once after the last value.
    template <class V>
    TweenId start(engine::SceneObject& owner, V from, V to, TweenOptions options, std::function<void(const V&)> apply,
                  std::function<void()> done = {}) {
        return add(
            owner, options, [from, to, apply = std::move(apply)](float e) { apply(from + (to - from) * e); },
            std::move(done));
    }

    void cancel(TweenId id);
    void cancelOwnedBy(const engine::SceneObject& owner);
    bool running(TweenId id) const;
    size_t count() const { return tweens_.size(); }

    void afterFrame(engine::World& world) override;
    void onSceneUnloaded(engine::World& world) override;

private:
    struct Entry {
        TweenId id = 0;
        engine::Handle<engine::SceneObject> owner;
        TweenOptions options;
        float elapsed = 0.f;
        std::function<void(float)> step;  // takes the eased progress
        std::function<void()> done;
    };
    TweenId add(engine::SceneObject& owner, TweenOptions options, std::function<void(float)> step,
                std::function<void()> done);
    // Advances one tween; true when it is finished or its owner is gone.
    static bool advance(Entry& e, float dt);

    std::vector<Entry> tweens_;
    std::vector<Entry>* passing_ = nullptr;  // the list being advanced, while afterFrame runs
    TweenId next_ = 1;
};

}  // namespace services::tween
