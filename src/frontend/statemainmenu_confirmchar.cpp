// Top-level state 23: the confirmation of the chosen class. Its enter handler runs its OK action
// at once, so the game starts in the same frame and the screen is never shown.
#include "frontend/statemainmenu_confirmchar.h"

#include <cstdio>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_game.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/statemainmenu_selectclass.h"
#include "graphics/w_Graphic.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

namespace {
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kClassLabel = 18;

// Maps a null text to an empty string, so snprintf never receives null for %s.
const char* Text(const char* t) { return t != nullptr ? t : ""; }


void DrawOk(UICONTROL* c) { MAINMENU_DrawMenuButton(c, "OK"); }
void DrawBack(UICONTROL* c) { MAINMENU_DrawMenuButton(c, "Back"); }

void OkEvent(UICONTROL*, int32_t event) {
    // Only a release confirms; a press does nothing.
    if (event == UICONTROL_RELEASE) CONFIRMCHAR_Ok();
}

void BackEvent(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE) return;
    // Load type 1 makes STATEMAINMENU_ExitConfirmChar skip the game-start teardown on the way
    // back.
    CREATECHARACTER_nLoadType = 1;
    STATE_Set(STATE_SELECTCLASS);
}
}  // namespace

void MAINMENU_DrawMenuButton(UICONTROL* c, const char* text) {
    // nState 1 draws red, and every other state draws black.
    if (c->nState == 1) GRPX_SetFontColorFromRGB(255, 0, 0);
    else GRPX_SetFontColorFromRGB(0, 0, 0);
    // The text is vertically centred on the control's y: its top is half the height of font 2
    // above it.
    GRPX_DrawStringWithFont(text, c->x, c->y - GRPX_GetFontHeight(2) / 2, 2, 2);
}

void CONFIRMCHAR_DrawInfo(UICONTROL* c) {
    const int32_t cls = CREATECHARACTER_nFocusClass;
    // The class row must hold at least 10 bytes. Bytes +4 to +8 hold the five shown statistic
    // values.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_CHARCLASSBASE, cls, 10);
    char line[160];
    GRPX_SetFontColorFromRGB(255, 255, 255);
    std::snprintf(line, sizeof line, "%s: %s", Text(UI_GetTableText(EXCELDATA_SYMBOLBASE, kClassLabel)),
                  Text(UI_GetTableText(EXCELDATA_CHARCLASSBASE, cls)));
    GRPX_DrawStringWithFont(line, c->x, c->y, 2, 2);
    for (int32_t i = 0; i < 6; ++i) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, i, 2);
        // A missing status row leaves the name empty. Otherwise the name comes from the 16-bit
        // text id at the row's start.
        const char* name = Text(info != nullptr ? MEMORYTEXT_GetText_E(MEM_ReadUint16(info)) : nullptr);
        if (i < 5 && row != nullptr) std::snprintf(line, sizeof line, "%s: %d", name, MEM_ReadUint8(row + 4 + i));
        else std::snprintf(line, sizeof line, "%s: ??", name);
        GRPX_DrawStringWithFont(line, c->x, c->y + 30 * (i + 1), 2, 2);
    }
}

void CONFIRMCHAR_Ok() {
    // Load type 0 tells the exit handler that the game is starting, not going back.
    CREATECHARACTER_nLoadType = 0;
    STATE_Set(STATE_GAME);
}

int32_t STATEMAINMENU_EnterConfirmChar() {
    CREATECHARACTER_InitPosition(1);
    UICONTROLLIST_Create(&UI_listControl, 3);
    MENUSTATEUTIL_AddControl(0, kW / 2, 50, 0, 0, CONFIRMCHAR_DrawInfo, nullptr);
    MENUSTATEUTIL_AddControl(1, kW / 2 - 110, kH - 50, 100, 40, DrawOk, OkEvent);
    MENUSTATEUTIL_AddControl(2, kW / 2 + 110, kH - 50, 100, 40, DrawBack, BackEvent);
    // The controls are created first, so the exit handler that follows the immediate switch has a
    // list to destroy.
    CONFIRMCHAR_Ok();
    return 0;
}

int32_t STATEMAINMENU_ExitConfirmChar() {
    // Only when the game starts is the selection torn down and every g_sCharInfo pointer cleared.
    // After Back (type 1) they are left as they are.
    if (CREATECHARACTER_nLoadType == 0) {
        GAME_ExitSelectCharacter();
        for (CHARACTER*& ch : g_sCharInfo) ch = nullptr;
    }
    UICONTROLLIST_Destroy(&UI_listControl);
    return 0;
}

int32_t STATEMAINMENU_ProcessConfirmChar() {
    GRPX_Start();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    return 0;
}

int32_t STATEMAINMENU_PressKeyConfirmChar(int32_t key) {
    // Keys reach only an open popup. The screen's own buttons act by touch.
    if (POPUPMSG_bOn & 1) POPUPMSG_PressKey(key);
    return 0;
}
