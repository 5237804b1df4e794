// The party of up to three.
#pragma once
#include <cstdint>

struct CHARACTER;

extern CHARACTER* PARTY_pChar[3];  // the three places, each a character or none

// Empties the party.
void PARTY_Initialize();
// True when the character holds one of the three places.
bool PARTY_IsMember(const CHARACTER* ch);
// Puts the character into the first free place; 1, or 0 for none, a member or a full party.
int32_t PARTY_Include(CHARACTER* ch);
// 1 when an active member sees hidden characters (status 7).
int32_t PARTY_IsVisible();
// The character in a place (0 to 2); null for an empty place or another index.
CHARACTER* PARTY_GetMember(int32_t place);
// Number of occupied places.
int32_t PARTY_GetSize();
// Gives control to the member of place i when it can take it; 1, or 0.
int32_t PARTY_SetActivePlayer(int32_t i);
// Moves the active player 16 pixels against its facing, onto the 8-pixel grid, and the view onto it.
void PARTY_MoveBack();
