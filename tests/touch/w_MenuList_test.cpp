// The menu lists over the game pool: long scrolls and node drags spread over frames, the border
// stop, a release's fade and the action after it, the pad slot's bump, and scrolls, drags and
// actions left running when a page switch destroys their list.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_mem.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"

namespace {

std::vector<uint32_t> g_actions;  // the node ids (or 999 for none) the page action saw
void NoteAction(int32_t, MENUNODE* touched) { g_actions.push_back(touched != nullptr ? touched->id : 999); }

class MenuList : public ::testing::Test {
protected:
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        MENULIST_Reset();
        g_uiView = TOUCHUIVIEW{};
        g_actions.clear();
        SetScrollBorder(0);
    }
    void TearDown() override {
        MENULIST_Reset();
        g_uiView = TOUCHUIVIEW{};
        MEM_Reset();
    }
    // A quest-layout list of n nodes with ids 1..n.
    static void Fill(MENULIST* list, int n) {
        for (int i = 1; i <= n; ++i) {
            MENUNODE* node = AllocNode();
            ASSERT_NE(node, nullptr);
            node->id = static_cast<uint32_t>(i);
            AddQuestNode(list, node);
        }
    }
    static int32_t Top(const MENULIST& list) { return list.pHead->rect.y1; }
};

TEST_F(MenuList, TheQuestLayoutStacksNodesAndANullNodeAddsNothing) {
    Fill(&questList, 3);
    AddQuestNode(&questList, nullptr);  // a builder whose pool ran dry
    AddQuestNode(nullptr, AllocNode());
    ASSERT_EQ(GetListCount(&questList), 3);
    const MENUNODE* last = GetLastNode(&questList);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, 3u);
    EXPECT_EQ(last->rect.y1, 60 + 2 * 34);
    EXPECT_EQ(last->rect.y2, 60 + 3 * 34);
    EXPECT_EQ(last->rect.x1, 84);
    EXPECT_EQ(last->rect.x2, 384);
    EXPECT_EQ(GetNode(&questList, 2)->rect.y1, 94);
    EXPECT_EQ(GetNode(&questList, 9), nullptr);
}

