/*
 * Holds the two key layouts as role-to-code tables with matching key-cap sprites and copies one of
 * them into the shared KEYSET arrays. It converts codes injected by touch so that handlers
 * comparing against KEYSET_nData see codes in the active layout's form. The cursor helpers read
 * the move roles 0-3 of KEYSET_nData, so they follow the active layout too. Until KEYSYSTEM_Create
 * or KEYSET_Update runs, the tables are all zero.
 */
#include "engine/i_key.h"

#include "engine/i_touch.h"
#include "engine/m_state.h"
#include "gamestate/state_game.h"

int32_t KEYSET_nData[KEYSET_DATA_COUNT];
uint16_t KEYSET_nImage[KEYSET_IMAGE_COUNT];
int32_t KEYSET_nType;
uint8_t KEY_bActive;
uint8_t KEY_bPressed;
uint8_t KEY_bReleased;
int32_t KEY_nCode;
uint8_t PLAYKEY_bPressed;
int32_t PLAYKEY_nCode;

namespace {

// Row 0 is layout 0 and row 1 is layout 1; each column is a role, numbered as at KEYSET_nData.
const int32_t kLayoutData[2][KEYSET_DATA_COUNT] = {
    {-3, -4, -1, -2, -5, 52, 53, 54, 55, 56, 57, 49, 50, 51, 35, 53, 56, 48, -16, 42, 48, 42, 35, 49, 50},
    {52, 54, 50, 56, 53, 49, 55, 42, 51, 57, 35, -3, -5, -4, -2, -1, -2, 48, -16, -1, 48, 42, 35, 49, 50},
};
// Entries the two layouts share, written for any type.
const int kSharedEntries[] = {17, 18, 20, 21, 22, 23, 24};

const uint16_t kLayoutImage[2][KEYSET_IMAGE_COUNT] = {
    {203, 204, 205, 206, 207, 208, 200, 201, 202, 0, 0, 223, 0},
    {200, 206, 210, 202, 208, 209, 215, 211, 216, 0, 0, 223, 0},
};
// Key caps 9, 10 and 12: with touch support, then without.
const uint16_t kTouchImage[2][3][2] = {
    {{258, 74}, {260, 214}, {259, 75}},
    {{261, 212}, {263, 213}, {259, 75}},
};

// Navigation codes and the keypad digits that stand for them in layout 1.
const int32_t kNavigation[5] = {-1, -2, -3, -4, -5};
// These are paired by position with kNavigation: they are the codes layout 1 gives the up, down,
// left, right and select roles (its entries 2, 3, 0, 1 and 4).
const int32_t kDigits[5] = {50, 56, 52, 54, 53};

int32_t Convert(int32_t code, const int32_t* from, const int32_t* to) {
    for (int i = 0; i < 5; ++i)
        if (code == from[i]) return to[i];
    return code;
}

}  // namespace

void KEYSYSTEM_Create(int32_t type) {
    KEYSET_Update(type);
    KEY_SetActive();
}

void KEYSET_Update(int32_t type) {
    KEYSET_nType = type;
    // A type outside the table keeps the previous layout's other entries and all its key caps.
    if (type != 0 && type != 1) {
        for (int e : kSharedEntries) KEYSET_nData[e] = kLayoutData[0][e];
        return;
    }
    for (int i = 0; i < KEYSET_DATA_COUNT; ++i) KEYSET_nData[i] = kLayoutData[type][i];
    for (int i = 0; i < KEYSET_IMAGE_COUNT; ++i) KEYSET_nImage[i] = kLayoutImage[type][i];
    // Column 0 of kTouchImage holds the caps shown when touch is supported.
    int touch = TOUCHINFO_IsSupport() ? 0 : 1;
    KEYSET_nImage[9] = kTouchImage[type][0][touch];
    KEYSET_nImage[10] = kTouchImage[type][1][touch];
    KEYSET_nImage[12] = kTouchImage[type][2][touch];
}

void KEY_SetActive() {
    KEY_bActive = 1;
    KEY_bPressed = 0;
    KEY_bReleased = 0;
    PLAYKEY_bPressed = 0;
}

