// The party: up to three characters in three places (the hero, hired mercenaries and special
// NPCs); joining and leaving, handing control over, shared experience, group gifts of life and
// mana, the counts and sums other modules ask for, the member chosen in the menus and its drawing.
#pragma once
#include <cstdint>

struct CHARACTER;

enum { PARTY_SIZE = 3 };

extern CHARACTER* PARTY_pChar[PARTY_SIZE];  // the three places, each a character or none
extern uint8_t PARTY_nSize;                 // occupied places; 0 means count again
extern int32_t PARTY_nMenuIndex;            // the place chosen in the menu screens
extern int16_t PARTY_nWipeoutX, PARTY_nWipeoutY;  // the map pixel where the party was wiped out

// Every place empty.
void PARTY_Initialize();
// The member of place i; null for an empty place or i outside 0 to 2.
CHARACTER* PARTY_GetMember(int32_t i);
// 1 when the character holds a place.
int32_t PARTY_IsMember(const CHARACTER* ch);
// Occupied places, dead members included.
int32_t PARTY_GetSize();
// Exchanges two different valid places.
void PARTY_Swap(int32_t a, int32_t b);
// Puts the character into place i on the player's side; 0 for a bad place.
int32_t PARTY_SetMember(int32_t i, CHARACTER* c);
// Registers the character as a mercenary when it has no slot, then puts it into place i and
// rescales the monsters; 0 for none, an occupied place or a failed registration.
int32_t PARTY_AddMember(int32_t i, CHARACTER* c);
// Into the first empty place; 0 for none, a member or a full party.
int32_t PARTY_Include(CHARACTER* c);
// Joining by an event: the character is registered and hidden until the event shows it; a special
// NPC pushes out the first ordinary mercenary of a full party; another character stays outside,
// registered (still 1).
int32_t PARTY_IncludeEvent(CHARACTER* c);
// Leaving: refused without force when nobody else stands; control passes on when the leaver led.
int32_t PARTY_Exclude(CHARACTER* c, int32_t force);
// Leaving by an event: the character stays on the map as a neutral.
int32_t PARTY_ExcludeEvent(CHARACTER* c);
// The member of place i takes control when it may; 1, or 0.
int32_t PARTY_SetActivePlayer(int32_t i);
// Hands control to the first other member that can be active; 1, or 0 when none can.
int32_t PARTY_SetNextActivePlayer();
// Hands control to the first other living member whatever its statuses; 1, or 0.
int32_t PARTY_SetNextActivePlayerAnyway();
// Every active member gains p per cent of its maximum life or mana.
void PARTY_AddHPAsRate(int32_t p);
void PARTY_AddMPAsRate(int32_t p);
// Life and mana for every active member below its maximum; 1 when anyone gained.
int32_t PARTY_AddHPMP(int32_t life, int32_t mana);
// Experience for killing the monster, shared; 1, or 0 for a negative formula result.
int32_t PARTY_AddExperience(CHARACTER* monster);
// Shares e among the active members by the monster's level and their own.
void PARTY_AddExp(int32_t e, int32_t monsterLevel);
// Every active member gets e.
void PARTY_AddFixedExp(int32_t e);
// 1 when an active member sees hidden characters (status 7).
int32_t PARTY_IsVisible();
// Members lying dead.
int32_t PARTY_GetDeadCount();
// 1 when no place holds a member that is alive or dying.
int32_t PARTY_IsWipeout();
// Money to revive the dead members; money to rest (the levels of the active members).
int32_t PARTY_GetReviveCost();
int32_t PARTY_GetRestCost();
// The active members' item drop bonus.
int32_t PARTY_GetItemChance();
// The combat meter back to 0 and every other active member follows the active player.
void PARTY_Follow();
// Every other active member that stands within another's room (the whole party arrives on the
// leader's tile after a map change; a load or a revival can leave members in one another) takes
// at once the free place nearest round the leader, as a follower stepping out of a crowd would,
// one clear of the gauges too first (up to two cells beyond the follow distance); the others keep
// their places.
void PARTY_PlaceAround(CHARACTER* leader);
// The menu's place: the active player's, else 0; the next occupied place in a direction; the
// party keys (1 when the choice changed); the chosen member.
void PARTY_SetDefaultMenuIndex();
void PARTY_SetNextMenuIndex(int32_t step);
int32_t PARTY_PressKey(int32_t key);
CHARACTER* PARTY_GetMenuCharacter();
// The three places side by side from (x, y), step pixels apart; the party keys' numbers under them.
void PARTY_DrawMember(int32_t x, int32_t y, int32_t step);
void PARTY_DrawNumber(int32_t x, int32_t y, int32_t step);
// The active player steps 16 pixels back from where it faces, onto the grid, and the camera
// follows it.
void PARTY_MoveBack();
