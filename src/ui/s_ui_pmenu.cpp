/*
 * Holds one pop-up menu in globals: its entries (each a PMENUINFOBASE row packed with an enabled
 * bit), the focused index, the frame rectangle and an OK callback. PMENU_MakeMenu resets the menu
 * and lets a filler add entries through PMENU_Add. The next draw then sizes and places the frame
 * once through PMENU_MakeFrame. PMENU_Draw paints the menu in frame-buffer pixels, and
 * PMENU_DrawOverPanels paints the same box converted to the screen layer. PMENU_PressKey moves the
 * focus or takes a choice, which runs the shortcut actions for two rows and the OK callback and
 * then resets the menu.
 */
#include "ui/s_ui_pmenu.h"

#include <initializer_list>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "world/s_item.h"
#include "world/s_player.h"

namespace {
constexpr int32_t kScreenFont = 1;  // the textured layer's font of the item panels
}  // namespace

uint16_t PMENU_nMenu[PMENU_MAX_ENTRIES];
int32_t PMENU_nMenuCount = 0;
int32_t PMENU_nIndex = 0;
int32_t PMENU_nX = 0, PMENU_nY = 0, PMENU_nW = 0, PMENU_nH = 0;
// Set by every reset, so the next draw lays the frame out again.
uint8_t PMENU_bRemake = 1;
ITEM* PMENU_pItem = nullptr;
CHARACTER* PMENU_pChar = nullptr;
PMENU_OKFUNC PMENU_fpPressOK = nullptr;

void PMENU_Init() {
    PMENU_nMenuCount = 0;
    PMENU_nIndex = 0;
    PMENU_pItem = nullptr;
    PMENU_bRemake = 1;
    PMENU_fpPressOK = nullptr;
}

void PMENU_Add(int32_t row, int32_t enabled) {
    if (PMENU_nMenuCount >= PMENU_MAX_ENTRIES) return;
    // The low bits keep the row and PMENU_ENABLED marks an entry as selectable; entries past
    // PMENU_MAX_ENTRIES are dropped.
    PMENU_nMenu[PMENU_nMenuCount++] = static_cast<uint16_t>((row & PMENU_ROW_MASK) | (enabled ? PMENU_ENABLED : 0));
}

void PMENU_MakeMenu(ITEM* item, CHARACTER* character, int32_t argument, PMENU_FILLFUNC filler, PMENU_OKFUNC ok) {
    PMENU_Init();
    PMENU_pItem = item;
    PMENU_pChar = character;
    // The filler runs before PMENU_fpPressOK is stored, so during filling that global is still
    // null.
    if (filler != nullptr) filler(item, character, argument, item, ok);
    PMENU_fpPressOK = ok;
}

const char* PMENU_GetText(int32_t entry) {
    if (entry < 0 || entry >= PMENU_nMenuCount) return nullptr;
    // The row's first 16 bits give the text number. An entry out of range or a missing row yields
    // null, and both draw loops skip null texts.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_PMENUINFOBASE, PMENU_nMenu[entry] & PMENU_ROW_MASK, 2);
    return row != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row))) : nullptr;
}

void PMENU_MakeFrame(int32_t x, int32_t y) {
    PMENU_nIndex = 0;
    int32_t widest = 0;
    for (int32_t i = 0; i < PMENU_nMenuCount; ++i) {
        const char* text = PMENU_GetText(i);
        const int32_t w = text != nullptr ? FONT_GetStringWidth(text) : 0;
        if (w > widest) widest = w;
    }
    // The width is the widest text plus 10 and the height is 15 per entry plus 8, so three entries
    // give 53. A frame running past the display's right or bottom edge is moved left or up.
    PMENU_nW = widest + 10;
    PMENU_nH = 15 * PMENU_nMenuCount + 8;
    if (x + PMENU_nW > GRP_nDisplayW) x = GRP_nDisplayW - PMENU_nW;
    if (y + PMENU_nH > GRP_nDisplayH) y = GRP_nDisplayH - PMENU_nH;
    PMENU_nX = x;
    PMENU_nY = y;
    PMENU_bRemake = 0;
}

void PMENU_Draw(int32_t x, int32_t y) {
    // The x and y passed in count only on the draw that lays the frame out; later draws keep the
    // stored place.
    if (PMENU_bRemake) PMENU_MakeFrame(x, y);
    x = PMENU_nX;
    y = PMENU_nY;
    const uint32_t line = GRP_GetPixelFromRGB(123, 117, 90);
    GRP_nColor = line;
    UI_DrawBalloonRect(x, y, PMENU_nW, PMENU_nH);
    GRP_nColor = GRP_GetPixelFromRGB(255, 255, 255);
    UI_FillCrossRect(x + 1, y + 1, PMENU_nW - 2, PMENU_nH - 2);
    for (int32_t i = 0; i < PMENU_nMenuCount; ++i) {
        const char* text = PMENU_GetText(i);
        if (text == nullptr) continue;
        const int32_t ex = x + 5, ey = y + 5 + 15 * i;
        // The focused entry gets a highlight one pixel wider than its text on each side and 15
        // high.
        if (i == PMENU_nIndex) {
            GRP_nColor = GRP_GetPixelFromRGB(198, 255, 0);
            GRP_FillRect(ex - 1, ey - 1, FONT_GetStringWidth(text) + 2, 15);
        }
        // Disabled entries are drawn in light grey and enabled ones in the frame's line colour.
        GRP_nColor = (PMENU_nMenu[i] & PMENU_ENABLED) ? line : GRP_GetPixelFromRGB(224, 224, 224);
        GRP_DrawString(text, ex, ey, GRP_ANCHOR_LEFT);
    }
}

