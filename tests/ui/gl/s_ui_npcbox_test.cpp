// The NPC box: its layout, opening with and without a text and a name, the name's lines, closing,
// the touch sequences of the NPC quest and talk screens that become their keys, and the play
// screen's positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_key.h"
#include "engine/i_touch.h"
#include "engine/m_state.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui_npcbox.h"
#include "support/ui_fixture.h"
#include "world/s_map.h"
#include "world/s_npc.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

std::vector<int32_t> g_keys;
int32_t RecordKey(int32_t key) {
    g_keys.push_back(key);
    EXPECT_EQ(isReleased, 1);  // the key arrives as a touch release's key
    return 0;
}

class NpcBox : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        NPCBOX_Reset();
        NPCBOX_Initialize();
        g_keys.clear();
        KEY_bActive = 1;
        STATE_fpPressKey = RecordKey;
        NPCTASKLIST_nIndex = 255;
    }
    void TearDown() override {
        NPCBOX_Destroy();
        NPCBOX_Reset();
        STATE_fpPressKey = nullptr;
        KEY_bActive = KEY_bPressed = 0;
        GAMESTATE_nState = 0;
        UiTest::TearDown();
    }
    static const IMGLOC* Part(int n) { return IMGSYS_GetLoc(6, n); }
    static const IMGLOC* Ok() { return NPCPopup.button[0].pImage; }
    static const IMGLOC* Close() { return NPCPopup.button[1].pImage; }
    static int32_t Touch(int32_t event, int32_t x, int32_t y) { return IsInAtNPCPopupButton(event, x, y); }
    // A point inside a button's own rectangle.
    static std::pair<int32_t, int32_t> On(int button) {
        const PopupRect& r = NPCPopup.button[button].rect;
        return {r.x1 + r.width / 2, r.y1 + r.height / 2};
    }
    // The talk screen's five task buttons in a column.
    static void PlaceTasks() {
        for (int k = 0; k < 5; ++k) TakePositionRect(&NPCPopup.button[4 + k].rect, 150, 110 + 30 * k, 150, 24);
    }
};

TEST_F(NpcBox, Layout) {
    const PopupRect& f = NPCPopup.frame;
    EXPECT_EQ(std::vector<int32_t>({f.x1, f.y1, f.width, f.height}), std::vector<int32_t>({152, 80, 176, 160}));
    EXPECT_EQ(NPCPopup.nCenterX, 240);
    EXPECT_EQ(NPCPopup.nCurrentY, 160);
    EXPECT_EQ(NPCPopup.pFrame, Part(0));
    const PopupRect& c = NPCPopup.content[0];
    EXPECT_EQ(std::vector<int32_t>({c.x1, c.y1, c.width, c.height}), std::vector<int32_t>({174, 105, 137, 111}));
    const PopupRect& t = NPCPopup.text;
    EXPECT_EQ(std::vector<int32_t>({t.x1, t.y1, t.width, t.height}), std::vector<int32_t>({142, 107, 189, 155}));
    struct Button {
        int index, x, y, part;
    } buttons[] = {{0, 140, 270, 72}, {1, 260, 270, 70}};
    for (const Button& b : buttons) {
        const PopupLayoutButton& l = NPCPopup.button[b.index];
        EXPECT_EQ(std::vector<int32_t>({l.nImageX, l.nImageY, l.rect.x1, l.rect.y1, l.rect.width, l.rect.height}),
                  std::vector<int32_t>({b.x, b.y, b.x, b.y, 80, 30}));
        EXPECT_EQ(l.pImage, Part(b.part));
    }
    EXPECT_EQ(NPCBOX_nTextCtrlSlot, -1);
}

// The box drawn behind the window holds all that stands in it (the text, the name plate and
// divider, the name and the two buttons) with a margin, and leaves no wide empty side beside it; it
// stays on the screen.
TEST_F(NpcBox, TheBoxFitsWhatStandsInIt) {
    const IMGLOC* box = Part(0);
    ASSERT_NE(box, nullptr);
    const int32_t left = NPCPopup.nCenterX + box->ox, top = NPCPopup.nCurrentY + box->oy;
    const int32_t right = left + box->w, bottom = top + box->h;
    const PopupRect& t = NPCPopup.text;
    int32_t x1 = t.x1, x2 = t.x1 + t.width, y1 = 75 - 2 * 15, y2 = t.y1 + t.height;  // name: up to three lines over y 75
    x2 = std::max(x2, 335);
    for (int b = 0; b < 2; ++b) {
        const PopupRect& r = NPCPopup.button[b].rect;
        x1 = std::min(x1, r.x1);
        x2 = std::max(x2, r.x1 + r.width);
        y2 = std::max(y2, r.y1 + r.height);
    }
    struct Placed {
        int part, x, y;
    } contents[] = {{65, 136, 93}, {48, 140, 65}};
    for (const Placed& p : contents) {
        const IMGLOC* l = Part(p.part);
        ASSERT_NE(l, nullptr);
        x1 = std::min(x1, p.x + l->ox);
        x2 = std::max(x2, p.x + l->ox + l->w);
    }
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(right, 480);
    EXPECT_LE(bottom, 320);
    EXPECT_LE(top, y1 - 8);
    EXPECT_GE(bottom, y2 + 8);
    for (int32_t side : {x1 - left, right - x2}) {
        EXPECT_GE(side, 8) << "margin";
        EXPECT_LE(side, 40) << "empty side";
    }
}

