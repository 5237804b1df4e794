// The message box: layout per display type, keys, touches on the (enlarged) buttons, the opening
// animation, callbacks run after closing, texts of the TEXTDATABASE table, pass modes and the
// shared layout helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_key.h"
#include "engine/main.h"
#include "world/s_npc.h"
#include "support/ui_fixture.h"

namespace {

using glrec::Draw;
using uitest::QuadOf;

const int32_t kLeft = -3, kRight = -4, kSelect = -5, kBack = -16;

// What the callbacks saw, in order.
std::vector<std::string> g_calls;
void OnYes(uint64_t p) { g_calls.push_back("yes " + std::to_string(p)); }
void OnNo(uint64_t p) { g_calls.push_back("no " + std::to_string(p)); }
void OpenNext(uint64_t) {
    g_calls.push_back("next");
    POPUPMSG_CreateOK("Second box", 1, 0, OnYes, 2);
}

class MessageBox : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
        KEY_bActive = 1;
    }
    void TearDown() override {
        Main_SetEnterDestroyClet(0);
        KEY_bActive = KEY_bPressed = 0;
        UiTest::TearDown();
    }
    // Draws frames until the opening animation has ended.
    static void Open() {
        for (int i = 0; i < 3; ++i) POPUPMSG_Draw();
    }
    static const IMGLOC* Part(int n) { return IMGSYS_GetLoc(6, n); }
    static void Touch(int32_t event, int32_t x, int32_t y) { IsInAtPopupButton(event, x, y); }

public:
    struct Rect {
        int32_t x, y, w, h;
        bool operator==(const Rect&) const = default;
    };
    static Rect R(const PopupRect& r) {
        EXPECT_EQ(r.x2, r.x1 + r.width);
        EXPECT_EQ(r.y2, r.y1 + r.height);
        return {r.x1, r.y1, r.width, r.height};
    }
};

std::ostream& operator<<(std::ostream& o, const MessageBox::Rect& r) {
    return o << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
}

