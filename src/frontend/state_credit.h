// Top-level state 9: Credit. Fifteen pages of credits fade in and out over the title while one of
// three soundtrack pieces plays; buttons step through the pieces and open a piece's page. The
// first piece stays locked until the ending has been reached.
#pragma once
#include <cstdint>

class SGL_Texture_Text;
struct UICONTROL;

enum { CREDIT_OST_COUNT = 3, CREDIT_PAGE_COUNT = 15, CREDIT_PAGE_SIZE = 512, CREDIT_NAME_SIZE = 32 };

extern const char Credit_pOstName[CREDIT_OST_COUNT][CREDIT_NAME_SIZE];  // soundtrack titles
extern const char Credit_pSinger[CREDIT_OST_COUNT][CREDIT_NAME_SIZE];   // performer lines
extern const int32_t Credit_nOstID[CREDIT_OST_COUNT];                    // their music rows
extern const char Credit_pText[CREDIT_PAGE_COUNT][CREDIT_PAGE_SIZE];    // the pages, lines split by "\n"

extern int32_t Credit_nOstIndex;   // the current piece, 0..2
extern int32_t Credit_nOstState;   // soundtrack step: 0 wait, 1 start the music, 2 playing
extern int32_t Credit_nOstFrame;
extern int32_t Credit_nTextIndex;  // the current page, 0..14
extern int32_t Credit_nTextState;  // page step 0..5
extern int32_t Credit_nTextFrame;
extern SGL_Texture_Text* Credit_pTextImage;  // the current page rendered; null when none

int32_t STATE_EnterCredit();
int32_t STATE_ExitCredit();
int32_t STATE_ProcessCredit();
int32_t STATE_PressKeyCredit(int32_t key);

// The first piece on a fresh screen (1 while piece 0 is locked), steps and counters 0, no page.
void Credit_Intialize();
// 1 for piece 0 while the ending has not been reached.
int32_t Credit_IsOstLocked();
const char* Credit_GetOstName();
const char* Credit_GetSinger();
// The music row of the current piece; the resume inside this screen plays it again.
int32_t Credit_GetOstID();
// One frame of the soundtrack step and of the page step.
void Credit_ProcessOst();
void Credit_ProcessText();
// Font opacity in per cent of the page in its current step (0 outside the fade and hold steps).
int32_t Credit_GetTextAlpha();
void Credit_DrawOstName(UICONTROL* control);
void Credit_DrawLinkOst(UICONTROL* control);
void Credit_EventLinkOst(UICONTROL* control, int32_t event);
