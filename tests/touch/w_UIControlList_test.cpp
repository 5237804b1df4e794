// Touch control lists over the engine pool: the hit rectangle's edges, the routing walk (every
// control under the point, the last added first; releases and moves of pressed controls), the
// press animation of the front-end buttons played frame by frame, and a screen whose button
// changes to another screen of the same capacity in the middle of the walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"

namespace w_uicontrol_list_test {

namespace {

constexpr int kPress = UICONTROL_PRESS, kRelease = UICONTROL_RELEASE, kMove = UICONTROL_MOVE;

// Events the callbacks saw, as "id:event".
std::vector<std::string> g_seen;
void Note(UICONTROL* c, int32_t event) { g_seen.push_back(std::to_string(c->nExtra) + ":" + std::to_string(event)); }

UICONTROL Control(int32_t id, int32_t cx, int32_t cy, int32_t w, int32_t h,
                  void (*event)(UICONTROL*, int32_t) = Note) {
    UICONTROL c{};
    c.x = c.cx = cx;
    c.y = c.cy = cy;
    c.w = w;
    c.h = h;
    c.nExtra = id;
    c.fpEvent = event;
    return c;
}

class ControlList : public ::testing::Test {
protected:
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        UICONTROLLIST_Init(&UI_listControl);
        g_seen.clear();
        isReleased = 0;
    }
    void TearDown() override {
        UICONTROLLIST_Destroy(&UI_listControl);
        isReleased = 0;
        MEM_Reset();
    }
    static void Route(int32_t event, int32_t x, int32_t y) { UICONTROLLIST_Event(&UI_listControl, event, x, y, 0); }
};

TEST_F(ControlList, TheHitRectangleCountsItsEdges) {
    // A 9 x 6 control round (100, 50): half sizes 4 and 3, an odd width spanning 9 pixels.
    const UICONTROL c = Control(0, 100, 50, 9, 6);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {100, 50, true}, {96, 50, true}, {104, 50, true}, {95, 50, false}, {105, 50, false},
        {100, 47, true}, {100, 53, true}, {100, 46, false}, {100, 54, false}, {96, 47, true},
        {104, 53, true}, {-2147483647, 50, false}, {2147483647, 2147483647, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        EXPECT_EQ(UICONTROL_IsInEventArea(&c, k.x, k.y), k.inside ? 1 : 0);
    }
}

TEST_F(ControlList, RoutingEdgeCases) {
    struct Step {
        int event, x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> seen;
        int state0, state1;  // of the lower (0) and upper (1) control afterwards
        int cursor;  // the control uiControlCursor points at; -1 none
    };
    // Control 0 at (50, 50) 20 x 20; control 1 at (60, 50) 20 x 20 added after it: they overlap
    // on x 50..60.
    const Case cases[] = {
        {"both under the point take the press, the last added first", {{kPress, 55, 50}}, {"1:23", "0:23"}, 1, 1, 0},
        {"a release over a control never pressed calls nothing", {{kRelease, 55, 50}}, {}, 0, 0, -1},
        {"press and release on one control", {{kPress, 45, 50}, {kRelease, 45, 50}}, {"0:23", "0:24"}, 0, 0, 0},
        {"moving off a pressed control clears it and the cursor; lifting there runs nothing",
         {{kPress, 68, 50}, {kMove, 68, 80}, {kRelease, 68, 80}}, {"1:23"}, 0, 0, -1},
        {"a release outside cancels", {{kPress, 68, 50}, {kRelease, 200, 200}}, {"1:23"}, 0, 0, -1},
        {"sliding onto a control presses it", {{kPress, 200, 200}, {kMove, 68, 50}}, {"1:25"}, 0, 1, 1},
        {"the release keeps the cursor for the release animation", {{kPress, 68, 50}, {kRelease, 68, 50}},
         {"1:23", "1:24"}, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, 2), 1);
        const UICONTROL lower = Control(0, 50, 50, 20, 20), upper = Control(1, 60, 50, 20, 20);
        ASSERT_EQ(UICONTROLLIST_Add(&UI_listControl, &lower), 1);
        ASSERT_EQ(UICONTROLLIST_Add(&UI_listControl, &upper), 1);
        EXPECT_EQ(UICONTROLLIST_Add(&UI_listControl, &upper), 0) << "a full list refuses a third control";
        g_seen.clear();
        for (const Step& s : k.steps) Route(s.event, s.x, s.y);
        EXPECT_EQ(g_seen, k.seen);
        EXPECT_EQ(UI_listControl.pControl[0].nState, k.state0);
        EXPECT_EQ(UI_listControl.pControl[1].nState, k.state1);
        const int cursor = uiControlCursor == nullptr ? -1 : static_cast<int>(uiControlCursor - UI_listControl.pControl);
        EXPECT_EQ(cursor, k.cursor);
        UICONTROLLIST_Destroy(&UI_listControl);
        EXPECT_EQ(uiControlCursor, nullptr);
    }
}

TEST_F(ControlList, AFailedCreateLeavesAnEmptyListThatTakesNoTouches) {
    EXPECT_EQ(UICONTROLLIST_Create(&UI_listControl, 0), 0);
    EXPECT_EQ(UICONTROLLIST_Create(&UI_listControl, -3), 0);
    EXPECT_EQ(UICONTROLLIST_Create(nullptr, 4), 0);
    EXPECT_EQ(UICONTROLLIST_Create(&UI_listControl, 0x7FFFFFFF), 0) << "more than the pool holds";
    const UICONTROL c = Control(0, 10, 10, 10, 10);
    EXPECT_EQ(UICONTROLLIST_Add(&UI_listControl, &c), 0);
    Route(kPress, 10, 10);
    UICONTROLLIST_Draw(&UI_listControl, 0);
    EXPECT_TRUE(g_seen.empty());
}

