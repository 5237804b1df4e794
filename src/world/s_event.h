// Scripted scenes: the event interpreter (selection, conditions, phases, command blocks, skipping,
// done bits), its commands and what an event shows on top of the map.
#pragma once
#include <cstdint>

#include "ui/s_ui_textctrl2.h"

struct CHARACTER;

enum {
    EVTSYSTEM_BLOCK_SIZE = 8,        // commands of one parallel block
    EVTSYSTEM_INFO_SKIP = 1,         // EVTSYSTEM_nInfo bit: skip mode
    EVTSYSTEM_ROW_SIZE = 10,         // bytes of an EVENTDATABASE row
    EVTCMD_RUNNING = 0,              // results of EVTSYSTEM_RunCommand
    EVTCMD_FINISHED = 1,
    EVTCMD_END_FRAME = 2,            // a jump loaded another event or the map failed: the frame ends
    EVENTOBJECT_MAX = 7,             // overlay objects alive at once
    EVENTOBJECT_LAYER_PORTRAIT = 1,
    EVENTOBJECT_LAYER_TEXT = 2,
};

// ---- interpreter state ----
extern int32_t EVTSYSTEM_nState;     // the phase 0..9; 0 idle
extern int32_t EVTSYSTEM_nID;        // the running event
extern int32_t EVTSYSTEM_nIndex;     // next command row to load
extern int32_t EVTSYSTEM_nDataCount; // end row of the running event's commands
// The command block: rows of EVENTDATABASE (null: finished), their frame counters (-1: finish
// now) and how many entries were loaded.
extern const uint8_t* EVTSYSTEM_pDataBuf[EVTSYSTEM_BLOCK_SIZE];
extern int32_t EVTSYSTEM_nDataBufFrame[EVTSYSTEM_BLOCK_SIZE];
extern int32_t EVTSYSTEM_nDataBufSize;
extern uint8_t EVTSYSTEM_nInfo;      // bit 0: skip mode
// Kind and data id of the character that just died (also set by a command).
extern int8_t EVTSYSTEM_nObjectType;
extern int16_t EVTSYSTEM_nObjectID;
// The character whose life just fell under its 30 % line, while its trigger is tested.
extern CHARACTER* EVTSYSTEM_pObject;
extern CHARACTER* EVTSYSTEM_pFocusChar;   // the character the camera follows during an event
struct EVTFOCUSINFO {
    uint16_t nDirection;  // drift direction: 0 down, 1 left, 2 up, 3 right
    uint8_t bOn;          // drift on
};
extern EVTFOCUSINFO EVTSYSTEM_FocusInfo;
extern int8_t EVTSYSTEM_nEventBGM;   // music requested by the running event; negative: none
// What the presentation draws.
extern int16_t EVTSYSTEM_nFillTrans;     // fill transparency; 100: no fill
extern uint32_t EVTSYSTEM_nFillColor;    // fill colour (frame-buffer pixel)
extern int32_t EVTSYSTEM_nDisplayColor;  // tint colour; -1: no tint
extern uint8_t EVTSYSTEM_nDisplayAlpha;  // tint alpha per cent
extern const char* EVTSYSTEM_pText;      // the dialogue or narration on screen; null: none
extern CHARACTER* EVTSYSTEM_pTeller;     // who speaks the dialogue; may be null
extern TEXTCTRL2 EVTSYSTEM_TextCtrl;     // the event text control
extern uint8_t EVTSYSTEM_nTextDataBuf;   // block entry of the running text command
extern uint32_t EVTSYSTEM_nTextDisplayFrame;  // frames the whole text has been shown
// Scratch of the text on screen: [0] the portrait expression of a dialogue or the alpha of a
// narration; [1] 2 for a dialogue, 45 for a narration.
extern int32_t EVTSYSTEM_nSaveParam[2];
// Done bits, one per EVTINFOBASE row (event e: bit e & 7 of byte e >> 3), and their byte count.
extern uint8_t* EVTSYSTEM_pEventState;
extern int32_t EVTSYSTEM_nEventStateSize;

