#include "engine/core/ObjectPool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>  // the poisoning calls are no-ops without AddressSanitizer
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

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

// Under AddressSanitizer only the object's own bytes are addressable while it is handed out; the
// rest of its block, free blocks and the uncut end of a slab stay poisoned.
void handOut(void* block, std::size_t blockBytes, std::size_t size) {
    ASAN_POISON_MEMORY_REGION(block, blockBytes);
    ASAN_UNPOISON_MEMORY_REGION(block, size);
}

}  // namespace

void* ObjectPool::allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t c = classOf(size);
    const std::size_t bytes = (c + 1) * kGrain;
    SizeClass& sc = classes()[c];
    std::lock_guard lock(sc.mutex);
    if (FreeBlock* b = sc.free) {
        ASAN_UNPOISON_MEMORY_REGION(b, sizeof(FreeBlock));
        sc.free = b->next;
        handOut(b, bytes, size);
        ++sc.inUse;
        return b;
    }
    if (sc.fresh == sc.freshEnd) {
        // operator new[] of char aligns to __STDCPP_DEFAULT_NEW_ALIGNMENT__ (16), and blocks are
        // multiples of 16, so every block is aligned as the general heap's would be.
#if defined(__cpp_lib_smart_ptr_for_overwrite)
        sc.slabs.push_back(std::make_unique_for_overwrite<char[]>(kSlabBytes));
#else
        sc.slabs.push_back(std::unique_ptr<char[]>(new char[kSlabBytes]));  // libc++ 13 (the web build)
#endif
        sc.fresh = sc.slabs.back().get();
        sc.freshEnd = sc.fresh + kSlabBytes / bytes * bytes;
        ASAN_POISON_MEMORY_REGION(sc.fresh, kSlabBytes);
    }
    void* p = sc.fresh;
    sc.fresh += bytes;
    handOut(p, bytes, size);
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
    const std::size_t c = classOf(size);
    SizeClass& sc = classes()[c];
    std::lock_guard lock(sc.mutex);
    --sc.inUse;
    // The link lives in the freed block itself, which stays poisoned between the pool's own uses.
    ASAN_UNPOISON_MEMORY_REGION(p, sizeof(FreeBlock));
    auto* b = static_cast<FreeBlock*>(p);
    b->next = sc.free;
    sc.free = b;
    ASAN_POISON_MEMORY_REGION(p, (c + 1) * kGrain);
}

std::size_t ObjectPool::inUse(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return 0;
    SizeClass& sc = classes()[classOf(size)];
    std::lock_guard lock(sc.mutex);
    return sc.inUse;
}

}  // namespace engine
