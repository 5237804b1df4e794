// The tick notifier: growth in steps of 32 with entries kept in place, delays counted in process
// calls, entries added by callbacks during the walk (also while the array grows), the standing
// tick, removal and a pool without room.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/i_mem.h"
#include "support/engine_reset.h"
#include "world/s_simplenotifier.h"

namespace {

// What fired: the first byte of each entry's user data, in firing order, with the process call.
struct Fired {
    int call;
    int data;
    bool operator==(const Fired& o) const { return call == o.call && data == o.data; }
};
std::vector<Fired> g_fired;
int g_call = 0;
// The delay and data of an entry a callback adds (data 0: it adds nothing).
uint32_t g_addDelay = 0;
int g_addData = 0;

void Record(NOTIFIER* entry) { g_fired.push_back({g_call, entry->userData[0]}); }

// Records itself, then adds one more entry (the array may move under it).
void RecordAndAdd(NOTIFIER* entry) {
    Record(entry);
    if (g_addData == 0) return;
    const uint8_t data[8] = {static_cast<uint8_t>(g_addData)};
    g_addData = 0;
    EXPECT_EQ(SIMPLENOTIFIER_Add(g_addDelay, Record, data), 1);
}

class Notifier : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        g_fired.clear();
        g_call = 0;
        g_addData = 0;
        g_addDelay = 0;
    }
    void TearDown() override {
        SIMPLENOTIFIER_Destroy();
        testsupport::ResetEngine();
        MEM_Reset();
    }
    static int32_t Add(uint32_t delay, int data, NOTIFIERFUNC fn = Record) {
        const uint8_t bytes[8] = {static_cast<uint8_t>(data)};
        return SIMPLENOTIFIER_Add(delay, fn, bytes);
    }
    static uint32_t Process() {
        ++g_call;
        return SIMPLENOTIFIER_Process();
    }
};

TEST_F(Notifier, ThirtyThreeEntriesGrowTheArrayTo64KeepingTheFirst32InPlace) {
    EXPECT_EQ(g_nNotifierPoolMaxSize, 0u);
    ASSERT_EQ(Add(10, 1), 1);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 32u);
    for (int i = 2; i <= 32; ++i) ASSERT_EQ(Add(10 + i, i), 1);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 32u);
    const NOTIFIER* before = g_pNotifierPool;
    ASSERT_EQ(Add(50, 33), 1);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 64u);
    EXPECT_EQ(g_nNotifierPoolSize, 33u);
    EXPECT_NE(g_pNotifierPool, before);
    for (int i = 0; i < 33; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_pNotifierPool[i].userData[0], i + 1);
        EXPECT_EQ(g_pNotifierPool[i].nDueTick, i == 0 ? 10 : i == 32 ? 50 : 11 + i);
        EXPECT_EQ(g_pNotifierPool[i].bFree, 0);
    }
    for (int i = 33; i < 64; ++i) {
        EXPECT_EQ(g_pNotifierPool[i].nDueTick, -1);
        EXPECT_EQ(g_pNotifierPool[i].bFree, 1);
    }
    // The old block went back to the engine pool: only the grown array is held.
    EXPECT_EQ(MEM_GetUsedPoolSize(), 64u * sizeof(NOTIFIER));
    SIMPLENOTIFIER_Destroy();
    EXPECT_EQ(MEM_GetUsedPoolSize(), 0u);
    EXPECT_EQ(g_pNotifierPool, nullptr);
    EXPECT_EQ(g_nNotifierPoolMaxSize + g_nNotifierPoolSize + g_nNotifierPoolIndex, 0u);
}

TEST_F(Notifier, ADelayOfDFiresOnTheCallAfterDCalls) {
    ASSERT_EQ(Add(4, 4), 1);
    ASSERT_EQ(Add(1, 1), 1);
    ASSERT_EQ(Add(2, 2), 1);
    ASSERT_EQ(Add(0, 9), 1);
    const uint32_t seen[] = {4, 3, 2, 1, 1};
    for (uint32_t s : seen) EXPECT_EQ(Process(), s);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{1, 9}, {2, 1}, {3, 2}, {5, 4}}));
    EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);
    EXPECT_EQ(g_nNotifierTimeCount, 5u);
}

TEST_F(Notifier, WithNothingScheduledTheTickStandsStill) {
    EXPECT_EQ(Process(), 0u);
    EXPECT_EQ(g_nNotifierTimeCount, 0u);
    ASSERT_EQ(Add(0, 1), 1);
    EXPECT_EQ(Process(), 1u);
    EXPECT_EQ(g_nNotifierTimeCount, 1u);
    EXPECT_EQ(Process(), 0u);
    EXPECT_EQ(Process(), 0u);
    EXPECT_EQ(g_nNotifierTimeCount, 1u);
    // A new entry counts from the standing tick.
    ASSERT_EQ(Add(1, 2), 1);
    EXPECT_EQ(g_pNotifierPool[1].nDueTick, 2);
}

