// The message box and the popup layout.
//
// One box exists at a time. Its owner draws it every frame while POPUPMSG_bOn is set and routes
// keys (POPUPMSG_PressKey) and touches (IsInAtPopupButton) to it first. An answer closes the box
// and then calls the owner's callback with the parameter stored at creation, so a callback may
// open the next box. The layout helpers (rectangles, hit tests, frame, buttons, focus bracket,
// NPC task icons) serve the other popups too.
#pragma once
#include <cstdint>

#include "graphics/w_Graphic_Info.h"

// A rectangle tested half-open: x2 = x1 + width, y2 = y1 + height.
struct PopupRect {
    int32_t x1, x2, y1, y2, width, height;
};

struct PopupLayoutButton {
    int32_t nImageX, nImageY;   // where its part is drawn
    const IMGLOC* pImage;       // the part (unit 6): normal or pressed; null draws nothing
    PopupRect rect;             // hit area
    int32_t nPosition;          // horizontal place: 2 one third, 3 two thirds, else centred
};

enum { POPUP_BUTTON_COUNT = 9 };

struct PopupLayout {
    uint32_t nFlags;            // bit 0: open (the NPC dialog and the wipe-out popup)
    uint32_t nFlags2;
    int32_t nCenterX;
    int32_t nCurrentY;          // y of the opening animation
    const IMGLOC* pFrame;       // frame part; null for none
    PopupRect frame;
    PopupRect content[2];
    PopupRect text;
    PopupLayoutButton button[POPUP_BUTTON_COUNT];  // the message box: 0 OK, 2 Yes, 3 No
};

enum {
    POPUPMSG_TYPE_OK = 0,
    POPUPMSG_TYPE_YESNO = 1,
    POPUPMSG_DISPLAY_PLAIN = 0,
    POPUPMSG_DISPLAY_QUEST = 1,
    POPUPMSG_DISPLAY_MONEY_ABOVE = 2,
    POPUPMSG_DISPLAY_MONEY_BELOW = 3,
    POPUPMSG_DISPLAY_FREE = 4,
    POPUPMSG_DISPLAY_WIDE = 5,
    POPUPMSG_DISPLAY_NOTICE = 6,
    POPUPMSG_VISIBLE_LINES = 7,  // lines of text shown at once
};

typedef void (*POPUPMSG_Callback)(uint64_t param);
typedef int32_t (*POPUPMSG_KeyCallback)(int32_t key, uint64_t param);

extern uint8_t POPUPMSG_bOn;              // a box is open
extern uint8_t POPUPMSG_nType;            // 0 OK, 1 Yes/No; any other: no buttons, no keys or touches
extern uint16_t POPUPMSG_nDisplayType;    // look, POPUPMSG_DISPLAY_*
extern uint8_t POPUPMSG_nIndex;           // focused answer of a Yes/No box: 0 Yes, 1 No
extern uint8_t POPUPMSG_nKeyWaitFrame;    // drawn frames during which every key is swallowed
extern int8_t POPUPMSG_nTextCtrlSlot;     // rich-text slot held for line counting; -1 none
extern uint8_t POPUPMSG_nTextPassType;    // 0 borrowed, 1 copied into the pool, 2 pool text taken over
extern char* POPUPMSG_pText;              // the text as kept under the pass mode
extern uint64_t POPUPMSG_nParam;          // handed to every callback (and the money of types 2, 3)
extern POPUPMSG_Callback POPUPMSG_fpOK;      // after OK or Yes closed the box
extern POPUPMSG_Callback POPUPMSG_fpCancel;  // after No closed the box
extern POPUPMSG_Callback POPUPMSG_fpDraw;    // draws the whole box instead of the standard look
extern void (*POPUPMSG_fpDrawAdd)();         // cleared at creation; set by the restore screen
extern POPUPMSG_KeyCallback POPUPMSG_fpPressKey;  // takes every key instead of the standard keys
extern int32_t accY;                      // step of the opening animation
extern uint8_t isReleased;                // a touch release is being sent as a key
extern PopupLayout popup;                 // layout of the message box
// A drag's start point and current point in the touch menu.
extern int32_t srcCoordinate[2];
extern int32_t moveCoord[2];

// ---- Opening and closing ----

// A box without callbacks (the pass mode is cut to 8 bits).
void POPUPMSG_Create(const char* text, int32_t passMode, int32_t type, int32_t displayType);
// A box with the text of a TEXTDATABASE row (borrowed).
void POPUPMSG_CreateFromTextData(int32_t textId, int32_t type, int32_t displayType);
// An OK box; nothing opens while the applet is being destroyed.
void POPUPMSG_CreateOK(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback ok,
                       uint64_t param);
