/*
 * Draws the shared backdrop of the key-driven menu pages: a dimmed screen, a sprite frame around
 * the frame rectangle, and a title made of tab icons or text. The frame rectangle is kept in the
 * textured layer's coordinates and mapped into the software frame buffer by SoftFrame on every
 * draw, so the frame, tabs, decoration row and tab strip all follow any change to the
 * GAMEMENU_nFrame variables. GAMEMENU_DrawBack picks the title by GAMESTATE_nState. Filters pushed
 * on the graphics stack are popped again right after the drawing they apply to.
 */
#include "gamestate/gamestate_menu.h"

#include <algorithm>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "world/s_party.h"

TIPBOX GAMEMENU_TipBox;
int32_t GAMEMENU_nTabIndex;
// Chosen for the 480 x 320 screen: the widest key page (the inventory's equipment grid beside the
// bags) fits inside with the frame's corners on the screen.
int16_t GAMEMENU_nFrameBX = 16, GAMEMENU_nFrameBY = 14, GAMEMENU_nFrameW = 448, GAMEMENU_nFrameH = 292;

namespace {

// Sprite ids in UI_SPRITE_PACK, the pack that Sprite reads from.
constexpr int32_t kFill = 0, kLeft = 2, kRight = 3, kBottom = 4;
constexpr int32_t kTopCorner = 18, kTitleEnd = 19, kTitleBand = 20, kDeco = 21;
// Each tab owns three consecutive ids from here: the plain icon at 3 * tab + kFirstTab, the
// overlay at +1 and the underlay at +2.
constexpr int32_t kFirstTab = 23;
constexpr int32_t kButton = 148;
constexpr int32_t kFilterMultiply = 1, kFilterScreen = 5;
// kTabWidth centres the tab row on the frame; kTabStep is the horizontal distance between
// neighbouring tab icons.
constexpr int32_t kTabWidth = 120, kTabStep = 20;
constexpr int32_t kQuestState = 9, kSystemState = 10, kState46 = 46;
constexpr int32_t kTitleText = 10;  // colour table entry of the title

const SPRITE* Sprite(int32_t id) { return SNASYS_GetSprite(UI_SPRITE_PACK, id); }

// A missing sprite measures 0, so the frame arithmetic shrinks that piece instead of dereferencing
// null.
int32_t Width(const SPRITE* s) { return s != nullptr ? s->nWidth : 0; }
int32_t Height(const SPRITE* s) { return s != nullptr ? s->nHeight : 0; }

void SetRGB(int32_t r, int32_t g, int32_t b) {
    // Without a pixel conversion routine the current colour is left as it was.
    if (GRP_procGetPixelFromRGB != nullptr) GRP_nColor = GRP_procGetPixelFromRGB(r, g, b);
}

void DrawFiltered(const SPRITE* s, int32_t x, int32_t y, int32_t filter) {
    if (s == nullptr) return;
    GRP_AddFilter(static_cast<uint8_t>(filter));
    SPR_Draw(s, x, y);
    GRP_RemoveFilter();
}

// The frame rectangle is kept in the 480 x 320 screen of the textured layer, where the pages draw
// their panels; the frame itself goes into the software frame buffer, which is stretched over that
// screen, so the rectangle is mapped into the buffer's own size there.
int32_t ToSoft(int32_t v, uint32_t soft, int32_t screen) {
    // The 64-bit product keeps v * soft from overflowing; e.g. v = 16, soft = 240, screen = 480
    // gives 8. When either size is still 0, v is returned unmapped.
    return screen > 0 && soft > 0 ? static_cast<int32_t>(v * static_cast<int64_t>(soft) / screen) : v;
}

struct Frame {
    int32_t x, y, w, h;
};
// Width and height are the mapped far edge minus the mapped near edge, so both edges round alike.
// With a buffer of 240 and a screen of 480: x = 8, right edge 464 maps to 232, w = 224.
Frame SoftFrame() {
    const int32_t sw = GRPX_GetScreenWidth(), sh = GRPX_GetScreenHeight();
    const int32_t x = ToSoft(GAMEMENU_nFrameBX, GRP_nScreenWidth, sw);
    const int32_t y = ToSoft(GAMEMENU_nFrameBY, GRP_nScreenHeight, sh);
    return Frame{x, y, ToSoft(GAMEMENU_nFrameBX + GAMEMENU_nFrameW, GRP_nScreenWidth, sw) - x,
                 ToSoft(GAMEMENU_nFrameBY + GAMEMENU_nFrameH, GRP_nScreenHeight, sh) - y};
}

int32_t TabX() {
    const Frame f = SoftFrame();
    // With an unscaled frame at x = 16 and w = 448, this gives 16 + (448 - 120) / 2 = 180.
    return f.x + (f.w - kTabWidth) / 2;
}
int32_t TabY() { return SoftFrame().y + 10; }

}  // namespace

