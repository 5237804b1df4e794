#include "engine/i_inputqueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/i_mem.h"
#include "engine/i_touch.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"
#include "support/list_builder.h"

namespace {

class InputQueue : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        TOUCH_Create();
        start = RZ_knlCurrentTime();
    }
    void TearDown() override {
        INPUTQUEUE_Destroy();
        testsupport::ResetEngine();
        MEM_Reset();
    }
    // A producer of the kind the game has none of: appends an event from the pool at the time
    // now + atMs.
    void Add(int32_t kind, int64_t atMs, int32_t x, int32_t y) {
        auto* e = static_cast<INPUTEVENT*>(MEM_Malloc(sizeof(INPUTEVENT)));
        auto* item = static_cast<LINKEDLISTITEM*>(MEM_Malloc(sizeof(LINKEDLISTITEM)));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(item, nullptr);
        *e = INPUTEVENT{};
        e->nEvent = kind;
        e->nTime = static_cast<uint64_t>(start + atMs);
        e->nX = x;
        e->nY = y;
        testsupport::AppendItem(&g_lnkInputQueue, item, e);
    }
    std::vector<int32_t> Drain() {
        std::vector<int32_t> kinds;
        INPUTEVENT e{};
        while (INPUTQUEUE_Get(&e)) kinds.push_back(e.nEvent);
        return kinds;
    }
    int64_t start = 0;
};

TEST_F(InputQueue, APressIsHeldForItsTimeWindow) {
    EXPECT_EQ(INPUTQUEUE_Get(nullptr), 0);  // empty
    Add(23, 0, 10, 10);
    Add(24, 80, 10, 10);
    testsupport::RunFor(200);
    EXPECT_TRUE(Drain().empty());  // 200 ms after the press is still inside the window
    testsupport::RunFor(1);
    INPUTEVENT e{};
    ASSERT_EQ(INPUTQUEUE_Get(&e), 1);
    EXPECT_EQ(e.nEvent, 23);
    EXPECT_EQ(e.nParam2, 0);
    EXPECT_EQ(e.nX, 10);
    EXPECT_EQ(Drain(), (std::vector<int32_t>{24}));
    EXPECT_EQ(INPUTQUEUE_GetSize(), 0u);
}

TEST_F(InputQueue, ASecondClickCloseByMergesIntoADoubleClick) {
    struct Case {
        int dx;
        int64_t secondMs;
        std::vector<int32_t> delivered;
    } cases[] = {
        {3, 150, {26, 24}},        // 3 px away, 150 ms later: one double click, then the last release
        {4, 200, {26, 24}},        // at the edge of both limits: 16 <= 25 and 200 <= 200
        {6, 150, {23, 24, 23, 24}},  // 6 px: four events
        {3, 201, {23, 24, 23, 24}},  // too late
    };
    for (const Case& c : cases) {
        Add(23, 0, 100, 100);
        Add(24, 60, 100, 100);
        Add(23, c.secondMs, 100 + c.dx, 100);
        Add(24, c.secondMs + 50, 100 + c.dx, 100);
        testsupport::RunFor(1000);
        INPUTEVENT e{};
        std::vector<int32_t> kinds;
        while (INPUTQUEUE_Get(&e)) {
            kinds.push_back(e.nEvent);
            if (e.nEvent == 26) { EXPECT_EQ(e.nParam2, 1); }
        }
        EXPECT_EQ(kinds, c.delivered) << c.dx << " px, " << c.secondMs << " ms";
        start = RZ_knlCurrentTime();
    }
}

TEST_F(InputQueue, DistanceZeroMergesAnySecondPressInTime) {
    INPUTQUEUE_Create(200, 0);
    Add(23, 0, 0, 0);
    Add(24, 10, 0, 0);
    Add(23, 20, 470, 310);
    EXPECT_EQ(Drain(), (std::vector<int32_t>{26}));
    EXPECT_EQ(INPUTQUEUE_CheckDoubleClickDistance(0, 0, 1000, 1000), 1);
    // The time test is on 32 bits, across a wrap of the clock's low bits.
    EXPECT_EQ(INPUTQUEUE_CheckDoubleClickTerm(0xFFFFFFF0u, 0x100000010u), 1);
    EXPECT_EQ(INPUTQUEUE_CheckDoubleClickTerm(100, 301), 0);
}

TEST_F(InputQueue, DestroyFreesWhatIsQueued) {
    uint32_t before = MEM_GetUsedPoolSize();
    Add(25, 0, 1, 1);
    Add(25, 1, 2, 2);
    EXPECT_EQ(INPUTQUEUE_GetSize(), 2u);
    INPUTQUEUE_Destroy();
    EXPECT_EQ(INPUTQUEUE_GetSize(), 0u);
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
    Add(25, 0, 1, 1);  // moves are delivered at once
    EXPECT_EQ(Drain(), (std::vector<int32_t>{25}));
}

}  // namespace
