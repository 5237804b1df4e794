#include "gamestate/gamestate_choice.h"

#include <climits>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"

int32_t CHOICE_nID = -1;
int32_t CHOICE_nFocusIndex;
const char* CHOICE_pMainText;
const char* CHOICE_pItemText[CHOICE_ITEM_MAX];
uint8_t CHOICE_nItemCount;
uint8_t isChoicePopupActive;
int32_t choiceButtonCursor = -1;
int32_t choiceButtonAniCnt;
uint8_t isChoiceButtonPressed;
PopupRect choiceButton[CHOICE_ITEM_MAX];

namespace {

// Key roles of KEYSET_nData.
constexpr int32_t kKeyUp = 2, kKeyDown = 3, kKeySelect = 4;
constexpr uint32_t kTriggerChoice = 7;
constexpr int32_t kTextNoChoice = 8;  // TEXTDATABASE row shown without a choice
constexpr int32_t kRowBytes = 10;     // question and four answers, u16 each
constexpr int32_t kTouchPress = 23, kTouchRelease = 24, kTouchMove = 25;
constexpr int32_t kAniMax = 3, kAniFade = 33;

// Layout and art.
constexpr int32_t kUnit = 6, kPartBox = 0, kPartIcon = 42;
constexpr int32_t kTextX = 142, kTextY = 65, kTextW = 189, kTextH = 155;
constexpr int32_t kItemX = 154, kItemW = 179, kItemH = 131, kItemGap = 5;
constexpr int32_t kIconDX = 12, kIconDY = 3;
constexpr int32_t kFont = 3;
constexpr uint32_t kTextR = 58, kTextG = 13, kTextB = 31;

void ClearTouch() {
    choiceButtonCursor = -1;
    choiceButtonAniCnt = 0;
    isChoiceButtonPressed = 0;
    for (PopupRect& r : choiceButton) r = PopupRect{};
}

void ClearTexts() {
    CHOICE_pMainText = nullptr;
    for (const char*& t : CHOICE_pItemText) t = nullptr;
    CHOICE_nItemCount = 0;
}

// The text of a row's u16 field; null when the id names no text.
const char* RowText(const uint8_t* row, int32_t offset) {
    return MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + offset)));
}

// Without a choice there is nothing to ask: the box's OK gives play back.
void BackToPlay(uint64_t) { GAMESTATE_SetState(GAMESTATE_PLAY); }

// The answer whose hit rectangle holds the point; -1 when none.
int32_t AnswerAt(int32_t x, int32_t y) {
    for (int32_t i = 0; i < CHOICE_nItemCount; ++i) {
        if (IsInAtRect(x, y, &choiceButton[i])) return i;
    }
    return -1;
}

// Lays a text out in a temporary control of the box's style (released by TEXTCTRL2_Initialize).
void SetText(TEXTCTRL2* control, const char* text, int32_t width, int32_t height) {
    *control = TEXTCTRL2{};
    TEXTCTRL2_Set(control, text, width, height, 0, 2, 1, GRP_GetPixelFromRGB(kTextR, kTextG, kTextB), kFont);
}

}  // namespace

void GAMESTATE_EnterChoice() {
    ClearTexts();
    ClearTouch();
    CHOICE_nFocusIndex = 0;
    if (CHOICE_nID < 0) {
        POPUPMSG_CreateOKFromTextData(kTextNoChoice, POPUPMSG_DISPLAY_PLAIN, BackToPlay, 0);
        return;
    }
    // A choice id past the table (the event's byte names no row) asks nothing and offers no answer.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_CHOICEBASE, CHOICE_nID, kRowBytes);
    if (row != nullptr) {
        CHOICE_pMainText = RowText(row, 0);
        for (int32_t i = 0; i < CHOICE_ITEM_MAX; ++i) {
            const char* text = RowText(row, 2 + 2 * i);
            if (text == nullptr || text[0] == '\0') break;
            CHOICE_pItemText[i] = text;
            CHOICE_nItemCount = static_cast<uint8_t>(i + 1);
        }
    }
    // The other pop-ups give up the touches.
    if (POPUPMSG_bOn & 1) POPUPMSG_Free();
    POPUPMSG_bOn = 0;
    NPCPopup.nFlags &= ~1u;
    WipeOutPopup.nFlags &= ~1u;
    isChoicePopupActive = 1;
    isReleased = 0;
}

void GAMESTATE_ExitChoice() {
    ClearTexts();
    ClearTouch();
    CHOICE_nID = -1;
    isChoicePopupActive = 0;
}

void GAMESTATE_ProcessChoice() { ProcessChoiceButtonAnimation(); }

