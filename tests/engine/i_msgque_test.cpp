#include <gtest/gtest.h>

#include "engine/i_msgque.h"

namespace {

TEST(MessageQueue, RingOfTen) {
    MSGQ_Initialize();
    EXPECT_EQ(MSGQ_nBeginIndex, -1);
    EXPECT_EQ(MSGQ_nIndex, -1);
    MSGQ_NODE node{};
    EXPECT_EQ(MSGQ_Pop(&node), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MSGQ_Insert(i, 100 + i), 1) << i;
    EXPECT_EQ(MSGQ_Insert(10, 110), 0);
    ASSERT_EQ(MSGQ_Pop(&node), 1);
    EXPECT_EQ(node.nType, 0);
    EXPECT_EQ(node.nValue, 100);
    EXPECT_EQ(MSGQ_Insert(10, 0x1FFFF), 1);  // the freed slot; values are kept as 16 bits
    EXPECT_EQ(MSGQ_Insert(11, 0), 0);
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(MSGQ_Pop(&node), 1);
        EXPECT_EQ(node.nType, i);
        EXPECT_EQ(node.nValue, i == 10 ? 0xFFFF : 100 + i);
    }
    EXPECT_EQ(MSGQ_Pop(&node), 0);
    EXPECT_EQ(MSGQ_nBeginIndex, -1);
    EXPECT_EQ(MSGQ_nIndex, -1);
    // Emptied in the middle of the ring, it starts again at slot 0.
    EXPECT_EQ(MSGQ_Insert(5, 5), 1);
    EXPECT_EQ(MSGQ_nBeginIndex, 0);
    EXPECT_EQ(MSGQ_nIndex, 0);
    MSGQ_Initialize();
}

}  // namespace
