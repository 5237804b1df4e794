// Least form until this module lands.
#include "world/s_party.h"

#include "character/s_character.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

CHARACTER* PARTY_pChar[3];

void PARTY_Initialize() {
    for (CHARACTER*& c : PARTY_pChar) c = nullptr;
}

bool PARTY_IsMember(const CHARACTER* ch) {
    return ch != nullptr && (PARTY_pChar[0] == ch || PARTY_pChar[1] == ch || PARTY_pChar[2] == ch);
}

int32_t PARTY_Include(CHARACTER* ch) {
    if (ch == nullptr || PARTY_IsMember(ch)) return 0;
    for (CHARACTER*& place : PARTY_pChar) {
        if (place != nullptr) continue;
        place = ch;
        return 1;
    }
    return 0;
}

int32_t PARTY_IsVisible() {
    for (const CHARACTER* ch : PARTY_pChar) {
        if (ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE && ((ch->nStateMask >> 7) & 1)) return 1;
    }
    return 0;
}

int32_t PARTY_GetSize() {
    int32_t n = 0;
    for (const CHARACTER* c : PARTY_pChar) n += c != nullptr ? 1 : 0;
    return n;
}

CHARACTER* PARTY_GetMember(int32_t place) { return place >= 0 && place < 3 ? PARTY_pChar[place] : nullptr; }
// Least form until this module lands: an active member takes control.
int32_t PARTY_SetActivePlayer(int32_t i) {
    if (i < 0 || i > 2) return 0;
    CHARACTER* c = PARTY_pChar[i];
    if (c == nullptr || c->nSituation != CHAR_SITUATION_ACTIVE) return 0;
    return PLAYER_SetActivePlayer(c);
}

// Least form until this module lands.
void PARTY_MoveBack() {
    CHARACTER* p = PLAYER_pActivePlayer;
    if (p == nullptr) return;
    int32_t x = p->x / 8, y = p->y / 8;
    switch (p->nDir) {
    case 0: y -= 2; break;
    case 1: x += 2; break;
    case 2: y += 2; break;
    case 3: x -= 2; break;
    default: break;
    }
    p->x = static_cast<int16_t>(x * 8);
    p->y = static_cast<int16_t>(y * 8);
    MAP_SetFocus(p->x, p->y);
}
