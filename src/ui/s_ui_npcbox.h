// The NPC box: the fixed dialog window in the middle of the screen when the player talks to an
// NPC (frame, portrait area, the NPC's name at the upper right, the dialog text scrolled by
// dragging, a close button and, in the quest variant, an OK button), laid out on a popup layout
// and turning touches on it into the keys the NPC screens handle. Also the play screen's fixed
// positions (PLAYUI_Create).
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_scrolltext.h"

struct CHARACTER;

enum {
    NPCBOX_BUTTON_OK = 0,
    NPCBOX_BUTTON_CLOSE = 1,
    NPCBOX_BUTTON_TASK = 4,       // the five task buttons 4 to 8, placed by the NPC talk screen
    NPCBOX_TASK_COUNT = 5,
    NPCBOX_NAME_SIZE = 128,
    NPCBOX_NAME_LINES = 3,
    NPCBOX_NAME_LINE_SIZE = 64,
};

// The NPC window's layout; bit 0 of nFlags: open (the touch dispatcher sends it touches then).
typedef PopupLayout NPCPOPUP;
extern NPCPOPUP NPCPopup;
// The rich-text slot holding a second layout of the dialog text while the window is open; -1 none.
extern int32_t NPCBOX_nTextCtrlSlot;
// A marquee line, cleared when the window is laid out and when it closes.
extern SCROLLTEXT NPCBOX_scrollText;
// The NPC's name, and the name split into lines.
extern char wholeString[NPCBOX_NAME_SIZE];
extern char stringArray[NPCBOX_NAME_LINES][NPCBOX_NAME_LINE_SIZE];
extern int32_t stringLineCnt;
// Play screen positions: the status boxes of the player and the target, their top, the shortcut bar.
extern int32_t PLAYUI_nPlayerBX, PLAYUI_nTargetBX, PLAYUI_nTopBY, PLAYUI_nShortcutBX, PLAYUI_nShortcutBY;

// Lays the window out, no rich-text slot, the marquee line cleared (once, at loading).
void NPCBOX_Initialize();
void InitNPCPopup();
// Opens the window with a dialog text and an NPC name (either may be null): 1, or 0 when no
// rich-text slot is free (the window then stays open with its text control set).
int32_t NPCBOX_Create(const char* text, const char* name);
int32_t CreateNPCPopup(const char* text, const char* name);
// Closes the window: its flags, slot, text control and marquee line; the map's paint type 0.
void NPCBOX_Destroy();
void DestroyNPCPopup();
// Keeps at most 127 bytes of the name (whole characters) and splits it into at most three lines.
void SetNPCName(const char* name);

// The layout: frame, content, text rectangle and buttons.
void TakePositionNPCPopup();
void TakePositionNPCPopupFrame();
void TakePositionNPCPopupContent();
void TakePositionNPCPopupText();
void TakePositionNPCPopupButton();

// The saved screen, the frame, its contents, the name (when showName is set) and the close button.
void DrawNPCPopupFrame(int32_t showName, const CHARACTER* npc);
// DrawNPCPopupFrame, the dialog text and button 0 (OK) or 1 (close).
void DrawNPCPopup(int32_t showName, const CHARACTER* npc, int32_t button);
void DrawNPCPopupContent();
void DrawNPCPopupButton(int32_t button);
void DrawNPCPopupContents();
void DrawNPCPopupName(int32_t show, const CHARACTER* npc);

// A touch (23 press, 24 release, 25 move) at a logical point while the window is open: 1 when it
// was used. The NPC quest and talk screens get their select and back keys from it.
int32_t IsInAtNPCPopupButton(int32_t event, int32_t x, int32_t y);

// Fixes the play screen's positions for the display.
void PLAYUI_Create();

// Forgets the window, its name and the play screen's positions (tests).
void NPCBOX_Reset();
