// Removed-object marks: one mark per object, removal of marks that are there only, and the limit
// of 64.
#include <gtest/gtest.h>

#include "engine/i_mem.h"
#include "support/engine_reset.h"
#include "world/s_maptrash.h"

namespace {

// Each test starts from a reset engine and memory system, then creates the mark table and stops at
// once if it was not obtained.
class Marks : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        MAPTRASHSYSTEM_Create();
        ASSERT_NE(MAPTRASHSYSTEM_pTrash, nullptr);
    }
    void TearDown() override {
        testsupport::ResetEngine();
        MEM_Reset();
    }
};

// A mark packs the used flag into bit 31, the first argument from bit 21, the second from bit 16
// and the third into the low bits, so (3, 2, 7) gives 0x80620007. Adding it twice leaves a single
// entry, which is why slot 1 is still the first empty one.
TEST_F(Marks, AMarkIsAddedOnceAndRemovedOnlyWhenThere) {
    EXPECT_EQ(MAPTRASHSYSTEM_Add(3, 2, 7), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_Add(3, 2, 7), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_Find(3, 2, 7), 0);
    EXPECT_EQ(MAPTRASHSYSTEM_FindEmptySlot(), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_pTrash[0], (1u << 31) | (3u << 21) | (2u << 16) | 7u);
    EXPECT_EQ(MAPTRASHSYSTEM_Find(3, 1, 7), -1);
    EXPECT_EQ(MAPTRASHSYSTEM_Remove(3, 2, 8), 0);
    EXPECT_EQ(MAPTRASHSYSTEM_Remove(3, 2, 7), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_pTrash[0], 0u);
    EXPECT_EQ(MAPTRASHSYSTEM_Remove(3, 2, 7), 0);
    MAPTRASHSYSTEM_Apply();
    EXPECT_EQ(MAPTRASHSYSTEM_Find(3, 2, 7), -1);
}

// The 64 ids 60000 to 60063 fill slots 0 to 63 in order, so removing 60020 frees slot 20, the slot
// the next new mark takes. Re-adding a mark already there succeeds even when full.
TEST_F(Marks, SixtyFourMarksAtMost) {
    for (int id = 0; id < 64; ++id) ASSERT_EQ(MAPTRASHSYSTEM_Add(1000, 1, 60000 + id), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_FindEmptySlot(), -1);
    EXPECT_EQ(MAPTRASHSYSTEM_Add(5, 2, 1), 0);
    EXPECT_EQ(MAPTRASHSYSTEM_Add(1000, 1, 60010), 1);  // already marked
    EXPECT_EQ(MAPTRASHSYSTEM_SetTrash(64, 5, 2, 1), 0);
    EXPECT_EQ(MAPTRASHSYSTEM_Remove(1000, 1, 60020), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_Add(5, 2, 1), 1);
    EXPECT_EQ(MAPTRASHSYSTEM_Find(5, 2, 1), 20);
    MAPTRASHSYSTEM_Initialize();
    EXPECT_EQ(MAPTRASHSYSTEM_Find(5, 2, 1), -1);
    EXPECT_EQ(MAPTRASHSYSTEM_FindEmptySlot(), 0);
}

}  // namespace
