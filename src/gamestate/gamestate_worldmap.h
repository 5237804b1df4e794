// The world-map and mini-map sub-states: the world map (37) shows the picture of the world with
// the current area marked and a focus the arrow buttons move between areas; the mini map (36)
// lives in the HUD, so its sub-state does nothing.
#pragma once
#include <cstdint>

#include "graphics/w_ImageSystem.h"

class SGL_Texture;
struct UICONTROL;

// The world-map picture and the piece image of the areas' highlights.
extern SGL_Texture* gImgWorldMap;
extern GRPIIMAGE gImgWorldMapFocus;
// The focused world-map area (a WORLDMAPBASE row); -1 none.
extern int32_t WORLDMAP_nFocusID;

// Directions of WORLDMAP_GetNextFocusID.
enum { WORLDMAP_DOWN = 0, WORLDMAP_LEFT = 1, WORLDMAP_UP = 2, WORLDMAP_RIGHT = 3 };

// Sub-state handlers.
void GAMESTATE_EnterMiniMap();
void GAMESTATE_ExitMiniMap();
void GAMESTATE_ProcessMiniMap();
void GAMESTATE_DrawMiniMap();
void GAMESTATE_PressKeyMiniMap(int32_t key);
void GAMESTATE_EnterWorldMap();
void GAMESTATE_ExitWorldMap();
void GAMESTATE_ProcessWorldMap();
void GAMESTATE_DrawWorldMap();
void GAMESTATE_PressKeyWorldMap(int32_t key);

// The world-map area of a map (MAPINFOBASE +9); -1 for a map outside the table.
int32_t WORLDMAP_GetFocusID(int32_t map);
// The neighbour of an area in a direction; the same area where it has none, -1 for an area
// outside the table.
int32_t WORLDMAP_GetNextFocusID(int32_t area, int32_t direction);

// Drawers and touch routines of the exit and arrow buttons.
void WORLDMAP_DrawExit(UICONTROL* control);
void WORLDMAP_EventExit(UICONTROL* control, int32_t event);
void WORLDMAP_DrawUp(UICONTROL* control);
void WORLDMAP_EventUp(UICONTROL* control, int32_t event);
void WORLDMAP_DrawDown(UICONTROL* control);
void WORLDMAP_EventDown(UICONTROL* control, int32_t event);
void WORLDMAP_DrawLeft(UICONTROL* control);
void WORLDMAP_EventLeft(UICONTROL* control, int32_t event);
void WORLDMAP_DrawRight(UICONTROL* control);
void WORLDMAP_EventRight(UICONTROL* control, int32_t event);

// Back to the state before the first entry (tests).
void WORLDMAP_Reset();
