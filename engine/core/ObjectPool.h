#pragma once
// Memory for scene objects and components. The frame walks thousands of them kind by kind (every
// agent, then every animator, ...): from the general heap each one sits among its own object's
// strings and vectors, one cache miss apiece. Here objects of one size are cut from shared blocks
// in the order they are made, so a walk over one kind reads memory nearly in a row.
//
// Thread-safe; a block freed goes back to its size's free list, and memory is never handed back
// to the system (a new level reuses what the last one freed). Under AddressSanitizer a block is
// poisoned while it is not handed out, so a use after free (or past the object's end) is reported
// as "use-after-poison".

#include <cstddef>
#include <new>

namespace engine {

class ObjectPool {
public:
    static constexpr std::size_t kGrain = 16;      // sizes round up to this; blocks align to it
    static constexpr std::size_t kLargest = 1024;  // larger objects come from the general heap
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    static void* allocate(std::size_t size);
    // `size` is the one given to allocate().
    static void release(void* p, std::size_t size) noexcept;

    // Blocks of this size handed out and not yet released (for tests).
    static std::size_t inUse(std::size_t size);
};

// The class-level operators that send a class (and every class derived from it) to the pool.
// A class aligned past 16 bytes (an alignas member) takes the general heap's aligned forms; those
// are called unsized, which every compiler declares (clang declares the sized global forms only
// with -fsized-deallocation).
#define HUNT_POOLED_ALLOCATION                                                                                  \
    static void* operator new(std::size_t size) { return ::engine::ObjectPool::allocate(size); }                \
    static void operator delete(void* p, std::size_t size) noexcept { ::engine::ObjectPool::release(p, size); } \
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }         \
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

}  // namespace engine
