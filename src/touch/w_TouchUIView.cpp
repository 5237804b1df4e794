// The touch game menu: its least form until the menu lands, and the drawing routines, press
// effect and item icons the menu and other screens share.
#include "touch/w_TouchUIView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/i_key.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

TOUCHUIVIEW g_uiView;
int32_t Party_state;
uint8_t TouchUIView_bAIConfig;
ITEM* selectedItem;
uint8_t isPlaying;
int32_t selectedSkillId;
// Least form until the touch menu lands: touches, set-up and pages are recorded.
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

// ---- Press effect ----

TOUCHEFFECT g_TouchEffect;

void TouchUIView_TouchEffectInit() {
    g_TouchEffect.nFrame = 0;
    g_TouchEffect.nLength = 0;
    g_TouchEffect.nKind = 0;
    g_TouchEffect.x = 0;
    g_TouchEffect.y = 0;
    g_TouchEffect.nParam = 0;
}

void TouchUIView_TouchEffectSetWithFuc(int32_t x, int32_t y, int32_t param, int32_t length, void (*func)(int32_t)) {
    g_TouchEffect.nFrame = 0;
    g_TouchEffect.nLength = static_cast<uint32_t>(length);
    g_TouchEffect.nKind = 0;
    g_TouchEffect.x = static_cast<uint32_t>(x);
    g_TouchEffect.y = static_cast<uint32_t>(y);
    g_TouchEffect.nParam = static_cast<uint32_t>(param);
    g_TouchEffect.fpFunc = func;
    DESC_bDisplay = 0;
}

void TouchUIView_TouchEffectDraw() {
    void (*func)(int32_t) = g_TouchEffect.fpFunc;
    if (func == nullptr) return;
    if (g_TouchEffect.nFrame < g_TouchEffect.nLength) {
        func(0);
        ++g_TouchEffect.nFrame;
    }
    if (g_TouchEffect.nFrame >= g_TouchEffect.nLength) {
        func(1);
        TouchUIView_TouchEffectInit();
        g_TouchEffect.fpFunc = nullptr;
    }
}

// ---- Panels and gauges ----

namespace {

constexpr int32_t kMenuUnit = 2, kDecoUnit = 1;
constexpr int32_t kGaugeFrame = 4, kGaugeBar = 12, kGaugeEnd = 15;
constexpr int32_t kCornerTL = 41, kCornerTR = 42, kCornerBL = 43, kCornerBR = 44, kEdgeV = 45, kEdgeH = 46;
constexpr int32_t kDecoTL = 4, kDecoTR = 5, kDecoBL = 6, kDecoBR = 7;
constexpr uint32_t kPanelFill = 0xD8000000u, kDecoLine = 0xFF466D91u;
constexpr int32_t kInset = 15;

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A part of the unit cut to w x h, drawn at (x, y) under the current rotation.
void DrawCut(SGL_Texture* texture, const IMGLOC* loc, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return;
    GRPX_DrawPartEx(texture, x, y, loc->sx, loc->sy, w, h, loc->ox, loc->oy, 0, 1, 0);
}

// The lengths of the pieces covering an edge of length n with pieces of length p: whole pieces
// and a last one cut to what is left.
template <typename F>
void EdgePieces(int32_t n, int32_t p, F&& piece) {
    if (n <= 0 || p <= 0) return;
    if (p >= n) {
        piece(0, n);
        return;
    }
    const int32_t whole = (n - p) / p + 1;
    for (int32_t k = 0; k < whole; ++k) piece(k * p, p);
    piece(whole * p, (n - p) - (whole - 1) * p);
}

}  // namespace

void TouchUIView_DrawGauge(TOUCHUIVIEW*, int32_t x, int32_t y, int32_t kind, int32_t maximum, int32_t current) {
    SGL_Texture* texture = IMGSYS_GetGroup(kMenuUnit);
    const IMGLOC* frame = IMGSYS_GetLoc(kMenuUnit, kGaugeFrame);
    const IMGLOC* bar = IMGSYS_GetLoc(kMenuUnit, kGaugeBar + kind);
    const IMGLOC* end = IMGSYS_GetLoc(kMenuUnit, kGaugeEnd);
    if (texture == nullptr || frame == nullptr || bar == nullptr || end == nullptr || kind < 0 || kind > 2) return;
    GRPX_DrawPart(texture, x, y, frame, 0, 1, 0);
    int64_t percent = 0;
    if (maximum > 0 && current == maximum) {
        GRPX_DrawPart(texture, x + 1, y + 1, bar, 0, 1, 0);
        percent = 100;
    } else {
        int64_t width = 0;
        if (maximum > 0) {
            width = std::clamp<int64_t>(int64_t{current} * bar->w / maximum, 0, bar->w);
            percent = int64_t{current} * 100 / maximum;
        }
        DrawCut(texture, bar, x + 1, y + 1, static_cast<int32_t>(width), bar->h);
        GRPX_DrawPart(texture, x + static_cast<int32_t>(width), y + 1, end, 0, 1, 0);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(current), static_cast<int>(maximum));
    GRPX_DrawStringWithFont(text, x + frame->w / 2, y - GRPX_GetFontHeight(1), 2, 1);
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(Clamp32(percent)));
    GRPX_DrawStringWithFont(text, x + frame->w + 3, y - 2, 0, 1);
}

