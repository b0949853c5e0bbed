#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#if defined(__SANITIZE_ADDRESS__)
#define HUNT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUNT_TEST_ASAN 1
#endif
#endif

namespace {

using engine::ObjectPool;

std::uintptr_t address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Objects of one size made one after another lie next to each other, aligned as the general
// heap's; a freed one is handed out again before fresh memory, and sizes past the largest class
// still work.
TEST(ObjectPool, CutsOneSizeInARowAndReusesWhatIsFreed) {
    constexpr std::size_t kSize = 200;  // a 208-byte class
    const std::size_t before = ObjectPool::inUse(kSize);
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i) blocks.push_back(ObjectPool::allocate(kSize));  // past one slab
    EXPECT_EQ(ObjectPool::inUse(kSize), before + 600);
    int adjacent = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(address(blocks[i]) % ObjectPool::kGrain, 0u);
        std::memset(blocks[i], static_cast<int>(i & 0xff), kSize);
        if (i > 0 && address(blocks[i]) == address(blocks[i - 1]) + 208) ++adjacent;
    }
    EXPECT_GE(adjacent, 590);  // all but a slab's end
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[kSize - 1], static_cast<unsigned char>(i & 0xff));
    void* freed = blocks[17];
    ObjectPool::release(freed, kSize);
    EXPECT_EQ(ObjectPool::allocate(kSize), freed);
    for (void* b : blocks) ObjectPool::release(b, kSize);
    EXPECT_EQ(ObjectPool::inUse(kSize), before);

    void* large = ObjectPool::allocate(ObjectPool::kLargest + 1);
    std::memset(large, 1, ObjectPool::kLargest + 1);
    ObjectPool::release(large, ObjectPool::kLargest + 1);
    void* empty = ObjectPool::allocate(0);
    ASSERT_NE(empty, nullptr);
    ObjectPool::release(empty, 0);
    ObjectPool::release(nullptr, 64);  // like delete of a null pointer
}

// Threads that make and free blocks at once never get the same block.
TEST(ObjectPool, ServesThreadsWithoutHandingOutABlockTwice) {
    constexpr int kThreads = 4, kRounds = 200;
    std::vector<std::vector<std::uintptr_t>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &held] {
            std::vector<void*> mine;
            for (int r = 0; r < kRounds; ++r) {
                void* b = ObjectPool::allocate(48);
                std::memset(b, t, 48);
                mine.push_back(b);
                if (r % 2 == 0) {
                    ObjectPool::release(mine.front(), 48);
                    mine.erase(mine.begin());
                }
            }
            for (void* b : mine) {
                for (int i = 0; i < 48; ++i) EXPECT_EQ(static_cast<unsigned char*>(b)[i], t);
                held[static_cast<std::size_t>(t)].push_back(address(b));
            }
        });
    }
    for (auto& th : threads) th.join();
    std::set<std::uintptr_t> all;
    std::size_t count = 0;
    for (auto& h : held) {
        all.insert(h.begin(), h.end());
        count += h.size();
    }
    EXPECT_EQ(all.size(), count);
    for (auto& h : held)
        for (std::uintptr_t b : h) ObjectPool::release(reinterpret_cast<void*>(b), 48);
}

// A component aligned past the pool's 16 bytes goes to the general heap's aligned form: a block
// of the pool would be aligned only as far as its slab happened to be.
struct alignas(64) WideComponent : engine::Component {
    float lanes[16] = {};
};

TEST(ObjectPool, OveralignedComponentKeepsItsAlignment) {
    engine::World world;
    auto* o = world.createObject("wide");
    const std::size_t pooled = ObjectPool::inUse(sizeof(WideComponent));
    for (int i = 0; i < 8; ++i) {
        auto* c = o->addComponent<WideComponent>();
        EXPECT_EQ(address(c) % 64, 0u);
        c->lanes[15] = 1.0f;
    }
    EXPECT_EQ(ObjectPool::inUse(sizeof(WideComponent)), pooled);
    world.destroy(o);
    world.step(1.0 / 60);
}

#ifdef HUNT_TEST_ASAN
struct Tracker : engine::Component {
    int shots = 3;
};

// The sanitizer build runs the pool that ships, so a dangling object or component is reported at
// its first touch instead of reading whatever was made in its block next.
TEST(ObjectPoolDeathTest, TouchingAFreedObjectIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::size_t before = ObjectPool::inUse(sizeof(Tracker));
    auto* tracker = new Tracker;
    EXPECT_EQ(ObjectPool::inUse(sizeof(Tracker)), before + 1);  // from the pool, not the general heap
    delete tracker;
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile int*>(&tracker->shots)), "use-after-poison");

    // Past the object's own bytes, in the rest of its block.
    void* block = ObjectPool::allocate(20);
    EXPECT_DEATH(static_cast<volatile char*>(block)[24] = 1, "use-after-poison");
    ObjectPool::release(block, 20);

    engine::World world;
    engine::SceneObject* stale = world.createObject("stag");
    world.destroy(stale);
    world.step(1.0 / 60);
    EXPECT_DEATH(static_cast<void>(stale->activeSelf()), "use-after-poison");
}
#endif

}  // namespace
