// The game menu and the inventory page in the sample game, headless on the virtual clock, by the run
// script tests/scripts/inventory_enchant.txt: back opens the menu with its seven tabs, right twice
// chooses the inventory tab, select opens the page over the bags and the hero's equipment, the
// focus walks from the bags onto the sword; with an enchant scroll in the bags the scroll is
// carried onto the sword, the apply task pulses for six frames and the sword shows +1. The new game's
// starting bags hold the scroll in their third cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "character/s_character.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "support/applet_fixture.h"
#include "support/gl_recorder.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int kScroll = 23, kWeaponSlot = 6, kScrollCell = 2;

class InventoryPage : public testsupport::AppletTest {
protected:
    // The software frame buffer below the tab strip.
    static std::vector<uint16_t> Field() {
        std::vector<uint16_t> px;
        for (uint32_t y = 48; y < GRP_nScreenHeight; ++y)
            for (uint32_t x = 0; x < GRP_nScreenWidth; ++x) px.push_back(Px(static_cast<int>(x), static_cast<int>(y)));
        return px;
    }
};

// The bounds of a draw's first four vertices, in screen points.
struct Bounds {
    double x, y, w, h;
};
Bounds BoundsOf(const glrec::Draw& d) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int k = 0; k < 4 && k < std::max(d.count, 1); ++k) {
        x0 = std::min(x0, d.vertex[2 * k] / 65536.0), x1 = std::max(x1, d.vertex[2 * k] / 65536.0);
        y0 = std::min(y0, d.vertex[2 * k + 1] / 65536.0), y1 = std::max(y1, d.vertex[2 * k + 1] / 65536.0);
    }
    return Bounds{x0, y0, x1 - x0, y1 - y0};
}
// How many pixels of two copies differ.
size_t Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST_F(InventoryPage, ThePopUpMenuLiesOverThePanelsAndTheFieldReturnsUnderTheMenu) {
    LoadScript("inventory_enchant.txt");
    DelegateCall_startClet();
    RunUntil(95);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    const std::vector<uint16_t> field = Field();

    // Select on the scroll opened its pop-up menu: its white ground is drawn after every piece
    // of panel art that lies under it.
    RunUntil(134);
    ASSERT_GT(PMENU_nMenuCount, 0);
    glrec::Start();
    RunUntil(135);
    const std::vector<glrec::Draw> draws = glrec::Stop();
    const double sx = static_cast<double>(GRPX_GetScreenWidth()) / GRP_nScreenWidth;
    const double sy = static_cast<double>(GRPX_GetScreenHeight()) / GRP_nScreenHeight;
    const double left = PMENU_nX * sx, top = PMENU_nY * sy, right = (PMENU_nX + PMENU_nW) * sx, bottom = (PMENU_nY + PMENU_nH) * sy;
    int ground = -1;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Bounds q = BoundsOf(draws[i]);
        if (!draws[i].texturing0 && draws[i].color[0] > 60000 && draws[i].color[1] > 60000 && draws[i].color[2] > 60000 &&
            q.x <= left + 2 && q.y <= top + 2 && q.x + q.w >= right - 2 && q.y + q.h >= bottom - 2)
            ground = static_cast<int>(i);
    }
    ASSERT_GE(ground, 0) << "the menu's white ground on the screen";
    std::vector<unsigned> art;
    for (int unit = 0; unit < 17; ++unit)
        if (SGL_Texture* t = IMGSYS_GetGroup(unit)) art.push_back(t->GetName());
    for (size_t i = static_cast<size_t>(ground) + 1; i < draws.size(); ++i) {
        if (!draws[i].texturing0 || std::find(art.begin(), art.end(), draws[i].texture0) == art.end()) continue;
        const Bounds q = BoundsOf(draws[i]);
        EXPECT_TRUE(q.x >= right || q.x + q.w <= left || q.y >= bottom || q.y + q.h <= top)
            << "panel art over the menu at " << q.x << "," << q.y;
    }

    // Back from the page to the menu: under it the field again, not the page's empty frame.
    RunUntil(150);
    EXPECT_GT(Differing(field, Field()), field.size() / 2) << "the key page fills the buffer";
    RunUntil(245);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    EXPECT_LT(Differing(field, Field()), field.size() / 50);
}