TEST_F(MessageBox, LayoutPerDisplayType) {
    struct Case {
        int type, display;
        MessageBox::Rect frame, text;
        int textX, textY, align, font;
        uint32_t color;
        uint8_t bar;
    } cases[] = {
        {0, 0, {124, 119, 231, 82}, {139, 139, 201, 17}, 240, 139, 2, 3, 0xFFFFFFFF, 0},
        {0, 2, {105, 103, 270, 114}, {120, 138, 240, 34}, 240, 148, 2, 3, 0xFFFFFFFF, 0},
        {1, 3, {105, 103, 270, 114}, {120, 123, 240, 34}, 240, 123, 2, 3, 0xFFFFFFFF, 0},
        {0, 5, {95, 110, 290, 99}, {110, 130, 260, 34}, 240, 130, 2, 3, 0xFFFFFFFF, 0},
        {0, 1, {125, 97, 230, 125}, {135, 118, 200, 60}, 138, 111, 0, 1, 0xFF1F0D3A, 1},
        {1, 6, {125, 97, 230, 125}, {135, 118, 200, 60}, 138, 111, 0, 1, 0xFF1F0D3A, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        if (c.type == 0)
            POPUPMSG_CreateOK("Saved.", 0, c.display, nullptr, 0);
        else
            POPUPMSG_CreateYesNO("Sell it?", 0, c.display, nullptr, nullptr, 0);
        ASSERT_EQ(POPUPMSG_bOn, 1);
        EXPECT_EQ(R(popup.frame), c.frame);
        EXPECT_EQ(R(popup.text), c.text);
        EXPECT_EQ(popup.nCenterX, 240);
        EXPECT_EQ(popup.nCurrentY, 160);
        EXPECT_EQ(accY, 1);
        const bool quest = c.display == 1 || c.display == 6;
        EXPECT_EQ(popup.pFrame, Part(quest ? 15 : 1));
        const TextControl& t = systemTextControl;
        EXPECT_EQ(t.bActive, 1);
        EXPECT_EQ(t.x, c.textX);
        EXPECT_EQ(t.y, c.textY);
        EXPECT_EQ(t.nAlign, c.align);
        EXPECT_EQ(t.nFont, c.font);
        EXPECT_EQ(t.nColor, c.color);
        EXPECT_EQ(t.bScrollBar, c.bar);
        EXPECT_EQ(t.bBarAnimated, c.bar);
        EXPECT_EQ(t.nVisibleLines, 7);
    }
    // Buttons: OK centred, Yes and No at a third and two thirds of the frame.
    POPUPMSG_CreateOK("Saved.", 0, 0, nullptr, 0);
    EXPECT_EQ(R(popup.button[0].rect), (Rect{219, 171, 40, 30}));
    EXPECT_EQ(popup.button[0].nImageX, 230);
    EXPECT_EQ(popup.button[0].nImageY, 161);
    EXPECT_EQ(popup.button[0].pImage, Part(74));
    POPUPMSG_CreateYesNO("Sell it?", 0, 0, nullptr, nullptr, 0);
    EXPECT_EQ(R(popup.button[0].rect), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(R(popup.button[2].rect), (Rect{181, 171, 40, 30}));
    EXPECT_EQ(R(popup.button[3].rect), (Rect{258, 171, 40, 30}));
    EXPECT_EQ(popup.button[2].nImageX, 187);
    EXPECT_EQ(popup.button[3].nImageX, 268);
    EXPECT_EQ(popup.button[2].pImage, Part(76));
    EXPECT_EQ(popup.button[3].pImage, Part(78));
    POPUPMSG_CreateOK("Quest", 0, 6, nullptr, 0);
    EXPECT_EQ(R(popup.button[0].rect), (Rect{200, 221, 80, 30}));
    EXPECT_EQ(popup.button[0].nImageX, 200);
    EXPECT_EQ(popup.button[0].pImage, Part(72));
}

TEST_F(MessageBox, ShownLinesStayBetweenTheFewestAndTheMost) {
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "line&N";
    struct Case {
        const char* text;
        int display, textHeight;
    } cases[] = {{"one", 0, 17}, {"one&Ntwo", 0, 34}, {longText.c_str(), 0, 17 * 9},
                 {"one", 5, 34}, {"one", 1, 15 * 4}, {longText.c_str(), 6, 15 * 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        POPUPMSG_CreateOK(c.text, 0, c.display, nullptr, 0);
        EXPECT_EQ(popup.text.height, c.textHeight);
    }
    // The text control keeps at most 7 lines in view and lets an OK box's longer text scroll.
    POPUPMSG_CreateOK(longText.c_str(), 0, 0, nullptr, 0);
    EXPECT_EQ(systemTextControl.nVisibleLines, 7);
    EXPECT_EQ(systemTextControl.bScrollable, 1);
}

TEST_F(MessageBox, Keys) {
    struct Case {
        int type;
        std::vector<int32_t> keys;
        std::vector<int32_t> taken;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {kSelect}, {1}, {"yes 9"}},
        {0, {kBack}, {1}, {"yes 9"}},
        {0, {kLeft, 49}, {0, 0}, {}},
        {1, {kSelect}, {1}, {"yes 9"}},
        {1, {kBack}, {1}, {"no 9"}},
        {1, {kRight, kBack}, {1, 1}, {"no 9"}},  // back answers No whatever is focused
        {1, {kLeft, kSelect}, {1, 1}, {"no 9"}},
        {1, {kLeft, kRight, kSelect}, {1, 1, 1}, {"yes 9"}},
        {1, {-1, -2, 50}, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        g_calls.clear();
        if (c.type == 0)
            POPUPMSG_CreateOK("Saved.", 0, 0, OnYes, 9);
        else
            POPUPMSG_CreateYesNO("Sell it?", 0, 0, OnYes, OnNo, 9);
        std::vector<int32_t> taken;
        for (int32_t k : c.keys) taken.push_back(POPUPMSG_PressKey(k));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(POPUPMSG_bOn, c.calls.empty() ? 1 : 0);
    }
    // A closed box takes no key, and its stored callbacks do not run again.
    POPUPMSG_Free();
    g_calls.clear();
    EXPECT_EQ(POPUPMSG_PressKey(kSelect), 0);
    EXPECT_TRUE(g_calls.empty());
    // A pending key press reaches the box through its touch event hook.
    POPUPMSG_CreateOK("Saved.", 0, 0, OnYes, 1);
    KEY_bPressed = 1;
    KEY_nCode = kSelect;
    POPUPMSG_TouchEvent();
    EXPECT_EQ(KEY_bPressed, 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"yes 1"});
}

TEST_F(MessageBox, ANewBoxReplacesTheOpenOneWithoutItsCallbacks) {
    POPUPMSG_CreateYesNO("First", 1, 0, OnYes, OnNo, 1);
    const uint8_t slots = TEXTCTRLSYSTEM2_nUsedInfo;
    POPUPMSG_CreateOK("Second", 1, 0, OnNo, 2);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, slots);  // the first box's slot was given back
    EXPECT_STREQ(POPUPMSG_pText, "Second");
    EXPECT_EQ(POPUPMSG_nType, 0);
    POPUPMSG_PressKey(kSelect);
    EXPECT_EQ(g_calls, std::vector<std::string>{"no 2"});
    // Closing without an answer calls nothing.
    POPUPMSG_CreateOK("Third", 0, 0, OnYes, 3);
    POPUPMSG_Free();
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0);
    EXPECT_EQ(systemTextControl.bActive, 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"no 2"});
}

