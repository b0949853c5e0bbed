/*
 * Advances the running tweens once per frame and lets their callbacks start or cancel others
 * meanwhile. add() applies the start value and queues an entry. afterFrame() moves the queue into
 * a local list, advances that, puts the survivors back ahead of newcomers, and runs the done
 * callbacks last. During the pass passing_ points at the local list, so cancel() and running()
 * reach both.
 */
#include "services/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace services::tween {

TweenId Tweens::add(engine::SceneObject& owner, TweenOptions options, std::function<void(float)> step,
                    std::function<void()> done) {
    Entry e;
    e.id = next_++;
    e.owner = engine::Handle<engine::SceneObject>(&owner);
    e.options = options;
    e.step = std::move(step);
    e.done = std::move(done);
    const TweenId id = e.id;
    if (e.options.delay <= 0.f && e.options.duration <= 0.f) {
        // Nothing to animate: land on the end value now.
        e.step(evaluate(e.options.ease, 1.f));
        // Runs before the caller has received the id.
        if (e.done) e.done();
        return id;
    }
    e.step(evaluate(e.options.ease, 0.f));
    tweens_.push_back(std::move(e));
    return id;
}

bool Tweens::advance(Entry& e, float dt) {
    if (!e.owner.get()) return true;
    e.elapsed += dt;
    // With a delay of 0.5, a duration of 2 and 1.5 seconds elapsed, moving is 1 and progress 0.5.
    const float moving = e.elapsed - e.options.delay;
    if (moving < 0.f) return false;
    const float progress = e.options.duration > 0.f ? std::min(1.f, moving / e.options.duration) : 1.f;
    e.step(evaluate(e.options.ease, progress));
    return progress >= 1.f;
}

void Tweens::afterFrame(engine::World&) {
    // A callback may start or cancel tweens: work on the list as it was when the frame began.
    std::vector<Entry> live;
    live.swap(tweens_);
    passing_ = &live;
    std::vector<std::function<void()>> finished;
    for (auto& e : live) {
        if (e.id == 0) continue;  // cancelled by an earlier callback of this pass
        const float dt = e.options.unscaledTime ? engine::Time::unscaledDelta() : engine::Time::delta();
        // Read before advance(), which also returns true for a lost owner; such a tween ends
        // without its done callback.
        const bool ownerGone = !e.owner.get();
        if (advance(e, dt)) {
            if (!ownerGone && e.done) finished.push_back(std::move(e.done));
            e.id = 0;
        }
    }
    // Tweens started during the pass went to tweens_; keep them after the survivors.
    passing_ = nullptr;
    std::erase_if(live, [](const Entry& e) { return e.id == 0; });
    for (auto& e : tweens_) live.push_back(std::move(e));
    tweens_.swap(live);
    // tweens_ is whole again and passing_ is null, so these callbacks may start or cancel tweens
    // freely.
    for (auto& fn : finished) fn();
}

void Tweens::cancel(TweenId id) {
    if (id == 0) return;
    std::erase_if(tweens_, [id](const Entry& e) { return e.id == id; });
    // Erasing here would break the loop in afterFrame(), so the entry is marked with id 0 and
    // removed after the pass.
    if (passing_)
        for (auto& e : *passing_)
            if (e.id == id) e.id = 0;
}

void Tweens::cancelOwnedBy(const engine::SceneObject& owner) {
    std::erase_if(tweens_, [&owner](const Entry& e) { return e.owner.get() == &owner; });
    if (passing_)
        for (auto& e : *passing_)
            if (e.owner.get() == &owner) e.id = 0;
}

bool Tweens::running(TweenId id) const {
    auto has = [id](const std::vector<Entry>& list) {
        return std::any_of(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    };
    return id != 0 && (has(tweens_) || (passing_ && has(*passing_)));
}

void Tweens::onSceneUnloaded(engine::World&) {
    std::erase_if(tweens_, [](const Entry& e) { return !e.owner.get(); });
}

}  // namespace services::tween
