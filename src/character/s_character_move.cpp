// Least form until this module lands: every character is a 16 x 16 box, only the map blocks a
// step, the camera follows the active player, and nobody slides or walks a path.
#include "character/s_character_move.h"

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "host/host_trace.h"
#include "world/s_event.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

void CHAR_GetAreaRect(const CHARACTER*, int32_t x, int32_t y, RECT* out) {
    if (out == nullptr) return;
    *out = RECT{static_cast<int16_t>(x - 8), static_cast<int16_t>(y - 8), static_cast<int16_t>(x + 8),
                static_cast<int16_t>(y + 8)};
}

int32_t CHAR_Move(CHARACTER* ch, int32_t direction, int32_t n, bool probe) {
    if (CHAR_IsNoMove(ch)) return CHAR_MOVE_CANNOT;
    int32_t x = ch->x, y = ch->y;
    UTIL_GetCoordFromDirection(ch->x, ch->y, direction, n, &x, &y);
    if (MAP_IsBlockingByPixel(x, y)) return CHAR_MOVE_BLOCKED_MAP;
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    if (probe) return CHAR_MOVE_OK;
    if ((ch->nControl == CHAR_CONTROL_KEYS && ch == PLAYER_pActivePlayer) ||
        (ch->nControl == CHAR_CONTROL_EVENT && ch == EVTSYSTEM_pFocusChar)) {
        MAP_SetFocus(x, y);
    }
    return CHAR_MOVE_OK;
}

bool CHAR_MoveAsBlock(CHARACTER* ch) {
    host::trace("CHAR_MoveAsBlock", ch != nullptr);
    return false;
}

void CHAR_MoveOnWaitCoord(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t rx = ch->x & 7, ry = ch->y & 7;
    if (rx == 0 && ry == 0) return;
    const int32_t d = ch->nDir;
    int32_t step = CHAR_GetAttr(ch, CHAR_ATTR_MOVE_SPEED);
    if (rx != 0) {
        const int32_t limit = d == 3 ? 8 - rx : rx;
        if (step > limit) step = limit;
    }
    if (ry != 0) {
        const int32_t limit = d == 0 ? 8 - ry : ry;
        if (step > limit) step = limit;
    }
    if (CHAR_Move(ch, d, step, false) != CHAR_MOVE_OK) CHAR_SetWaitCoord(ch, (d + 2) % 4);
}

bool CHAR_MoveAsPath(CHARACTER* ch) {
    host::trace("CHAR_MoveAsPath", ch != nullptr);
    return false;
}

int32_t CHAR_GetDirectionForCharacter(CHARACTER* a, CHARACTER* b) {
    if (a == nullptr || b == nullptr) return 0;
    RECT ra, rb;
    CHAR_GetAreaRect(a, a->x, a->y, &ra);
    CHAR_GetAreaRect(b, b->x, b->y, &rb);
    return UTIL_GetRectDirection(&ra, &rb);
}
