#pragma once
// A vector that keeps its first N elements inside itself and moves them all to the heap only past that.
// For short lists read in hot loops: a list held in its owner's record comes in with the record's own
// cache lines, where a separately allocated one costs a cache miss of its own. Elements are plain data
// (trivially copyable), so moving them is a memory copy.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class T, std::size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "InlineVector holds plain data only");
    static_assert(N > 0 && N < UINT32_MAX);

  public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    InlineVector() = default;
    InlineVector(const InlineVector& other) { appendAll(other); }
    InlineVector(InlineVector&& other) noexcept { takeFrom(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            clear();
            appendAll(other);
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            freeHeap();
            takeFrom(other);
        }
        return *this;
    }
    ~InlineVector() { freeHeap(); }

    T* data() { return heap_ ? heap_ : inlineData(); }
    const T* data() const { return heap_ ? heap_ : inlineData(); }
    size_type size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_type capacity() const { return heap_ ? capacity_ : N; }
    static constexpr size_type inlineCapacity() { return N; }
    bool isInline() const { return heap_ == nullptr; }

    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    T& operator[](size_type i) {
        assert(i < size_);
        return data()[i];
    }
    const T& operator[](size_type i) const {
        assert(i < size_);
        return data()[i];
    }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(const T& value) {
        const T copy = value;  // the value may be one of our own elements, which growing moves
        if (size_ == capacity()) reserve(capacity() * 2);
        std::construct_at(data() + size_, copy);
        ++size_;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    void pop_back() {
        assert(size_ > 0);
        --size_;
    }
    // Removes one element, keeping the order of the rest; the position after it.
    iterator erase(const_iterator at) {
        assert(at >= begin() && at < end());
        T* base = data();
        const std::size_t index = static_cast<std::size_t>(at - base);
        std::memmove(static_cast<void*>(base + index), base + index + 1, (size_ - index - 1) * sizeof(T));
        --size_;
        return base + index;
    }
    void clear() { size_ = 0; }  // keeps the capacity, as std::vector does

    void reserve(size_type wanted) {
        if (wanted <= capacity()) return;
        assert(wanted < UINT32_MAX);
        T* grown = std::allocator<T>{}.allocate(wanted);
        if (size_ > 0) std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(T));
        freeHeap();
        heap_ = grown;
        capacity_ = static_cast<std::uint32_t>(wanted);
    }

  private:
    T* inlineData() { return std::launder(reinterpret_cast<T*>(storage_)); }
    const T* inlineData() const { return std::launder(reinterpret_cast<const T*>(storage_)); }

    void appendAll(const InlineVector& other) {
        reserve(other.size_);
        if (other.size_ > 0) std::memcpy(static_cast<void*>(data()), other.data(), other.size_ * sizeof(T));
        size_ = other.size_;
    }
    // Leaves `other` empty and inline; this one must hold no heap block.
    void takeFrom(InlineVector& other) noexcept {
        size_ = other.size_;
        if (other.heap_) {
            heap_ = std::exchange(other.heap_, nullptr);
            capacity_ = other.capacity_;
        } else {
            heap_ = nullptr;
            if (size_ > 0)
                std::memcpy(static_cast<void*>(inlineData()), other.inlineData(), size_ * sizeof(T));
        }
        other.size_ = 0;
    }
    void freeHeap() {
        if (heap_) std::allocator<T>{}.deallocate(heap_, capacity_);
        heap_ = nullptr;
    }

    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;  // of the heap block, when there is one
    T* heap_ = nullptr;
    alignas(T) unsigned char storage_[N * sizeof(T)];
};

}  // namespace engine
