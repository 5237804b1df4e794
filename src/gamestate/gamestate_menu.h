// The menu screens of the running game, and the frame every key-driven menu page draws in.
#pragma once
#include <cstdint>

#include "ui/s_ui_tipbox.h"

extern TIPBOX GAMEMENU_TipBox;     // the game menu's tip box
extern int32_t GAMEMENU_nTabIndex; // the game menu's current tab

// The frame rectangle of the key-driven menu pages; every page draws relative to it.
extern int16_t GAMEMENU_nFrameBX, GAMEMENU_nFrameBY, GAMEMENU_nFrameW, GAMEMENU_nFrameH;

enum { GAMEMENU_TAB_COUNT = 7 };

// The whole screen dimmed, the frame, then the title: the tab group in the game menu, one tab
// icon for the quest, system and sub-state 46 pages, else the menu member's name and class.
void GAMEMENU_DrawBack();
// A place of the 480 x 320 screen of the textured layer in the software frame buffer, which is
// stretched over that screen; the place itself while either size is unknown.
int32_t GAMEMENU_SoftX(int32_t x);
int32_t GAMEMENU_SoftY(int32_t y);
// The frame of sprite pack 9 around the frame rectangle.
void GAMEMENU_DrawFrame();
// The decoration row under a page's list.
void GAMEMENU_DrawDeco();
// One title tab with its text; a null text draws the icon alone.
void GAMEMENU_DrawTabIcon(int32_t tab, const char* text);
// The seven tabs with the current one highlighted (blinking in the game menu).
void GAMEMENU_DrawTabIconGroup(int32_t tab);
// The key pages' focus: a two-pixel yellow frame round the focused cell, drawn over the textured
// panels (which hide the software layer's own focus mark).
void GAMEMENU_DrawFocusFrame(int32_t x, int32_t y, int32_t w, int32_t h);
// The group of tab icons on a plate of its own, for the touch menu driven by keys.
void GAMEMENU_DrawTabStrip(int32_t tab);
