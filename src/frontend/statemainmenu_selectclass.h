// Top-level state 21: SelectClass.
#pragma once
#include <cstdint>

#include "ui/s_ui_scrolltext.h"

struct CHARACTER;
struct UICONTROL;
class SGL_Texture_Text;

enum { SELECTCLASS_CLASS_COUNT = 6 };

extern uint8_t CREATECHARACTER_nFocusClass;       // the class chosen on the screen
extern CHARACTER* g_sCharInfo[SELECTCLASS_CLASS_COUNT];  // the preview characters, one per class
extern uint8_t STATEMAINMENU_bSaveLCD;            // the map view has been drawn and saved
extern SCROLLTEXT* SELECTCLASS_pScrollText;       // the description's scroll text (engine pool)
extern SGL_Texture_Text* imgDesc;                 // the description as a string image

int32_t STATEMAINMENU_EnterSelectClass();
int32_t STATEMAINMENU_ExitSelectClass();
int32_t STATEMAINMENU_ProcessSelectClass();
int32_t STATEMAINMENU_PressKeySelectClass(int32_t key);

// The Yes/No question before the game starts; Yes starts it.
void SELECTCLASS_ExitConfirm();
void SELECTCLASS_StartGame();
// The class's description into the scroll text and the description image.
void SELECTCLASS_SetDescScroll(int32_t cls);
// The class row's start x, y, step and height on the logical screen.
void SELECTCLASS_GetClassDisplayInfo(int32_t* x, int32_t* y, int32_t* step, int32_t* height);
// The map view: drawn and saved on the first call, restored after.
void STATEMAINMENU_DrawMap();
// The software layer: the map view, the row of classes and the walking preview.
void SELECTCLASS_DrawGRP();
// The fixed decoration of the textured layer.
void DrawSelectClass();
void SELECTCLASS_DrawStat(UICONTROL* control);
void SELECTCLASS_DrawName(UICONTROL* control);
void SELECTCLASS_DrawDesc(UICONTROL* control);
