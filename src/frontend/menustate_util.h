// Routines shared by the front-end menu screens: the slot previews to focus, the simple
// background and back button, and the class preview's walk on the map view.
#pragma once
#include <cstdint>

struct UICONTROL;

extern int32_t STATESAVESLOT_nEnterType;  // how the save-slot screen is entered: 0 new game, 1 continue
extern uint8_t CREATECHARACTER_nLoadType;  // 0 the preview world is built on entry, 1 it stays
extern int32_t CREATECHARACTER_nPositionX, CREATECHARACTER_nPositionY;  // the walking preview's foot
extern int32_t CREATECHARACTER_nPositionLimitY;                         // where its walk ends

// Stores the enter type, loads the three slot previews and returns the slot to focus.
int32_t MENUSTATEUTIL_LoadSaveSlot(int32_t enterType);
// Main-menu part 0 centred on the screen.
void MAINMENU_DrawSimpleBackground();
// The back button (image unit 1, parts 28 / pressed 29).
void MAINMENU_DrawBackButton(UICONTROL* control);
// Part `part` of image unit `unit` centred on x with its middle at y; nothing for a missing part.
void MENUSTATEUTIL_DrawPartCentred(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t transparency);
// A menu button of image unit `unit`: its frame part with its corner at (x, y) and its label part
// centred on labelX from labelY down.
void MENUSTATEUTIL_DrawButtonParts(int32_t unit, int32_t frame, int32_t x, int32_t y, int32_t label, int32_t labelX,
                                   int32_t labelY, int32_t transparency);
// A screen's look of one of its buttons, normal or pressed, at a transparency.
typedef void (*MENUSTATEUTIL_ButtonLook)(const UICONTROL* c, int32_t pressed, int32_t transparency);
// The touched button's pressed look over the screen: when the control under the cursor is drawn
// by `draw`, its look pressed, fading in by 50 per step of its press animation.
void MENUSTATEUTIL_DrawButtonFocus(void (*draw)(UICONTROL*), MENUSTATEUTIL_ButtonLook look);
// The focused class becomes 0 unless a load type is set and the focus is a class.
void CREATECHARACTER_InitFocusClass();
// The preview's start on the map view: tile (9, 5), or its limit tile (9, 10) with atLimit.
void CREATECHARACTER_InitPosition(int32_t atLimit);
// Moves the preview down 4 pixels a frame until it reaches its limit.
void CREATECHARACTER_ProcessPosition();

// Adds a control centred on (x, y), w x h, with its id in nExtra, to the screen's control list.
void MENUSTATEUTIL_AddControl(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, void (*draw)(UICONTROL*),
                              void (*event)(UICONTROL*, int32_t));
// The same with the drawing place (x, y) apart from the touch area's centre (cx, cy).
void MENUSTATEUTIL_AddControlAt(int32_t id, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t w, int32_t h,
                                void (*draw)(UICONTROL*), void (*event)(UICONTROL*, int32_t));
// The menu buttons' press animation: a press takes the cursor and starts the animation, a move
// onto the button takes the cursor fully pressed, a release ends the screen's touches. True for
// the release, which the caller may follow with a sound or more. Nothing once released.
bool MENUSTATEUTIL_ButtonPress(UICONTROL* c, int32_t event);
// Steps the pressed button's animation: in (up to 2) while it is held, back out once released;
// when it is out, the release is over and after runs the button's event, which may leave the
// screen, so the cursor is let go.
void MENUSTATEUTIL_StepButtonAnimation(void (*after)());
