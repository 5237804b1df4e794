// The quest log: the groups of the active quests in a list and, for the chosen group, the
// description of its current quest with the objective lines.
#include "gamestate/gamestate_quest.h"

#include <algorithm>

#include "engine/i_key.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_quest.h"

int32_t QUESTMENU_nState;

namespace {

constexpr int32_t kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kListRows = 5, kRowWidth = 147, kRowHeight = 18;

void SoftContentBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t noCorners) {
    UI_DrawGameMenuContentBox(GAMEMENU_SoftX(x), GAMEMENU_SoftY(y), GAMEMENU_SoftX(x + w) - GAMEMENU_SoftX(x), GAMEMENU_SoftY(y + h) - GAMEMENU_SoftY(y), noCorners);
}

// The main-story marks of the rows the list shows, each at its row's right end (23 left of it,
// 3 below the row's top). The image font draws into the software layer, so the marks go in with
// the row boxes, before that layer reaches the screen; the rows' frames and names follow on the
// textured layer. The 23 pixels are the software layer's, the pixels the mark's letters are drawn
// in, so the mark keeps inside its row's right border however that layer is stretched.
void DrawMainMarks(const LISTBOX* box, int32_t x, int32_t y) {
    const int32_t step = box->nCellHeight + box->nGapY;
    for (int32_t r = 0; r < box->nVisibleRows; ++r) {
        const int32_t top = y + r * step;
        QUESTSYSTEM_DrawMainMark(box, box->nFirstRow + r, GAMEMENU_SoftX(x + box->nCellWidth) - 23, GAMEMENU_SoftY(top + 3));
    }
}

}  // namespace

void GAMESTATE_EnterQuest() { QUESTSYSTEM_MakeListBox(); }

void GAMESTATE_ExitQuest() {}

void GAMESTATE_DrawQuest() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    GAMEMENU_DrawBack();
    if (QUESTMENU_nState == 1) {
        // The description's text is laid out wider than the small screen's box: the box grows to
        // hold it with the scroll bar the text draws at its right.
        const int32_t w = std::max(137, questTextControl.nWidth + 24);
        const int32_t h = std::max(111, questTextControl.nVisibleHeight + 12);
        SoftContentBox(bx + 17, by + 26, w, h, 1);
        GAMEMENU_DrawDeco();
        GRP_Flush();
        questTextControl.x = bx + 25;
        questTextControl.y = by + 32;
        DrawTextControl(&questTextControl);
        return;
    }
    for (int32_t i = 0; i < kListRows; ++i) SoftContentBox(bx + 11, by + 35 + i * kRowHeight, kRowWidth, kRowHeight, 1);
    const bool listed = QUESTSYSTEM_nGroupListSize > 0 && QUESTSYSTEM_pListBox != nullptr;
    if (listed) DrawMainMarks(QUESTSYSTEM_pListBox, bx + 11, by + 35);
    GAMEMENU_DrawDeco();
    GRP_Flush();
    if (listed) {
        LISTBOX_Draw(QUESTSYSTEM_pListBox, bx + 11, by + 35);
        LISTBOX_DrawScrollBar(QUESTSYSTEM_pListBox, bx + 160, by + 35, 103);
    }
}

void GAMESTATE_PressKeyQuest(int32_t key) {
    if (QUESTMENU_nState == 1) {
        if (key == KEYSET_nData[kKeyBack] || key == KEYSET_nData[kKeySelect]) {
            QUESTSYSTEM_DestroyGroupDesc();
            QUESTMENU_nState = 0;
        }
        return;
    }
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        return;
    }
    LISTBOX* box = QUESTSYSTEM_pListBox;
    if (QUESTSYSTEM_nGroupListSize <= 0 || box == nullptr) return;
    if (key == KEYSET_nData[kKeySelect]) {
        const int32_t row = box->nFocus;
        if (row < 0 || row >= QUESTSYSTEM_nGroupListSize) return;
        if (QUESTSYSTEM_CreateGroupDesc(QUESTSYSTEM_pGroupList[row])) QUESTMENU_nState = 1;
        return;
    }
    LISTBOX_PressKey(box, key);
}