TEST_F(MessageBox, CallbacksRunAfterClosingAndMayOpenTheNextBox) {
    POPUPMSG_CreateOK("First", 1, 0, OpenNext, 0);
    NPCTASKLIST_nIndex = 3;
    POPUPMSG_PressKey(kSelect);
    EXPECT_EQ(NPCTASKLIST_nIndex, 255);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_STREQ(POPUPMSG_pText, "Second box");
    EXPECT_EQ(POPUPMSG_nParam, 2u);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 1);  // one slot: the first one's was freed first
    POPUPMSG_PressKey(kBack);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"next", "yes 2"}));
    EXPECT_EQ(POPUPMSG_bOn, 0);
}

TEST_F(MessageBox, TouchesOnTheEnlargedButtons) {
    POPUPMSG_CreateOK("Saved.", 0, 0, OnYes, 4);
    const PopupRect ok = popup.button[0].rect;
    // Touches do nothing during the first two frames of the opening; keys are already taken.
    Touch(24, ok.x1 + 1, ok.y1 + 1);
    EXPECT_EQ(POPUPMSG_bOn, 1);
    POPUPMSG_Draw();
    EXPECT_EQ(IsInAtPopupButton(23, ok.x1 + 1, ok.y1 + 1), 0);
    POPUPMSG_Draw();
    // Half a button width beside it and a button height above and below still count.
    EXPECT_EQ(IsInAtPopupButton(23, ok.x2 + 19, ok.y1 - 30), 1);
    EXPECT_EQ(popup.button[0].pImage, Part(73));
    EXPECT_EQ(IsInAtPopupButton(25, ok.x2 + 20, ok.y1), 0);  // just outside
    EXPECT_EQ(popup.button[0].pImage, Part(74));
    EXPECT_EQ(IsInAtPopupButton(24, ok.x1 - 20, ok.y2 + 29), 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"yes 4"});
    EXPECT_EQ(isReleased, 0);
    EXPECT_EQ(KEY_nCode, kSelect);

    // Yes and No overlap in their enlarged areas: Yes wins.
    POPUPMSG_CreateYesNO("Sell it?", 0, 0, OnYes, OnNo, 5);
    Open();
    const PopupRect yes = popup.button[2].rect, no = popup.button[3].rect;
    const int32_t both = no.x1 - no.width / 2 + 1;
    ASSERT_LT(both, yes.x2 + yes.width / 2);
    EXPECT_EQ(IsInAtPopupButton(23, both, yes.y1), 1);
    EXPECT_EQ(popup.button[2].pImage, Part(75));
    EXPECT_EQ(popup.button[3].pImage, Part(78));
    EXPECT_EQ(IsInAtPopupButton(25, no.x2, no.y1), 1);
    EXPECT_EQ(popup.button[2].pImage, Part(76));
    EXPECT_EQ(popup.button[3].pImage, Part(77));
    EXPECT_EQ(IsInAtPopupButton(25, 5, 5), 0);
    EXPECT_EQ(popup.button[3].pImage, Part(78));
    g_calls.clear();
    IsInAtPopupButton(24, both, yes.y1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"yes 5"});
    POPUPMSG_CreateYesNO("Sell it?", 0, 0, OnYes, OnNo, 6);
    Open();
    IsInAtPopupButton(24, popup.button[3].rect.x2 + 10, popup.button[3].rect.y1);
    EXPECT_EQ(POPUPMSG_nIndex, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"yes 5", "no 6"}));

    // The quest look does not animate: touches count at once, with its own button parts.
    POPUPMSG_CreateOK("Quest", 0, 1, OnYes, 7);
    EXPECT_EQ(IsInAtPopupButton(23, 240, 230), 1);
    EXPECT_EQ(popup.button[0].pImage, Part(71));
    IsInAtPopupButton(24, 240, 230);
    EXPECT_EQ(g_calls.back(), "yes 7");
}

