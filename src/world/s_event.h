// The event-script interpreter.
#pragma once
#include <cstdint>

struct CHARACTER;

extern int8_t EVTSYSTEM_nEventBGM;  // music requested by the running event; negative: none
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
// Tests the events of a trigger and readies the first that holds; its id, or -1 when none.
int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger);
// Least form: the event the life trigger (4) starts; -1 none.
extern int32_t EVTSYSTEM_nLifeEvent;