// The name plate (drawn at (140, 65)) stands on the rail under it (drawn at (136, 93)), within the
// rail's ends, and leaves a margin past the end of the name, which is right-aligned at x 335.
TEST_F(NpcBox, TheNamePlateSitsOnItsRail) {
    const IMGLOC* plate = Part(48);
    const IMGLOC* rail = Part(65);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(rail, nullptr);
    const int32_t plateLeft = 140 + plate->ox, plateRight = plateLeft + plate->w;
    const int32_t railLeft = 136 + rail->ox, railRight = railLeft + rail->w;
    EXPECT_GE(plateLeft - railLeft, 8);
    EXPECT_GE(railRight - plateRight, 4);
    EXPECT_GE(plateRight - 335, 12);
}

TEST_F(NpcBox, OpensOverTheOtherPopupsAndClosesCleanly) {
    POPUPMSG_CreateOK("Saved.", 0, 0, nullptr, 0);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    isChoicePopupActive = 1;
    WipeOutPopup.nFlags = 1;
    isReleased = 1;
    MAP_nPaintType = 3;

    ASSERT_EQ(NPCBOX_Create("Welcome, traveller.&NThe well is dry.", "Old Ben"), 1);
    EXPECT_EQ(NPCPopup.nFlags & 1, 1u);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(isChoicePopupActive, 0);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 0u);
    EXPECT_EQ(isReleased, 0);
    EXPECT_TRUE(isSaveLcdOn);
    EXPECT_TRUE(questTextControl.bActive);
    EXPECT_EQ(questTextControl.x, 142);
    EXPECT_EQ(questTextControl.y, 107);
    EXPECT_EQ(questTextControl.nColor, 0xFF1F0D3Au);
    EXPECT_EQ(questTextControl.bScrollBar, 1);
    // The message box gave its slot back as it closed: only the NPC box holds one.
    ASSERT_GE(NPCBOX_nTextCtrlSlot, 0);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 1u << NPCBOX_nTextCtrlSlot);
    EXPECT_STREQ(TEXTCTRLSYSTEM2_Get(NPCBOX_nTextCtrlSlot)->pText, "Welcome, traveller.&NThe well is dry.");
    EXPECT_EQ(stringLineCnt, 1);
    EXPECT_STREQ(stringArray[0], "Old Ben");

    // Opening again without closing gives the first slot back.
    ASSERT_EQ(NPCBOX_Create("Again.", nullptr), 1);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 1u << NPCBOX_nTextCtrlSlot);

    std::strcpy(NPCBOX_scrollText.pText, "Old Ben the well keeper");
    NPCBOX_scrollText.nTextWidth = 120;
    NPCBOX_Destroy();
    EXPECT_STREQ(NPCBOX_scrollText.pText, "");  // the marquee line is cleared
    EXPECT_EQ(NPCBOX_scrollText.nTextWidth, 0);
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);
    EXPECT_FALSE(isSaveLcdOn);
    EXPECT_FALSE(questTextControl.bActive);
    EXPECT_EQ(NPCBOX_nTextCtrlSlot, -1);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0u);
    EXPECT_EQ(MAP_nPaintType, 0);
}

TEST_F(NpcBox, WithoutTextOrNameTheLastOnesStay) {
    ASSERT_EQ(NPCBOX_Create(nullptr, "Mira"), 1);
    EXPECT_EQ(NPCBOX_nTextCtrlSlot, -1);
    EXPECT_FALSE(questTextControl.bActive);  // as the last close left it
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0u);
    ASSERT_EQ(NPCBOX_Create(nullptr, nullptr), 1);
    EXPECT_EQ(stringLineCnt, 1);
    EXPECT_STREQ(stringArray[0], "Mira");
}