TEST_F(MessageBox, TouchesBesideTheOkButtonScrollItsText) {
    std::string longText;
    for (int i = 0; i < 16; ++i) longText += "line " + std::to_string(i) + "&N";
    POPUPMSG_CreateOK(longText.c_str(), 0, 0, nullptr, 0);
    Open();
    TextControl& t = systemTextControl;
    ASSERT_EQ(t.bScrollable, 1);
    EXPECT_EQ(IsInAtPopupButton(23, 240, t.y + 5), 1);
    EXPECT_EQ(IsInAtPopupButton(25, 240, t.y - 20), 1);
    EXPECT_EQ(t.nScroll, -25);
    EXPECT_EQ(IsInAtPopupButton(24, 240, t.y - 20), 1);
    EXPECT_EQ(POPUPMSG_bOn, 1);
    // A Yes/No box offers no dragging.
    POPUPMSG_CreateYesNO(longText.c_str(), 0, 0, nullptr, nullptr, 0);
    Open();
    EXPECT_EQ(IsInAtPopupButton(23, 240, systemTextControl.y + 5), 0);
}

// A server's long error text (3,000 bytes of words and one long unbroken token) stays inside its
// box: every text draw lies within the frame and ends above the OK button, in every scroll place.
TEST_F(MessageBox, ALongTextIsWrappedAndCutInsideItsBox) {
    std::string text = "The shop server answered: ";
    text += std::string(180, 'E');  // a token with no place to break
    while (text.size() < 3000) text += " request refused by the item store,\r\ntry again later\n";
    text.resize(3000);
    for (int display : {0, 2, 5}) {
        SCOPED_TRACE(display);
        POPUPMSG_CreateOK(text.c_str(), 0, display, nullptr, 0);
        ASSERT_EQ(POPUPMSG_bOn, 1);
        Open();
        const uint32_t image = systemTextControl.image != nullptr ? 1u : 0u;
        ASSERT_EQ(image, 1u);
        const int32_t buttonTop = popup.button[0].nImageY;
        for (int32_t scroll : {0, -40, -100000}) {
            systemTextControl.nScroll = std::max(scroll, systemTextControl.nVisibleHeight - systemTextControl.nImageHeight);
            std::vector<Draw> draws = Record([] { POPUPMSG_Draw(); });
            int texts = 0;
            const uint32_t unit6 = IMGSYS_GetGroup(6)->GetName();
            for (const Draw& d : draws) {
                const uitest::Quad q = QuadOf(d);
                if (!d.texturing0 || d.texture0 == unit6) continue;  // the band, the frame and the button
                ++texts;
                EXPECT_GE(q.x, popup.frame.x1);
                EXPECT_LE(q.x + q.w, popup.frame.x2);
                EXPECT_GE(q.y, popup.frame.y1);
                EXPECT_LE(q.y + q.h, buttonTop);
            }
            EXPECT_GE(texts, 1);
        }
    }
}

