// The event sub-state's drawing through the recorded GL draws: the skip button's plate under its
// label, shown only while the running event may still be skipped, and drawn over the scene but
// under the play HUD of in-place events.
#include "gamestate/gamestate_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "graphics/w_ImageSystem.h"
#include "support/event_tables.h"
#include "support/ui_fixture.h"
#include "touch/vp_control.h"
#include "touch/w_UIControlList.h"
#include "world/s_event.h"
#include "world/s_player.h"

namespace {

using glrec::Draw;

// Flags given to events.Add as each event's first value; the skippable event gets 0, so it carries
// neither flag.
constexpr uint8_t kNoSkip = 1, kInPlace = 2;
// The skip button's centre, 31 in from the right edge of a 480-wide screen.
constexpr int kSkipX = 480 - 31, kSkipY = 17;

// The box of image-unit-1 part centred on the skip button.
uitest::Quad Centred(int part) {
    // A missing part gives an all-zero box. Otherwise the box is centred by integer halving: a
    // part 40 wide and 21 high gives x = 449 - 20 = 429 and y = 17 - 10 = 7.
    const IMGLOC* loc = IMGSYS_GetLoc(1, part);
    if (loc == nullptr) return {};
    return {static_cast<double>(kSkipX - loc->w / 2), static_cast<double>(kSkipY - loc->h / 2),
            static_cast<double>(loc->w), static_cast<double>(loc->h)};
}

using uitest::Same;

class EventStateDraw : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        IMGSYS_ExternalUnload();
        VP_Create();
        // Every expected box comes from unit 1's parts, so the test stops here if its image group
        // is absent after VP_Create.
        ASSERT_NE(IMGSYS_GetGroup(1), nullptr);
        // The pool pointer is cleared before CHARSYSTEM_Create and again in TearDown, so each test
        // builds its own pool.
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        // All three events hold the same single entry {28}, so they differ only in their flags.
        skippable = events.Add(0, {}, {{28}});
        fixed = events.Add(kNoSkip, {}, {{28}});
        inPlace = events.Add(kInPlace, {}, {{28}});
        events.Install();
        // Centre and corner are both set to the skip point; the drawn boxes are checked only
        // against that point through Centred.
        button.x = button.cx = kSkipX;
        button.y = button.cy = kSkipY;
        button.w = 80;
        button.h = 50;
    }
    void TearDown() override {
        EVTSYSTEM_Initialize();
        PLAYER_pActivePlayer = nullptr;
        CHARSYSTEM_pPool = nullptr;
        UiTest::TearDown();
    }

    testsupport::EventTables events;
    int skippable = 0, fixed = 0, inPlace = 0;
    UICONTROL button{};
};

TEST_F(EventStateDraw, TheSkipButtonIsItsPlateUnderItsLabelWhileSkippingIsAllowed) {
    struct Case {
        const char* what;
        int event;
        bool skipping, pressed;
        std::vector<int> parts;  // drawn in order
    } cases[] = {
        {"skippable", 0, false, false, {64, 62}},
        {"pressed", 0, false, true, {64, 63}},
        {"already skipping", 0, true, false, {}},
        {"cannot be skipped", 1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Case event 0 selects the skippable event, anything else the one that cannot be skipped.
        EVTSYSTEM_nID = c.event == 0 ? skippable : fixed;
        EVTSYSTEM_nInfo = c.skipping ? EVTSYSTEM_INFO_SKIP : 0;
        button.nState = c.pressed ? 1 : 0;
        const std::vector<Draw> d = Record([&] { EVENTSTATE_DrawSkip(&button); });
        // An empty parts list means nothing may be drawn at all; the size check comes first so the
        // loop reads only expected indices.
        ASSERT_EQ(d.size(), c.parts.size());
        for (size_t i = 0; i < d.size(); ++i) EXPECT_TRUE(Same(uitest::QuadOf(d[i]), Centred(c.parts[i]))) << i;
    }
}

TEST_F(EventStateDraw, TheButtonComesOverTheSceneAndUnderTheHudOfInPlaceEvents) {
    CHARACTER* hero = CHARSYSTEM_Allocate();
    CHARACTER* target = CHARSYSTEM_Allocate();
    target->nKind = CHAR_KIND_MONSTER;
    target->nDataID = 1;
    hero->pTarget = target;
    PLAYER_pActivePlayer = hero;
    // A one-slot control list holds a copy of the button whose draw callback is
    // EVENTSTATE_DrawSkip, so GAMESTATE_DrawEvent reaches the skip drawing through UI_listControl.
    ASSERT_EQ(UICONTROLLIST_Create(&UI_listControl, 1), 1);
    UICONTROL drawn = button;
    drawn.fpDraw = EVENTSTATE_DrawSkip;
    ASSERT_EQ(UICONTROLLIST_Add(&UI_listControl, &drawn), 1);
    // The HUD is recognised by any draw with the size of unit 1's part 44.
    const IMGLOC* frame = IMGSYS_GetLoc(1, 44);
    ASSERT_NE(frame, nullptr);
    for (int event : {skippable, inPlace}) {
        SCOPED_TRACE(event);
        EVTSYSTEM_nID = event;
        const std::vector<Draw> d = Record([] { GAMESTATE_DrawEvent(); });
        // Each index stays -1 if no draw matches and otherwise keeps the last matching draw.
        int plate = -1, label = -1, hud = -1;
        for (size_t i = 0; i < d.size(); ++i) {
            const uitest::Quad q = uitest::QuadOf(d[i]);
            if (Same(q, Centred(64))) plate = static_cast<int>(i);
            if (Same(q, Centred(62))) label = static_cast<int>(i);
            if (q.w == frame->w && q.h == frame->h) hud = static_cast<int>(i);
        }
        ASSERT_GE(plate, 0);
        EXPECT_GT(label, plate);
        if (event == inPlace) {
            EXPECT_GT(hud, label);
        } else {
            EXPECT_EQ(hud, -1);
        }
    }
    // Releases the list built above so later tests start without controls.
    UICONTROLLIST_Destroy(&UI_listControl);
}

}  // namespace
