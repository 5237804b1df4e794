// The pad customisation page: the sliders' ends and middle, the knobs placed for a picked object,
// the default layout marking the layout changed, saving that keeps the page, closing with No that
// restores the saved layout, and a saved layout read back as a new start reads it.
#include <gtest/gtest.h>

#include "touch/gl/touch_fixture.h"

#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "gamestate/state_game.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_SystemPages.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"

namespace {

constexpr int kTrackLeft = 60 + 87;  // the panel's starting left plus the track's offset

// The customise page, 9, is opened by way of pages 0 and 8, with settings at their defaults and
// the pad laid out from them.
class PadCustomize : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        ResetGameMenu();
        PadCustomize_Reset();
        InitEnvInfo();
        VP_ObjectInit();
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        TouchUIView_SetState(0);
        TouchUIView_SetState(8);
        TouchUIView_SetState(9);
        ASSERT_EQ(TouchUIView_getState(), 9);
    }
    void TearDown() override {
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        g_uiView = TOUCHUIVIEW{};
        PadCustomize_Reset();
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        TouchGl::TearDown();
    }
    static void Touch(int32_t event, int32_t x, int32_t y) { TouchUIView_TouchEvent_Process(x, y, event); }
    static void Tap(int32_t x, int32_t y) {
        Touch(TOUCHUI_PRESS, x, y);
        Touch(TOUCHUI_RELEASE, x, y);
    }
    // Each call runs one frame of the customisation animation; a panel button's action needs 5.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) SystemMenu_ProcessCustomizeAnimation();
    }
    static MENUNODE* Node(uint32_t id) { return GetNode(&customizeList, id); }
    // Picks a pad object as the player does: a press on it (and a release).
    static void Pick(int id) {
        // A tap on the centre of the object's hit rectangle; the assert checks the page took it as
        // picked.
        const VPOBJECT& o = gVpControl[id];
        Tap(o.hitX + o.hitW / 2, o.hitY + o.hitH / 2);
        ASSERT_EQ(gVpState.nTouched, id);
    }
    // Drags a picked object by (dx, dy).
    static void Drag(int id, int dx, int dy) {
        const VPOBJECT& o = gVpControl[id];
        const int x = o.hitX + o.hitW / 2, y = o.hitY + o.hitH / 2;
        Touch(TOUCHUI_PRESS, x, y);
        Touch(TOUCHUI_MOVE, x + dx, y + dy);
        Touch(TOUCHUI_RELEASE, x + dx, y + dy);
    }
    // Places knob id p pixels into the track, 26 wide, without a touch; SetObjectProperty then
    // reads the knob's place.
    static void PlaceKnob(uint32_t id, int p) {
        MENUNODE* k = Node(id);
        k->rect.x1 = kTrackLeft + p;
        k->rect.x2 = k->rect.x1 + 26;
    }
    // Taps a panel button (1 default, 2 save, 3 close) and lets its action run.
    static void Button(int id) {
        const MENUNODE* b = Node(static_cast<uint32_t>(id));
        Tap(b->rect.x1 + 10, b->rect.y1 + 10);
        Frames(5);
    }
    // The callback and its parameter are read before POPUPMSG_Free and POPUPMSG_Reset, and the
    // callback runs only after the box is gone.
    static void Answer(bool yes) {
        ASSERT_TRUE(POPUPMSG_bOn & 1);
        const POPUPMSG_Callback cb = yes ? POPUPMSG_fpOK : POPUPMSG_fpCancel;
        const uint64_t param = POPUPMSG_nParam;
        POPUPMSG_Free();
        POPUPMSG_Reset();
        if (cb != nullptr) cb(param);
    }
    // The settings data holds 2 bytes before 8 bytes for each object from id 1; x is the first
    // int16, y the next (see the y check in ClosingWithYesSavesAndReturns).
    static int16_t SavedX(int id) { return MEM_ReadInt16(envInfoData + 2 + 8 * (id - 1)); }
};

TEST_F(PadCustomize, ThePageStartsInCustomiseModeWithNothingPicked) {
    EXPECT_EQ(gVpState.bCustomize, 1u);
    EXPECT_EQ(gVpState.nTouched, 0);
    EXPECT_EQ(isChanged, 0);
    // Six nodes in the panel list, node 0 the panel and 4 and 5 the knobs.
    EXPECT_EQ(GetListCount(&customizeList), 6);
    EXPECT_TRUE(IsDrawMenu()) << "no menu bar on this page";
    TouchUIView_SetState(8);
    EXPECT_EQ(gVpState.bCustomize, 0u) << "leaving the page ends the mode";
}