TEST_F(MessageBox, KeyWaitFramesSwallowKeysUntilDrawn) {
    POPUPMSG_CreateOK("Saved.", 0, 0, OnYes, 0);
    POPUPMSG_nKeyWaitFrame = 3;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(POPUPMSG_PressKey(kSelect), 1);
        EXPECT_EQ(POPUPMSG_bOn, 1);
        POPUPMSG_Draw();
    }
    EXPECT_EQ(POPUPMSG_nKeyWaitFrame, 0);
    EXPECT_EQ(POPUPMSG_PressKey(kSelect), 1);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(g_calls.size(), 1u);
}

int32_t g_drawn;
void DrawOwnBox(uint64_t param) { g_drawn += static_cast<int32_t>(param); }
int32_t TakeDigits(int32_t key, uint64_t) { return key >= 48 && key <= 57 ? 3 : 2; }

TEST_F(MessageBox, CallerDrawnBoxWithItsOwnKeys) {
    POPUPMSG_CreateOK("Layout kept", 0, 0, nullptr, 0);
    const PopupRect frame = popup.frame;
    g_drawn = 0;
    POPUPMSG_CreateDisplayFree(0, 10, DrawOwnBox);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_EQ(POPUPMSG_nDisplayType, 4);
    EXPECT_EQ(POPUPMSG_nTextCtrlSlot, -1);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0);
    EXPECT_EQ(popup.frame.y1, frame.y1);  // nothing laid out
    std::vector<Draw> d = Record([] { POPUPMSG_Draw(); });
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(g_drawn, 10);
    // The key handler's lowest bit answers; the box stays.
    POPUPMSG_fpPressKey = TakeDigits;
    EXPECT_EQ(POPUPMSG_PressKey(50), 1);
    EXPECT_EQ(POPUPMSG_PressKey(kSelect), 0);
    EXPECT_EQ(POPUPMSG_bOn, 1);
}

TEST_F(MessageBox, TextsFromTheTable) {
    POPUPMSG_CreateYesNOFromTextData(161, 0, OnYes, OnNo, 0);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_STREQ(POPUPMSG_pText, MEMORYTEXT_GetText(161));
    EXPECT_EQ(POPUPMSG_nTextPassType, 0);
    POPUPMSG_CreateOKFromTextData(161, 0, OnYes, 0);
    EXPECT_EQ(POPUPMSG_nType, 0);
    POPUPMSG_CreateFromTextData(161, 1, 0);
    EXPECT_EQ(POPUPMSG_nType, 1);
    EXPECT_EQ(POPUPMSG_fpOK, nullptr);
    // A row past the table has no text: no box opens and the open one stays.
    POPUPMSG_CreateOKFromTextData(TEXTDATABASE_nRecordCount, 0, OnNo, 0);
    EXPECT_EQ(POPUPMSG_bOn, 1);
    EXPECT_EQ(POPUPMSG_nType, 1);
    POPUPMSG_Free();
    POPUPMSG_CreateYesNOFromTextData(-1, 0, OnYes, OnNo, 0);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    POPUPMSG_CreateOK(nullptr, 0, 0, OnYes, 0);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(POPUPMSG_PressKey(kSelect), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageBox, PassModesAndFailures) {
    const uint32_t before = MEM_GetUsedPoolSize();
    // Copied: the box keeps its own copy and gives it back on closing.
    char text[] = "Copied text";
    POPUPMSG_CreateOK(text, 1, 0, nullptr, 0);
    std::strcpy(text, "Changed!!!!");
    EXPECT_STREQ(POPUPMSG_pText, "Copied text");
    POPUPMSG_Free();
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
    // Taken over: a pool text the box frees.
    char* pooled = static_cast<char*>(MEM_Malloc(16));
    std::strcpy(pooled, "Pool text");
    POPUPMSG_CreateOK(pooled, 2, 0, nullptr, 0);
    EXPECT_EQ(POPUPMSG_pText, pooled);
    POPUPMSG_Free();
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);
    // Borrowed: the caller's pointer.
    POPUPMSG_CreateOK(text, 0, 0, nullptr, 0);
    EXPECT_EQ(POPUPMSG_pText, text);
    POPUPMSG_Free();
    // No free rich-text slot: nothing opens.
    for (int i = 0; i < TEXTCTRLSYSTEM2_COUNT; ++i) TEXTCTRLSYSTEM2_Allocate();
    POPUPMSG_CreateOK("No room", 0, 0, OnYes, 0);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    TEXTCTRLSYSTEM2_Initialize();
    // Nothing opens while the applet is being destroyed.
    Main_SetEnterDestroyClet(1);
    POPUPMSG_CreateOK("Bye", 0, 0, OnYes, 0);
    EXPECT_EQ(POPUPMSG_bOn, 0);
}

