#include "engine/core/ObjectPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kClasses = ObjectPool::kLargest / ObjectPool::kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    std::mutex mutex;
    FreeBlock* free = nullptr;
    char* fresh = nullptr;  // the uncut end of the newest slab
    char* freshEnd = nullptr;
    std::size_t inUse = 0;
    std::vector<std::unique_ptr<char[]>> slabs;
};

// Made on first use and never destroyed: objects may be freed while statics are torn down.
std::array<SizeClass, kClasses>& classes() {
    static auto* all = new std::array<SizeClass, kClasses>();
    return *all;
}

std::size_t classOf(std::size_t size) { return (size + ObjectPool::kGrain - 1) / ObjectPool::kGrain - 1; }

}  // namespace

void* ObjectPool::allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
    const std::size_t bytes = (c + 1) * kGrain;
    SizeClass& sc = classes()[c];
    std::lock_guard lock(sc.mutex);
    if (FreeBlock* b = sc.free) {
        sc.free = b->next;
        ++sc.inUse;
        return b;
    }
    if (sc.fresh == sc.freshEnd) {
        // operator new[] of char aligns to __STDCPP_DEFAULT_NEW_ALIGNMENT__ (16), and blocks are
        // multiples of 16, so every block is aligned as the general heap's would be.
        sc.slabs.push_back(std::make_unique_for_overwrite<char[]>(kSlabBytes));
        sc.fresh = sc.slabs.back().get();
        sc.freshEnd = sc.fresh + kSlabBytes / bytes * bytes;
    }
    void* p = sc.fresh;
    sc.fresh += bytes;
    ++sc.inUse;
    return p;
}

void ObjectPool::release(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(p);  // unsized, as clang declares it without -fsized-deallocation
        return;
    }
    SizeClass& sc = classes()[classOf(size)];
    std::lock_guard lock(sc.mutex);
    --sc.inUse;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = sc.free;
    sc.free = b;
}

std::size_t ObjectPool::inUse(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return 0;
    SizeClass& sc = classes()[classOf(size)];
    std::lock_guard lock(sc.mutex);
    return sc.inUse;
}

}  // namespace engine
