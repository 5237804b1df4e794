// The growable pointer vector.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/i_fvector.h"

namespace {

// Elements are read as int32_t, so only vectors created with element size 4 may be passed.
int32_t ValueAt(const fvector& v, uint32_t i) { return *static_cast<const int32_t*>(fvector_getelement(&v, i)); }

std::vector<int32_t> Values(const fvector& v) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < v.nCount; ++i) out.push_back(ValueAt(v, i));
    return out;
}

TEST(Fvector, CreateSetsTheRecord) {
    fvector v{};
    // The arguments are element size, starting capacity and grow step; every slot starts null.
    ASSERT_EQ(fvector_createex(&v, 16, 16, 4), 1);
    EXPECT_EQ(v.nElementSize, 16u);
    EXPECT_EQ(v.nCapacity, 16u);
    EXPECT_EQ(v.nCount, 0u);
    EXPECT_EQ(v.nGrowStep, 4u);
    ASSERT_NE(v.pElements, nullptr);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(v.pElements[i], nullptr);
    fvector_clear(&v);
}

TEST(Fvector, InsertShiftsAndCopiesElements) {
    fvector v{};
    ASSERT_EQ(fvector_createex(&v, sizeof(int32_t), 4, 2), 1);
    for (int32_t x : {10, 20, 30}) {
        int32_t copy = x;
        ASSERT_EQ(fvector_push_back(&v, &copy), 1);
        // Clobbering the local after the push shows the vector keeps its own copy of the element
        // bytes.
        copy = -1;  // the vector holds its own copy
    }
    int32_t zero = 5;
    ASSERT_EQ(fvector_insert(&v, 0, &zero), 1);
    EXPECT_EQ(Values(v), (std::vector<int32_t>{5, 10, 20, 30}));
    int32_t mid = 15;
    ASSERT_EQ(fvector_insert(&v, 2, &mid), 1);
    EXPECT_EQ(Values(v), (std::vector<int32_t>{5, 10, 15, 20, 30}));
    // Capacity 4 fills with four elements, and the fifth grows it once by the step of 2 to 6.
    EXPECT_EQ(v.nCapacity, 6u);  // grew by its step once

    int32_t bad = 99;
    // Index nCount would append, while nCount + 1 is refused and the count stays the same.
    EXPECT_EQ(fvector_insert(&v, v.nCount + 1, &bad), 0);
    EXPECT_EQ(v.nCount, 5u);
    // Getting an element at or past nCount returns null.
    EXPECT_EQ(fvector_getelement(&v, 5), nullptr);
    fvector_clear(&v);
    EXPECT_EQ(v.pElements, nullptr);
    EXPECT_EQ(v.nCapacity, 0u);
    EXPECT_EQ(v.nCount, 0u);
    EXPECT_EQ(v.nElementSize, 0u);
    EXPECT_EQ(v.nGrowStep, 0u);
    fvector_clear(&v);  // a vector without slots is left alone
}

TEST(Fvector, GrowthFromCapacityZeroAndStepZero) {
    const struct {
        uint32_t capacity, step, inserts, finalCapacity;
    } cases[] = {
        {0, 3, 1, 3},  // the first insert grows by the step
        {0, 3, 7, 9},
        {2, 0, 5, 5},  // a step of 0 still makes room, one slot at a time
        {0, 0, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.step);
        fvector v{};
        ASSERT_EQ(fvector_createex(&v, sizeof(int32_t), c.capacity, c.step), 1);
        for (uint32_t i = 0; i < c.inserts; ++i) {
            int32_t x = static_cast<int32_t>(i);
            ASSERT_EQ(fvector_push_back(&v, &x), 1);
        }
        EXPECT_EQ(v.nCount, c.inserts);
        EXPECT_EQ(v.nCapacity, c.finalCapacity);
        for (uint32_t i = 0; i < c.inserts; ++i) EXPECT_EQ(ValueAt(v, i), static_cast<int32_t>(i));
        fvector_clear(&v);
    }
}

TEST(Fvector, SlotHelpers) {
    void* a[4] = {&a, &a, &a, &a};
    // Only the first n slots are nulled, and a[3] keeps its pointer.
    fvector_init_elementaddr(a, 3);
    EXPECT_EQ(a[0], nullptr);
    EXPECT_EQ(a[2], nullptr);
    EXPECT_EQ(a[3], &a);
    int x, y;
    void* src[2] = {&x, &y};
    fvecotr_copy_elementaddr(a, src, 2);
    EXPECT_EQ(a[0], &x);
    EXPECT_EQ(a[1], &y);
    // The destination overlaps the source one slot higher, yet the result matches a copy made from
    // untouched source values.
    fvecotr_copy_elementaddr(a + 1, a, 2);  // overlapping
    EXPECT_EQ(a[1], &x);
    EXPECT_EQ(a[2], &y);
}
}  // namespace