TEST_F(NpcBox, NoFreeSlotLeavesTheWindowOpenWithItsText) {
    for (int i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) ASSERT_GE(TEXTCTRLSYSTEM2_Allocate(), 0);
    EXPECT_EQ(NPCBOX_Create("No room.", "Ann"), 0);
    EXPECT_EQ(NPCPopup.nFlags & 1, 1u);
    EXPECT_TRUE(questTextControl.bActive);
    EXPECT_EQ(NPCBOX_nTextCtrlSlot, -1);
    EXPECT_EQ(stringLineCnt, 0);  // it stopped before the name
    NPCBOX_Destroy();
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0xFFu);  // the slots it did not take stay taken
}

TEST_F(NpcBox, NameLines) {
    // One line stands at y 75, right-aligned at x 335.
    SetNPCName("Old Ben");
    std::vector<Draw> one = Record([] { DrawNPCPopupName(1, nullptr); });
    ASSERT_FALSE(one.empty());
    const uitest::Quad q = QuadOf(one[0]);
    EXPECT_NEAR(q.x + q.w, 335, 1);
    EXPECT_NEAR(q.y, 75, 1);
    EXPECT_TRUE(Record([] { DrawNPCPopupName(0, nullptr); }).empty());

    // A name longer than three lines of 151 pixels keeps three, broken at spaces, the last taking
    // what remains (at most 63 bytes); the last line stays at y 75.
    const std::string name = "Keeper of the old western lighthouse beyond the marsh of the seven sorrows and more";
    SetNPCName(name.c_str());
    EXPECT_EQ(stringLineCnt, 3);
    std::string joined;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(std::strlen(stringArray[i]), 0u);
        EXPECT_LT(std::strlen(stringArray[i]), 64u);
        joined += (i > 0 ? " " : "") + std::string(stringArray[i]);
    }
    EXPECT_EQ(joined, name);
    std::vector<Draw> three = Record([] { DrawNPCPopupName(1, nullptr); });
    std::vector<double> tops;
    for (const Draw& d : three) tops.push_back(QuadOf(d).y);
    ASSERT_GE(tops.size(), 3u);
    EXPECT_NEAR(tops.front(), 45, 1);
    EXPECT_NEAR(tops.back(), 75, 1);
}

// A name cut at 127 bytes keeps whole characters, so the line splitter never reads a broken one.
TEST_F(NpcBox, LongNameIsCutOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 70; ++i) name += "\xC3\xA9";  // 140 bytes
    SetNPCName(name.c_str());
    EXPECT_EQ(std::string(wholeString), name.substr(0, 126));
    std::string joined;
    for (int i = 0; i < stringLineCnt; ++i) joined += stringArray[i];
    for (size_t i = 0; i < joined.size(); i += 2) EXPECT_EQ(joined.substr(i, 2), "\xC3\xA9") << i;
}

TEST_F(NpcBox, QuestScreenTouches) {
    GAMESTATE_nState = 15;
    ASSERT_EQ(NPCBOX_Create("Bring me five herbs.", "Mira"), 1);
    auto [okX, okY] = On(0);
    auto [closeX, closeY] = On(1);

    EXPECT_EQ(Touch(23, okX, okY), 1);
    EXPECT_EQ(Ok(), Part(71));
    EXPECT_EQ(Close(), Part(70));
    // The enlarged hit area: a button height below the button.
    EXPECT_EQ(Touch(25, closeX + 20, closeY + 30), 1);
    EXPECT_EQ(Ok(), Part(72));
    EXPECT_EQ(Close(), Part(69));
    EXPECT_EQ(Touch(25, 10, 10), 0);
    EXPECT_EQ(Ok(), Part(72));
    EXPECT_EQ(Close(), Part(70));
    EXPECT_TRUE(g_keys.empty());

    EXPECT_EQ(Touch(24, okX, okY), 1);
    EXPECT_EQ(g_keys, std::vector<int32_t>{KEYSET_nData[4]});
    EXPECT_EQ(Touch(24, closeX + 20, closeY), 1);
    EXPECT_EQ(g_keys, (std::vector<int32_t>{KEYSET_nData[4], KEYSET_nData[18]}));
    EXPECT_EQ(Close(), Part(70));
    EXPECT_EQ(isReleased, 0);
    EXPECT_EQ(Touch(24, 10, 10), 0);
    EXPECT_EQ(g_keys.size(), 2u);
}

