// The touch adapter between the GL view and the engine's touch entry.
#include <gtest/gtest.h>

#include <vector>

#include "engine/main.h"
#include "shell/CustomWrapper.h"
#include "support/engine_reset.h"

namespace {

// One event as the sink received it. For touch events 23 to 25 the pointer is swapped for the
// coordinates it points to, with point set to 0, so records compare by value rather than by a
// stack address.
struct Sent {
    uint32_t event;
    intptr_t point;   // the point argument as a value
    int32_t x, y;     // what it points to, for touch events
    int32_t value;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> g_sent;

void Record(uint32_t event, int32_t* point, int32_t value) {
    Sent s{event, reinterpret_cast<intptr_t>(point), 0, 0, value};
    if (event >= 23 && event <= 25 && point) {
        s.x = point[0];
        s.y = point[1];
        s.point = 0;
    }
    g_sent.push_back(s);
}

class TouchAdapter : public ::testing::Test {
protected:
    // The sink is installed after the reset and removed before it in teardown, so no later test
    // records into g_sent.
    void SetUp() override {
        g_sent.clear();
        CustomWrapper_Reset();
        CustomWrapper_SetEventSink(Record);
    }
    void TearDown() override {
        CustomWrapper_SetEventSink(nullptr);
        CustomWrapper_Reset();
    }
    // x is shifted up 16 bits and ORed with the low 16 bits of y: (100, 50) gives 100*65536 + 50 =
    // 6553650.
    static int64_t Packed(int32_t x, int32_t y) { return (static_cast<int64_t>(x) << 16) | (y & 0xFFFF); }
    // What the GL view sends for a touch beginning, a move and an ending.
    static void Begin(int32_t x, int32_t y) {
        int32_t p[2] = {x, y};
        handleCletEventOriginal2Device1(23, reinterpret_cast<intptr_t>(p), 0);
        handleCletEventOriginal2Device1(0x80000001u, x, y);
        handleCletEventOriginal2Device1(0x80000004u, 0x1234, Packed(x, y));
    }
    static void Move(int32_t x, int32_t y) {
        int32_t p[2] = {x, y};
        handleCletEventOriginal2Device1(0x80000002u, x, y);
        handleCletEventOriginal2Device1(25, reinterpret_cast<intptr_t>(p), 0);
        handleCletEventOriginal2Device1(0x80000005u, 0x1234, Packed(x, y));
    }
    static void End(int32_t x, int32_t y) {
        int32_t p[2] = {x, y};
        handleCletEventOriginal2Device1(24, reinterpret_cast<intptr_t>(p), 0);
        handleCletEventOriginal2Device1(0x80000003u, x, y);
        handleCletEventOriginal2Device1(0x80000006u, 0x1234, Packed(x, y));
    }
};

// Only the 0x80000002 move is rewritten, as the step from the last point. (104, 47) after (100,
// 50) gives 4 and -3, then (110, 47) gives 6 and 0. After the end the last point is (0, 0) again,
// so Move(3, 4) gives 3 and 4. Every other form passes through unchanged.
TEST_F(TouchAdapter, MovesAreStepsFromTheLastPoint) {
    Begin(100, 50);
    Move(104, 47);
    Move(110, 47);
    End(110, 47);
    Move(3, 4);  // after a release, relative to (0, 0)
    const std::vector<Sent> want = {
        {23, 0, 100, 50, 0},
        {0x80000001u, 100, 0, 0, 50},
        {0x80000004u, 0x1234, 0, 0, static_cast<int32_t>(Packed(100, 50))},
        {0x80000002u, 4, 0, 0, -3},
        {25, 0, 104, 47, 0},
        {0x80000005u, 0x1234, 0, 0, static_cast<int32_t>(Packed(104, 47))},
        {0x80000002u, 6, 0, 0, 0},
        {25, 0, 110, 47, 0},
        {0x80000005u, 0x1234, 0, 0, static_cast<int32_t>(Packed(110, 47))},
        {24, 0, 110, 47, 0},
        {0x80000003u, 110, 0, 0, 47},
        {0x80000006u, 0x1234, 0, 0, static_cast<int32_t>(Packed(110, 47))},
        {0x80000002u, 3, 0, 0, 4},
        {25, 0, 3, 4, 0},
        {0x80000005u, 0x1234, 0, 0, static_cast<int32_t>(Packed(3, 4))},
    };
    EXPECT_EQ(g_sent, want);
}

// Events 2, 26 and 0x80000007 are not forwarded, and neither is a 23 whose pointer is null.
TEST_F(TouchAdapter, OtherEventsAndMissingPointsAreDropped) {
    handleCletEventOriginal2Device1(2, 5, 0);
    handleCletEventOriginal2Device1(26, 0, 0);
    handleCletEventOriginal2Device1(0x80000007u, 1, 2);
    handleCletEventOriginal2Device1(23, 0, 0);  // no point record
    EXPECT_TRUE(g_sent.empty());
    // Only the low 32 bits of the coordinates count.
    handleCletEventOriginal2Device1(0x80000001u, (int64_t{7} << 32) | 9, (int64_t{1} << 40) | 0xFFFFFFFF);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].point, 9);
    EXPECT_EQ(g_sent[0].value, -1);
}

// No sink is set here, so the adapter hands events to the engine's own entry. The move (104, 47)
// and the packed event with tag 0x1234 carry plain numbers, and the idle clock must still reach
// 6000.
TEST(TouchAdapterEngine, ValuesReachTheEngineWithoutBeingReadAsPoints) {
    testsupport::ResetEngine();
    CustomWrapper_Reset();
    CHECKTIME_nCurrentTime = 5000;
    CHECKTIME_nLastInputTime = 0;
    // The engine's entry only refreshes its idle clock for these events.
    handleCletEventOriginal2Device1(0x80000001u, 100, 50);
    EXPECT_EQ(CHECKTIME_nLastInputTime, 5000u);
    CHECKTIME_nCurrentTime = 6000;
    handleCletEventOriginal2Device1(0x80000002u, 104, 47);
    handleCletEventOriginal2Device1(0x80000005u, 0x1234, (100 << 16) | 50);
    EXPECT_EQ(CHECKTIME_nLastInputTime, 6000u);
    CustomWrapper_Reset();
    testsupport::ResetEngine();
}

}  // namespace
