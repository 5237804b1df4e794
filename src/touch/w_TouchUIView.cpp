// Least form until this module lands.
#include "touch/w_TouchUIView.h"

#include <cstdio>

#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"
#include "ui/s_ui_imgfont.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

TOUCHUIVIEW g_uiView;
int32_t Party_state;
uint8_t TouchUIView_bAIConfig;
ITEM* selectedItem;
int32_t selectedSkillId;
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y) { host::trace("TouchUIView_TouchEvent", event, x, y); }
void TouchUIView_Init() { host::trace("TouchUIView_Init"); }
void TouchUIView_SetState(int32_t page) { host::trace("TouchUIView_SetState", page); }
void TouchUIView_Draw() { host::trace("TouchUIView_Draw"); }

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