// Between the equipment panel's two slot columns the page shows a figure (pack 9 sprite 250) on
// the software layer: the middle of the gap is the figure's colour, not the paper's.
TEST_F(InventoryPage, AFigureStandsBetweenTheEquipmentColumns) {
    LoadScript("inventory_enchant.txt");
    DelegateCall_startClet();
    RunUntil(140);
    ASSERT_EQ(GAMESTATE_nState, 6) << "the inventory page";
    // The panel at (16, 66) from the frame, cells 37 x 34, 75 apart across and 2 down: the gap's
    // middle, and a point of the torso a little above it.
    const int cx = GAMEMENU_SoftX(GAMEMENU_nFrameBX + 16 + 37 + 75 / 2);
    const int cy = GAMEMENU_SoftY(GAMEMENU_nFrameBY + 66 + 71);
    const uint16_t body = static_cast<uint16_t>((0xa8 >> 3) << 11 | (0x8e >> 2) << 5 | (0x66 >> 3));
    int figure = 0;
    for (int y = cy - 16; y < cy - 8; ++y)
        for (int x = cx - 4; x < cx + 4; ++x) figure += Px(x, y) == body;
    EXPECT_GT(figure, 48) << "the torso of the figure";
}

TEST_F(InventoryPage, TheMenuOpensTheInventoryPageAndAScrollEnchantsTheSword) {
    LoadScript("inventory_enchant.txt");
    watch.Rest(0, 300);
    DelegateCall_startClet();
    RunUntil(85);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU);
    EXPECT_EQ(GAMEMENU_nTabIndex, 0);
    RunUntil(97);
    EXPECT_EQ(GAMEMENU_nTabIndex, 2) << "right twice: the inventory tab";

    RunUntil(105);
    ASSERT_EQ(GAMESTATE_nState, 6);
    EXPECT_TRUE(INVENUI_bOn);
    EXPECT_EQ(INVENMENU_nActiveArea, 1);
    CHARACTER* hero = PARTY_GetMenuCharacter();
    ASSERT_NE(hero, nullptr);
    ITEM* sword = CHAR_GetEquipItem(hero, kWeaponSlot);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(INVEN_pItem[0][kScrollCell], nullptr) << "the starting bags' scroll";
    EXPECT_EQ(INVEN_GetItemCount(kScroll), 1);

    RunUntil(195);
    EXPECT_EQ(INVENMENU_nActiveArea, 0) << "left out of the bags into the equipment";
    ASSERT_NE(EQUIPUI_pEquipBox, nullptr);
    EXPECT_EQ(EQUIPUI_pEquipBox->nFocus, kWeaponSlot) << "down to the last row and onto the sword";

    EXPECT_EQ(INVENCURSOR_Cursor.nMode, INVENCURSOR_APPLY) << "the scroll on the cursor";
    const int before = ITEM_GetEnchant(sword);
    RunUntil(201);
    ASSERT_TRUE(INVENTASK_IsOn());
    // The highlight's frames advance one a frame from the frame of the key; the sword is enchanted
    // on the fifth.
    for (int frame = 1; frame <= 6; ++frame) {
        RunUntil(200 + frame);
        EXPECT_EQ(ITEM_GetEnchant(sword), frame >= 5 ? before + 1 : before) << frame;
    }
    RunUntil(215);
    EXPECT_FALSE(INVENTASK_IsOn());
    EXPECT_EQ(INVEN_GetItemCount(kScroll), 0) << "the scroll is used up";
    // The description is the sword's, and the name drawn over it carries the enchant.
    EXPECT_EQ(DESC_pData, reinterpret_cast<uintptr_t>(sword));
    char name[ITEM_NAME_SIZE];
    ITEM_GetName(sword, name, sizeof name);
    EXPECT_NE(std::strstr(name, "+1"), nullptr) << name;
    RunUntil(260);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY) << "back twice: the menu, then the town";
    RunUntil(300);
}

}  // namespace