void GAMEMENU_DrawBack() {
    // Colour entry 1 at alpha 25 over the whole buffer dims the page under the frame.
    GRP_nColor = COLOR_nValue[1];
    GRP_AddAlpha(25);
    GRP_FillRect(0, 0, static_cast<int32_t>(GRP_nScreenWidth), static_cast<int32_t>(GRP_nScreenHeight));
    GRP_RemoveFilter();
    GAMEMENU_DrawFrame();
    const int32_t state = GAMESTATE_nState;
    if (state == GAMESTATE_GAME_MENU) {
        GAMEMENU_DrawTabIconGroup(GAMEMENU_nTabIndex);
        return;
    }
    if (state == kQuestState || state == kSystemState || state == kState46) {
        // SYMBOLBASE rows 26, 27 and 31 give the titles of these three states.
        const int32_t row = state == kQuestState ? 26 : state == kSystemState ? 27 : 31;
        GAMEMENU_DrawTabIcon(GAMEMENU_nTabIndex, UI_GetTableText(EXCELDATA_SYMBOLBASE, row));
        return;
    }
    const CHARACTER* ch = PARTY_GetMenuCharacter();
    if (ch == nullptr) {
        GAMEMENU_DrawTabIcon(GAMEMENU_nTabIndex, nullptr);
        return;
    }
    // Otherwise the title reads "name (class)" for the party's menu character.
    char title[64];
    const UTIL_FORMATARG args[] = {UTIL_TextArg(CHAR_GetName(ch)),
                                   UTIL_TextArg(UI_GetTableText(EXCELDATA_CHARCLASSBASE, ch->nClass))};
    UTIL_FormatArgs(title, sizeof title, "%s (%s)", args, 2);
    GAMEMENU_DrawTabIcon(GAMEMENU_nTabIndex, title);
}

// The same mapping as ToSoft, offered to other files for single coordinates.
int32_t GAMEMENU_SoftX(int32_t x) {
    const int32_t screen = GRPX_GetScreenWidth();
    return screen > 0 && GRP_nScreenWidth > 0 ? static_cast<int32_t>(x * static_cast<int64_t>(GRP_nScreenWidth) / screen) : x;
}

int32_t GAMEMENU_SoftY(int32_t y) {
    const int32_t screen = GRPX_GetScreenHeight();
    return screen > 0 && GRP_nScreenHeight > 0 ? static_cast<int32_t>(y * static_cast<int64_t>(GRP_nScreenHeight) / screen)
                                               : y;
}

void GAMEMENU_DrawFrame() {
    const Frame f = SoftFrame();
    const int32_t x = f.x, y = f.y, w = f.w, h = f.h;
    // The fill is inset by one pixel; the side strips run the full height, and the bottom strip
    // spans the full width over their lower ends.
    SPR_DrawPattern(Sprite(kFill), x + 1, y + 1, w - 2, h - 2);
    const SPRITE* left = Sprite(kLeft);
    const SPRITE* right = Sprite(kRight);
    const SPRITE* bottom = Sprite(kBottom);
    SPR_DrawPattern(left, x, y, Width(left), h);
    SPR_DrawPattern(right, x + w - Width(right), y, Width(right), h);
    SPR_DrawPattern(bottom, x, y + h - Height(bottom), w, Height(bottom));
    // The corner overhangs the frame by 9 pixels up and to the left; the flipped copy mirrors it
    // on the right.
    if (const SPRITE* corner = Sprite(kTopCorner)) {
        SPR_Draw(corner, x - 9, y - 9);
        SPR_DrawFlip(corner, x + w + 9 - 1, y - 9, 1);  // mirrored about its origin: it ends 9 out
    }
    SetRGB(177, 147, 110);
    GRP_DrawHLine(x + 40, y, x + w - 41);
    GRP_DrawHLine(x + 40, y + 19, x + w - 41);
    const SPRITE* end = Sprite(kTitleEnd);
    // The band fills the space between the two end caps: with w = 448 and a 10-pixel cap, bandX =
    // x + 50 and bandW = 448 - 80 - 20 = 348. It is skipped when the caps leave no room.
    const int32_t bandX = x + 40 + Width(end), bandW = w - 80 - 2 * Width(end);
    if (const SPRITE* band = Sprite(kTitleBand); band != nullptr && bandW > 0) {
        GRP_AddFilter(kFilterMultiply);
        SPR_DrawPattern(band, bandX, y + 1, bandW, band->nHeight);
        GRP_RemoveFilter();
    }
    if (end != nullptr) {
        SPR_Draw(end, x + 40, y + 1);
        SPR_DrawFlip(end, x + w - 41, y + 1, 1);
    }
    // The button sprite is centred horizontally, 5 pixels above the frame's bottom edge.
    UI_DrawButtonEx(0, kButton, x + w / 2, y + h - 5, 0);
}