void TouchUIView_DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRPX_FillRect(x + kInset, y + kInset, w - 2 * kInset, h - 2 * kInset, kPanelFill);
    SGL_Texture* unit = IMGSYS_GetGroup(kMenuUnit);
    const IMGLOC* tl = IMGSYS_GetLoc(kMenuUnit, kCornerTL);
    const IMGLOC* tr = IMGSYS_GetLoc(kMenuUnit, kCornerTR);
    const IMGLOC* bl = IMGSYS_GetLoc(kMenuUnit, kCornerBL);
    const IMGLOC* br = IMGSYS_GetLoc(kMenuUnit, kCornerBR);
    const IMGLOC* ev = IMGSYS_GetLoc(kMenuUnit, kEdgeV);
    const IMGLOC* eh = IMGSYS_GetLoc(kMenuUnit, kEdgeH);
    if (unit == nullptr || tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr || ev == nullptr ||
        eh == nullptr)
        return;
    GRPX_DrawPart(unit, x, y, tl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - tr->w, y, tr, 0, 1, 0);
    GRPX_DrawPart(unit, x, y + h - bl->h, bl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - br->w, y + h - bl->h, br, 0, 1, 0);

    // Top edge upright; the bottom edge is the same pieces turned round, each placed by its
    // right end on the bottom line.
    GRPX_Rotate = 0;
    EdgePieces(w - 2 * kInset, eh->w, [&](int32_t at, int32_t n) { DrawCut(unit, eh, x + kInset + at, y, n, eh->h); });
    GRPX_Rotate = 180;
    EdgePieces(w - 2 * kInset, eh->w,
               [&](int32_t at, int32_t n) { DrawCut(unit, eh, x + kInset + at + n, y + h, n, eh->h); });
    // Left edge upright; the right edge turned round, each piece placed by its bottom end. Long
    // edges repeat whole pieces as the top and bottom ones do, so no piece is cut longer than
    // its art.
    GRPX_Rotate = 0;
    EdgePieces(h - 2 * kInset, ev->h, [&](int32_t at, int32_t n) { DrawCut(unit, ev, x, y + kInset + at, ev->w, n); });
    GRPX_Rotate = 180;
    EdgePieces(h - 2 * kInset, ev->h,
               [&](int32_t at, int32_t n) { DrawCut(unit, ev, x + w, y + kInset + at + n, ev->w, n); });
    GRPX_Rotate = 0;
}

void TouchUIView_DrawDecoEx(int32_t x, int32_t y, int32_t w, int32_t h) {
    GRPX_DrawRect(x + 4, y + 3, w - 8, h - 6, kDecoLine);
    SGL_Texture* unit = IMGSYS_GetGroup(kDecoUnit);
    const IMGLOC* tl = IMGSYS_GetLoc(kDecoUnit, kDecoTL);
    const IMGLOC* tr = IMGSYS_GetLoc(kDecoUnit, kDecoTR);
    const IMGLOC* bl = IMGSYS_GetLoc(kDecoUnit, kDecoBL);
    const IMGLOC* br = IMGSYS_GetLoc(kDecoUnit, kDecoBR);
    if (unit == nullptr || tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr) return;
    GRPX_DrawPart(unit, x, y, tl, 0, 1, 0);
    GRPX_DrawPart(unit, x, y + h - bl->h, bl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w, y, tr, 1, 1, 0);
    GRPX_DrawPart(unit, x + w, y + h - br->h, br, 1, 1, 0);
}

// ---- Item icons ----

namespace {

constexpr int32_t kFirstSecondSheetIcon = 225, kIconCell = 33, kIconSize = 32, kIconsPerRow = 15;

void DrawIcon(int32_t icon, int32_t x, int32_t y, int32_t transparency) {
    const int32_t unit = icon < kFirstSecondSheetIcon ? 4 : 5;
    const int32_t cell = icon < kFirstSecondSheetIcon ? icon : icon - kFirstSecondSheetIcon;
    GRPX_DrawPartEx(IMGSYS_GetGroup(unit), x, y, (cell % kIconsPerRow) * kIconCell + 1,
                    (cell / kIconsPerRow) * kIconCell + 1, kIconSize, kIconSize, 0, 0, 0, 1, transparency);
}

void DrawCount(int32_t x, int32_t y, int32_t count) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(count));
    IMGFONT_DrawNumberEx(x + 33, y + 20, digits, 1);
}

}  // namespace

void ITEM_DrawEx2(const ITEM* item, int32_t x, int32_t y, int32_t flags) {
    if (item == nullptr) return;
    const int32_t icon = ITEM_GetIconImage(item);
    if (icon < 0) return;
    DrawIcon(icon, x, y, 0);
    const int32_t count = ITEM_GetCumulateCount(item);
    if ((flags & 1) != 0 && count >= 2) DrawCount(x, y, count);
}

void ITEM_DrawWithIcon(int32_t icon, int32_t x, int32_t y, int32_t count, int32_t scale, int32_t transparency) {
    if (icon < 0 || count <= 0) return;
    if (scale != 100) GRPX_Scale = scale;
    DrawIcon(icon, x, y, transparency);
    if (scale != 100) GRPX_Scale = 100;
    if (count > 1) DrawCount(x, y, count);
}
