/*
 * Checks the game view built on the base GL view, at a device scale of 2. Each touch phase sends
 * its raw event (23 began, 24 ended or cancelled, 25 moved) through the custom wrapper sink,
 * followed by the base view's single-touch and multi-touch events, in pixels. Touches on virtual
 * keys become key presses and releases instead of raw events. Suspend and resume drive
 * gAppSleepInfo, and a rotation is reported from the first direct call. Record and RecordKey
 * collect everything into g_sent and g_keys, which SetUp clears after setting the sinks and the
 * scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/main.h"
#include "host/host_device.h"
#include "shell/CustomWrapper.h"
#include "shell/EAGLView.h"
#include "shell/MyEAGLView.h"
#include "shell/grp_renderers.h"
#include "support/engine_reset.h"

namespace my_eaglview_test {

namespace {

struct Sent {
    uint32_t event;
    int64_t a, b;
    bool operator==(const Sent&) const = default;
};
std::vector<Sent> g_sent;
// Events 23 to 25 carry a point array, read as x and y. Any other event carries the touch id in
// the pointer argument, so that pointer is stored as a 32-bit number and never read.
void Record(uint32_t event, int32_t* point, int32_t value) {
    if (event >= 23 && event <= 25)
        g_sent.push_back({event, point[0], point[1]});
    else
        g_sent.push_back({event, static_cast<int32_t>(reinterpret_cast<intptr_t>(point)), value});
}
std::vector<std::pair<uint32_t, int32_t>> g_keys;
void RecordKey(uint32_t event, int32_t code) { g_keys.emplace_back(event, code); }

class GameView : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::device_profile_reset();
        host::device_profile_mut().scale = 2;
        CustomWrapper_Reset();
        CustomWrapper_SetEventSink(Record);
        EAGLView_SetKeySink(RecordKey);
        g_sent.clear();
        g_keys.clear();
    }
    void TearDown() override {
        CustomWrapper_SetEventSink(nullptr);
        EAGLView_SetKeySink(nullptr);
        host::device_profile_reset();
        testsupport::ResetEngine();
    }
    // -1000 marks a missing previous point, which then equals the location.
    static ViewTouch Touch(const void* id, float x, float y, float px = -1000, float py = -1000) {
        ViewTouch t;
        t.id = id;
        t.location = ViewPoint{x, y};
        t.previous = px == -1000 ? t.location : ViewPoint{px, py};
        return t;
    }
};

// Packs x above the low 16 bits and y into them, as the multi-touch events carry a point:
// Packed(201, 101) = 201 * 65536 + 101.
int64_t Packed(int64_t x, int64_t y) { return (x << 16) | y; }

TEST_F(GameView, EachPhaseSendsItsEventsInOrder) {
    MyEAGLView view(nullptr, 568, 320);
    int finger = 0;
    const int64_t id = reinterpret_cast<intptr_t>(&finger);
    struct {
        const char* phase;
        void (MyEAGLView::*handler)(const std::vector<ViewTouch>&, int32_t);
        float x, y;
        std::vector<Sent> sent;
    } cases[] = {
        {"began", &MyEAGLView::touchesBegan, 100.5f, 50.75f,
         {{23, 201, 101}, {0x80000001u, 201, 101}, {0x80000004u, static_cast<int32_t>(id), Packed(201, 101)}}},
        {"moved", &MyEAGLView::touchesMoved, 101.f, 52.f,
         {{0x80000002u, 1, 3}, {25, 202, 104}, {0x80000005u, static_cast<int32_t>(id), Packed(202, 104)}}},
        {"ended", &MyEAGLView::touchesEnded, 101.f, 52.f,
         {{24, 202, 104}, {0x80000003u, 202, 104}, {0x80000006u, static_cast<int32_t>(id), Packed(202, 104)}}},
        {"cancelled", &MyEAGLView::touchesCancelled, 3.f, 4.f,
         {{24, 6, 8}, {0x80000003u, 6, 8}, {0x80000006u, static_cast<int32_t>(id), Packed(6, 8)}}},
    };
    // The cases run in order on one view. The move's 0x80000002 carries 1 and 3, the difference
    // from the began point 201, 101, not from the touch's own previous point, which equals its
    // location here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        g_sent.clear();
        (view.*c.handler)({Touch(&finger, c.x, c.y)}, 1);
        EXPECT_EQ(g_sent, c.sent);
    }
}

// Each finger's point is doubled, 10 to 20 and 20 to 40, and two fingers send no raw or
// single-touch event.
TEST_F(GameView, TwoFingersMovingSendOnlyTheirPackedMoves) {
    MyEAGLView view(nullptr, 480, 320);
    int a = 0, b = 0;
    view.touchesMoved({Touch(&a, 10, 10), Touch(&b, 20, 20)}, 2);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].event, 0x80000005u);
    EXPECT_EQ(g_sent[0].b, Packed(20, 20));
    EXPECT_EQ(g_sent[1].event, 0x80000005u);
    EXPECT_EQ(g_sent[1].b, Packed(40, 40));
    EXPECT_EQ(view.touchNum(), 2);
}

// -5.5 doubles to -11 and stays so in the raw and single-touch events, but the packed x becomes 0.
TEST_F(GameView, NegativePointsAreClampedOnlyWhenPacked) {
    MyEAGLView view(nullptr, 480, 320);
    int a = 0;
    view.touchesBegan({Touch(&a, -5.5f, 7)}, 1);
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0], (Sent{23, -11, 14}));
    EXPECT_EQ(g_sent[1], (Sent{0x80000001u, -11, 14}));
    EXPECT_EQ(g_sent[2].b, Packed(0, 14));
}

TEST_F(GameView, TouchesOnKeysPressAndReleaseTheKeyInsteadOfTouches) {
    MyEAGLView view(nullptr, 480, 320);
    // Two areas: x 0 to 20 with id 7 and x 21 to 40 with id 8.
    const int32_t ids[2] = {7, 8}, draw[4] = {0, 0, 40, 20}, rects[8] = {0, 0, 20, 20, 21, 0, 19, 20};
    ASSERT_EQ(view.registerVirtualKey(2, ids, draw, rects, "n\0a\0b", 6), 0);
    int a = 0;
    view.touchesBegan({Touch(&a, 5, 5)}, 1);
    view.touchesMoved({Touch(&a, 30, 5, 5, 5)}, 1);   // onto the second area
    view.touchesMoved({Touch(&a, 100, 5, 30, 5)}, 1);  // off the key
    view.touchesEnded({Touch(&a, 100, 5, 30, 5)}, 1);  // ended off it, slid from it: area 0 released
    // Sliding from one area onto the next releases the old id before pressing the new one.
    EXPECT_EQ(g_keys, (std::vector<std::pair<uint32_t, int32_t>>{{2, 7}, {3, 7}, {2, 8}, {3, 8}, {3, 7}}));
    // The moves still reach the engine; no press and no release do.
    for (const Sent& s : g_sent) {
        EXPECT_NE(s.event, 23u);
        EXPECT_NE(s.event, 24u);
    }
}

// With the background flag false, suspend sets gAppSleepInfo to 1 and resume sets it back to 0.
// Once suspending at a double click is off, suspend leaves it at 0. A resume after pauseClet with
// the flag set clears both gAppSleepInfo and the flag.
TEST_F(GameView, SuspendAndResumePauseTheAppletWhateverTheBackground) {
    MyEAGLView view(nullptr, 480, 320);
    view.set_stateBackGound(false);
    view.suspend();
    EXPECT_EQ(gAppSleepInfo, 1);
    view.resume();
    EXPECT_EQ(gAppSleepInfo, 0);
    view.set_enableSuspendResumeAtDoubleClick(false);
    view.suspend();
    EXPECT_EQ(gAppSleepInfo, 0);
    pauseClet();
    view.set_stateBackGound(true);
    view.resume();
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_FALSE(view._stateBackGound());
}

TEST_F(GameView, TheGameViewGetsTheFirstRotationFromItsSecondDelivery) {
    EAGLView::resetRotation();
    RZ_grpResetTable();
    RZ_grpResetDisplay();
    std::vector<uint32_t> events;
    // The sink takes a plain function pointer, so the lambda cannot capture and reaches the vector
    // through this static pointer.
    static std::vector<uint32_t>* seen;
    seen = &events;
    RZ_grpSetEngineEventSink([](uint32_t e, int32_t*, int32_t) { seen->push_back(e); });
    ASSERT_EQ(InitializeRendererFunctions(2), 1);
    __AUTOROTATE = 1;  // the view's requests are automatic ones
    MyEAGLView view(nullptr, 480, 320);
    // Unlike the base view, the first direct call already sends: 3 gives 0x80000007 + 1 and 4
    // gives 0x80000007 + 3.
    view.deviceOrientationChanged(3);
    EXPECT_EQ(events, std::vector<uint32_t>{0x80000007u + 1});
    view.deviceOrientationChanged(4);
    EXPECT_EQ(events, (std::vector<uint32_t>{0x80000007u + 1, 0x80000007u + 3}));
    // The fixture's TearDown does not reset the display, the renderer table or the rotation, so
    // this test undoes them itself.
    RZ_grpResetDisplay();
    RZ_grpResetTable();
    EAGLView::resetRotation();
}

}  // namespace

}  // namespace my_eaglview_test