TEST_F(MessageBox, OpeningAnimationDrawsTheShadeBandAndFrameEdges) {
    POPUPMSG_CreateOK("Saved.", 0, 0, nullptr, 0);
    const uint32_t unit6 = IMGSYS_GetGroup(6)->GetName();
    // Frame 1: one pixel opened, not yet the text or the button.
    std::vector<Draw> first = Record([] { POPUPMSG_Draw(); });
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(QuadOf(first[0]).y, 159);
    EXPECT_EQ(QuadOf(first[0]).h, 2);
    EXPECT_EQ(QuadOf(first[0]).w, 480);
    EXPECT_EQ(first[0].color[3], 0xC8 * 0x10000 / 255);
    EXPECT_EQ(first[1].texture0, unit6);
    EXPECT_EQ(accY, 100);
    // Frame 2: fully open; the text and the OK button follow.
    std::vector<Draw> second = Record([] { POPUPMSG_Draw(); });
    EXPECT_EQ(QuadOf(second[0]).y, popup.frame.y1);
    EXPECT_EQ(QuadOf(second[0]).h, popup.frame.height);
    EXPECT_EQ(accY, 10000);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(QuadOf(second[4]).x, 230);  // the button part
    EXPECT_EQ(second[4].texture0, unit6);
    // The quest look draws its frame with unit 5's texture, its contents and the button at once.
    POPUPMSG_CreateOK("Quest", 0, 1, nullptr, 0);
    std::vector<Draw> quest = Record([] { POPUPMSG_Draw(); });
    ASSERT_GE(quest.size(), 3u);
    EXPECT_EQ(quest[0].texture0, IMGSYS_GetGroup(5)->GetName());
    EXPECT_EQ(QuadOf(quest[1]).x, 175);
    EXPECT_EQ(QuadOf(quest[1]).y, 55);
    // The notice look adds its title from the table's row 240.
    POPUPMSG_CreateOK("Notice text", 0, 6, nullptr, 0);
    std::vector<Draw> notice = Record([] { POPUPMSG_Draw(); });
    ASSERT_GE(notice.size(), 3u);
    EXPECT_NEAR(QuadOf(notice[1]).x + QuadOf(notice[1]).w / 2, 135 + 100, 1);
    EXPECT_EQ(QuadOf(notice[1]).y, 118 - 40);
}