// ---- interpreter ----
// Boot step: interpreter and presentation reset, done bits allocated; the block, or null when the
// pool is exhausted.
uint8_t* EVTSYSTEM_Create();
// Allocates the done bits and clears them; the block, or null when the pool is exhausted.
uint8_t* EVTSYSTEM_CreateVariable();
// Interpreter back to idle with nothing shown.
void EVTSYSTEM_Initialize();
// Clears every event done flag.
void EVTSYSTEM_InitializeVariable();
// Forgets the done bits and the text control without touching the pool, then EVTSYSTEM_Initialize
// (tests).
void EVTSYSTEM_Reset();
// The event a trigger would start now; -1 when none (always while an event runs).
int32_t EVTSYSTEM_CheckAllEvent(uint32_t trigger);
// EVTSYSTEM_CheckAllEvent, and the event found is readied; the event or -1.
int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger);
// Starts the event (ids outside the table are ignored).
void EVTSYSTEM_SetReady(int32_t event);
// Loads the event's command range; 1, or 0 when the id or the range is outside the tables.
int32_t EVTSYSTEM_LoadEvent(int32_t event);
// Drops the text and marks the running event done unless it is repeatable.
void EVTSYSTEM_UnloadEvent();
// Done bit write and read; ids outside the table are ignored (read as 0).
void EVTSYSTEM_SetEventState(int32_t event, int32_t on);
int32_t EVTSYSTEM_GetEventState(int32_t event);
// The event's first area on the map (tiles, inclusive); 1, or 0 when it has none there.
int32_t EVTSYSTEM_GetEventArea(int32_t event, int32_t map, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// Flags the event areas of the current map for every event not yet done.
void EVTSYSTEM_CheckOnMapLoad();
// Disarms the event-area cells of an event on a map.
void EVTSYSTEM_SetEventAreaOff(int32_t event, int32_t map);
// 1 when every condition of the event holds for the trigger.
int32_t EVTSYSTEM_CheckCondition(int32_t event, int32_t trigger);
// The lowest event not yet done that talking to the NPC would start; -1 when none.
int32_t EVTSYSTEM_GetTalkEvent(int32_t npc);
// Enters a phase with its entry work.
void EVTSYSTEM_SetState(uint32_t phase);
// One frame of the running event.
void EVTSYSTEM_Process();
// The key handler of the event sub-state (confirm and skip).
void EVTSYSTEM_PressKey(int32_t key);
// Finds, loads from the save or makes the character an event names; null when the pool is full.
CHARACTER* EVTSYSTEM_FindCharacter(uint32_t kind, uint32_t id);
// EVTSYSTEM_FindCharacter, reviving a dying or dead result; null when that fails.
CHARACTER* EVTSYSTEM_FindCharacterSure(uint32_t kind, uint32_t id);

// ---- commands ----
// Runs one command of the block (entry 0..7) whose frame counter is EVTSYSTEM_nDataBufFrame[entry]
// (-1 asks for the finish form; the command may set -1 itself). EVTCMD_RUNNING, EVTCMD_FINISHED or
// EVTCMD_END_FRAME.
int32_t EVTSYSTEM_RunCommand(int32_t entry, uint32_t op, uint32_t p1, uint32_t p2, uint32_t p3, const char* text);
// Yes of the save-and-exit question: leaves the game for the main menu.
void EVTSYSTEM_ExitMenu(int32_t param);

// ---- presentation ----
// Frame-size counter pacing the opening and closing phases.
extern int8_t EVTUI_nFrameSize, EVTUI_nFrameSizeLimit, EVTUI_nFrameUnitSize;
// Size 0, limit 40, step 10.
void EVTUI_Initialize();
// One step of the frame size (grow when bit 0 of grow is set); 1 while still changing, 0 when done.
int32_t EVTUI_ProcessFrame(uint32_t grow);
// The event layer: tint, fill, dialogue or narration, overlays.
void EVTSYSTEM_Draw();
void EVTSYSTEM_DrawDialog();
void EVTSYSTEM_DrawTellCenter();

// An overlay object (portrait or text block) that fades in and out by itself.
struct EventObject {
    uint16_t nLayer;     // 1 portrait, 2 text; 0 finished
    uint16_t nFrame;     // frames shown
    uint16_t nDuration;  // frames to show
    void* pData;         // data block from the engine pool
    void (*Process)(EventObject* object);
    void (*Destroy)(EventObject* object);
};
struct PortraitInfo {
    uint32_t nIndex;  // PORTRAITBASE row
    uint8_t bLeft;    // 1: at the left edge, not mirrored
};
struct TextInfo {
    uint32_t nCtrl;   // slot of the text control (pool of 8)
    int32_t x, y;     // top-left corner
};
extern EventObject EventObject_List[EVENTOBJECT_MAX];
extern int32_t EventObject_nCount;
// Copies the object to the end of the list; 0 when seven are held.
int32_t EventObjectSystem_Add(const EventObject* object);
int32_t EventObject_Copy(EventObject* dst, const EventObject* src);
void EventObjectSystem_Compact();
void EventObjectSystem_Process();
void EventObjectSystem_ProcessEx(uint32_t layer);
// Removes every overlay, releasing what each holds (a game started or loaded, tests).
void EventObjectSystem_Clear();
// Alpha of an overlay at frame f of duration d.
int32_t EventObject_GetAlpha(int32_t frame, int32_t duration);
void PortraitInfo_Process(EventObject* object);
void PortraitInfo_Destroy(EventObject* object);
void TextInfo_Process(EventObject* object);
void TextInfo_Destroy(EventObject* object);
// Top-left corner of a width x height block in cell (column, row) of a 5 x 5 screen grid, kept on
// screen.
void TextInfo_GetCoord(int32_t column, int32_t row, int32_t width, int32_t height, int32_t* x, int32_t* y);
