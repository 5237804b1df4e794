// The event-script interpreter.
#pragma once
#include <cstdint>

struct CHARACTER;

extern int8_t EVTSYSTEM_nEventBGM;  // music requested by the running event; negative: none
extern int32_t EVTSYSTEM_nState;          // the interpreter's phase; 0 idle
extern CHARACTER* EVTSYSTEM_pFocusChar;   // the character the camera follows during an event
// The character whose life just fell under its 30 % line, while its trigger is tested.
extern CHARACTER* EVTSYSTEM_pObject;

// Makes the interpreter, the letterbox and the done-flag bits (once, at loading).
void EVTSYSTEM_Create();
// Interpreter state 0, no event music.
void EVTSYSTEM_Initialize();
// Clears every event done flag.
void EVTSYSTEM_InitializeVariable();
// Starts the event.
void EVTSYSTEM_SetReady(int32_t event);
// Flags the event areas of the current map for every event not yet done.
void EVTSYSTEM_CheckOnMapLoad();
// The lowest event not yet done that talking to the NPC would start; -1 when none.
int32_t EVTSYSTEM_GetTalkEvent(int32_t npc);
// Least form: the NPC whose talk event EVTSYSTEM_GetTalkEvent reports (as event 0); -1 none.
extern int32_t EVTSYSTEM_nTalkEventNPC;
// The key handler of the event sub-state.
void EVTSYSTEM_PressKey(int32_t key);
// Looks for an event of a trigger and readies it; the event, or -1 when none starts.
int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger);
// Least form: the event the life trigger (4) starts; -1 none.
extern int32_t EVTSYSTEM_nLifeEvent;
// Disarms the event-area cells of an event on a map.
void EVTSYSTEM_SetEventAreaOff(int32_t event, int32_t map);
// The event a trigger would start now (1 talk to the near NPC, ...); -1 when none.
int32_t EVTSYSTEM_CheckAllEvent(uint32_t trigger);
// What the talk trigger answers until the interpreter lands (tests set it); -1 none.
extern int32_t EVTSYSTEM_nTalkEvent;
