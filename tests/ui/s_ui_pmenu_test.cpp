// The popup menu: entries and their limit, the frame kept on the display, moving with
// wrap-around, disabled entries, the two shortcut rows and the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_key.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_cpufb.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_player.h"
#include "world/s_item.h"
#include "grp_fixture.h"
#include "support/sample_bundle.h"

namespace s_ui_pmenu_test {

namespace {

using grptest::rgb;

// Keys of the navigation layout, which the screen fixture sets up.
const int32_t kUp = KEY_CODE_UP, kDown = KEY_CODE_DOWN, kSelect = KEY_CODE_SELECT, kBack = KEY_CODE_BACK;

std::vector<int32_t> g_chosen;
void Chosen(int32_t row) { g_chosen.push_back(row); }

class PopupMenu : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        use_font();
        ASSERT_TRUE(testsupport::LoadSampleData());
        PMENU_Init();
        g_chosen.clear();
        host::trace_take();
    }
    void TearDown() override {
        PMENU_Init();
        PMENU_pChar = nullptr;
        SampleBundleScreen::TearDown();
    }
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const host::TraceEntry& e : host::trace_take())
            out.push_back(e.name + " " + std::to_string(e.a) + " " + std::to_string(e.b) + " " + std::to_string(e.c));
        return out;
    }
};

TEST_F(PopupMenu, SixEntriesAtMost) {
    for (int i = 0; i < 7; ++i) PMENU_Add(i, i != 2);
    EXPECT_EQ(PMENU_nMenuCount, 6);
    EXPECT_EQ(PMENU_nMenu[0], 0x8000);
    EXPECT_EQ(PMENU_nMenu[2], 2);
    EXPECT_EQ(PMENU_nMenu[5], 0x8005);
    EXPECT_STREQ(PMENU_GetText(1), "Equip");
    EXPECT_EQ(PMENU_GetText(6), nullptr);
}

TEST_F(PopupMenu, TheFrameStaysOnTheDisplay) {
    PMENU_Add(0, 1);
    PMENU_Add(8, 1);
    const int32_t w = FONT_GetStringWidth("Clear shortcuts") + 10, h = 15 * 2 + 8;
    PMENU_MakeFrame(20, 30);
    EXPECT_EQ(PMENU_nW, w);
    EXPECT_EQ(PMENU_nH, h);
    EXPECT_EQ(PMENU_nX, 20);
    EXPECT_EQ(PMENU_nY, 30);
    PMENU_MakeFrame(GRP_nDisplayW - 10, GRP_nDisplayH - 5);
    EXPECT_EQ(PMENU_nX, GRP_nDisplayW - w);
    EXPECT_EQ(PMENU_nY, GRP_nDisplayH - h);
}

TEST_F(PopupMenu, AFrameAtX400EndsAtTheRightEdgeOf480Pixels) {
    RZ_cpufbReset();
    ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    ASSERT_EQ(GRP_nDisplayW, 480);
    PMENU_Add(8, 1);  // "Clear shortcuts": a frame of 97 pixels
    PMENU_MakeFrame(400, 10);
    ASSERT_EQ(PMENU_nW, 97);
    EXPECT_EQ(PMENU_nX, 383);
    PMENU_MakeFrame(383, 10);
    EXPECT_EQ(PMENU_nX, 383);
}

TEST_F(PopupMenu, UpAndDownWrapAndDisabledEntriesDoNothing) {
    PMENU_MakeMenu(nullptr, nullptr, 0,
                   [](ITEM*, CHARACTER*, int32_t, ITEM*, PMENU_OKFUNC) {
                       PMENU_Add(0, 1);
                       PMENU_Add(3, 0);
                       PMENU_Add(4, 1);
                   },
                   Chosen);
    EXPECT_EQ(PMENU_nMenuCount, 3);
    EXPECT_EQ(PMENU_PressKey(kUp), 1);
    EXPECT_EQ(PMENU_nIndex, 2);
    PMENU_PressKey(kDown);
    EXPECT_EQ(PMENU_nIndex, 0);
    PMENU_PressKey(kDown);
    EXPECT_EQ(PMENU_nIndex, 1);
    EXPECT_EQ(PMENU_PressKey(kSelect), 1);  // disabled: nothing, the menu stays
    EXPECT_TRUE(g_chosen.empty());
    EXPECT_EQ(PMENU_nMenuCount, 3);
    PMENU_PressKey(kDown);
    PMENU_PressKey(kSelect);
    EXPECT_EQ(g_chosen, std::vector<int32_t>{4});
    EXPECT_EQ(PMENU_nMenuCount, 0);  // closed
    EXPECT_EQ(PMENU_fpPressOK, nullptr);
    // An empty menu ignores the moves instead of dividing by its count; back still closes.
    EXPECT_EQ(PMENU_PressKey(kUp), 0);
    EXPECT_EQ(PMENU_PressKey(kDown), 0);
    EXPECT_EQ(PMENU_PressKey(kSelect), 0);
    EXPECT_EQ(PMENU_PressKey(kBack), 1);
    EXPECT_EQ(PMENU_PressKey(49), 0);
}

