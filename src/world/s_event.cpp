// Least form until this module lands.
#include "world/s_event.h"

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "world/s_party.h"

namespace {
// The opening of a new game: the party arrives in the town, on the square, facing down.
constexpr int32_t kOpeningEvent = 0;
constexpr int32_t kTownMap = 0, kStartTileX = 18, kStartTileY = 15, kStartFacing = 0;
// The two companions who join the hero there (special NPCs), in party places 1 and 2.
constexpr int32_t kCompanions[] = {7, 8};
}  // namespace

int8_t EVTSYSTEM_nEventBGM = -1;
int32_t EVTSYSTEM_nState;
int32_t EVTSYSTEM_nID;
int32_t EVTSYSTEM_nIndex;
int32_t EVTSYSTEM_nDataCount;
const uint8_t* EVTSYSTEM_pDataBuf[EVTSYSTEM_BLOCK_SIZE];
int32_t EVTSYSTEM_nDataBufFrame[EVTSYSTEM_BLOCK_SIZE];
int32_t EVTSYSTEM_nDataBufSize;
uint8_t EVTSYSTEM_nInfo;
int8_t EVTSYSTEM_nObjectType;
int16_t EVTSYSTEM_nObjectID;
CHARACTER* EVTSYSTEM_pFocusChar;
CHARACTER* EVTSYSTEM_pObject;
EVTFOCUSINFO EVTSYSTEM_FocusInfo;
int16_t EVTSYSTEM_nFillTrans = 100;
uint32_t EVTSYSTEM_nFillColor;
int32_t EVTSYSTEM_nDisplayColor = -1;
uint8_t EVTSYSTEM_nDisplayAlpha;
const char* EVTSYSTEM_pText;
CHARACTER* EVTSYSTEM_pTeller;
TEXTCTRL2 EVTSYSTEM_TextCtrl;
uint8_t EVTSYSTEM_nTextDataBuf;
uint32_t EVTSYSTEM_nTextDisplayFrame;
int32_t EVTSYSTEM_nSaveParam[2];
uint8_t* EVTSYSTEM_pEventState;
int32_t EVTSYSTEM_nEventStateSize;
int32_t EVTSYSTEM_nLifeEvent = -1;
int32_t EVTSYSTEM_nTalkEvent = -1;

uint8_t* EVTSYSTEM_Create() { return nullptr; }
uint8_t* EVTSYSTEM_CreateVariable() { return nullptr; }
void EVTSYSTEM_Initialize() {}
void EVTSYSTEM_InitializeVariable() {}
// Least form until the interpreter lands: the opening event gives the hero its two companions and
// changes to the town's start tile.
void EVTSYSTEM_SetReady(int32_t event) {
    host::trace("EVTSYSTEM_SetReady", event);
    if (event != kOpeningEvent) return;
    int32_t place = 1;
    for (int32_t npc : kCompanions) {
        CHARACTER* companion = CHARSYSTEM_Produce(CHAR_KIND_NPC, npc);
        if (companion != nullptr && !PARTY_AddMember(place++, companion)) CHARSYSTEM_Free(companion);
    }
    MAPCHANGE_Set(kTownMap, kStartTileX, kStartTileY, kStartFacing);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
}
void EVTSYSTEM_CheckOnMapLoad() { host::trace("EVTSYSTEM_CheckOnMapLoad"); }
void EVTSYSTEM_PressKey(int32_t key) { host::trace("EVTSYSTEM_PressKey", key); }
// Least form until the interpreter lands: only the life trigger can start the event a test sets.
int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger) {
    host::trace("EVTSYSTEM_DoCheckAllEvent", trigger);
    return trigger == 4 ? EVTSYSTEM_nLifeEvent : -1;
}
void EVTSYSTEM_SetEventAreaOff(int32_t event, int32_t map) { host::trace("EVTSYSTEM_SetEventAreaOff", event, map); }

// Least form until the interpreter lands: only the talk trigger answers, with what a test set, and
// never while an event runs.
int32_t EVTSYSTEM_CheckAllEvent(uint32_t trigger) {
    host::trace("EVTSYSTEM_CheckAllEvent", static_cast<long>(trigger));
    if (GAMESTATE_nState == GAMESTATE_EVENT || trigger != 1) return -1;
    return EVTSYSTEM_nTalkEvent;
}

int32_t EVTSYSTEM_nTalkEventNPC = -1;

int32_t EVTSYSTEM_GetTalkEvent(int32_t npc) {
    host::trace("EVTSYSTEM_GetTalkEvent", npc);
    return npc >= 0 && npc == EVTSYSTEM_nTalkEventNPC ? 0 : -1;
}


// Least forms until the interpreter lands.
int32_t EVTSYSTEM_LoadEvent(int32_t) { return 0; }
void EVTSYSTEM_UnloadEvent() {}
void EVTSYSTEM_SetEventState(int32_t, int32_t) {}
int32_t EVTSYSTEM_GetEventState(int32_t) { return 0; }
int32_t EVTSYSTEM_GetEventArea(int32_t, int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; }
int32_t EVTSYSTEM_CheckCondition(int32_t, int32_t) { return 0; }
void EVTSYSTEM_SetState(uint32_t phase) { EVTSYSTEM_nState = static_cast<int32_t>(phase); }
void EVTSYSTEM_Process() {}
CHARACTER* EVTSYSTEM_FindCharacter(uint32_t kind, uint32_t id) {
    return CHARSYSTEM_Find(static_cast<int32_t>(kind), static_cast<int32_t>(id));
}
CHARACTER* EVTSYSTEM_FindCharacterSure(uint32_t kind, uint32_t id) { return EVTSYSTEM_FindCharacter(kind, id); }