// The answer select would give is lit by a plate behind its button, following left and right; a
// touch holding a button shows its pressed part instead.
TEST_F(MessageBox, TheFocusedAnswerOfAYesNoBoxIsLit) {
    POPUPMSG_CreateYesNO("Sell it?", 0, 0, OnYes, OnNo, 1);
    Open();
    const PopupLayoutButton &yes = popup.button[2], &no = popup.button[3];
    // The plate is an untextured fill a little larger than the focused button.
    auto plateRound = [](const std::vector<Draw>& draws, const PopupLayoutButton& b) {
        for (const Draw& d : draws) {
            if (d.texturing0) continue;
            const auto q = QuadOf(d);
            if (q.x < b.nImageX && q.y < b.nImageY && q.x + q.w > b.nImageX + b.pImage->w &&
                q.y + q.h > b.nImageY + b.pImage->h && q.w < 100)
                return true;
        }
        return false;
    };
    std::vector<Draw> draws = Record([] { POPUPMSG_Draw(); });
    EXPECT_TRUE(plateRound(draws, yes));
    EXPECT_FALSE(plateRound(draws, no));
    ASSERT_EQ(POPUPMSG_PressKey(kRight), 1);
    draws = Record([] { POPUPMSG_Draw(); });
    EXPECT_FALSE(plateRound(draws, yes));
    EXPECT_TRUE(plateRound(draws, no));
    // A press on Yes shows Yes pressed and no plate.
    Touch(23, yes.nImageX + 20, yes.nImageY + 15);
    ASSERT_EQ(yes.pImage, Part(75));
    draws = Record([] { POPUPMSG_Draw(); });
    EXPECT_FALSE(plateRound(draws, yes));
    EXPECT_FALSE(plateRound(draws, no));
    // An OK box has one answer and no plate.
    POPUPMSG_CreateOK("Saved.", 0, 0, nullptr, 0);
    Open();
    draws = Record([] { POPUPMSG_Draw(); });
    EXPECT_FALSE(plateRound(draws, popup.button[0]));
}

