#pragma once
// Generational handles: every scene object and component owns a slot in one process-wide table; a
// destroy bumps the slot's generation, so every handle to it reads as empty afterwards. Main thread only.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live slot: a default HandleId is empty
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

class HandleTable {
  public:
    static HandleId allocate();
    static void release(HandleId id);  // the slot's handles read as empty from now on
    static bool alive(HandleId id);
};

// A non-owning reference to a scene object, a component or a transform. Reads as empty once its target
// is destroyed; test it before use ("if it exists"), as the game code does.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), id_(target ? target->handleId() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::convertible_to<U*, T*> && !std::same_as<U, T>) Ref(const Ref<U>& other)
        : target_(other.get()), id_(other.get() ? other.id() : HandleId{}) {}

    T* get() const { return HandleTable::alive(id_) ? target_ : nullptr; }
    T* operator->() const {
        T* target = get();
        assert(target && "dereferenced an empty Ref: test it before use");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    HandleId id() const { return id_; }

    // Same target (or both empty once destroyed is not implied: identity is the slot and generation).
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

    // Checked downcast: empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void reset() { *this = Ref(); }

  private:
    T* target_ = nullptr;
    HandleId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::HandleId> {
    // Both halves in 64 bits: shifting a 32-bit size_t by 32 (wasm32, 32-bit phones) is undefined.
    // Where size_t has 64 bits this is the whole key; narrower, a multiplicative mix keeps both halves.
    std::size_t operator()(const engine::HandleId& id) const noexcept {
        const std::uint64_t key = (std::uint64_t{id.generation} << 32) | id.index;
        if constexpr (sizeof(std::size_t) >= sizeof(std::uint64_t)) {
            return static_cast<std::size_t>(key);
        } else {
            return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 32);
        }
    }
};
