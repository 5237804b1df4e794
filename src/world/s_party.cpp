// Least form until this module lands.
#include "world/s_party.h"

CHARACTER* PARTY_pChar[3];

void PARTY_Initialize() {
    for (CHARACTER*& c : PARTY_pChar) c = nullptr;
}

bool PARTY_IsMember(const CHARACTER* ch) {
    return ch != nullptr && (PARTY_pChar[0] == ch || PARTY_pChar[1] == ch || PARTY_pChar[2] == ch);
}

int32_t PARTY_GetSize() {
    int32_t n = 0;
    for (const CHARACTER* c : PARTY_pChar) n += c != nullptr ? 1 : 0;
    return n;
}
