#pragma once
// The interface of <memory_resource> where the standard library has it; where it has not (libc++ 13,
// the web build) a minimal one of the same shape, served by the heap.
#if __has_include(<memory_resource>)
#include <memory_resource>

namespace engine {

using MemoryResource = std::pmr::memory_resource;
inline MemoryResource& heapMemory() {
    return *std::pmr::new_delete_resource();
}

}  // namespace engine
#else
#include <cstddef>
#include <new>

namespace engine {

class MemoryResource {
  public:
    virtual ~MemoryResource() = default;
    void* allocate(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
        return do_allocate(bytes, alignment);
    }
    void deallocate(void* p, std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
        do_deallocate(p, bytes, alignment);
    }
    bool is_equal(const MemoryResource& other) const noexcept { return do_is_equal(other); }

  private:
    virtual void* do_allocate(std::size_t bytes, std::size_t alignment) = 0;
    virtual void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) = 0;
    virtual bool do_is_equal(const MemoryResource& other) const noexcept = 0;
};

inline MemoryResource& heapMemory() {
    struct Heap final : MemoryResource {
        void* do_allocate(std::size_t bytes, std::size_t alignment) override {
            return ::operator new(bytes, std::align_val_t(alignment));
        }
        void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
            ::operator delete(p, bytes, std::align_val_t(alignment));
        }
        bool do_is_equal(const MemoryResource& other) const noexcept override { return this == &other; }
    };
    static Heap heap;
    return heap;
}

}  // namespace engine
#endif
