/*
 * Keeps a file-local pool of ten text-input records, each paired with a rich-text control slot
 * that is taken when the record is allocated and given back when it is destroyed. Allocation finds
 * the first record without the used bit, takes the lowest free rich-text slot and resets the
 * record to its defaults. The size helpers only set width, height and limits. The focus functions
 * share the active-field pointer and the on flag, and the reset destroys every record before
 * zeroing the array and that shared state.
 */
#include "ui/s_ui_textinput.h"

#include <cstring>

#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "ui/s_ui_textctrl2.h"

namespace {
TEXTINPUT g_fields[TEXTINPUT_POOL_SIZE];
}  // namespace

TEXTINPUT* TEXTINPUTSYSTEM_POOL = g_fields;
TEXTINPUT* TEXTINPUTSYSTEM_pActiveTextInput = nullptr;
uint8_t TEXTINPUTSYSTEM_bOn = 0;
uint8_t TEXTINPUTSYSTEM_bEditMode = 0;

void TEXTINPUT_Initialize(TEXTINPUT* field) {
    if (field == nullptr) return;
    std::memset(field, 0, sizeof(*field));
    field->nMode = TEXTINPUT_MODE_TEXT;
    field->nMaxLength = 256;
    field->nNumberMax = 0x7FFFFFFF;
    field->nLineCount = 1;
    field->nModeX = -1;
    field->nModeY = -1;
}

TEXTINPUT* TEXTINPUTSYSTEM_Allocate() {
    for (int i = 0; i < TEXTINPUT_POOL_SIZE; ++i) {
        TEXTINPUT* field = &TEXTINPUTSYSTEM_POOL[i];
        if (field->nFlag & TEXTINPUT_FLAG_USED) continue;
        // The rich-text slot is taken before the record is initialised. A full rich-text pool
        // therefore returns null at the first free record without changing it, and later free
        // records are not tried.
        const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
        if (slot < 0) return nullptr;
        // Initialise zeroes nFlag and nTextCtrl, so the slot and the used bit must be written
        // after it.
        TEXTINPUT_Initialize(field);
        field->nTextCtrl = static_cast<uint8_t>(slot);
        field->nFlag = TEXTINPUT_FLAG_USED;
        return field;
    }
    return nullptr;
}

void TEXTINPUT_Destroy(TEXTINPUT* field) {
    // An unused record returns at once, so destroying a record twice frees its rich-text slot only
    // once.
    if (field == nullptr || (field->nFlag & TEXTINPUT_FLAG_USED) == 0) return;
    TEXTCTRLSYSTEM2_Free(field->nTextCtrl);
    field->nFlag = static_cast<uint8_t>(field->nFlag & ~(TEXTINPUT_FLAG_USED | TEXTINPUT_FLAG_IN_FORM));
}

void TEXTINPUTSYSTEM_Free(TEXTINPUT* field) { TEXTINPUT_Destroy(field); }

void TEXTINPUT_SetDigitNumber(TEXTINPUT* field, int32_t digits) {
    if (field == nullptr) return;
    if (digits < 0) digits = 0;
    // The digit count is capped at 5000 so that the width stays within int16: 6 * 5000 = 30000.
    field->nWidth = static_cast<int16_t>(6 * (digits > 5000 ? 5000 : digits));
    field->nHeight = 10;
    // 10^digits - 1, which leaves 32 bits from ten digits on: the field's first maximum then.
    int64_t maximum = 1;
    // For 3 digits the loop gives 1000, and 1000 - 1 = 999. The loop stops once the product passes
    // 0x7FFFFFFF, so the int64 never overflows. Zero digits gives a maximum of 0.
    for (int32_t i = 0; i < digits && maximum <= 0x7FFFFFFF; ++i) maximum *= 10;
    maximum -= 1;
    field->nNumberMax = static_cast<int32_t>(maximum > 0x7FFFFFFF ? 0x7FFFFFFF : maximum);
}

void TEXTINPUT_SetWidthHanText(TEXTINPUT* field, int32_t characters) {
    if (field == nullptr) return;
    field->nWidth = static_cast<int16_t>(9 * characters);
}

void TEXTINPUT_SetHeightMultiLine(TEXTINPUT* field, int32_t lines, int32_t gap) {
    if (field == nullptr) return;
    field->nLineCount = static_cast<uint8_t>(lines);
    field->nLineGap = static_cast<uint8_t>(gap);
    // Three lines with gap 2 give 13 * 3 + 2 * 2 = 43 pixels.
    field->nHeight = static_cast<int16_t>(13 * lines + (lines - 1) * gap);
}

void TEXTINPUTSYSTEM_FocusOn(TEXTINPUT* field) {
    TEXTINPUTSYSTEM_pActiveTextInput = field;
    TEXTINPUTSYSTEM_bOn = 1;
}

void TEXTINPUTSYSTEM_FocusOff() {
    TEXTINPUTSYSTEM_pActiveTextInput = nullptr;
    TEXTINPUTSYSTEM_bOn = 0;
}

void TEXTINPUTSYSTEM_SetOn() { TEXTINPUTSYSTEM_bOn = 1; }
void TEXTINPUTSYSTEM_SetOff() { TEXTINPUTSYSTEM_bOn = 0; }
int32_t TEXTINPUTSYSTEM_IsEditMode() { return TEXTINPUTSYSTEM_bEditMode; }

char* TEXTINPUTSYSTEM_GetText(TEXTINPUT* field) { return field != nullptr ? field->pText : nullptr; }

void TEXTINPUTSYSTEM_Draw(TEXTINPUT*) {}

void TEXTINPUT_DrawMode(int32_t x, int32_t y, int32_t mode, int32_t focused) {
    SPRITE* frame = SNASYS_GetSprite(9, focused ? 113 : 114);
    SPR_Draw(frame, x, y);
    const int32_t letter = mode == 0 ? 'n' : mode == 1 ? 's' : mode == 2 ? 'o' : 'p';
    SPRITE* sprite = SNASYS_GetSprite(9, letter);
    if (sprite == nullptr) return;
    // Without a frame sprite the offsets are 0, so the letter is centred on (x, y) itself.
    const int32_t w = frame != nullptr ? frame->nWidth : 0, h = frame != nullptr ? frame->nHeight : 0;
    // The origin is moved to the sprite's centre only for this draw and is set to 0 afterwards, so
    // the letter lands centred on the frame.
    sprite->nOriginX = static_cast<int16_t>(sprite->nWidth / 2);
    sprite->nOriginY = static_cast<int16_t>(sprite->nHeight / 2);
    SPR_Draw(sprite, x + w / 2, y + h / 2);
    sprite->nOriginX = 0;
    sprite->nOriginY = 0;
}

void TEXTINPUTSYSTEM_Reset() {
    // Destroy runs before the memset so that each used record hands its rich-text slot back while
    // its slot number is still there.
    for (TEXTINPUT& field : g_fields) TEXTINPUT_Destroy(&field);
    std::memset(g_fields, 0, sizeof(g_fields));
    TEXTINPUTSYSTEM_pActiveTextInput = nullptr;
    TEXTINPUTSYSTEM_bOn = 0;
    TEXTINPUTSYSTEM_bEditMode = 0;
}