// A box of a type other than OK and Yes/No (the restore screen's progress box turns an OK box into
// one) shows no button, and keys and touches leave it open without an answer.
TEST_F(MessageBox, ABoxOfAnotherTypeShowsNoButtonsAndTakesNoKeysOrTouches) {
    // A Yes/No box first, so that the Yes and No buttons keep their parts in the layout.
    POPUPMSG_CreateYesNO("Retry?", 0, 1, OnYes, OnNo, 1);
    const PopupLayoutButton yes = popup.button[2], no = popup.button[3];
    ASSERT_NE(yes.pImage, nullptr);
    POPUPMSG_CreateOK("Connecting", 0, 1, OnYes, 2);
    const PopupLayoutButton ok = popup.button[0];
    const uint32_t unit6 = IMGSYS_GetGroup(6)->GetName();
    auto drawnAt = [&](const std::vector<Draw>& draws, const PopupLayoutButton& b) {
        return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) {
            return d.texture0 == unit6 && QuadOf(d).x == b.nImageX && QuadOf(d).y == b.nImageY;
        });
    };
    ASSERT_TRUE(drawnAt(Record([] { POPUPMSG_Draw(); }), ok)) << "the OK box draws its button";

    POPUPMSG_nType = 6;
    const std::vector<Draw> draws = Record([] { POPUPMSG_Draw(); });
    EXPECT_FALSE(draws.empty()) << "the frame and the text are drawn";
    EXPECT_FALSE(drawnAt(draws, ok));
    EXPECT_FALSE(drawnAt(draws, yes));
    EXPECT_FALSE(drawnAt(draws, no));

    for (int32_t key : {kSelect, kBack, kLeft, kRight}) EXPECT_EQ(POPUPMSG_PressKey(key), 0) << key;
    for (const PopupLayoutButton* b : {&ok, &yes, &no}) {
        const int32_t x = b->nImageX + 10, y = b->nImageY + 10;
        for (int32_t event : {23, 25, 24}) EXPECT_EQ(IsInAtPopupButton(event, x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(POPUPMSG_bOn, 1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageBox, RectanglesAndHitAreas) {
    PopupRect r;
    TakePositionRect(&r, 10, 20, 30, 40);
    EXPECT_EQ(R(r), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(IsInAtRect(10, 20, &r), 1);
    EXPECT_EQ(IsInAtRect(39, 59, &r), 1);
    EXPECT_EQ(IsInAtRect(40, 30, &r), 0);  // half-open
    EXPECT_EQ(IsInAtRect(20, 60, &r), 0);
    EXPECT_EQ(IsInAtRectEx(9, 20, 10, 20, 30, 40), 0);
    PopupLayoutButton b{};
    SetRect(&b.rect, 100, 100, 41, 30);
    PopupRect wide;
    ExtendButtonArea(&b, &wide);
    // 41 / 2 rounds toward zero; the width is twice the button's all the same.
    EXPECT_EQ(wide.x1, 80);
    EXPECT_EQ(wide.x2, 161);
    EXPECT_EQ(wide.y1, 70);
    EXPECT_EQ(wide.y2, 160);
    EXPECT_EQ(wide.width, 82);
    EXPECT_EQ(wide.height, 90);
    EXPECT_EQ(IsInAtButton(85, 75, &b, 0), 1);
    EXPECT_EQ(IsInAtButton(85, 75, &b, 1), 0);
    PopupRect frame;
    TakePositionRect(&frame, 10, 0, 100, 50);
    EXPECT_EQ(GetButtonStartingX(&frame, 2, 20), 10 + 33 - 10);
    EXPECT_EQ(GetButtonStartingX(&frame, 3, 20), 10 + 66 - 10);
    EXPECT_EQ(GetButtonStartingX(&frame, 0, 20), 10 + 50 - 10);
    EXPECT_EQ(GetButtonStartingY(&frame, 30), 20);
    struct Case {
        int32_t (*test)(int32_t, int32_t);
        int32_t x0, x1, y0, y1;
    } cases[] = {{IsInAtDefaultSelectButton, 190, 290, 211, 271}, {IsInAHelpBackButton, 370, 420, 25, 75},
                 {IsInAtQuestList, 49, 389, 55, 228},           {IsInAtHelpText, 105, 345, 71, 221}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.test(c.x0, c.y0), 1);
        EXPECT_EQ(c.test(c.x1 - 1, c.y1 - 1), 1);
        EXPECT_EQ(c.test(c.x1, c.y0), 0);
        EXPECT_EQ(c.test(c.x0, c.y1), 0);
        EXPECT_EQ(c.test(c.x0 - 1, c.y0), 0);
    }
    SetCoordinate(3, 4);
    SetMoveCoordinate(-5, 6);
    EXPECT_EQ(srcCoordinate[0] + srcCoordinate[1] + moveCoord[0] + moveCoord[1], 8);
    HandlePopupTouchEvent(-4, 2);
    EXPECT_EQ(KEY_bPressed, 1);
    EXPECT_EQ(KEY_nCode, -4);
}

TEST_F(MessageBox, FocusBracketAndTaskIcons) {
    // The focus bracket: a top, middle pieces and a bottom down the left of the line.
    auto ys = [](int style) {
        std::vector<double> out;
        for (const Draw& d : Record([&] { DrawStringFocus(100, 50, style, 0); })) {
            EXPECT_EQ(QuadOf(d).x, 94);
            out.push_back(QuadOf(d).y);
        }
        return out;
    };
    EXPECT_EQ(ys(1), (std::vector<double>{47, 53, 59}));
    EXPECT_EQ(ys(0), (std::vector<double>{47, 53, 60, 67, 73}));
    // Task icons: 42 moves left while blinking, the others alternate with the next part.
    struct Case {
        uint8_t type;
        uint32_t frame;
        int blink;
        int part, dx, dy;
    } cases[] = {{1, 6, 0, 42, 0, 0}, {1, 6, 1, 42, -2, 0}, {0, 4, 1, 52, -6, -4},
                 {0, 6, 1, 53, -6, -4}, {0, 4, 0, 53, -6, -4}, {3, 5, 1, 58, -8, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        g_nGlobalFrame = c.frame;
        NPCTASK task{c.type, 0, 0, nullptr};
        std::vector<Draw> d = Record([&] { DrawNPCPopupIcon(200, 100, &task, c.blink); });
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(QuadOf(d[0]).x, 200 + c.dx + Part(c.part)->ox);
        EXPECT_EQ(QuadOf(d[0]).y, 100 + c.dy + Part(c.part)->oy);
        EXPECT_EQ(QuadOf(d[0]).w, Part(c.part)->w);
    }
    g_nGlobalFrame = 0;
    EXPECT_TRUE(Record([] { DrawNPCPopupIcon(0, 0, nullptr, 1); }).empty());
}

}  // namespace