TEST_F(NpcBox, QuestScreenDragsItsLongText) {
    GAMESTATE_nState = 15;
    std::string story;
    for (int i = 0; i < 20; ++i) story += "Line " + std::to_string(i) + " of the tale.&N";
    ASSERT_EQ(NPCBOX_Create(story.c_str(), "Mira"), 1);
    ASSERT_EQ(questTextControl.bScrollable, 1);
    EXPECT_EQ(Touch(23, 200, 150), 1);
    EXPECT_EQ(Touch(25, 200, 120), 1);
    EXPECT_LT(questTextControl.nScroll, 0);
    EXPECT_EQ(Touch(24, 200, 120), 1);
    EXPECT_TRUE(g_keys.empty());
}

TEST_F(NpcBox, TalkScreenTouches) {
    GAMESTATE_nState = 14;
    ASSERT_EQ(NPCBOX_Create("What do you need?", "Ben"), 1);
    PlaceTasks();
    auto task = [](int k) { return std::pair<int32_t, int32_t>{160, 115 + 30 * k}; };

    // Press on 2 and release on it: select once.
    EXPECT_EQ(Touch(23, task(2).first, task(2).second), 0);
    EXPECT_EQ(NPCTASKLIST_nIndex, 2);
    EXPECT_EQ(Touch(24, task(2).first, task(2).second), 1);
    EXPECT_EQ(g_keys, std::vector<int32_t>{KEYSET_nData[4]});

    // Press on 2, slide to 3, release on 3: select for 3.
    g_keys.clear();
    Touch(23, task(2).first, task(2).second);
    EXPECT_EQ(Touch(25, task(3).first, task(3).second), 0);
    EXPECT_EQ(NPCTASKLIST_nIndex, 3);
    EXPECT_EQ(Touch(24, task(3).first, task(3).second), 1);
    EXPECT_EQ(g_keys, std::vector<int32_t>{KEYSET_nData[4]});

    // Releasing on a task button that is not the current one sends nothing.
    g_keys.clear();
    Touch(23, task(1).first, task(1).second);
    EXPECT_EQ(Touch(24, task(4).first, task(4).second), 1);
    EXPECT_TRUE(g_keys.empty());
    // A move on no task button: index 0.
    EXPECT_EQ(Touch(25, 20, 20), 0);
    EXPECT_EQ(NPCTASKLIST_nIndex, 0);

    // The close button: pressed, then the back key on release.
    auto [closeX, closeY] = On(1);
    EXPECT_EQ(Touch(23, closeX, closeY), 1);
    EXPECT_EQ(Close(), Part(69));
    EXPECT_EQ(Touch(25, 20, 20), 0);
    EXPECT_EQ(Close(), Part(70));
    EXPECT_EQ(Touch(24, closeX, closeY), 1);
    EXPECT_EQ(Close(), Part(70));
    EXPECT_EQ(g_keys, std::vector<int32_t>{KEYSET_nData[18]});
}

TEST_F(NpcBox, OtherScreensAndOtherEventsTakeNothing) {
    ASSERT_EQ(NPCBOX_Create("Hello.", "Ben"), 1);
    auto [okX, okY] = On(0);
    GAMESTATE_nState = 2;
    EXPECT_EQ(Touch(24, okX, okY), 0);
    GAMESTATE_nState = 15;
    EXPECT_EQ(Touch(26, okX, okY), 0);
    EXPECT_TRUE(g_keys.empty());
}

TEST_F(NpcBox, DrawsTheSavedScreenFrameTextAndChosenButton) {
    ASSERT_EQ(NPCBOX_Create("Hello there.", "Ben"), 1);
    GRPX_End();  // the recording starts outside a frame
    std::vector<Draw> quest = Record([] { DrawNPCPopup(1, nullptr, 0); });
    std::vector<Draw> none = Record([] { DrawNPCPopup(1, nullptr, 7); });
    GRPX_End();
    // The OK button is the one more draw, at its place.
    ASSERT_EQ(quest.size(), none.size() + 1);
    const uitest::Quad ok = QuadOf(quest.back());
    EXPECT_NEAR(ok.x, 140, 1);
    EXPECT_NEAR(ok.y, 270, 1);
    EXPECT_EQ(GRPX_Use_Flag, 0);
}

TEST_F(NpcBox, PlayScreenPositions) {
    PLAYUI_Create();
    EXPECT_EQ(std::vector<int32_t>({PLAYUI_nPlayerBX, PLAYUI_nTargetBX, PLAYUI_nTopBY, PLAYUI_nShortcutBX,
                                    PLAYUI_nShortcutBY}),
              std::vector<int32_t>({5, 360, 5, 172, 299}));
    g_sTouchInfo.bTouchSupport = 1;
    PLAYUI_Create();
    EXPECT_EQ(PLAYUI_nShortcutBX, 165);
    EXPECT_EQ(PLAYUI_nShortcutBY, 292);
    g_sTouchInfo = TOUCHINFO{};
}

}  // namespace
