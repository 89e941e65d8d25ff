#include "engine/core/huge_page_memory.h"

// Huge pages need mmap and the standard pool; the web build has neither and takes the heap.
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
#define RIDEOUT_HUGE_PAGES 1
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

namespace engine {

#if RIDEOUT_HUGE_PAGES
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSpan = 16 * kHugePage;  // address space taken from the kernel at a time
constexpr std::size_t kPooledUpTo = std::size_t{1} << 20;

std::uintptr_t roundUp(std::uintptr_t n, std::uintptr_t to) {
    return (n + to - 1) / to * to;
}

// `size` bytes on a huge page boundary (or a coarser one), advised for huge pages.
std::uintptr_t mapAligned(std::size_t size, std::size_t alignment) {
    const std::size_t boundary = std::max(alignment, kHugePage);
    void* raw = mmap(nullptr, size + boundary, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = roundUp(first, boundary);
    if (start > first) munmap(raw, start - first);
    if (const std::size_t tail = first + size + boundary - (start + size); tail > 0)
        munmap(reinterpret_cast<void*>(start + size), tail);
    // Where the kernel has no huge pages to give this is only advice: plain pages serve.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return start;
}

// The pool's upstream, called only under the pool's lock. The pool keeps its chunks until the program
// ends, so chunks up to a megabyte are carved one after another from shared spans and never freed
// (the pool's small bookkeeping arrays, dropped when they grow, are lost with them). Bigger requests,
// the pool's bigger chunks and blocks too big to pool, get a mapping of their own that goes when they do.
class HugePageSpans final : public std::pmr::memory_resource {
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (bytes > kPooledUpTo)
            return reinterpret_cast<void*>(mapAligned(roundUp(bytes, kHugePage), alignment));
        std::uintptr_t at = roundUp(next_, alignment);
        if (next_ == 0 || at + bytes > end_) {
            next_ = mapAligned(kSpan, alignment);
            end_ = next_ + kSpan;
            at = next_;
        }
        next_ = at + bytes;
        return reinterpret_cast<void*>(at);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t) override {
        if (bytes > kPooledUpTo) munmap(p, roundUp(bytes, kHugePage));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::uintptr_t next_ = 0, end_ = 0;
};

// One pool for every thread, behind one lock. (The standard synchronized pool keeps a pool per thread
// and hands a thread's chunks back when it ends, which spans that never free would lose.)
class LockedPool final : public std::pmr::memory_resource {
  public:
    explicit LockedPool(std::pmr::memory_resource* upstream)
        : pool_(std::pmr::pool_options{.max_blocks_per_chunk = 0, .largest_required_pool_block = kPooledUpTo},
                upstream) {}

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        const std::lock_guard lock(mutex_);
        return pool_.allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        const std::lock_guard lock(mutex_);
        pool_.deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::mutex mutex_;
    std::pmr::unsynchronized_pool_resource pool_;
};

}  // namespace

#endif

MemoryResource& hugePageMemory() {
#if !RIDEOUT_HUGE_PAGES
    // The address sanitizer watches each block only when it comes from the heap; the web build has no
    // huge pages to give.
    return heapMemory();
#else
    // Never destroyed: records in static storage may be freed after the program's other statics.
    static auto* pool = new LockedPool(new HugePageSpans);
    return *pool;
#endif
}

}  // namespace engine
