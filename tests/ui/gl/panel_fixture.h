// Shared set-up of the game panels' GL tests: the UI fixture with the image units the panels draw
// (0, 2, 3 and 4 besides 5 and 6), the item pools, the list-box pool, a hero of class 0 to view
// them, and helpers over the recorded draws.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/s_character.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/state_game.h"
#include "touch/w_PopUpButton.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "support/ui_fixture.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

namespace uitest {

class PanelGlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        for (int unit : {0, 2, 3, 4}) {
            IMGSYS_UnitLoad(unit);
            ASSERT_NE(IMGSYS_GetGroup(unit), nullptr) << unit;
        }
        ITEMSYSTEM_Reset();
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        INVEN_Initialize();
        DESC_Reset();
        DESC_Initialize();
        INVENMENU_nActiveArea = 1;
        INVENUI_nActiveArea = 1;
        GAMESTATE_nState = 3;
        CHAR_Initialize(&hero);
        hero.nKind = CHAR_KIND_HERO;
        hero.nClass = 0;
        hero.nLevel = 12;
        GRPX_ReSetClip();
    }
    void TearDown() override {
        DESC_Reset();
        INVEN_Initialize();
        LISTBOXPOOL_Reset();
        ITEMSYSTEM_Reset();
        GAMESTATE_nState = 0;
        UiTest::TearDown();
    }
    ITEM* Make(int id) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // Opacity in per cent of a recorded draw.
    static int Opacity(const glrec::Draw& d) { return static_cast<int>(std::lround(d.color[3] * 100.0 / 65536)); }

    CHARACTER hero{};
};

}  // namespace uitest