TEST_F(MenuList, LongScrollsAreSpreadOverFrames) {
    struct Case {
        int32_t dy;
        std::vector<int32_t> steps;  // this call's step, then one per frame
    } cases[] = {
        {95, {26, 23, 23, 23}},
        {30, {30}},
        {31, {16, 15}},
        {-100, {-25, -25, -25, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        MENULIST_Reset();
        SetScrollBorder(0);
        questList = MENULIST{};
        Fill(&questList, 2);
        int32_t top = Top(questList);
        ScrollList(&questList, 0, c.dy, &border);
        std::vector<int32_t> steps{Top(questList) - top};
        for (int frame = 0; frame < 6; ++frame) {
            top = Top(questList);
            ProcessAnimation(MENU_ANI_SCROLL);
            if (Top(questList) != top) steps.push_back(Top(questList) - top);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(GetNode(&questList, 2)->rect.y1 - Top(questList), 34) << "the nodes move together";
        EXPECT_EQ(aniArray[MENU_ANI_SCROLL][0], static_cast<uint32_t>(MENU_ANI_IDLE));
        DestroyList(&questList);
    }
}

TEST_F(MenuList, AScrollStopsTheFirstNodeAtTheBorder) {
    Fill(&questList, 3);
    SetScrollBorder(1);
    ScrollList(&questList, 0, -100, &border);
    for (int frame = 0; frame < 5; ++frame) ProcessAnimation(MENU_ANI_SCROLL);
    EXPECT_EQ(Top(questList), 0);
    EXPECT_EQ(GetNode(&questList, 3)->rect.y1, 68);
    ScrollList(&questList, -200, 0, &border);
    for (int frame = 0; frame < 8; ++frame) ProcessAnimation(MENU_ANI_SCROLL);
    EXPECT_EQ(questList.pHead->rect.x1, 0);
}

TEST_F(MenuList, ALongNodeDragRepeatsItsStepAndDropsTheRemainder) {
    Fill(&customizeList, 1);
    cursor = customizeList.pHead;
    const int32_t left = cursor->rect.x1;
    ScrollNode(cursor, 95, 0, &border);
    EXPECT_EQ(cursor->rect.x1 - left, 23);
    for (int frame = 0; frame < 5; ++frame) ProcessAnimation(MENU_ANI_NODE);
    EXPECT_EQ(cursor->rect.x1 - left, 92);
    EXPECT_EQ(cursor->rect.x2 - cursor->rect.x1, 300);
    EXPECT_EQ(curCursor, nullptr) << "the drag's end lets go of the node";
}

TEST_F(MenuList, AReleaseFadesOutOverItsLengthThenRunsThePageAction) {
    Fill(&systemList, 2);
    g_uiView.nPage = 6;
    MENULIST_SetPageAction(6, NoteAction);
    cursor = GetNode(&systemList, 2);
    isValidTouchEvent = 0;
    SetAnimationStart(MENU_ANI_TOUCHED, 2);
    SetAnimationFinish(MENU_ANI_TOUCHED);
    // Each frame the page draws its overlay, then steps its slots.
    std::vector<int32_t> seen;
    for (int frame = 0; frame < 4; ++frame) {
        seen.push_back(GetAnimationTransparency(MENU_ANI_TOUCHED));
        EXPECT_TRUE(g_actions.empty()) << "frame " << frame;
        Gamemenu_ProcessSystemAnimation();
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 50, 100, 150}));
    EXPECT_EQ(g_actions, std::vector<uint32_t>{2});
    EXPECT_EQ(isValidTouchEvent, 1);
    EXPECT_EQ(aniArray[MENU_ANI_TOUCHED][0], static_cast<uint32_t>(MENU_ANI_IDLE));
}

TEST_F(MenuList, ThePadSlotBumpRunsItsActionOnTheStepAfterItsRun) {
    Fill(&shortcutList, 1);
    g_uiView.nPage = 12;
    MENULIST_SetPageAction(12, NoteAction);
    cursor = shortcutList.pHead;  // id 1: pad object 3
    gVpControl[3].scale = 100;
    SetAnimationStart(MENU_ANI_PADSLOT, 1);
    ProcessAnimation(MENU_ANI_PADSLOT);
    EXPECT_EQ(gVpControl[3].scale, 99);
    ProcessAnimation(MENU_ANI_PADSLOT);
    EXPECT_EQ(aniArray[MENU_ANI_PADSLOT][0], static_cast<uint32_t>(MENU_ANI_FINISHING));
    EXPECT_EQ(static_cast<int32_t>(aniArray[MENU_ANI_PADSLOT][2]), -1);
    EXPECT_TRUE(g_actions.empty());
    ProcessAnimation(MENU_ANI_PADSLOT);
    EXPECT_EQ(g_actions, std::vector<uint32_t>{1});
    gVpControl[3].scale = 0;
}

// A page switch destroys the lists while a scroll, a node drag and a released button are still
// running; they go on being advanced on the next page. Under the address sanitizer a write into
// a freed node or a read of a null first node would stop the test.
TEST_F(MenuList, SlotsRunningThroughAPageSwitchTouchNothingOfTheOldList) {
    Fill(&questList, 4);
    Fill(&customizeList, 2);
    g_uiView.nPage = 5;
    MENULIST_SetPageAction(5, NoteAction);
    MENULIST_SetPageAction(6, NoteAction);
    ScrollList(&questList, 0, 95, &border);
    cursor = customizeList.pHead;
    ScrollNode(cursor, 95, 0, &border);
    cursor = GetNode(&questList, 3);
    SetAnimationFinish(MENU_ANI_TOUCHED);
    isValidTouchEvent = 0;
    ASSERT_EQ(curList, &questList);
    ASSERT_NE(curCursor, nullptr);

    DestroyList(&questList);
    DestroyList(&customizeList);
    EXPECT_EQ(curList, nullptr);
    EXPECT_EQ(curCursor, nullptr);
    EXPECT_EQ(cursor, nullptr);
    g_uiView.nPage = 6;
    for (int frame = 0; frame < 6; ++frame) {
        ProcessAnimation(MENU_ANI_TOUCHED);
        ProcessAnimation(MENU_ANI_SCROLL);
        ProcessAnimation(MENU_ANI_NODE);
    }
    EXPECT_TRUE(g_actions.empty()) << "no action without a touched node";
    EXPECT_EQ(isValidTouchEvent, 1) << "touches are taken again";
    EXPECT_EQ(aniArray[MENU_ANI_SCROLL][0], static_cast<uint32_t>(MENU_ANI_IDLE));
    EXPECT_EQ(aniArray[MENU_ANI_NODE][0], static_cast<uint32_t>(MENU_ANI_IDLE));
}

TEST_F(MenuList, DestroyingAnEmptyListKeepsTheTouchedNodeOfAnother) {
    Fill(&systemList, 1);
    cursor = systemList.pHead;
    ScrollList(&questList, 0, 95, &border);  // an empty list does not move or start a scroll
    EXPECT_EQ(aniArray[MENU_ANI_SCROLL][0], static_cast<uint32_t>(MENU_ANI_IDLE));
    DestroyList(&questList);
    EXPECT_EQ(cursor, systemList.pHead);
}

}  // namespace
