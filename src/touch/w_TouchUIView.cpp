// Least form until this module lands.
#include "touch/w_TouchUIView.h"

#include <cstdio>

#include "engine/i_key.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

TOUCHUIVIEW g_uiView;
int32_t Party_state;
uint8_t TouchUIView_bAIConfig;
ITEM* selectedItem;
int32_t selectedSkillId;
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y) { host::trace("TouchUIView_TouchEvent", event, x, y); }
void TouchUIView_Init() { host::trace("TouchUIView_Init"); }
// Least form until the touch menu's quest page lands: records the group it lists.
void CreateQuestNode(int32_t group) { host::trace("CreateQuestNode", group); }
void TouchUIView_SetState(int32_t page) {
    host::trace("TouchUIView_SetState", page);
    g_uiView.nPage = page;
}

namespace {

// Least form until the touch menu lands: the key page each tab opens, 0 for none yet.
constexpr int32_t kTabPage[GAMEMENU_TAB_COUNT] = {4, 5, 6, 8, 9, 7, 10};

// Keys of the menu: left and right choose a tab, select opens its key page, back returns to play.
void PressKey(int32_t key) {
    if (key == KEYSET_nData[0] || key == KEYSET_nData[1]) {
        const int32_t step = key == KEYSET_nData[0] ? GAMEMENU_TAB_COUNT - 1 : 1;
        GAMEMENU_nTabIndex = (GAMEMENU_nTabIndex + step) % GAMEMENU_TAB_COUNT;
    } else if (key == KEYSET_nData[4]) {
        const int32_t tab = GAMEMENU_nTabIndex;
        if (tab >= 0 && tab < GAMEMENU_TAB_COUNT && kTabPage[tab] != 0) GAMESTATE_SetState(kTabPage[tab]);
    } else if (key == KEYSET_nData[18]) {
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

}  // namespace

// Least form until the touch menu lands: the menu background with the tab group over the saved
// screen, taking the pending key.
void TouchUIView_Draw() {
    host::trace("TouchUIView_Draw");
    if (KEY_bPressed && !(POPUPMSG_bOn & 1)) {
        KEY_bPressed = 0;
        PressKey(KEY_nCode);
        if (GAMESTATE_nState != GAMESTATE_GAME_MENU) return;
    }
    GRP_RestoreLCD();
    GAMEMENU_DrawBack();
    GRPX_Start();
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
}

// Least form: the fill and the four corners, without the edges.
void TouchUIView_DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRPX_FillRect(x + 15, y + 15, w - 30, h - 30, 0xD8000000u);
    SGL_Texture* unit = IMGSYS_GetGroup(2);
    const IMGLOC* tl = IMGSYS_GetLoc(2, 41);
    const IMGLOC* tr = IMGSYS_GetLoc(2, 42);
    const IMGLOC* bl = IMGSYS_GetLoc(2, 43);
    const IMGLOC* br = IMGSYS_GetLoc(2, 44);
    if (tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr) return;
    GRPX_DrawPart(unit, x, y, tl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - tr->w, y, tr, 0, 1, 0);
    GRPX_DrawPart(unit, x, y + h - bl->h, bl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - br->w, y + h - bl->h, br, 0, 1, 0);
}

// Least form until the menu's drawing routines land.
void ITEM_DrawEx2(const ITEM* item, int32_t x, int32_t y, int32_t flags) {
    if (item == nullptr) return;
    const int32_t icon = ITEM_GetIconImage(item);
    const int32_t unit = icon < 225 ? 4 : 5;
    const int32_t cell = icon < 225 ? icon : icon - 225;
    GRPX_DrawPartEx(IMGSYS_GetGroup(unit), x, y, (cell % 15) * 33 + 1, (cell / 15) * 33 + 1, 32, 32, 0, 0, 0, 1, 0);
    const int32_t count = ITEM_GetCumulateCount(item);
    if ((flags & 1) != 0 && count >= 2) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(count));
        IMGFONT_DrawNumberEx(x + 33, y + 20, digits, 1);
    }
}