void PMENU_DrawOverPanels(int32_t x, int32_t y) {
    if (PMENU_bRemake) PMENU_MakeFrame(x, y);
    // The frame is laid out in the frame buffer's pixels, which are stretched over the screen.
    auto rgb = [](int32_t r, int32_t g, int32_t b) { return GRPX_GetColorFromGRP(static_cast<int32_t>(GRP_GetPixelFromRGB(r, g, b))); };
    // Both corners are converted and then subtracted, so the box's far edges land on the same
    // pixels as its converted ends instead of on a separately scaled width.
    const int32_t fx = GRPX_FromFrameX(PMENU_nX), fy = GRPX_FromFrameY(PMENU_nY);
    const int32_t fw = GRPX_FromFrameX(PMENU_nX + PMENU_nW) - fx, fh = GRPX_FromFrameY(PMENU_nY + PMENU_nH) - fy;
    const uint32_t line = rgb(123, 117, 90);
    // The balloon of the frame buffer's menu in this layer's pixels: edges one pixel thick laid
    // as filled strips against the white ground (a line would be a hairline beside it, leaving a
    // seam), each ending a pixel short of the corner, and the corner pixel set in diagonally.
    GRPX_FillRect(fx + 1, fy + 1, fw - 2, fh - 2, rgb(255, 255, 255));
    GRPX_FillRect(fx + 2, fy, fw - 4, 1, line);
    GRPX_FillRect(fx + 2, fy + fh - 1, fw - 4, 1, line);
    GRPX_FillRect(fx, fy + 2, 1, fh - 4, line);
    GRPX_FillRect(fx + fw - 1, fy + 2, 1, fh - 4, line);
    for (const int32_t cx : {fx + 1, fx + fw - 2})
        for (const int32_t cy : {fy + 1, fy + fh - 2}) GRPX_FillRect(cx, cy, 1, 1, line);
    for (int32_t i = 0; i < PMENU_nMenuCount; ++i) {
        const char* text = PMENU_GetText(i);
        if (text == nullptr) continue;
        const int32_t ex = GRPX_FromFrameX(PMENU_nX + 5), ey = GRPX_FromFrameY(PMENU_nY + 5 + 15 * i);
        if (i == PMENU_nIndex) {
            // The highlight is converted corner by corner as the frame is, covering frame pixels 4
            // to text width + 6 across and 4 to 19 down within the entry.
            const int32_t hx = GRPX_FromFrameX(PMENU_nX + 4), hy = GRPX_FromFrameY(PMENU_nY + 4 + 15 * i);
            GRPX_FillRect(hx, hy, GRPX_FromFrameX(PMENU_nX + 6 + FONT_GetStringWidth(text)) - hx,
                          GRPX_FromFrameY(PMENU_nY + 19 + 15 * i) - hy, rgb(198, 255, 0));
        }
        GRPX_SetFontColor((PMENU_nMenu[i] & PMENU_ENABLED) ? line : rgb(224, 224, 224));
        GRPX_DrawSubStringWithFont2(text, -1, ex, ey, 0, kScreenFont);
    }
}

int32_t PMENU_PressKey(int32_t key) {
    // This key closes the menu without calling the OK callback.
    if (key == KEYSET_nData[18]) {
        PMENU_Init();
        return 1;
    }
    // An empty menu has nowhere to move and nothing to choose.
    if (PMENU_nMenuCount <= 0) return 0;
    if (key == KEYSET_nData[2]) {
        // Adding the count before subtracting keeps the index non-negative: moving up from 0 in a
        // 4-entry menu gives 3.
        PMENU_nIndex = (PMENU_nIndex + PMENU_nMenuCount - 1) % PMENU_nMenuCount;
        return 1;
    }
    if (key == KEYSET_nData[3]) {
        PMENU_nIndex = (PMENU_nIndex + 1) % PMENU_nMenuCount;
        return 1;
    }
    if (key != KEYSET_nData[4]) return 0;
    // Choosing a disabled entry still uses the key but does nothing, and the menu stays open.
    if (PMENU_nIndex < 0 || PMENU_nIndex >= PMENU_nMenuCount || !(PMENU_nMenu[PMENU_nIndex] & PMENU_ENABLED)) return 1;
    const int32_t row = PMENU_nMenu[PMENU_nIndex] & PMENU_ROW_MASK;
    // These two rows act on the shortcuts before the callback runs; the callback then receives the
    // row number.
    if (row == PMENU_ROW_SET_SHORTCUT) PLAYER_MakeChangeShortcutUI(2, ITEM_GetItemData(PMENU_pItem));
    else if (row == PMENU_ROW_CLEAR_SHORTCUTS) PLAYER_RemoveShortcutAll(PMENU_pChar, 2, ITEM_GetItemData(PMENU_pItem));
    if (PMENU_fpPressOK != nullptr) PMENU_fpPressOK(row);
    // Every accepted choice resets the menu, which also forgets the item, the character's menu
    // state and the callback.
    PMENU_Init();
    return 1;
}
