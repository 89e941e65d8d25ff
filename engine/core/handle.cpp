/*
 * Keeps one generation number per slot and a stack of freed slots, so a reused slot gets a new
 * generation and handles to its former owner no longer match.
 */
#include "engine/core/handle.h"

#include <vector>

namespace engine {
namespace {

struct Slots {
    std::vector<std::uint32_t> generations{0};  // slot 0 is never handed out
    std::vector<std::uint32_t> freeList;
};

Slots& slots() {
    static Slots s;
    return s;
}

}  // namespace

HandleId HandleTable::allocate() {
    Slots& s = slots();
    if (!s.freeList.empty()) {
        const std::uint32_t index = s.freeList.back();
        s.freeList.pop_back();
        return {index, s.generations[index]};
    }
    s.generations.push_back(1);
    return {static_cast<std::uint32_t>(s.generations.size() - 1), 1};
}

void HandleTable::release(HandleId id) {
    Slots& s = slots();
    // A second release of the same id stops here, which keeps the slot from entering the free list
    // twice.
    if (!alive(id)) return;
    std::uint32_t& generation = s.generations[id.index];
    // Wraps to 1, not 0, because 0 marks an empty handle.
    generation = generation == UINT32_MAX ? 1 : generation + 1;
    s.freeList.push_back(id.index);
}

bool HandleTable::alive(HandleId id) {
    const Slots& s = slots();
    return id.generation != 0 && id.index < s.generations.size() && s.generations[id.index] == id.generation;
}

}  // namespace engine
