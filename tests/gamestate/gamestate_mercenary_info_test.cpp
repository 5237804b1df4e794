// The information sheet: its pages cycling with the two soft keys, and the unequip entry offered
// only to a hired mercenary's sheet opened from the manager.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "gamestate/gamestate_mercenary_info.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "support/bundle_images.h"
#include "support/image_font.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "mercenary_fixture.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_skill.h"

namespace gamestate_mercenary_info_test {

namespace {

using namespace mercenarytest;

constexpr int kInfoState = 40, kManagerState = 39, kNpcState = 14;
enum { kSelectKey = 4, kBackKey = 18, kPrevPage = 21, kNextPage = 22 };
constexpr int kUnequip = 40;
constexpr int kHelmetSlot = 0;

class InfoSheet : public MercenaryScreens {
protected:
    void Open(CHARACTER* ch, int returnState) {
        MERCENARYINFO_SetInfo(ch, returnState);
        GAMESTATE_SetState(kInfoState);
        ASSERT_EQ(GAMESTATE_nState, kInfoState);
    }
    // Equips an item in the helmet slot and focuses it on the equipment page.
    static ITEM* Wear(CHARACTER* ch) {
        ITEM* item = ITEMSYSTEM_CreateItem(testsupport::kItemArmour);
        CHAR_SetEquipItem(ch, kHelmetSlot, item);
        return item;
    }
};

TEST_F(InfoSheet, PagesCycleWithTheSoftKeys) {
    Open(Hire(kWarrior, true), kManagerState);
    EXPECT_EQ(MERCENARYINFO_nState, 0);
    const struct {
        int key, page;
    } steps[] = {{kNextPage, 1}, {kNextPage, 2}, {kNextPage, 0}, {kPrevPage, 2}, {kPrevPage, 1}, {kPrevPage, 0}};
    for (const auto& s : steps) {
        KeyOf(s.key);
        EXPECT_EQ(MERCENARYINFO_nState, s.page);
    }
    KeyOf(kBackKey);
    EXPECT_EQ(GAMESTATE_nState, kManagerState);
}

TEST_F(InfoSheet, UnequipIsOfferedOnlyToAHiredMercenaryFromTheManager) {
    struct Case {
        const char* what;
        bool hired;      // a mercenary of slot 1-15, else the hero of slot 0
        int returnState;
        int entries;     // pop-up entries on select
    } cases[] = {
        {"a hired mercenary from the manager", true, kManagerState, 1},
        {"an NPC shown by the guild", true, kNpcState, 0},
        {"the hero from the manager", false, kManagerState, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* ch = c.hired ? Hire(kWarrior, false) : hero;
        Wear(ch);
        Open(ch, c.returnState);
        KeyOf(kNextPage);
        ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
        EQUIPUI_pEquipBox->nFocus = kHelmetSlot;
        KeyOf(kSelectKey);
        EXPECT_EQ(PMENU_nMenuCount, c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(PMENU_nMenu[0] & PMENU_ROW_MASK, kUnequip);
        }
        PMENU_Init();
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

TEST_F(InfoSheet, UnequippingPutsTheItemIntoTheBags) {
    CHARACTER* ch = Hire(kWarrior, false);
    ITEM* helmet = Wear(ch);
    Open(ch, kManagerState);
    KeyOf(kNextPage);
    EQUIPUI_pEquipBox->nFocus = kHelmetSlot;
    KeyOf(kSelectKey);
    ASSERT_EQ(PMENU_nMenuCount, 1);
    KeyOf(kSelectKey);  // the entry
    EXPECT_EQ(CHAR_GetEquipItem(ch, kHelmetSlot), nullptr);
    INVENPOS pos = 0;
    EXPECT_EQ(INVEN_FindItemSlot(helmet, &pos), 1);
}

TEST_F(InfoSheet, UnequippingWithFullBagsShowsMessageOne) {
    CHARACTER* ch = Hire(kWarrior, false);
    ITEM* helmet = Wear(ch);
    for (;;) {  // the bags filled up
        ITEM* filler = ITEMSYSTEM_CreateItem(testsupport::kItemSword);
        if (INVEN_SaveItem(filler) == 1) continue;
        ITEMPOOL_Free(filler);
        break;
    }
    Open(ch, kManagerState);
    KeyOf(kNextPage);
    EQUIPUI_pEquipBox->nFocus = kHelmetSlot;
    KeyOf(kSelectKey);
    KeyOf(kSelectKey);
    EXPECT_EQ(CHAR_GetEquipItem(ch, kHelmetSlot), helmet);
    EXPECT_EQ(Box(), MessageText(1));
}

// The panel is laid out in frame-buffer pixels, as the views inside it are, whatever the size of
// the frame buffer against the screen.
TEST_F(InfoSheet, ThePanelIsCentredInFrameBufferPixels) {
    const uint32_t w = GRP_nScreenWidth, h = GRP_nScreenHeight;
    const struct {
        uint32_t w, h;
        int x, y;
    } sizes[] = {{384, 256, 80, 12}, {480, 320, 128, 44}, {320, 240, 48, 4}};
    for (const auto& c : sizes) {
        GRP_nScreenWidth = c.w;
        GRP_nScreenHeight = c.h;
        int32_t x = 0, y = 0, pw = 0, ph = 0;
        MERCENARYINFO_GetPanel(&x, &y, &pw, &ph);
        EXPECT_EQ(x, c.x) << c.w;
        EXPECT_EQ(y, c.y) << c.w;
        EXPECT_EQ(pw, 224);
        EXPECT_EQ(ph, 232);
    }
    GRP_nScreenWidth = w;
    GRP_nScreenHeight = h;
}

// Every page's texts (the sample image font) stay inside the panel.
TEST_F(InfoSheet, EveryPagesTextStaysInsideThePanel) {
    ASSERT_EQ(testsupport::LoadSampleImageFont(), 1);
    Open(Hire(kWarrior, true), kManagerState);
    int32_t px = 0, py = 0, pw = 0, ph = 0;
    MERCENARYINFO_GetPanel(&px, &py, &pw, &ph);
    const auto flush = __RZ_grpFlushLcd;
    __RZ_grpFlushLcd = testsupport::CaptureFlush;
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        MERCENARYINFO_SetState(page);
        testsupport::g_flushed.clear();
        GRP_Clear(255, 255, 255);
        GAMESTATE_DrawMercenaryInfo();
        ASSERT_EQ(testsupport::g_flushed.size(), static_cast<size_t>(GRP_nScreenWidth) * GRP_nScreenHeight);
        int inside = 0, outside = 0;
        for (int y = 0; y < static_cast<int>(GRP_nScreenHeight); ++y) {
            for (int x = 0; x < static_cast<int>(GRP_nScreenWidth); ++x) {
                if (testsupport::g_flushed[y * GRP_nScreenWidth + x] != 0) continue;  // the glyphs' black ink
                const bool in = x >= px && x < px + pw && y >= py && y < py + ph;
                (in ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 0) << "the page title at least";
        EXPECT_EQ(outside, 0);
    }
    __RZ_grpFlushLcd = flush;
    IMGFONT_Reset();
}

// The skill page's two grids, every cell of them, lie inside the panel, not past its sides or its
// bottom.
TEST_F(InfoSheet, TheSkillGridsLieAcrossThePanel) {
    Open(Hire(kWarrior, true), kManagerState);
    MERCENARYINFO_SetState(2);
    int32_t px = 0, py = 0, pw = 0, ph = 0;
    MERCENARYINFO_GetPanel(&px, &py, &pw, &ph);
    for (LISTBOX* box : {SKILLUI_pActiveSkillBox, SKILLUI_pPassiveSkillBox}) {
        ASSERT_NE(box, nullptr);
        for (int cell = 0; cell < box->nColumns * box->nRows; ++cell) {
            SCOPED_TRACE(cell);
            box->nFocus = static_cast<int8_t>(cell);
            GAMESTATE_DrawMercenaryInfo();
            EXPECT_GE(box->nFocusX, px);
            EXPECT_LE(box->nFocusX + box->nCellWidth, px + pw);
            EXPECT_GE(box->nFocusY, py);
            EXPECT_LE(box->nFocusY + box->nCellHeight, py + ph);
        }
        box->nFocus = -1;
    }
}

// The equipment page opens with its first slot focused. Its slots are screen art over the frame's
// boxes: each stands whole in a side box of the equipment view (28 x 106 frame pixels, the right
// one 108 further on), the even slots in the left box and the odd ones in the right.
TEST_F(InfoSheet, TheEquipmentSlotsStandInTheViewsSideBoxes) {
    Open(Hire(kWarrior, true), kManagerState);
    MERCENARYINFO_SetState(1);
    int32_t px = 0, py = 0, pw = 0, ph = 0;
    MERCENARYINFO_GetPanel(&px, &py, &pw, &ph);
    const int vx = px + 38, vy = py + 20;  // the equipment view's place in the panel
    const int size = GRPX_FromFrameX(vx + 22) - GRPX_FromFrameX(vx);
    LISTBOX* box = EQUIPUI_pEquipBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nFocus, 0) << "the sheet's equipment panel opens focused on its first slot";
    EXPECT_EQ(box->nGapX, 88) << "in the wide layout";
    for (int slot = 0; slot < box->nCount; ++slot) {
        SCOPED_TRACE(slot);
        box->nFocus = static_cast<int8_t>(slot);
        GAMESTATE_DrawMercenaryInfo();
        const int left = vx + (slot % 2) * 108;
        EXPECT_GE(box->nFocusX, GRPX_FromFrameX(left));
        EXPECT_LE(box->nFocusX + size, GRPX_FromFrameX(left + 28));
        EXPECT_GE(box->nFocusY, GRPX_FromFrameY(vy));
        EXPECT_LE(box->nFocusY + size, GRPX_FromFrameY(vy + 106));
    }
    box->nFocus = -1;
}

}  // namespace

}  // namespace gamestate_mercenary_info_test