void GAMEMENU_DrawDeco() {
    const SPRITE* deco = Sprite(kDeco);
    if (deco == nullptr) return;
    const Frame f = SoftFrame();
    // Ten decoration sprites 16 pixels apart, starting 9 pixels in from the frame's left edge and
    // 141 pixels below its top.
    for (int32_t i = 0; i < 10; ++i) SPR_Draw(deco, f.x + 9 + 16 * i, f.y + 141);
}

void GAMEMENU_DrawTabIcon(int32_t tab, const char* text) {
    const int32_t x = TabX(), y = TabY();
    // A single title tab sits at the group's left position and always uses the highlighted pair of
    // sprites; its text starts 15 pixels right of it and 7 pixels above.
    DrawFiltered(Sprite(3 * tab + kFirstTab + 2), x, y, kFilterScreen);
    if (const SPRITE* over = Sprite(3 * tab + kFirstTab + 1)) SPR_Draw(over, x, y);
    // The title goes into the software buffer with the frame, in the bitmap font, which has the
    // names' small letters and the brackets round the class.
    if (text != nullptr) {
        GRP_nColor = COLOR_nValue[kTitleText];
        GRP_DrawString(text, x + 15, y - 7, GRP_ANCHOR_LEFT);
    }
}

void GAMEMENU_DrawTabIconGroup(int32_t tab) {
    const int32_t x = TabX(), y = TabY();
    for (int32_t i = 0; i < GAMEMENU_TAB_COUNT; ++i) {
        const int32_t sprite = kFirstTab + 3 * i, ix = x + kTabStep * i;
        if (i != tab) {
            if (const SPRITE* s = Sprite(sprite)) SPR_Draw(s, ix, y);
            continue;
        }
        const SPRITE* under = Sprite(sprite + 2);
        const SPRITE* over = Sprite(sprite + 1);
        // Only in the game menu, on odd global frames, the current tab gets the bright look; on
        // even frames, and in every other state, it gets the dimmed look below, which makes it
        // blink.
        if (GAMESTATE_nState == GAMESTATE_GAME_MENU && (g_nGlobalFrame & 1u) != 0) {
            DrawFiltered(under, ix, y, kFilterScreen);
            if (over != nullptr) SPR_Draw(over, ix, y);
            continue;
        }
        if (under != nullptr) {
            GRP_AddFilter(kFilterScreen);
            GRP_AddAlpha(75);
            SPR_Draw(under, ix + 1, y);
            GRP_RemoveFilter();
            // Two removals balance the filter and the alpha pushed above.
            GRP_RemoveFilter();
        }
        if (over != nullptr) {
            GRP_SetGamma(30);
            SPR_Draw(over, ix, y);
            GRP_RemoveColorTone();
        }
    }
}

void GAMEMENU_DrawTabStrip(int32_t tab) {
    // The strip stands on its own over the field or a touch page: a plate of the frame's title
    // band colours holds it, so that it reads as the menu's bar of tabs.
    const SPRITE* first = Sprite(kFirstTab);
    // A floor of 1 keeps the plate from collapsing when the first icon is missing.
    const int32_t iw = std::max(Width(first), 1), ih = std::max(Height(first), 1);
    const int32_t ox = first != nullptr ? first->nOriginX : 0, oy = first != nullptr ? first->nOriginY : 0;
    // Icons draw around their origin, so the origin is subtracted to reach their top-left; the
    // plate reaches 5 pixels past the row sideways and 4 pixels above and below. With 16-pixel
    // icons, w = 20 * 6 + 16 + 10 = 146.
    const int32_t x = TabX() - ox - 5, y = TabY() - oy - 4;
    const int32_t w = kTabStep * (GAMEMENU_TAB_COUNT - 1) + iw + 10, h = ih + 8;
    SetRGB(74, 52, 36);
    GRP_FillRect(x, y, w, h);
    SetRGB(177, 147, 110);
    GRP_DrawRect(x, y, w, h);
    GAMEMENU_DrawTabIconGroup(tab);
}

void GAMEMENU_DrawFocusFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    constexpr uint32_t kFocusColour = 0xFF07FEFFu;  // (255, 254, 7), as GRPX colours are 0xAABBGGRR
    // Both rectangles lie outside the cell, so the cell's art stays uncovered.
    GRPX_DrawRect(x - 1, y - 1, w + 2, h + 2, kFocusColour);
    GRPX_DrawRect(x - 2, y - 2, w + 4, h + 4, kFocusColour);
}
