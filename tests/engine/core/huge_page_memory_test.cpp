#include "engine/core/huge_page_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct alignas(64) Record {
    std::uint32_t owner = 0;
    std::uint32_t index = 0;
    char rest[56] = {};
};

// Vectors of many sizes, grown element by element (so blocks are freed and reused on the way), each
// element stamped with its owner: a block handed out twice, or misaligned, shows as a wrong stamp.
std::vector<HugePageVector<Record>> stampedVectors(std::uint32_t owner, int count) {
    std::vector<HugePageVector<Record>> vectors(static_cast<std::size_t>(count));
    for (int v = 0; v < count; ++v) {
        for (int i = 0; i < 1 + (v * 37) % 300; ++i)
            vectors[static_cast<std::size_t>(v)].push_back(
                {owner + static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(i)});
    }
    return vectors;
}

void expectStamps(const std::vector<HugePageVector<Record>>& vectors, std::uint32_t owner) {
    for (std::size_t v = 0; v < vectors.size(); ++v) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(vectors[v].data()) % alignof(Record), 0u)
            << "vector " << v;
        for (std::size_t i = 0; i < vectors[v].size(); ++i) {
            ASSERT_EQ(vectors[v][i].owner, owner + v) << "vector " << v << " element " << i;
            ASSERT_EQ(vectors[v][i].index, i) << "vector " << v << " element " << i;
        }
    }
}

TEST(HugePageMemory, LiveBlocksAreAlignedAndApartAcrossThreads) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build is single-threaded";
#endif
    std::vector<HugePageVector<Record>> a, b;
    std::thread other([&] { b = stampedVectors(1'000'000, 400); });
    a = stampedVectors(0, 400);
    other.join();
    expectStamps(a, 0);
    expectStamps(b, 1'000'000);
}

TEST(HugePageMemory, BlocksBiggerThanASpanComeAndGo) {
    // Bigger than the pool's blocks and than the spans it carves from: a mapping of its own each time.
    constexpr std::size_t kBytes = std::size_t{40} << 20;
    for (int round = 0; round < 3; ++round) {
        HugePageVector<char> big(kBytes, static_cast<char>('a' + round));
        EXPECT_EQ(big.front(), 'a' + round);
        EXPECT_EQ(big.back(), 'a' + round);
    }
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's heap holds freed blocks back on purpose
    // Freed memory is used again: a size class freed and asked for once more gets the same block back.
    auto& memory = hugePageMemory();
    void* first = memory.allocate(4096, 64);
    memory.deallocate(first, 4096, 64);
    void* again = memory.allocate(4096, 64);
    EXPECT_EQ(again, first);
    memory.deallocate(again, 4096, 64);
#endif
}

}  // namespace
}  // namespace engine