void GAMESTATE_PressKeyChoice(int32_t key) {
    const int32_t count = CHOICE_nItemCount;
    if (key == KEYSET_nData[kKeyUp]) {
        // Without an answer there is nothing to move over.
        if (count > 0) CHOICE_nFocusIndex = (CHOICE_nFocusIndex + count - 1) % count;
    } else if (key == KEYSET_nData[kKeyDown]) {
        if (count > 0) CHOICE_nFocusIndex = (CHOICE_nFocusIndex + 1) % count;
    } else if (key == KEYSET_nData[kKeySelect]) {
        if (EVTSYSTEM_DoCheckAllEvent(kTriggerChoice) < 0) GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

// ---- Touches ----

int32_t IsInAtChoiceButton(int32_t event, uint32_t x, uint32_t y) {
    if (event < kTouchPress || event > kTouchMove || x > INT32_MAX || y > INT32_MAX) return 0;
    const int32_t i = AnswerAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
    switch (event) {
    case kTouchPress:
        if (i < 0) return 0;
        choiceButtonCursor = i;
        choiceButtonAniCnt = 0;
        isChoiceButtonPressed = 1;
        return 1;
    case kTouchRelease:
        if (i >= 0 && i == choiceButtonCursor) {
            CHOICE_nFocusIndex = i;
            choiceButtonAniCnt = kAniMax;
            isChoiceButtonPressed = 0;
            isReleased = 1;  // touches wait for the confirmation
            return 1;
        }
        // A finger lifted anywhere else confirms nothing and ends its press.
        choiceButtonCursor = -1;
        choiceButtonAniCnt = 0;
        isChoiceButtonPressed = 0;
        return i >= 0 ? 1 : 0;
    default:
        if (i < 0) {
            if (choiceButtonCursor >= 0) {
                choiceButtonCursor = -1;
                choiceButtonAniCnt = 0;
            }
            return 0;
        }
        if (i != choiceButtonCursor) {
            choiceButtonCursor = i;
            CHOICE_nFocusIndex = i;
            choiceButtonAniCnt = kAniMax;
            // The finger is down on the answer, however it came there: only its release confirms.
            isChoiceButtonPressed = 1;
        }
        return 1;
    }
}

void ProcessChoiceButtonAnimation() {
    if (choiceButtonCursor < 0) return;
    if (isChoiceButtonPressed) {
        if (choiceButtonAniCnt < kAniMax) ++choiceButtonAniCnt;
    } else if (choiceButtonAniCnt >= 1) {
        --choiceButtonAniCnt;
    } else {
        choiceButtonCursor = -1;
        handleCletEvent_Key(2, KEYSET_nData[kKeySelect]);
        isReleased = 0;
    }
}

// ---- Drawing ----

void GAMESTATE_DrawChoice() { DrawChoicePopup(); }

void DrawChoicePopupBackground() {
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    X_DrawPartEx(kUnit, GRPX_GetScreenWidth() / 2, GRPX_GetScreenHeight() / 2, kPartBox, 0, 1, 0);
}

void DrawChoiceButtonIcon(int32_t x, int32_t y, int32_t focused) {
    const int32_t shift = focused ? static_cast<int32_t>(g_nGlobalFrame % 4) : 0;
    X_DrawPartEx(kUnit, x - kIconDX - shift, y + kIconDY, kPartIcon, 0, 1, 0);
}

void DrawChoiceButtonFocus(int32_t x, int32_t y, int32_t lines) {
    // Under a finger the bracket fades with the press; the keys' focus shows it whole.
    const int32_t transparency = choiceButtonCursor >= 0 ? 100 - kAniFade * choiceButtonAniCnt : 0;
    DrawStringFocus(x, y, lines, transparency);
}

void AddChoiceButton(int32_t x, int32_t y, int32_t w, int32_t h, int32_t i) {
    if (i < 0 || i >= CHOICE_ITEM_MAX) return;
    TakePositionRect(&choiceButton[i], x, y, w, h);
}

void DrawChoicePopup() {
    DrawChoicePopupBackground();
    const int32_t lineHeight = GRPX_GetFontHeight(kFont) + kItemGap;
    int32_t questionLines = 0;
    if (CHOICE_pMainText != nullptr) {
        TEXTCTRL2 control;
        SetText(&control, CHOICE_pMainText, kTextW, kTextH);
        questionLines = control.nLineCount;
        TEXTCTRL2_Draw(&control, kTextX, kTextY);
        TEXTCTRL2_Initialize(&control);
    }
    int32_t y = kTextY + questionLines * lineHeight + kItemGap;
    const int32_t focus = choiceButtonCursor >= 0 ? choiceButtonCursor : CHOICE_nFocusIndex;
    for (int32_t i = 0; i < CHOICE_nItemCount; ++i) {
        // Lines are counted before drawing so that the bracket lies under the text.
        TEXTCTRL2 control;
        SetText(&control, CHOICE_pItemText[i], kItemW, kItemH);
        const int32_t lines = control.nLineCount;
        DrawChoiceButtonIcon(kItemX, y, i == focus);
        if (i == focus) DrawChoiceButtonFocus(kItemX, y, lines);
        TEXTCTRL2_Draw(&control, kItemX, y);
        TEXTCTRL2_Initialize(&control);
        const int32_t height = lines * lineHeight;
        AddChoiceButton(kTextX, y, kItemW, height, i);
        y += height;
    }
}

void CHOICE_Reset() {
    CHOICE_nID = -1;
    CHOICE_nFocusIndex = 0;
    ClearTexts();
    ClearTouch();
    isChoicePopupActive = 0;
}
