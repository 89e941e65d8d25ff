#pragma once
// Memory for the long-lived records that hot loops walk every frame (a city's lanes, its vehicles'
// records). It comes from spans marked for transparent huge pages, so that a walk over megabytes of
// records needs a few address translations instead of one per 4 KB page. Freed blocks are reused by
// size; the spans themselves are kept until the program ends (the records they hold live about as
// long), except that requests over a megabyte get a mapping of their own, returned when freed. Under
// the address sanitizer it is the ordinary heap, which the sanitizer watches.
//
// Only for long-lived data: a fresh huge page is cleared on first touch, which a short-lived buffer
// would pay for in the middle of a frame.
#include <cstddef>
#include <vector>

#include "engine/core/memory_resource.h"

namespace engine {

// The shared resource behind HugePageAllocator; safe to use from any thread.
MemoryResource& hugePageMemory();

template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() noexcept = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(hugePageMemory().allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        hugePageMemory().deallocate(p, n * sizeof(T), alignof(T));
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using HugePageVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace engine
