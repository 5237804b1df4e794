// Least form until this module lands.
#include "engine/i_key.h"

uint8_t KEY_bActive, KEY_bPressed, KEY_bReleased;
int32_t KEY_nCode;
int32_t KEYSET_nData[25] = {-3, -4, -1, -2, -5, 52, 53, 54, 55, 56, 57, 49, 50, 51, 35, 53, 56, 48, -16, 42, 48, 42, 35, 49, 50};
void KEY_SetActive() { KEY_bActive = 1; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEY_ResetActive() { KEY_bActive = 0; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEYSYSTEM_Create(int32_t) { KEY_SetActive(); }
void KEY_SetCode(int32_t code) { KEY_nCode = code; }

// Least form until the key model lands.

int32_t KEY_MoveCursor(int32_t key, int32_t columns, int32_t rows, int32_t* index, uint8_t* edge) {
    *edge = 0;
    if (columns <= 0 || rows <= 0) return 0;
    const int64_t total = static_cast<int64_t>(columns) * rows;
    int64_t at = *index;
    if (at < 0 || at >= total) at = 0;
    int64_t next;
    if (key == KEYSET_nData[0]) {
        *edge = at % columns == 0;
        next = (at - 1 + total) % total;
    } else if (key == KEYSET_nData[1]) {
        *edge = at % columns == columns - 1;
        next = (at + 1) % total;
    } else if (key == KEYSET_nData[2]) {
        *edge = at / columns == 0;
        next = (at - columns + total) % total;
    } else if (key == KEYSET_nData[3]) {
        *edge = at / columns == rows - 1;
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
    const int32_t c = index % sourceColumns, r = index / sourceColumns;
    int32_t column = 0, row = 0;
    if (side == 0 || side == 2) {
        column = c >= targetColumns ? targetColumns - 1 : c;
        row = side == 0 ? 0 : targetRows - 1;
    } else if (side == 1 || side == 3) {
        column = side == 1 ? targetColumns - 1 : 0;
        row = r >= targetRows ? targetRows - 1 : r;
    }
    return column + row * targetColumns;
}
