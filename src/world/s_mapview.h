// The map view: a window as large as the software screen whose centre, the focus, is a map pixel.
// It keeps the focus inside the map and the visible tile window, turns focus changes into scrolls
// of the saved ground, runs smooth camera moves and the screen shake, and answers the cell
// questions of movement, path search, events and play: blocked tiles and bodies, links, event
// areas.
#pragma once
#include <cstdint>

struct MAPLINK;

// The focus: the map pixel at the centre of the view.
extern int32_t MAP_nFocusX, MAP_nFocusY;
// Smallest and largest allowed focus on each axis.
extern int32_t MAP_nFocusBX, MAP_nFocusEX, MAP_nFocusBY, MAP_nFocusEY;
// 1 when the map is wider (taller) than the view.
extern uint8_t MAP_bDisplayWOver, MAP_bDisplayHOver;
// First and last visible tile column and row.
extern int32_t MAP_nDisplayBTX, MAP_nDisplayETX, MAP_nDisplayBTY, MAP_nDisplayETY;
// Screen position of the first visible tile's top-left corner (0 or negative when the map is
// larger than the view; the centring offset when it is smaller).
extern int32_t MAP_nDisplayBX, MAP_nDisplayBY;
// View height in pixels (the screen's); the view is as wide as the screen.
extern int32_t MAP_nDisplayH;
// The pending scroll of the saved ground: old focus minus new focus.
extern int32_t MAP_nScrollDX, MAP_nScrollDY;
// A running camera move: from, to, pixels per frame, frames done.
extern uint8_t MAP_bFocusMove;
extern int32_t MAP_nFocusMoveBX, MAP_nFocusMoveBY, MAP_nFocusMoveEX, MAP_nFocusMoveEY;
extern int32_t MAP_nFocusMoveGap, MAP_nFocusMoveFrame;
// The screen shake: type 0 off, 1 shaking; frames done.
extern uint8_t MAP_nShakeType, MAP_nShakeFrame;

// After a load: the allowed focus range of each axis and, where the map fits on the screen, the
// fixed centred window.
void MAP_SetInformation();
// The visible window from the focus, on the axes where the map is larger than the view.
void MAP_SetDisplayInformation();
// The value clamped to the allowed focus range.
int32_t MAP_GetValidFocusX(int32_t x);
int32_t MAP_GetValidFocusY(int32_t y);
// Moves the view at once (clamped) and asks the ground for a scroll, or for a full repaint after
// a jump of a screen or more.
void MAP_SetFocus(int32_t x, int32_t y);
// Starts a smooth move towards (x, y) at gap pixels a frame (a tenth of the way a frame for moves
// longer than 120 px); replaces a running one. Nothing for a gap of 0 or less or no move.
void MAP_SetFocusMove(int32_t x, int32_t y, int32_t gap);
// One step of the camera move.
void MAP_MoveFocus();
// Screen shake: start, stop (re-centring on the active player), reset, one frame.
void MAP_SetShake(int32_t type);
void MAP_SetShakeOff();
void MAP_InitializeShake();
void MAP_ProcessShake();
// True when the tile lies inside the current map.
bool MAP_IsInMap(int32_t tx, int32_t ty);
// 1 when the tile lies inside the map and is blocked; 0 otherwise, also outside the map.
int32_t MAP_IsBlocking(int32_t tx, int32_t ty);
// 1 when a 16 x 16 body centred at the pixel touches a blocked tile or the map's 8-px border.
int32_t MAP_IsBlockingByPixel(int32_t x, int32_t y);
// The first link starting at the cell whose trigger facing is dir or any (4); null when none.
MAPLINK* MAP_FindMapLink(int32_t tx, int32_t ty, int32_t dir);
// The first link starting at the cell, whatever its facing; null when none.
MAPLINK* MAP_FindMapLinkNoDir(int32_t tx, int32_t ty);
// Sets or clears the event-area flag of every cell of the inclusive tile rectangle (cells outside
// the map are left alone).
void MAP_SetEventAreaOn(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void MAP_SetEventAreaOff(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Distance of two pixel positions in 8-px steps along the axes.
int32_t MAP_GetWaitCoordDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Screen position of a map pixel on the current view.
int32_t MAP_GetScreenX(int32_t px);
int32_t MAP_GetScreenY(int32_t py);
