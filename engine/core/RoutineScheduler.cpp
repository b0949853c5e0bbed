/*
 * Owns the coroutine handles of started routines and drives them. start() runs a routine to its
 * first wait and tick() resumes those whose condition is met; both go through resume(), which logs
 * failures and destroys finished coroutines. Because a routine may itself start or stop others,
 * entries are only flagged or emptied while a resume is on the stack, and compact() erases the
 * emptied ones once depth_ is back to zero.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-9;  // frame sums drift; a wait of 2 s ends on the 2 s frame
}

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

bool RoutineScheduler::start(Component* owner, Routine routine, std::string name) {
    auto handle = routine.release();
    if (!handle) return false;
    entries_.push_back(std::make_unique<Entry>(Entry{owner, std::move(name), handle, false, false}));
    // Each entry is allocated on its own, so this reference stays valid when the routine starts
    // others and entries_ grows.
    Entry& e = *entries_.back();
    resume(e);
    const bool alive = e.handle != nullptr;
    if (depth_ == 0) compact();
    return alive;
}

void RoutineScheduler::resume(Entry& e) {
    e.running = true;
    ++depth_;
    e.handle.resume();
    --depth_;
    e.running = false;
    // The promise has caught whatever the routine threw. It must be read before destroy() below,
    // which frees the promise.
    if (auto err = e.handle.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            Log::error(fmt::format("routine '{}' failed: {}", e.name, ex.what()));
        } catch (...) {
            Log::error(fmt::format("routine '{}' failed", e.name));
        }
        e.cancelled = true;
    }
    // A routine stopped from within its own call was only flagged, since a running coroutine
    // cannot be destroyed; it is destroyed here once it has suspended.
    if (e.cancelled || e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::stop(const Component* owner, const std::string& name) {
    for (auto& e : entries_) {
        if (e->owner != owner || e->name != name || !e->handle) continue;
        e->cancelled = true;
        // Destroying a suspended coroutine runs the destructors of its locals. A running one is
        // left for resume() to destroy.
        if (!e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

// As in stop(), emptied entries stay in the list until a later compact(), so a tick() in progress
// keeps its indexes.
void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& e : entries_) {
        if (e->owner != owner || !e->handle) continue;
        e->cancelled = true;
        if (!e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

void RoutineScheduler::stopEverything() {
    for (auto& e : entries_) {
        if (!e->handle) continue;
        e->cancelled = true;
        if (!e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    }
    if (depth_ == 0) compact();
}

bool RoutineScheduler::isRunning(const Component* owner, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->handle && !e->cancelled && e->owner == owner && e->name == name;
    });
}

size_t RoutineScheduler::countFor(const Component* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->handle && !e->cancelled && e->owner == owner;
    }));
}

size_t RoutineScheduler::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->handle && !e->cancelled; }));
}

bool RoutineScheduler::due(const Entry& e) const {
    const auto& w = e.handle.promise().wake;
    switch (w.kind) {
        case WakeCondition::Kind::Now: return true;
        case WakeCondition::Kind::NextFrame: return Time::frameCount() > w.afterFrame;
        // With a deadline of 2.0 and a summed time of 1.9999999999, the epsilon lifts the sum to
        // 2.0000000009 and the wait ends on this frame.
        case WakeCondition::Kind::Scaled: return Time::time() + kTimeEpsilon >= w.at;
        case WakeCondition::Kind::Real: return Time::realtime() + kTimeEpsilon >= w.at;
        // The frame test comes first, so the predicate is not called in the frame where the wait
        // began. An empty predicate never wakes the routine.
        case WakeCondition::Kind::Until: return Time::frameCount() > w.afterFrame && w.until && w.until();
    }
    return false;
}

void RoutineScheduler::tick() {
    // Routines started during this pass wait for the next frame.
    const size_t count = entries_.size();
    // While a routine runs, depth_ is above zero, so a nested start() appends without compacting
    // and the indexes below count stay valid.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // An entry is already running here when tick() is called from inside a routine; resuming
        // it again would be undefined.
        if (!e.handle || e.cancelled || e.running) continue;
        if (due(e)) resume(e);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const auto& e) { return !e->handle; });
}

}  // namespace engine