// ---- The front-end press convention, frame by frame ----

int g_actions;
int32_t g_actionId;

void AnimatedButton(UICONTROL* c, int32_t event) {
    if (isReleased) return;
    if (event == kPress) {
        c->nAniCnt = 0;
        uiControlCursor = c;
    } else if (event == kMove) {
        uiControlCursor = c;
        c->nAniCnt = 2;
    } else if (event == kRelease) {
        isReleased = 1;
        c->nAniCnt = 2;
    }
}

// One frame of the screen: the pressed look's transparency as drawn (-1 when not drawn), then
// the step after drawing.
int Frame() {
    UICONTROL* c = uiControlCursor;
    const int look = c != nullptr ? 100 - c->nAniCnt * 50 : -1;
    if (c != nullptr) {
        if (c->nState == 1 && c->nAniCnt < 2) {
            ++c->nAniCnt;
        } else if (c->nState == 0 && c->nAniCnt >= 1) {
            --c->nAniCnt;
        } else if (c->nState == 0) {
            isReleased = 0;
            ++g_actions;
            g_actionId = c->nExtra;
            uiControlCursor = nullptr;
        }
    }
    return look;
}

TEST_F(ControlList, ThePressedLookFadesInAndOutAndTheActionRunsAfterIt) {
    ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, 1), 1);
    const UICONTROL b = Control(7, 100, 100, 40, 20, AnimatedButton);
    ASSERT_EQ(UICONTROLLIST_Add(&UI_listControl, &b), 1);
    g_actions = 0;

    Route(kPress, 100, 100);
    EXPECT_EQ(Frame(), 100);
    EXPECT_EQ(Frame(), 50);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 0) << "held: fully pressed";
    Route(kRelease, 100, 100);
    EXPECT_EQ(isReleased, 1);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 50);
    EXPECT_EQ(g_actions, 0) << "no action before the look has faded out";
    EXPECT_EQ(Frame(), 100);
    EXPECT_EQ(g_actions, 1);
    EXPECT_EQ(g_actionId, 7);
    EXPECT_EQ(isReleased, 0);
    EXPECT_EQ(Frame(), -1);

    // Pressed, then lifted outside: the list drops the cursor and nothing runs.
    UICONTROLLIST_Destroy(&UI_listControl);
    ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, 1), 1);
    ASSERT_EQ(UICONTROLLIST_Add(&UI_listControl, &b), 1);
    Route(kPress, 100, 100);
    EXPECT_EQ(Frame(), 100);
    Route(kRelease, 300, 300);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), -1);
    EXPECT_EQ(g_actions, 1);
    EXPECT_EQ(isReleased, 0);
}

// ---- A button that changes screen during the walk ----

// Two screens of the same capacity: A has four controls stacked on one spot, the top one changing
// to B; B has one control on that spot, changing back to A.
constexpr int kCapacity = 4;
UICONTROL* g_blockA;
UICONTROL* g_blockB;
void BuildB();
void BuildA();
void ToB(UICONTROL* c, int32_t event) {
    Note(c, event);
    if (event == kPress) BuildB();
}
void ToA(UICONTROL* c, int32_t event) {
    Note(c, event);
    if (event == kPress) BuildA();
}
void BuildA() {
    UICONTROLLIST_Destroy(&UI_listControl);
    ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, kCapacity), 1);
    g_blockA = UI_listControl.pControl;
    for (int i = 0; i < kCapacity - 1; ++i) {
        const UICONTROL c = Control(10 + i, 100, 100, 50, 50);
        UICONTROLLIST_Add(&UI_listControl, &c);
    }
    const UICONTROL top = Control(13, 100, 100, 50, 50, ToB);
    UICONTROLLIST_Add(&UI_listControl, &top);
}
void BuildB() {
    UICONTROLLIST_Destroy(&UI_listControl);
    ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, kCapacity), 1);
    g_blockB = UI_listControl.pControl;
    const UICONTROL c = Control(20, 100, 100, 50, 50, ToA);
    UICONTROLLIST_Add(&UI_listControl, &c);
}

TEST_F(ControlList, AButtonThatChangesScreenEndsTheWalkEvenWhenTheNewListHasTheSameBlock) {
    BuildA();
    Route(kPress, 100, 100);
    ASSERT_EQ(g_blockA, g_blockB) << "the pool handed the new screen the old block: the case to show";
    EXPECT_EQ(g_seen, std::vector<std::string>{"13:23"}) << "the old touch reaches none of B's controls";
    EXPECT_EQ(UI_listControl.nCount, 1);
    EXPECT_EQ(UI_listControl.pControl[0].nState, 0) << "B's control was not pressed by A's touch";
    EXPECT_EQ(uiControlCursor, nullptr);

    g_seen.clear();
    Route(kRelease, 100, 100);
    EXPECT_TRUE(g_seen.empty()) << "B's control was never pressed";
    Route(kPress, 100, 100);
    EXPECT_EQ(g_seen, std::vector<std::string>{"20:23"}) << "B's button goes back to A, and the walk ends there";
    EXPECT_EQ(UI_listControl.nCount, kCapacity);
    for (int i = 0; i < kCapacity; ++i) EXPECT_EQ(UI_listControl.pControl[i].nState, 0);
}

}  // namespace

}  // namespace w_uicontrol_list_test
