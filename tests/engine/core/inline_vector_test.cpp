/*
 * Exercises InlineVector with room for two elements in place, so that small counts cross from
 * inline storage to the heap. The helpers build lists with ids counting from 0 and read the ids
 * back, which makes a lost, repeated or misplaced element show. The counts 0, 2 and 5 recur
 * because they stand for empty, full inline and on the heap.
 */
#include "engine/core/inline_vector.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Has no default constructor, so the vector can only build elements in place and cannot fill spare
// capacity with blank ones.
struct Item {
    Item(int InId, float InValue) : id(InId), value(InValue) {}
    int id;
    float value;
};

using Items = InlineVector<Item, 2>;

std::vector<int> ids(const Items& items) {
    std::vector<int> out;
    for (const Item& item : items) out.push_back(item.id);
    return out;
}

Items itemsUpTo(int count) {
    Items items;
    for (int i = 0; i < count; ++i) items.emplace_back(i, static_cast<float>(i) / 2);
    return items;
}

TEST(InlineVector, KeepsOrderAndValuesAcrossTheMoveToTheHeap) {
    Items items;
    for (int i = 0; i < 9; ++i) {
        items.emplace_back(i, static_cast<float>(i) / 2);
        // The third append, i = 2, is the first that does not fit and must report heap storage.
        EXPECT_EQ(items.isInline(), i < 2) << "after " << i + 1;
    }
    ASSERT_EQ(items.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)].id, i);
        EXPECT_FLOAT_EQ(items[static_cast<std::size_t>(i)].value, static_cast<float>(i) / 2);
    }
    EXPECT_EQ(items.back().id, 8);
}

TEST(InlineVector, AppendingOneOfItsOwnElementsWhileGrowing) {
    Items items = itemsUpTo(2);  // full inline: the append moves everything to the heap
    // The argument refers into the storage being left, so its value has to be taken before the old
    // elements are gone.
    items.push_back(items[0]);
    EXPECT_EQ(ids(items), (std::vector<int>{0, 1, 0}));
    items.push_back(items[2]);
    items.push_back(items[1]);  // full heap block of 4: grows again
    EXPECT_EQ(ids(items), (std::vector<int>{0, 1, 0, 0, 1}));
}

TEST(InlineVector, EraseKeepsTheOrderOfTheRest) {
    const struct {
        int count;
        int erased;
        std::vector<int> left;
    } cases[] = {
        {1, 0, {}},           {2, 0, {1}},          {2, 1, {0}},
        {5, 0, {1, 2, 3, 4}}, {5, 2, {0, 1, 3, 4}}, {5, 4, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, erase " << c.erased);
        Items items = itemsUpTo(c.count);
        const auto next = items.erase(items.begin() + c.erased);
        EXPECT_EQ(ids(items), c.left);
        // The returned iterator has the index of the erased element, now held by its successor.
        // Erasing the last one, as in 5 items erase 4, gives end().
        EXPECT_EQ(next, items.begin() + c.erased);
    }
}

TEST(InlineVector, CopiesAndMovesAreIndependent) {
    for (int count : {0, 2, 5}) {
        SCOPED_TRACE(testing::Message() << count << " items");
        Items original = itemsUpTo(count);
        Items copy = original;
        // With 2 items this append pushes the copy to the heap while the original stays as it was.
        copy.emplace_back(99, 0.0f);
        EXPECT_EQ(original.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(copy.size(), static_cast<std::size_t>(count + 1));

        Items moved = std::move(copy);
        EXPECT_EQ(moved.size(), static_cast<std::size_t>(count + 1));
        EXPECT_EQ(moved.back().id, 99);
        EXPECT_TRUE(copy.empty()) << "a moved-from list is left empty";  // NOLINT(bugprone-use-after-move)
        copy.emplace_back(7, 0.0f);                                      // and still usable
        EXPECT_EQ(ids(copy), std::vector<int>{7});

        // Starts with 4 elements on the heap, so assigning 0, 2 or 5 covers both shrinking and
        // growing.
        Items assigned = itemsUpTo(4);
        assigned = original;
        EXPECT_EQ(ids(assigned), ids(original));
        assigned = itemsUpTo(3);
        EXPECT_EQ(ids(assigned), (std::vector<int>{0, 1, 2}));
        Items& same = assigned;  // through a reference, so the compiler lets the self-assignment be
        assigned = same;         // self-assignment keeps the elements
        EXPECT_EQ(ids(assigned), (std::vector<int>{0, 1, 2}));
    }
}

TEST(InlineVector, ClearKeepsTheHeapBlockForReuse) {
    Items items = itemsUpTo(5);
    const std::size_t capacity = items.capacity();
    items.clear();
    EXPECT_TRUE(items.empty());
    // Capacity is unchanged after clear, so refilling up to that size needs no new block.
    EXPECT_EQ(items.capacity(), capacity);
    items.emplace_back(3, 1.0f);
    EXPECT_EQ(ids(items), std::vector<int>{3});
}

}  // namespace
}  // namespace engine
