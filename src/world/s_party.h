// The party of up to three.
#pragma once
#include <cstdint>

struct CHARACTER;

extern CHARACTER* PARTY_pChar[3];  // the three places, each a character or none

// Empties the party.
void PARTY_Initialize();
// True when the character holds one of the three places.
bool PARTY_IsMember(const CHARACTER* ch);
// Number of occupied places.
int32_t PARTY_GetSize();
