/*
 * While an event script plays, each frame advances effects, the event system, characters, act
 * transitions, instant messages, world objects and weather. Drawing puts the world under the
 * event's messages, with a sepia tone when the map's base effect is 1. Touch input comes from two
 * controls built on enter: a full-screen one that sends the confirm key and a top-right button
 * that sends the skip key, both on release. Byte 7 of the event's info row hides the skip button
 * and can draw the play UI over the event.
 */
#include "gamestate/gamestate_event.h"

#include "character/s_act.h"
#include "character/s_character_system.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "frontend/statemainmenu_saveslot.h"
#include "gamestate/gamestate_play.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_mapdraw.h"
#include "world/s_weather.h"

namespace {

// Roles in KEYSET_nData that the touch controls send to the event system.
constexpr int32_t kConfirmRole = 4, kSkipRole = 22;
// Bits of byte 7 of the event's info row: 0x01 hides the skip button, 0x02 draws the play UI as
// well.
constexpr uint32_t kFlagNoSkip = 0x01, kFlagInPlace = 0x02;
// The dialogue operation is matched against EVTSYSTEM_nSaveParam[1]; kConfirmWait caps the display
// frame counter.
constexpr int32_t kDialogueOp = 2;
constexpr uint32_t kConfirmWait = 7;
constexpr uint8_t kSepia = 1;
// The skip button: centred 31 pixels left of the right edge and 17 below the top, 80 x 50 to hit;
// its plate and its label are parts of image unit 1.
constexpr int32_t kSkipRight = 31, kSkipY = 17, kSkipW = 80, kSkipH = 50;
constexpr int32_t kSkipUnit = 1, kSkipPlate = 64, kSkipLabel = 62, kSkipLabelPressed = 63;

// Reads the 8-byte EVTINFOBASE row of the running event; no row gives 0, so neither flag is set.
uint32_t EventFlags() {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EVTINFOBASE, EVTSYSTEM_nID, 8);
    return row != nullptr ? MEM_ReadUint8(row + 7) : 0;
}

// Both the position and the centre are set to the given centre point; every other field starts at
// zero.
UICONTROL Control(int32_t cx, int32_t cy, int32_t w, int32_t h, void (*draw)(UICONTROL*),
                  void (*event)(UICONTROL*, int32_t)) {
    UICONTROL c{};
    c.x = cx;
    c.y = cy;
    c.cx = cx;
    c.cy = cy;
    c.w = w;
    c.h = h;
    c.fpDraw = draw;
    c.fpEvent = event;
    return c;
}

}  // namespace

// If the control list cannot be created, the image stays loaded but the event has no touch
// controls. The full-screen control is added before the skip button.
void GAMESTATE_EnterEvent() {
    GRPI_LoadImage(&gImgUI3, "UI3.png");
    const int32_t w = GRPX_GetScreenWidth(), h = GRPX_GetScreenHeight();
    if (!UICONTROLLIST_Create(&UI_listControl, 2)) return;
    const UICONTROL screen = Control(w / 2, h / 2, w, h, nullptr, EVENTSTATE_EventOK);
    // On a screen 1280 wide the skip button is centred at (1249, 17).
    const UICONTROL skip = Control(w - kSkipRight, kSkipY, kSkipW, kSkipH, EVENTSTATE_DrawSkip, EVENTSTATE_EventSkip);
    UICONTROLLIST_Add(&UI_listControl, &screen);
    UICONTROLLIST_Add(&UI_listControl, &skip);
}

// Mirrors enter: the image and the control list go together.
void GAMESTATE_ExitEvent() {
    GRPI_UnloadImage(&gImgUI3);
    UICONTROLLIST_Destroy(&UI_listControl);
}

void GAMESTATE_ProcessEvent() {
    EFFECTSYSTEM_Process();
    EVTSYSTEM_Process();
    CHARSYSTEM_Process();
    ACTTRANSSYSTEM_Process();
    INSTANTMSGSYSTEM_Process();
    GOBJSYSTEM_Process();
    WEATHERSYSTEM_Process();
    // The confirm key turns a dialogue page only after its whole text has shown for a while.
    if (EVTSYSTEM_pText != nullptr && EVTSYSTEM_nSaveParam[1] == kDialogueOp && EVTSYSTEM_TextCtrl.bPageShown &&
        EVTSYSTEM_nTextDisplayFrame < kConfirmWait) {
        // The counter stops at kConfirmWait (7).
        ++EVTSYSTEM_nTextDisplayFrame;
    }
}

// The tone covers the world, instant messages and event drawing, and is removed before the
// controls and play UI so those keep their own colours.
void GAMESTATE_DrawEvent() {
    const bool sepia = MAP_nBaseEffect == 1;
    if (sepia) GRP_AddColorTone(kSepia, 0);
    GAMEPLAY_DrawWorld();
    GRPX_Start();
    INSTANTMSGSYSTEM_Draw();
    EVTSYSTEM_Draw();
    if (sepia) GRP_RemoveColorTone();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    if ((EventFlags() & kFlagInPlace) != 0) GAMEPLAY_DrawUI();
}

// Only a release counts; other events are ignored.
void EVENTSTATE_EventOK(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) EVTSYSTEM_PressKey(KEYSET_nData[kConfirmRole]);
}

void EVENTSTATE_EventSkip(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) EVTSYSTEM_PressKey(KEYSET_nData[kSkipRole]);
}

// The plate uses frame 64 in both states, while the label switches to frame 63 when pressed.
void EVENTSTATE_DrawSkip(UICONTROL* control) {
    if ((EventFlags() & kFlagNoSkip) != 0 || (EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP) != 0) return;
    UICONTROL_DrawDefault(control, kSkipUnit, kSkipPlate, kSkipPlate);
    UICONTROL_DrawDefault(control, kSkipUnit, kSkipLabel, kSkipLabelPressed);
}