void KEY_ResetActive() {
    KEY_bActive = 0;
    KEY_bPressed = 0;
    KEY_bReleased = 0;
    PLAYKEY_bPressed = 0;
}

void KEY_SetCode(int32_t code) {
    uint16_t state = STATE_nState;
    if (state == STATE_INIT) {
        KEY_nCode = code;
        return;
    }
    // In the event substate only select is swapped between the two layouts' forms; the arrow codes
    // pass through unchanged.
    if (state == STATE_GAME && GAMESTATE_nState == GAMESTATE_EVENT) {
        if (KEYSET_nType == 1 && code == KEY_CODE_SELECT) code = 53;
        else if (KEYSET_nType == 0 && code == 53) code = KEY_CODE_SELECT;
        KEY_nCode = code;
        return;
    }
    if (state == STATE_GAME && GAMESTATE_nState != GAMESTATE_SYSTEM && GAMESTATE_nState != GAMESTATE_OPTION &&
        GAMESTATE_nState != GAMESTATE_HELP) {
        KEY_nCode = code;
        return;
    }
    // The system, option and help screens, and any state other than init and game, get all five
    // navigation codes in the layout's form. With layout 1, an injected KEY_CODE_UP becomes 50,
    // the value KEYSET_nData[2] holds, so the handler sees up.
    if (KEYSET_nType == 1) code = Convert(code, kNavigation, kDigits);
    else if (KEYSET_nType == 0) code = Convert(code, kDigits, kNavigation);
    KEY_nCode = code;
}

// KEY_CODE_NONE is in neither conversion table, so it is stored as is in any state.
void KEY_BlockReleaseEvent() { KEY_SetCode(KEY_CODE_NONE); }

int32_t KEY_MoveCursor(int32_t key, int32_t columns, int32_t rows, int32_t* index, uint8_t* edge) {
    *edge = 0;
    // A grid without cells (an empty bag makes one) has nowhere to move.
    if (columns <= 0 || rows <= 0) return 0;
    // The product is taken in 64 bits so that a large grid cannot overflow.
    int64_t total = static_cast<int64_t>(columns) * rows;
    int64_t at = *index;
    if (at < 0 || at > total) at = 0;
    int64_t row = at / columns;
    int64_t column = at % columns;
    int64_t next;
    if (key == KEYSET_nData[0]) {
        *edge = column == 0;
        // Adding total before the modulo keeps the index non-negative. In a 3 x 2 grid, left from
        // 0 sets edge and gives (0 - 1 + 6) % 6 = 5; up from 1 gives (1 - 3 + 6) % 6 = 4.
        next = (at - 1 + total) % total;
    } else if (key == KEYSET_nData[1]) {
        *edge = column == columns - 1;
        next = (at + 1) % total;
    } else if (key == KEYSET_nData[2]) {
        *edge = row == 0;
        next = (at - columns + total) % total;
    } else if (key == KEYSET_nData[3]) {
        *edge = row == rows - 1;
        next = (at + columns) % total;
    } else {
        return 0;
    }
    *index = static_cast<int32_t>(next);
    return 1;
}

int32_t KEY_MoveArea(int32_t index, int32_t side, int32_t sourceColumns, int32_t sourceRows, int32_t targetColumns,
                     int32_t targetRows) {
    if (sourceColumns <= 0 || sourceRows <= 0 || targetColumns <= 0 || targetRows <= 0) return 0;
    // The shared axis keeps the source position, clamped to the target. With 4 source columns,
    // index 6 is column 2, row 1; side 0 into a 2 x 3 target gives column 1, row 0, so 1. An
    // unknown side gives 0.
    int32_t c = index % sourceColumns;
    int32_t r = index / sourceColumns;
    int32_t column = 0, row = 0;
    switch (side) {
    case 0:
    case 2:
        column = c >= targetColumns ? targetColumns - 1 : c;
        row = side == 0 ? 0 : targetRows - 1;
        break;
    case 1:
    case 3:
        column = side == 1 ? targetColumns - 1 : 0;
        row = r >= targetRows ? targetRows - 1 : r;
        break;
    default:
        break;
    }
    return column + row * targetColumns;
}