// Knob 4 sets alpha and knob 5 scale over the 126-pixel track: p 0 gives 80 and 50, p 63 gives 40
// and 100, p 126 gives 0 and 150; the hit size follows scale * w / 100.
TEST_F(PadCustomize, TheSlidersSetTransparencyAndScale) {
    Pick(VP_ATTACK);
    VPOBJECT& o = gVpControl[VP_ATTACK];
    struct Case {
        int p, alpha, scale;
    } cases[] = {{0, 80, 50}, {63, 40, 100}, {126, 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        PlaceKnob(4, c.p);
        PlaceKnob(5, c.p);
        SetObjectProperty(Node(4));
        SetObjectProperty(Node(5));
        EXPECT_EQ(o.alpha, c.alpha);
        EXPECT_EQ(o.scale, c.scale);
        EXPECT_EQ(o.hitW, c.scale * o.w / 100);
        EXPECT_EQ(o.hitH, c.scale * o.h / 100);
    }
}

// The knob starts at 63 and the moves would carry it 125 pixels further, but it stops at the
// track's end, 126.
TEST_F(PadCustomize, AKnobDraggedPastItsTrackStopsAtTheEnd) {
    Pick(VP_ATTACK);
    MENUNODE* knob = Node(5);
    const int x = knob->rect.x1 + 5, y = knob->rect.y1 + 5;
    Touch(TOUCHUI_PRESS, x, y);
    Touch(TOUCHUI_MOVE, x + 25, y);
    Touch(TOUCHUI_MOVE, x + 50, y);
    Touch(TOUCHUI_MOVE, x + 75, y);
    Touch(TOUCHUI_MOVE, x + 100, y);
    Touch(TOUCHUI_MOVE, x + 125, y);
    Touch(TOUCHUI_RELEASE, x + 125, y);
    EXPECT_EQ(knob->rect.x1, kTrackLeft + 126);
    EXPECT_EQ(gVpControl[VP_ATTACK].scale, 150);
    EXPECT_EQ(isChanged, 1);
}

TEST_F(PadCustomize, AKnobsLongMoveCarriesTheObjectAlongItsSteps) {
    Pick(VP_ATTACK);
    MENUNODE* knob = Node(5);
    ASSERT_EQ(knob->rect.x1, kTrackLeft + 63);
    const int x = knob->rect.x1 + 5, y = knob->rect.y1 + 5;
    Touch(TOUCHUI_PRESS, x, y);
    // One move of 63 pixels lands over later frames: four draws of the page carry the knob from 63
    // to the end.
    Touch(TOUCHUI_MOVE, x + 63, y);  // spread over frames
    Touch(TOUCHUI_RELEASE, x + 63, y);
    for (int i = 0; i < 4; ++i) Record([] { TouchUIView_DrawSystemSettingCustomize(); });
    EXPECT_EQ(knob->rect.x1, kTrackLeft + 126);
    EXPECT_EQ(gVpControl[VP_ATTACK].scale, 150);
}

TEST_F(PadCustomize, KnobsArePlacedForTheObjectPicked) {
    gVpControl[VP_ATTACK].alpha = 0;
    gVpControl[VP_ATTACK].scale = 150;
    Pick(VP_ATTACK);
    EXPECT_EQ(Node(4)->rect.x1, kTrackLeft + 126);
    EXPECT_EQ(Node(5)->rect.x1, kTrackLeft + 126);
    EXPECT_EQ(Node(5)->rect.x2, kTrackLeft + 126 + 26);
    // Values outside the sliders' ranges put both knobs at the track's start.
    gVpControl[VP_ATTACK].alpha = 500;  // from a damaged settings file
    gVpControl[VP_ATTACK].scale = -40;
    SetCustomizePropertyPosition(VP_ATTACK);
    EXPECT_EQ(Node(4)->rect.x1, kTrackLeft) << "kept on the track";
    EXPECT_EQ(Node(5)->rect.x1, kTrackLeft);
}

// With nothing picked the knob is read but no object changes.
TEST_F(PadCustomize, WithoutAPickedObjectTheSlidersChangeNothing) {
    const int32_t alpha = gVpControl[VP_ATTACK].alpha;
    PlaceKnob(4, 0);
    SetObjectProperty(Node(4));
    EXPECT_EQ(gVpControl[VP_ATTACK].alpha, alpha);
}

TEST_F(PadCustomize, TheSaveButtonWaitsForAChange) {
    // With nothing changed, Save raises no box; the default layout button counts as a change,
    // after which it does.
    Button(2);
    EXPECT_FALSE(POPUPMSG_bOn & 1) << "nothing to save";
    Button(1);
    EXPECT_EQ(isChanged, 1) << "the default layout counts as a change";
    Button(2);
    EXPECT_TRUE(POPUPMSG_bOn & 1);
}

TEST_F(PadCustomize, SavingKeepsThePageAndClosingWithNoRestores) {
    const int32_t savedX = gVpControl[VP_ATTACK].x;
    // A drag of the picked object 40 to the left, saved with Yes, keeps page 9 and writes the new
    // x; a further 30 then closed with No returns to page 8 and restores the saved x.
    Pick(VP_ATTACK);
    Drag(VP_ATTACK, -40, 0);
    ASSERT_EQ(gVpControl[VP_ATTACK].x, savedX - 40);
    ASSERT_EQ(isChanged, 1) << "the pad's drag marks the change";
    Button(2);
    Answer(true);
    EXPECT_EQ(TouchUIView_getState(), 9) << "the save button keeps the page";
    EXPECT_EQ(isChanged, 0);
    EXPECT_EQ(SavedX(VP_ATTACK), savedX - 40);

    Pick(VP_ATTACK);
    Drag(VP_ATTACK, -30, 0);
    ASSERT_EQ(gVpControl[VP_ATTACK].x, savedX - 70);
    Button(3);
    Answer(false);
    EXPECT_EQ(TouchUIView_getState(), 8);
    EXPECT_EQ(gVpControl[VP_ATTACK].x, savedX - 40) << "the saved layout is back";
}

TEST_F(PadCustomize, ClosingWithYesSavesAndReturns) {
    const int32_t savedX = gVpControl[VP_SHOP].x;
    Pick(VP_SHOP);
    // Only y moves: the saved x stays and the saved y, 2 bytes after it, matches the object.
    Drag(VP_SHOP, 0, 20);
    Button(3);
    Answer(true);
    EXPECT_EQ(TouchUIView_getState(), 8);
    EXPECT_EQ(SavedX(VP_SHOP), savedX);
    EXPECT_EQ(MEM_ReadInt16(envInfoData + 2 + 8 * (VP_SHOP - 1) + 2), gVpControl[VP_SHOP].y);
}

TEST_F(PadCustomize, ASavedLayoutIsReadBackAtTheNextStart) {
    Pick(VP_ATTACK);
    Drag(VP_ATTACK, -50, -10);
    const int32_t x = gVpControl[VP_ATTACK].x, y = gVpControl[VP_ATTACK].y;
    Button(3);
    Answer(true);
    ASSERT_TRUE(WriteEnvInfoAtFile());
    // InitEnvInfo brings back the default layout, so x differs until the file is read and the pad
    // laid out again.
    InitEnvInfo();
    ASSERT_NE(gVpControl[VP_ATTACK].x, x);
    ASSERT_TRUE(ReadEnvInfoFromFile());
    VP_ObjectInit();
    EXPECT_EQ(gVpControl[VP_ATTACK].x, x);
    EXPECT_EQ(gVpControl[VP_ATTACK].y, y);
}

TEST_F(PadCustomize, ThePanelMovesByItsHandleWithItsKnobTrack) {
    MENUNODE* panel = Node(0);
    // The press at (70, 100) holds the panel's handle; a move of (20, 10) shifts the panel from 60
    // to 80 and knob 4 by the same 20, so a scale of 50 now puts knob 5 at 80 + 87.
    Touch(TOUCHUI_PRESS, 70, 100);
    Touch(TOUCHUI_MOVE, 90, 110);
    Touch(TOUCHUI_RELEASE, 90, 110);
    EXPECT_EQ(panel->rect.x1, 80);
    EXPECT_EQ(Node(4)->rect.x1, 273 + 20);
    Pick(VP_ATTACK);
    gVpControl[VP_ATTACK].scale = 50;
    SetCustomizePropertyPosition(VP_ATTACK);
    EXPECT_EQ(Node(5)->rect.x1, 80 + 87);
}

}  // namespace
