/*
 * Fills a tip-box record with a text kept under its pass mode and a box placed within the display
 * width. Create only zeroes the record, and Initialize releases the text through the same pass
 * mode that stored it.
 */
#include "ui/s_ui_tipbox.h"

#include "engine/i_util.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"

void TIPBOX_Create(TIPBOX* box) {
    if (box != nullptr) *box = TIPBOX{};
}

void TIPBOX_Initialize(TIPBOX* box) {
    if (box != nullptr) UTIL_ReleaseText(&box->pText, box->nPassMode);
}

int32_t TIPBOX_Make(TIPBOX* box, const char* text, int32_t passMode, int32_t x, int32_t y, int32_t width,
                    int32_t value1, int32_t value2, uint32_t) {
    if (box == nullptr || text == nullptr) return 0;
    TIPBOX_Initialize(box);
    box->nPassMode = static_cast<uint8_t>(passMode);
    if (!UTIL_CopyText(&box->pText, text, passMode)) return 0;
    if (width < 11) width = FONT_GetStringWidth(text) + 11;
    // x is pulled left so the right edge meets the display width. A box wider than the display
    // gets a negative x.
    if (x + width > GRP_nDisplayW) x = GRP_nDisplayW - width;
    box->nWidth = static_cast<int16_t>(width);
    box->x = static_cast<int16_t>(x);
    box->y = static_cast<int16_t>(y);
    box->nHeight = 23;
    box->nValue1 = static_cast<int16_t>(value1);
    box->nValue2 = static_cast<int16_t>(value2);
    return 1;
}
