// The play sub-state: the world run one frame at a time, the play field with its heads-up display,
// and the play keys that move, turn, talk, use quick slots and attack.
#pragma once
#include <cstdint>

struct CHARACTER;
struct MAPLINK;

// A talk requested by the select key, run one frame later: state 0 none, 1 start the talk event
// (param: the event), 2 open the NPC screen (param: 1 presses select there at once); param -1 and
// state 0 when nothing is pending; frames since the request.
extern int32_t g_nTargetNPC_State;
extern int32_t g_nTargetNPC_Param;
extern int32_t g_nTargetNPC_Frame;

// Sub-state handlers.
void GAMESTATE_EnterPlay();
void GAMESTATE_ProcessPlay();
void GAMESTATE_DrawPlay();
void GAMESTATE_PressKeyPlay(int32_t key);

// A released direction key stops a walking active player on the 8-pixel grid: at once when it
// stands on the grid, otherwise once it has finished the step.
void GAMEPLAY_StopWalk();
// Runs a pending talk on the frame after it was requested.
void GAMEPLAY_ProcessTargetNPC();
// The link of a cell that carries the link flag: by the character's facing (or any), or the first
// one whatever its facing; null when none.
MAPLINK* GAMEPLAY_CheckMapLink(CHARACTER* ch, int32_t tileX, int32_t tileY, bool byDirection);
// Starts the map change of a link (or opens the save notice first); false only for no link.
bool GAMEPLAY_GoMapLink(MAPLINK* link, int32_t tileX, int32_t tileY);
bool GAMEPLAY_GoMapLinkByChar(CHARACTER* ch, int32_t tileX, int32_t tileY, bool byDirection);
// The OK of the save notice: the active player steps back from the link and the notice of the map
// counts as shown.
void GAMEPLAY_AlaramSaveNotice(uint64_t map);
// The ground markers under the active player, its target and the gaze target (drawn by the map's
// middle layer, under the characters).
void GAMEPLAY_DrawFocus();
// A life bar of the heads-up display: empty bar, the filled share and its end.
void GAMEPLAY_DrawGauge(int32_t x, int32_t y, int32_t max, int32_t current);
// The heads-up display of play (also drawn by the event sub-state).
void GAMEPLAY_DrawUI();
// The map and everything on it, from the ground up to the weather (play and event screens).
void GAMEPLAY_DrawWorld();
// The play field into the software frame buffer, in sepia on a map that asks for it.
void GAMEPLAY_DrawField();
// No talk pending (new game, tests).
void GAMEPLAY_Reset();