void POPUPMSG_CreateOKFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback ok, uint64_t param);
// A Yes/No box.
void POPUPMSG_CreateYesNO(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback yes,
                          POPUPMSG_Callback no, uint64_t param);
void POPUPMSG_CreateYesNOFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback yes,
                                      POPUPMSG_Callback no, uint64_t param);
// A caller-drawn box of display type 4 without text.
void POPUPMSG_CreateDisplayFree(int32_t type, uint64_t param, POPUPMSG_Callback draw);
// Closes the box without calling any callback.
void POPUPMSG_Free();
// Opens a box: any open box is closed first (no callbacks). 1 when the box opened; 0 for a
// missing text, no free rich-text slot or no memory for a copied text.
int32_t CreatePopup(const char* text, int32_t passMode, int32_t type, int32_t displayType);
// Closes the box: releases the text and the slot, clears the text control.
void DestroyPopup();
// Sets the state of an opened box; every callback cleared.
void RoundCreatingPopupOff(int32_t passMode, int32_t type, int32_t displayType, char* text, int32_t slot);

// ---- Running ----

// Once per drawn frame while a box is open.
void POPUPMSG_Draw();
// Offers a key to the open box: 1 when it took it.
int32_t POPUPMSG_PressKey(int32_t key);
// Hands a pending key press to the open box and clears it.
void POPUPMSG_TouchEvent();
// A touch (23 press, 24 release, 25 move) at a logical point: 1 when it was used.
int32_t IsInAtPopupButton(int32_t event, int32_t x, int32_t y);
// The standard drawing of the box.
void DrawPopup();
// One frame of the opening animation with its shaded band and frame edges.
void DrawPopupFrameAnimation();
// The money line of display types 2 and 3 and the text.
void DrawPopupText();

// ---- Layout ----

void TakePositionRect(PopupRect* rect, int32_t x, int32_t y, int32_t w, int32_t h);
void SetRect(PopupRect* rect, int32_t x, int32_t y, int32_t w, int32_t h);
int32_t IsInAtRect(int32_t x, int32_t y, const PopupRect* rect);
int32_t IsInAtRectEx(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t w, int32_t h);
// The enlarged hit area: half a button width beside it, a button height above and below.
void ExtendButtonArea(const PopupLayoutButton* button, PopupRect* out);
// The button's own hit area when exact is 1, else its enlarged one.
int32_t IsInAtButton(int32_t x, int32_t y, const PopupLayoutButton* button, int32_t exact);
// Clears the hit areas of all nine buttons.
void InitButton(PopupLayout* layout);
int32_t GetButtonStartingX(const PopupRect* frame, int32_t position, int32_t buttonWidth);
int32_t GetButtonStartingY(const PopupRect* frame, int32_t buttonHeight);
// Text rectangle, frame and buttons of the message box.
void TakePositionPopup(int32_t textWidth, int32_t textHeight, int32_t type, int32_t displayType);
void TakePositionPopupFrame(int32_t textWidth, int32_t textHeight, int32_t displayType);
void TakePositionPopupButton(int32_t type, int32_t displayType);
// TakePositionPopup, then the text rectangle placed inside the frame.
void InitPopup(int32_t textWidth, int32_t textHeight, int32_t type, int32_t displayType);

// ---- Drawing helpers ----

// Fills the rectangle with a packed colour.
void DrawRect(const PopupRect* rect, uint32_t color);
// The layout's frame part at (centre x, current y).
void DrawFrame(const PopupLayout* layout);
// The button's part at its image position.
void DrawButton(const PopupLayoutButton* button);
// A part of an image unit with that unit's texture; anchor 0 left, 1 right, 2 centre.
void X_DrawPartEx(int32_t unit, int32_t x, int32_t y, int32_t part, int32_t anchor, int32_t mode,
                  int32_t transparency);
// The focus bracket left of a text line (style 1 short, else long).
void DrawStringFocus(int32_t x, int32_t y, int32_t style, int32_t transparency);
// The icon of an NPC task, moving or alternating while blinking.
struct NPCTASK;
void DrawNPCPopupIcon(int32_t x, int32_t y, const NPCTASK* task, int32_t blink);

// ---- Fixed hit areas of the touch game menu ----

int32_t IsInAtDefaultSelectButton(int32_t x, int32_t y);
int32_t IsInAHelpBackButton(int32_t x, int32_t y);
int32_t IsInAtQuestList(int32_t x, int32_t y);
int32_t IsInAtHelpText(int32_t x, int32_t y);
void SetCoordinate(int32_t x, int32_t y);
void SetMoveCoordinate(int32_t x, int32_t y);
// Forwards a key to the applet's key entry.
void HandlePopupTouchEvent(int32_t key, int32_t state);

// Forgets the box and the layouts without freeing anything (tests).
void POPUPMSG_Reset();
