// The game runs thousands of animators a frame: setting parameters by name, updating, firing
// events and taking transitions must not touch the heap.

#include "engine/anim/AnimatorState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// Every plain form is replaced, so that each allocation is paired with its own release.
namespace {
void* counted(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(AnimatorAllocations, UpdatesWithEventsAndTransitionsAllocateNothing) {
    auto r = AnimatorController::parse(R"({
      "parameters": {"walk": "bool", "Attack": "trigger", "speed": "float"},
      "entry": "idle",
      "states": {
        "idle": {"length": 0.5, "loop": true, "events": [{"time": 0.0, "call": "Step"}]},
        "walk": {"length": 0.5, "loop": true},
        "attack": {"length": 0.3, "events": [{"time": 0.1, "call": "TurnOnAttackPoint"}, {"time": 0.2, "call": "TurnOffAttackPoint"}]}
      },
      "transitions": [
        {"from": ["idle", "walk"], "to": "attack", "when": [["Attack", "if"]]},
        {"from": "attack", "to": "idle", "exitTime": 1.0},
        {"from": "idle", "to": "walk", "when": [["walk", "if"], ["speed", "greater", 0.5]]},
        {"from": "walk", "to": "idle", "when": [["walk", "ifnot"]]}
      ]
    })",
                                       "alloc.json");
    ASSERT_TRUE(r) << r.error;
    std::vector<AnimatorState> herd(64, AnimatorState(r.controller));
    long events = 0;
    std::vector<long> seen(3, 0);  // kept outside the counted part

    counting = true;
    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < herd.size(); ++i) {
            auto& a = herd[i];
            a.setBool("walk", (frame / 20 + i) % 3 == 0);
            a.setFloat("speed", 1.0f);
            if (frame < 560 && (frame + i) % 45 == 0) a.setTrigger("Attack");  // every bite ends in time
            a.update(1.0f / 60, [&](std::string_view call) {
                ++events;
                ++seen[call == "Step" ? 0 : call == "TurnOnAttackPoint" ? 1 : 2];
            });
        }
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(seen[0], 0);  // the loop really ran events and attacks
    EXPECT_GT(seen[1], 0);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_EQ(events, seen[0] + seen[1] + seen[2]);
}

}  // namespace
}  // namespace engine