TEST_F(Notifier, AnEntryAddedDuringTheWalkFiresThenOnlyAboveTheOneBeingProcessed) {
    // Above: added at index 1 by the callback at index 0, due now, fired in the same walk.
    g_addData = 7;
    ASSERT_EQ(Add(0, 1, RecordAndAdd), 1);
    EXPECT_EQ(Process(), 2u);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{1, 1}, {1, 7}}));
    EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);

    // Below: the cursor has wrapped to a free index 0, so an entry added by the callback at index
    // 31 lands there; its tick passes in the same walk, so it never fires and keeps its place.
    SIMPLENOTIFIER_Destroy();
    g_fired.clear();
    ASSERT_EQ(Add(100, 0), 1);
    for (int i = 1; i < 31; ++i) ASSERT_EQ(Add(100, i), 1);
    g_addData = 8;
    ASSERT_EQ(Add(0, 31, RecordAndAdd), 1);
    SIMPLENOTIFIER_Remove(&g_pNotifierPool[0]);
    EXPECT_EQ(g_nNotifierPoolIndex, 0u);
    EXPECT_EQ(Process(), 31u);
    EXPECT_EQ(g_fired, (std::vector<Fired>{{g_call, 31}}));
    EXPECT_EQ(g_pNotifierPool[0].userData[0], 8);
    const int32_t due = g_pNotifierPool[0].nDueTick;
    EXPECT_LT(due, static_cast<int32_t>(g_nNotifierTimeCount));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Process(), 31u);
    EXPECT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_pNotifierPool[0].nDueTick, due);
    EXPECT_EQ(g_pNotifierPool[0].bFree, 0);
    EXPECT_EQ(g_nNotifierPoolSize, 31u);
}

TEST_F(Notifier, ACallbackAddingWhileTheArrayIsFullLeavesEveryFiredEntryFree) {
    // 32 entries due on the first call fill the array; the first one's callback adds a 33rd, which
    // moves the array to a new block of 64. The walk goes on in the new block: every entry fires
    // once and is freed there, the added one too (above, delay 0), and nothing stays scheduled.
    g_addData = 99;
    ASSERT_EQ(Add(0, 0, RecordAndAdd), 1);
    for (int i = 1; i < 32; ++i) ASSERT_EQ(Add(0, i), 1);
    ASSERT_EQ(g_nNotifierPoolMaxSize, 32u);
    EXPECT_EQ(Process(), 33u);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 64u);
    std::vector<Fired> expected;
    for (int i = 0; i < 32; ++i) expected.push_back({1, i});
    expected.push_back({1, 99});
    EXPECT_EQ(g_fired, expected);
    EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);
    for (uint32_t i = 0; i < g_nNotifierPoolMaxSize; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_pNotifierPool[i].nDueTick, -1);
        EXPECT_EQ(g_pNotifierPool[i].bFree, 1);
    }
    EXPECT_EQ(Process(), 0u);
    EXPECT_EQ(g_fired.size(), 33u);

    // The same with the added entry due a tick later: it alone stays, and fires on the next call.
    SIMPLENOTIFIER_Destroy();
    g_fired.clear();
    g_addData = 98;
    g_addDelay = 1;
    ASSERT_EQ(Add(0, 0, RecordAndAdd), 1);
    for (int i = 1; i < 32; ++i) ASSERT_EQ(Add(0, i), 1);
    EXPECT_EQ(Process(), 33u);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 64u);
    EXPECT_EQ(g_nNotifierPoolSize, 1u);
    EXPECT_EQ(g_pNotifierPool[0].bFree, 1);
    EXPECT_EQ(Process(), 1u);
    EXPECT_EQ(g_fired.back(), (Fired{g_call, 98}));
    EXPECT_EQ(g_fired.size(), 33u);
    EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);
}

TEST_F(Notifier, ReservedEntriesRemovalAndOutOfRangeDelays) {
    NOTIFIER* entry = SIMPLENOTIFIER_Create(3, Record, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->nDueTick, 3);
    EXPECT_EQ(entry->bFree, 1);
    EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 0);
    EXPECT_EQ(SIMPLENOTIFIER_AddTail(nullptr), 0);
    EXPECT_EQ(SIMPLENOTIFIER_AddTail(entry), 1);
    EXPECT_EQ(entry->bFree, 0);

    // A second removal, or one of an address outside the array, changes nothing.
    NOTIFIER outside{};
    outside.nDueTick = 0;
    SIMPLENOTIFIER_Remove(&outside);
    SIMPLENOTIFIER_Remove(nullptr);
    EXPECT_EQ(g_nNotifierPoolSize, 1u);
    SIMPLENOTIFIER_Remove(entry);
    SIMPLENOTIFIER_Remove(entry);
    EXPECT_EQ(g_nNotifierPoolSize, 0u);
    EXPECT_EQ(entry->nDueTick, -1);
    EXPECT_EQ(entry->bFree, 1);

    // A due tick past the signed range would read as a free entry: it is refused.
    EXPECT_EQ(Add(0x7FFFFFFFu, 1), 1);
    g_nNotifierTimeCount = 1;
    EXPECT_EQ(Add(0x7FFFFFFFu, 2), 0);
    EXPECT_EQ(Add(0xFFFFFFFFu, 3), 0);
    EXPECT_EQ(g_nNotifierPoolSize, 1u);
}

TEST_F(Notifier, WithoutRoomInTheEnginePoolNothingIsScheduled) {
    // The first 32 entries fit; the pool is then filled, so the 33rd cannot grow the array.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(Add(5, i), 1);
    void* filler = MEM_Malloc(MEM_GetFreeMemory());
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(SIMPLENOTIFIER_GetSlot(), nullptr);
    EXPECT_EQ(Add(5, 32), 0);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 32u);
    EXPECT_EQ(g_nNotifierPoolSize, 32u);
    MEM_Free(filler);
    EXPECT_EQ(Add(5, 32), 1);
    EXPECT_EQ(g_nNotifierPoolMaxSize, 64u);
}

}  // namespace
