// The hot path (many overlap queries a frame) must not touch the heap once its vectors are warm.

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort uses it), so that every block is freed the way it came.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(PhysicsQueryAllocation, WarmQueriesAllocateNothing) {
    Log::setEcho(false);
    PhysicsWorld world;
    for (int i = 0; i < 100; ++i) {
        ColliderDef d;
        d.shape = i % 2 ? ColliderShape{BoxShape{glm::vec3(0.5f)}} : ColliderShape{CapsuleShape{0.4f, 1.8f}};
        d.pose.position = {static_cast<float>(i % 10), 0, static_cast<float>(i / 10)};
        d.layer = i % 4;
        d.isTrigger = i % 3 == 0;
        ASSERT_TRUE(world.addCollider(d));
    }
    std::vector<ColliderHit> hits;
    std::vector<RayHit> rayHits;
    auto frame = [&] {
        size_t found = 0;
        for (int i = 0; i < 100; ++i) {
            glm::vec3 c{static_cast<float>(i % 10), 0, static_cast<float>(i / 10)};
            found += world.overlapSphere(c, 1.5f, kAllLayers, hits);
            found += world.raycastAll(c + glm::vec3(0, 5, 0), {0, -1, 0}, 10, kAllLayers, rayHits);
            found += world.raycast(c - glm::vec3(1, 0, 0), {1, 0, 0}, 10, layerBit(1)) ? 1 : 0;
        }
        return found;
    };
    size_t warm = frame();
    ASSERT_GT(warm, 100u);
    long before = allocations.load();
    EXPECT_EQ(frame(), warm);
    EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace engine