TEST_F(PopupMenu, RowsSevenAndEightActOnTheItemsShortcuts) {
    LISTBOXPOOL_Create();
    ITEM item{};
    item.nCode = static_cast<uint16_t>(37 << 6);  // data id 37
    CHARACTER hero_record{};
    CHARACTER* hero = &hero_record;
    auto fill = [](ITEM*, CHARACTER*, int32_t argument, ITEM*, PMENU_OKFUNC) {
        PMENU_Add(7, 1);
        PMENU_Add(8, 1);
        PMENU_Add(argument, 1);
    };
    // Row 7 opens the pop-up that puts the item on a quick slot.
    PMENU_MakeMenu(&item, hero, 2, fill, Chosen);
    PMENU_PressKey(kSelect);
    EXPECT_TRUE(POPUPMSG_bOn);
    EXPECT_EQ(POPUPMSG_nParam, 37u);
    EXPECT_NE(PLAYER_pShortcutListBox, nullptr);
    POPUPMSG_PressKey(KEYSET_nData[18]);
    EXPECT_FALSE(POPUPMSG_bOn);
    // Row 8 takes the item off every quick slot of the menu's character.
    PLAYER_PutShortcut(hero, 3, 2, 37);
    PLAYER_PutShortcut(hero, 9, 2, 37);
    PMENU_MakeMenu(&item, hero, 2, fill, Chosen);
    PMENU_PressKey(kDown);
    PMENU_PressKey(kSelect);
    EXPECT_EQ(CHAR_GetShortcutType(hero, 3), 0);
    EXPECT_EQ(CHAR_GetShortcutType(hero, 9), 0);
    EXPECT_EQ(PLAYER_FindShortcut(2, 37), -1);
    PMENU_MakeMenu(&item, hero, 2, fill, nullptr);
    PMENU_PressKey(kUp);
    PMENU_PressKey(kSelect);  // another row: only the callback, and here there is none
    EXPECT_FALSE(POPUPMSG_bOn);
    EXPECT_EQ(g_chosen, (std::vector<int32_t>{7, 8}));
    LISTBOXPOOL_Reset();
}

TEST_F(PopupMenu, DrawsEnabledAndDisabledEntriesWithTheFocusBehind) {
    PMENU_Add(0, 1);
    PMENU_Add(3, 0);
    PMENU_Draw(50, 40);  // lays out first
    EXPECT_EQ(PMENU_bRemake, 0);
    const uint16_t line = rgb(123, 117, 90), grey = rgb(224, 224, 224), focus = rgb(198, 255, 0);
    EXPECT_GT(count(line), 0);
    EXPECT_GT(count(grey), 0);
    // The focus background: text width + 2 by 15 from one pixel up and left of the first entry.
    EXPECT_EQ(px(54, 44), focus);
    EXPECT_EQ(px(50 + 5 + FONT_GetStringWidth("Use"), 44 + 14), focus);
    EXPECT_NE(px(54, 44 + 15), focus);
    // The frame: outline at the edge, white inside.
    EXPECT_EQ(px(50, 40 + 10), line);
    EXPECT_EQ(px(52, 40 + 2), rgb(255, 255, 255));
    const Box b = bounds(0);
    EXPECT_EQ(b.x, 50);
    EXPECT_EQ(b.y, 40);
    EXPECT_EQ(b.w, PMENU_nW);
    EXPECT_EQ(b.h, PMENU_nH);
}

}  // namespace

}  // namespace s_ui_pmenu_test
