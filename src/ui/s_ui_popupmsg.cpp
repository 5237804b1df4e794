/*
 * Runs one modal message box at a time. A Create call copies the text, measures its lines with a
 * rich-text control, lays out frame, text and buttons in the global popup, and shows the text
 * through systemTextControl. RoundCreatingPopupOff then clears every callback, so callers store
 * theirs afterwards. Each frame POPUPMSG_Draw draws the box, and DrawPopup animates every look
 * outside QuestLook open from the screen's middle. Keys reach POPUPMSG_PressKey directly; touches
 * come through IsInAtPopupButton, which sends a release as the select key, and both paths end in
 * Answer, which closes the box before calling the chosen callback.
 */
#include "ui/s_ui_popupmsg.h"

#include <initializer_list>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_money.h"
#include "world/s_npc.h"
#include "world/s_quest.h"

// Bit 0 is set while a box is open; every check in this file masks with 1.
uint8_t POPUPMSG_bOn = 0;
uint8_t POPUPMSG_nType = 0;
uint16_t POPUPMSG_nDisplayType = 0;
uint8_t POPUPMSG_nIndex = 0;
// Frames during which POPUPMSG_PressKey swallows every key of an open box; POPUPMSG_Draw counts it
// down once per drawn frame, and each new box starts it at 0.
uint8_t POPUPMSG_nKeyWaitFrame = 0;
// Text-control slot that measured the text, or -1 when the box holds none (caller-drawn and closed
// boxes).
int8_t POPUPMSG_nTextCtrlSlot = -1;
// Pass mode the text was copied with, needed again to release it in DestroyPopup.
uint8_t POPUPMSG_nTextPassType = 0;
char* POPUPMSG_pText = nullptr;
// Caller value handed to every callback; the money looks also read it as the amount.
uint64_t POPUPMSG_nParam = 0;
POPUPMSG_Callback POPUPMSG_fpOK = nullptr;
POPUPMSG_Callback POPUPMSG_fpCancel = nullptr;
POPUPMSG_Callback POPUPMSG_fpDraw = nullptr;
void (*POPUPMSG_fpDrawAdd)() = nullptr;
POPUPMSG_KeyCallback POPUPMSG_fpPressKey = nullptr;
// Step of the opening animation: reset to 1 on each layout and multiplied by 100 each frame while
// the frame moves, so it also tells when touches may start.
int32_t accY = 1;
// Set to 1 only for the duration of SendSelect's call into POPUPMSG_PressKey.
uint8_t isReleased = 0;
PopupLayout popup;
// Points stored by SetCoordinate and SetMoveCoordinate; POPUPMSG_Reset zeroes them.
int32_t srcCoordinate[2];
int32_t moveCoord[2];

namespace {

const int32_t kImageUnit = 6;
const int32_t kFrameUnitQuest = 5;  // quest and notice frames take their texture from this unit
const int32_t kSelectKey = -5;
const int32_t kTouchReady = 1000;   // accY from which the animated box takes touches
const int32_t kNoticeTitleRow = 240;
const int32_t kMoneyLabelRow = 82;
// Colour of the band drawn behind an animating box.
const uint32_t kShade = 0xC8000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kFocusPlate = 0xFF30A0F0u;  // packed A, B, G, R: the amber of the focus bar behind a key-chosen line
const int32_t kFocusMargin = 3;            // how far the plate reaches beyond the focused button

// Parts of unit 6.
enum {
    kPartFrameEdge = 1,
    kPartQuestFrame = 15,
    kPartQuestContents = 82,
    kPartOkQuestPressed = 71,
    kPartOkQuest = 72,
    kPartOkPressed = 73,
    kPartOk = 74,
    kPartYesPressed = 75,
    kPartYes = 76,
    kPartNoPressed = 77,
    kPartNo = 78,
    kPartFocusTop = 66,
    kPartFocusMiddle = 67,
    kPartFocusBottom = 68,
};

// Slots in popup.button: the OK box uses 0, the Yes/No box 2 and 3; InitButton clears the rects of
// every slot.
enum { kButtonOK = 0, kButtonYes = 2, kButtonNo = 3 };

// Display types whose box opens with an animation.
bool Animated(int32_t displayType) {
    return displayType == 0 || displayType == 2 || displayType == 3 || displayType == 5;
}

// Looks drawn on the fixed quest frame instead of the animated box; their text and buttons sit at
// fixed screen positions.
bool QuestLook(int32_t displayType) { return displayType == 1 || displayType == 6; }

// Given packed to SetTextControl as the quest-look text colour.
const uint32_t kQuestPacked = 0xFF1F0D3Au;  // (58, 13, 31)

const IMGLOC* Part(int32_t part) { return IMGSYS_GetLoc(kImageUnit, part); }

int32_t ScreenW() { return GRPX_GetScreenWidth(); }
int32_t ScreenH() { return GRPX_GetScreenHeight(); }

// The normal and pressed parts of the OK button in the box's look.
int32_t OkPart(bool pressed) {
    if (QuestLook(POPUPMSG_nDisplayType)) return pressed ? kPartOkQuestPressed : kPartOkQuest;
    return pressed ? kPartOkPressed : kPartOk;
}

// The select key as the touch dispatcher sends it: a key press while isReleased is set.
void SendSelect() {
    // isReleased brackets the call so the handler can tell a touch from a key; the code is set
    // through KEY_SetCode and then read back from KEY_nCode.
    isReleased = 1;
    KEY_SetCode(kSelectKey);
    POPUPMSG_PressKey(KEY_nCode);
    isReleased = 0;
}

// Closes the box, then calls the callback (which may open the next box).
void Answer(POPUPMSG_Callback callback) {
    // Closing first means a box the callback opens is not destroyed afterwards.
    const uint64_t param = POPUPMSG_nParam;
    POPUPMSG_Free();
    if (callback != nullptr) callback(param);
}

// Of these, 23 and 25 keep a button shown pressed and 24 releases it and answers.
bool IsTouch(int32_t event) { return event >= 23 && event <= 25; }

// Only the OK and Yes/No boxes have buttons; a box of any other type (the restore screen's
// progress box) shows none and answers no key or touch.
bool HasButtons() { return POPUPMSG_nType == POPUPMSG_TYPE_OK || POPUPMSG_nType == POPUPMSG_TYPE_YESNO; }

}  // namespace

// ---- Opening and closing ----

void RoundCreatingPopupOff(int32_t passMode, int32_t type, int32_t displayType, char* text, int32_t slot) {
    // Resets the focus to Yes (index 0), the key wait and every callback, so the Create functions
    // must set callbacks and param only after this ran.
    POPUPMSG_bOn = 1;
    POPUPMSG_nTextPassType = static_cast<uint8_t>(passMode);
    POPUPMSG_nType = static_cast<uint8_t>(type);
    POPUPMSG_nDisplayType = static_cast<uint16_t>(displayType);
    POPUPMSG_nIndex = 0;
    POPUPMSG_pText = text;
    POPUPMSG_nTextCtrlSlot = static_cast<int8_t>(slot);
    POPUPMSG_nKeyWaitFrame = 0;
    POPUPMSG_fpOK = nullptr;
    POPUPMSG_fpCancel = nullptr;
    POPUPMSG_fpDraw = nullptr;
    POPUPMSG_fpDrawAdd = nullptr;
    POPUPMSG_fpPressKey = nullptr;
}

// Returns 1 when a box opened, else 0. Once past the text check any open box is destroyed first,
// even when the slot or copy then fails, so at most one box exists.
int32_t CreatePopup(const char* text, int32_t passMode, int32_t type, int32_t displayType) {
    // Every look but the caller-drawn one needs a text: a missing one opens nothing.
    if (text == nullptr && displayType != POPUPMSG_DISPLAY_FREE) return 0;
    // Defaults for the plain looks; quest and notice switch to font 1 and their own colour.
    int32_t font = 3;
    uint32_t color = COLOR_nValue[0];
    if (POPUPMSG_bOn & 1) DestroyPopup();
    if (displayType == POPUPMSG_DISPLAY_FREE) {
        // A caller-drawn box takes no slot, text or layout: popup keeps whatever the previous box
        // laid out.
        RoundCreatingPopupOff(passMode, type, displayType, nullptr, -1);
        return 1;
    }
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    if (slot < 0) return 0;
    char* kept = nullptr;
    // On failure the slot goes back and whatever the copy left is released with the same pass
    // mode.
    if (!UTIL_CopyText(&kept, text, passMode)) {
        TEXTCTRLSYSTEM2_Free(slot);
        UTIL_ReleaseText(&kept, passMode);
        return 0;
    }

    // Text width and the fewest lines the box reserves, per look; a short message still gets that
    // many lines of height.
    int32_t textWidth = 201, fewest = 1;
    switch (displayType) {
    case POPUPMSG_DISPLAY_QUEST:
    case POPUPMSG_DISPLAY_NOTICE:
        textWidth = 200;
        fewest = 4;
        font = 1;
        color = GRP_GetPixelFromRGB(58, 13, 31);
        break;
    case POPUPMSG_DISPLAY_MONEY_ABOVE:
    case POPUPMSG_DISPLAY_MONEY_BELOW:
        textWidth = 240;
        fewest = 2;
        break;
    case POPUPMSG_DISPLAY_WIDE:
        textWidth = 260;
        fewest = 2;
        break;
    default:
        break;
    }
    const int32_t fontHeight = GRPX_GetFontHeight(font);
    // Most lines shown: 7 for the quest looks, else as many as fit in the screen height less 170,
    // e.g. height 272 with a 12-pixel font gives 102 / 12 = 8; a zero font height falls back to
    // fewest.
    int32_t most = QuestLook(displayType) ? 7 : fontHeight > 0 ? (ScreenH() - 170) / fontHeight : fewest;
    if (most < fewest) most = fewest;

    // The rich-text control only counts the lines.
    TEXTCTRL2* counter = TEXTCTRLSYSTEM2_Get(slot);
    TEXTCTRL2_Set(counter, kept, textWidth, most * fontHeight - 2, 0, 2, 1, color, font);
    int32_t shown = counter->nLineCount;
    if (shown < fewest) shown = fewest;
    if (shown > most) shown = most;
    // One spare pixel per line: 3 lines of a 12-pixel font give 13 * 3 = 39 pixels of text height,
    // which the frame then grows around.
    const int32_t textHeight = (fontHeight + 1) * shown;

    // Layout runs before RoundCreatingPopupOff, so the layout code takes displayType as an
    // argument instead of reading the globals, which still hold the old box's values.
    InitPopup(textWidth, textHeight, type, displayType);
    RoundCreatingPopupOff(passMode & 0xFF, type, displayType, kept, slot);
    // Quest looks place the text at a fixed point inside the fixed frame; the others anchor it at
    // the screen's horizontal middle, 10 pixels lower when the money label sits above it.
    if (QuestLook(displayType)) {
        SetTextControl(&systemTextControl, kept, 138, 111, textWidth, POPUPMSG_VISIBLE_LINES, 0, 1, kQuestPacked, 1, 1,
                       0);
    } else {
        const int32_t y = popup.text.y1 + (displayType == POPUPMSG_DISPLAY_MONEY_ABOVE ? 10 : 0);
        SetTextControl(&systemTextControl, kept, ScreenW() / 2, y, textWidth, POPUPMSG_VISIBLE_LINES, 2, font, kWhite,
                       0, 0, 0);
    }
    return 1;
}

void DestroyPopup() {
    // Only a box that copied a text holds a slot, so text and slot are released together;
    // caller-drawn boxes skip both.
    if (POPUPMSG_nTextCtrlSlot >= 0) {
        UTIL_ReleaseText(&POPUPMSG_pText, POPUPMSG_nTextPassType);
        TEXTCTRLSYSTEM2_Free(POPUPMSG_nTextCtrlSlot);
        POPUPMSG_nTextCtrlSlot = -1;
    }
    POPUPMSG_pText = nullptr;
    DestroyTextControl(&systemTextControl);
    NPCTASKLIST_nIndex = 255;
    POPUPMSG_bOn = 0;
}

void POPUPMSG_Create(const char* text, int32_t passMode, int32_t type, int32_t displayType) {
    // The pass mode is cut to its low byte, as it is stored for the later release.
    CreatePopup(text, passMode & 0xFF, type, displayType);
}

void POPUPMSG_CreateFromTextData(int32_t textId, int32_t type, int32_t displayType) {
    POPUPMSG_Create(UI_GetTableText(EXCELDATA_TEXTDATABASE, textId), 0, type, displayType);
}

void POPUPMSG_CreateOK(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback ok,
                       uint64_t param) {
    // When Main_ChecKEnterDestroyClet returns true no box opens and ok is never called.
    if (Main_ChecKEnterDestroyClet()) return;
    if (!CreatePopup(text, passMode & 0xFF, POPUPMSG_TYPE_OK, displayType)) return;
    // Stored after CreatePopup because opening clears all callbacks.
    POPUPMSG_fpOK = ok;
    POPUPMSG_nParam = param;
}

void POPUPMSG_CreateOKFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback ok, uint64_t param) {
    POPUPMSG_CreateOK(UI_GetTableText(EXCELDATA_TEXTDATABASE, textId), 0, displayType, ok, param);
}

void POPUPMSG_CreateYesNO(const char* text, int32_t passMode, int32_t displayType, POPUPMSG_Callback yes,
                          POPUPMSG_Callback no, uint64_t param) {
    // Yes goes to fpOK and No to fpCancel; back also answers No.
    if (!CreatePopup(text, passMode & 0xFF, POPUPMSG_TYPE_YESNO, displayType)) return;
    POPUPMSG_fpOK = yes;
    POPUPMSG_fpCancel = no;
    POPUPMSG_nParam = param;
}

void POPUPMSG_CreateYesNOFromTextData(int32_t textId, int32_t displayType, POPUPMSG_Callback yes,
                                      POPUPMSG_Callback no, uint64_t param) {
    POPUPMSG_CreateYesNO(UI_GetTableText(EXCELDATA_TEXTDATABASE, textId), 0, displayType, yes, no, param);
}

void POPUPMSG_CreateDisplayFree(int32_t type, uint64_t param, POPUPMSG_Callback draw) {
    // The draw callback replaces the whole box drawing; keys still go to the default handler,
    // which ignores them unless the type is OK or Yes/No.
    if (!CreatePopup(nullptr, 0, type, POPUPMSG_DISPLAY_FREE)) return;
    POPUPMSG_nParam = param;
    POPUPMSG_fpDraw = draw;
}

void POPUPMSG_Free() { DestroyPopup(); }

// ---- Running ----

void POPUPMSG_Draw() {
    // The key wait counts drawn frames, so it runs out only while the box is drawn.
    if (POPUPMSG_nKeyWaitFrame != 0) --POPUPMSG_nKeyWaitFrame;
    if (POPUPMSG_fpDraw != nullptr)
        POPUPMSG_fpDraw(POPUPMSG_nParam);
    else
        DrawPopup();
}

int32_t POPUPMSG_PressKey(int32_t key) {
    // Only an open box answers: its callbacks stay stored after it closed.
    if ((POPUPMSG_bOn & 1) == 0) return 0;
    // While waiting, keys are reported as used although nothing happens.
    if (POPUPMSG_nKeyWaitFrame != 0) return 1;
    // A custom key handler takes over completely; only bit 0 of its answer counts.
    if (POPUPMSG_fpPressKey != nullptr) return POPUPMSG_fpPressKey(key, POPUPMSG_nParam) & 1;
    if (!HasButtons()) return 0;
    const bool select = key == KEYSET_nData[4], back = key == KEYSET_nData[18];
    if (POPUPMSG_nType == POPUPMSG_TYPE_OK) {
        // An OK box answers OK to both select and back.
        if (!select && !back) return 0;
        Answer(POPUPMSG_fpOK);
        return 1;
    }
    // Index 0 is Yes: back always answers No, and so does select while the focus is on No.
    if (back || (select && POPUPMSG_nIndex != 0)) {
        Answer(POPUPMSG_fpCancel);
        return 1;
    }
    if (select) {
        Answer(POPUPMSG_fpOK);
        return 1;
    }
    // KEYSET_nData slots 0 and 1 both toggle the focus, so with two answers it wraps either way.
    if (key == KEYSET_nData[0] || key == KEYSET_nData[1]) {
        POPUPMSG_nIndex = POPUPMSG_nIndex == 0 ? 1 : 0;
        return 1;
    }
    return 0;
}

void POPUPMSG_TouchEvent() {
    if ((POPUPMSG_bOn & 1) && KEY_bPressed) {
        // The flag is cleared after handling so one press is not fed twice.
        POPUPMSG_PressKey(KEY_nCode);
        KEY_bPressed = 0;
    }
}

int32_t IsInAtPopupButton(int32_t event, int32_t x, int32_t y) {
    // Animated looks ignore touches until accY reaches kTouchReady: with the frame's top 60 above
    // the middle, the first frame moves 1 and sets accY to 100, the second clamps on the top and
    // sets 10000.
    if (!HasButtons() || (Animated(POPUPMSG_nDisplayType) && accY < kTouchReady)) return 0;
    if (POPUPMSG_nType == POPUPMSG_TYPE_OK) {
        PopupLayoutButton& ok = popup.button[kButtonOK];
        // exact 0 tests the widened area from ExtendButtonArea, not the button's own rect.
        if (IsInAtButton(x, y, &ok, 0)) {
            if (event == 23 || event == 25) {
                ok.pImage = Part(OkPart(true));
                return 1;
            }
            if (event == 24) {
                ok.pImage = Part(OkPart(false));
                SendSelect();
                return 1;
            }
            return 0;
        }
        // Touches off the button go to the text control's own touch handler, if it has one, before
        // the button is shown released.
        if (systemTextControl.bActive && systemTextControl.fpTouch != nullptr &&
            systemTextControl.fpTouch(&systemTextControl, event, x, y))
            return 1;
        ok.pImage = Part(OkPart(false));
        return 0;
    }
    PopupLayoutButton& yes = popup.button[kButtonYes];
    PopupLayoutButton& no = popup.button[kButtonNo];
    const bool onYes = IsInAtButton(x, y, &yes, 0) != 0;
    // Where the widened areas overlap, Yes wins.
    const bool onNo = !onYes && IsInAtButton(x, y, &no, 0) != 0;
    if (!IsTouch(event) || (!onYes && !onNo)) {
        yes.pImage = Part(kPartYes);
        no.pImage = Part(kPartNo);
        return 0;
    }
    if (event == 24) {
        yes.pImage = Part(kPartYes);
        no.pImage = Part(kPartNo);
        // The answer is set before select is sent, so PressKey answers Yes for index 0 and No for
        // index 1.
        POPUPMSG_nIndex = onYes ? 0 : 1;
        SendSelect();
        return 1;
    }
    // Down or held: the touched button shows pressed, the other normal.
    yes.pImage = Part(onYes ? kPartYesPressed : kPartYes);
    no.pImage = Part(onNo ? kPartNoPressed : kPartNo);
    return 1;
}

void DrawPopupFrameAnimation() {
    // The top edge rises by accY, which grows a hundredfold each frame, so the opening takes few
    // frames before it clamps on frame.y1.
    if (popup.nCurrentY > popup.frame.y1) {
        popup.nCurrentY -= accY;
        accY *= 100;
        if (popup.nCurrentY < popup.frame.y1) popup.nCurrentY = popup.frame.y1;
    }
    const int32_t half = ScreenH() >> 1;
    // d is how far the edge has moved from the middle: the shade band is 2 * d tall around the
    // middle, and the frame part is drawn at both its top and its bottom.
    const int32_t d = half - popup.nCurrentY;
    GRPX_FillRect(0, half - d, 480, 2 * d, kShade);
    GRPX_DrawPart(IMGSYS_GetGroup(kImageUnit), popup.nCenterX, half + d, popup.pFrame, 0, 1, 0);
    GRPX_DrawPart(IMGSYS_GetGroup(kImageUnit), popup.nCenterX, half - d, popup.pFrame, 0, 1, 0);
}

void DrawPopupText() {
    const int32_t type = POPUPMSG_nDisplayType;
    // Label and amount are centred as one line above the text, with a 10-pixel gap: width 480,
    // label 60 and amount 100 give x = (480 - 160) / 2 = 160.
    if (type == POPUPMSG_DISPLAY_MONEY_ABOVE) {
        const char* label = UI_GetTableText(EXCELDATA_SYMBOLBASE, kMoneyLabelRow);
        const uint32_t amount = static_cast<uint32_t>(POPUPMSG_nParam);
        // The label is measured in font 1 although it is drawn in font 3.
        int32_t labelWidth = label != nullptr ? GRPX_GetTextWidthWithFont(label, -1, 1) : 0;
        if (labelWidth < 0) labelWidth = 0;
        const int32_t x = (ScreenW() - (labelWidth + MONEY_GetSize(amount))) / 2;
        GRPX_SetFontColor(kWhite);
        if (label != nullptr) GRPX_DrawSubStringWithFont2(label, -1, x, popup.text.y1 - 17, 0, 3);
        MONEY_Draw(amount, x + labelWidth + 10, popup.text.y1 - 16, 2, 0, 0, 0, kWhite);
    } else if (type == POPUPMSG_DISPLAY_MONEY_BELOW && POPUPMSG_nParam > 0) {
        const TEXTCTRL2* counter = TEXTCTRLSYSTEM2_Get(POPUPMSG_nTextCtrlSlot);
        int32_t lines = 0;
        if (counter != nullptr) lines = counter->nLineCount < counter->nLinesPerPage ? counter->nLineCount : counter->nLinesPerPage;
        MONEY_Draw(static_cast<uint32_t>(POPUPMSG_nParam), popup.text.x1 + 5,
                   popup.text.y1 + lines * (GRPX_GetFontHeight(3) + 2) + 2, 0, 0, 0, 0,
                   GRPX_GetColorFromGRP(static_cast<int32_t>(COLOR_nValue[1])));
    }
    if (systemTextControl.fpDraw != nullptr) systemTextControl.fpDraw(&systemTextControl);
}

// The answer that select gives is lit by an amber plate behind its button, so that a player on
// keys sees where left and right have moved the focus. While a touch holds one of the buttons its
// pressed part shows the choice instead.
static void DrawYesNoFocus() {
    const PopupLayoutButton& yes = popup.button[kButtonYes];
    const PopupLayoutButton& no = popup.button[kButtonNo];
    // A pressed part means a touch is held, so no plate; otherwise the plate reaches kFocusMargin
    // past every side of the image, e.g. 30x20 becomes 36x26.
    if (yes.pImage == Part(kPartYesPressed) || no.pImage == Part(kPartNoPressed)) return;
    const PopupLayoutButton& focused = POPUPMSG_nIndex == 0 ? yes : no;
    if (focused.pImage == nullptr) return;
    PopupRect plate;
    TakePositionRect(&plate, focused.nImageX - kFocusMargin, focused.nImageY - kFocusMargin,
                     focused.pImage->w + 2 * kFocusMargin, focused.pImage->h + 2 * kFocusMargin);
    DrawRect(&plate, kFocusPlate);
}

void DrawPopup() {
    const int32_t type = POPUPMSG_nDisplayType;
    // Quest looks draw the fixed frame at once; the others advance the animation each frame.
    if (QuestLook(type)) {
        DrawFrame(&popup);
    } else {
        DrawPopupFrameAnimation();
    }
    if (type == POPUPMSG_DISPLAY_QUEST) {
        X_DrawPartEx(kImageUnit, 175, 55, kPartQuestContents, 0, 1, 0);
        DrawQuestTitle();
    } else if (type == POPUPMSG_DISPLAY_NOTICE) {
        const char* title = UI_GetTableText(EXCELDATA_TEXTDATABASE, kNoticeTitleRow);
        if (title != nullptr)
            GRPX_DrawSubStringWithFont2(title, -1, popup.text.x1 + popup.text.width / 2, popup.text.y1 - 40, 2, 2);
    } else if (popup.nCurrentY > popup.frame.y1) {
        return;  // still opening
    }
    DrawPopupText();
    if (POPUPMSG_nType == POPUPMSG_TYPE_OK) {
        DrawButton(&popup.button[kButtonOK]);
    } else if (POPUPMSG_nType == POPUPMSG_TYPE_YESNO) {
        DrawYesNoFocus();
        DrawButton(&popup.button[kButtonYes]);
        DrawButton(&popup.button[kButtonNo]);
    }
}

// ---- Layout ----

void TakePositionRect(PopupRect* rect, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (rect == nullptr) return;
    // Rects are half-open: x2 and y2 lie one past the last pixel, matching IsInAtRect's < tests.
    rect->x1 = x;
    rect->x2 = x + w;
    rect->y1 = y;
    rect->y2 = y + h;
    rect->width = w;
    rect->height = h;
}

void SetRect(PopupRect* rect, int32_t x, int32_t y, int32_t w, int32_t h) { TakePositionRect(rect, x, y, w, h); }

int32_t IsInAtRect(int32_t x, int32_t y, const PopupRect* rect) {
    if (rect == nullptr) return 0;
    return x >= rect->x1 && x < rect->x2 && y >= rect->y1 && y < rect->y2 ? 1 : 0;
}

int32_t IsInAtRectEx(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t w, int32_t h) {
    PopupRect r;
    TakePositionRect(&r, rx, ry, w, h);
    return IsInAtRect(x, y, &r);
}

void ExtendButtonArea(const PopupLayoutButton* button, PopupRect* out) {
    if (button == nullptr || out == nullptr) return;
    const PopupRect& r = button->rect;
    // Half the width is added on each side and the full height above and below: a 40x30 button at
    // (100, 200) takes touches in x 80-159 and y 170-259.
    out->x1 = r.x1 - r.width / 2;
    out->x2 = r.x2 + r.width / 2;
    out->y1 = r.y1 - r.height;
    out->y2 = r.y2 + r.height;
    out->width = 2 * r.width;
    out->height = 3 * r.height;
}

int32_t IsInAtButton(int32_t x, int32_t y, const PopupLayoutButton* button, int32_t exact) {
    if (button == nullptr) return 0;
    if (exact == 1) return IsInAtRect(x, y, &button->rect);
    PopupRect wide;
    ExtendButtonArea(button, &wide);
    return IsInAtRect(x, y, &wide);
}

void InitButton(PopupLayout* layout) {
    if (layout == nullptr) return;
    // Clears only the hit rects; images and positions stay until TakePositionPopupButton sets
    // them.
    for (PopupLayoutButton& b : layout->button) b.rect = PopupRect{};
}

int32_t GetButtonStartingX(const PopupRect* frame, int32_t position, int32_t buttonWidth) {
    // Position 2 centres the button on the frame's first third, 3 on its second third, any other
    // on the middle: a frame at x 100 and 231 wide gives 157, 234 and 195 for a 40-wide button.
    if (position == 2) return frame->x1 + frame->width / 3 - buttonWidth / 2;
    if (position == 3) return frame->x1 + 2 * frame->width / 3 - buttonWidth / 2;
    return frame->x1 + frame->width / 2 - buttonWidth / 2;
}

int32_t GetButtonStartingY(const PopupRect* frame, int32_t buttonHeight) {
    // Bottom-aligned inside the frame.
    return frame->y1 + frame->height - buttonHeight;
}

void TakePositionPopupFrame(int32_t textWidth, int32_t textHeight, int32_t displayType) {
    const int32_t W = ScreenW(), H = ScreenH();
    // accY restarts at 1 so each box opens slowly at first.
    accY = 1;
    // Adds 30 to the width and 65 to the height, plus 15 for money looks: text of 201x39 gives a
    // 231x104 frame, centred on the screen.
    const int32_t width = textWidth + 30;
    int32_t height = textHeight + 65;
    if (displayType == POPUPMSG_DISPLAY_MONEY_ABOVE || displayType == POPUPMSG_DISPLAY_MONEY_BELOW) height += 15;
    TakePositionRect(&popup.frame, (W - width) >> 1, (H - height) >> 1, width, height);
    popup.nCenterX = W >> 1;
    // The animation starts with the top edge on the screen's middle.
    popup.nCurrentY = H >> 1;
    popup.pFrame = Part(QuestLook(displayType) ? kPartQuestFrame : kPartFrameEdge);
}

void TakePositionPopupButton(int32_t type, int32_t displayType) {
    const int32_t W = ScreenW();
    const bool quest = QuestLook(displayType);
    InitButton(&popup);
    auto place = [&](int32_t index, int32_t position) {
        PopupLayoutButton& b = popup.button[index];
        b.nPosition = position;
        // Quest looks put every button in one fixed 80x30 rect at y 221; the others place 40x30
        // rects along the frame's bottom edge.
        if (quest)
            TakePositionRect(&b.rect, (W >> 1) - 40, 221, 80, 30);
        else
            TakePositionRect(&b.rect, GetButtonStartingX(&popup.frame, position, 40), popup.frame.y2 - 30, 40, 30);
        return &b;
    };
    if (type == POPUPMSG_TYPE_OK) {
        PopupLayoutButton* ok = place(kButtonOK, 0);
        if (quest) {
            ok->nImageX = (W >> 1) - 40;
            ok->nImageY = 221;
            ok->pImage = Part(kPartOkQuest);
        } else {
            // The plain OK image is drawn from 10 left of the middle and 40 above the frame
            // bottom, apart from its hit rect.
            ok->nImageX = (W >> 1) - 10;
            ok->nImageY = popup.frame.y2 - 40;
            ok->pImage = Part(kPartOk);
        }
        return;
    }
    PopupLayoutButton* yes = place(kButtonYes, 2);
    // Yes and No images sit 6 and 10 right of their rects' left edges, 40 above the frame bottom.
    yes->nImageX = yes->rect.x1 + 6;
    yes->nImageY = popup.frame.y2 - 40;
    yes->pImage = Part(kPartYes);
    PopupLayoutButton* no = place(kButtonNo, 3);
    no->nImageX = no->rect.x1 + 10;
    no->nImageY = popup.frame.y2 - 40;
    no->pImage = Part(kPartNo);
}

void TakePositionPopup(int32_t textWidth, int32_t textHeight, int32_t type, int32_t displayType) {
    const int32_t W = ScreenW(), H = ScreenH();
    // Only the text size lasts: InitPopup moves the text rect afterwards.
    if (QuestLook(displayType))
        TakePositionRect(&popup.text, 130, 110, textWidth, textHeight);
    else
        TakePositionRect(&popup.text, (W - textWidth) >> 1, (H - textHeight) >> 1, textWidth, textHeight);
    TakePositionPopupFrame(textWidth, textHeight, displayType);
    TakePositionPopupButton(type, displayType);
}

void InitPopup(int32_t textWidth, int32_t textHeight, int32_t type, int32_t displayType) {
    isReleased = 0;
    TakePositionPopup(textWidth, textHeight, type, displayType);
    // Text origin is 15 in and 20 down from the frame, or a fixed point for quest looks; the
    // money-above look drops it 15 more for the label.
    int32_t x = popup.frame.x1 + 15, y = popup.frame.y1 + 20;
    if (QuestLook(displayType)) {
        x = 135;
        y = 118;
    }
    if (displayType == POPUPMSG_DISPLAY_MONEY_ABOVE) y += 15;
    TakePositionRect(&popup.text, x, y, popup.text.width, popup.text.height);
}

// ---- Drawing helpers ----

void DrawRect(const PopupRect* rect, uint32_t color) {
    if (rect != nullptr) GRPX_FillRect(rect->x1, rect->y1, rect->width, rect->height, color);
}

void DrawFrame(const PopupLayout* layout) {
    if (layout == nullptr || layout->pFrame == nullptr) return;
    // The part's location always comes from unit 6; only an open quest-look box takes its texture
    // from unit 5.
    const bool questTexture = (POPUPMSG_bOn & 1) && QuestLook(POPUPMSG_nDisplayType);
    GRPX_DrawPart(IMGSYS_GetGroup(questTexture ? kFrameUnitQuest : kImageUnit), layout->nCenterX, layout->nCurrentY,
                  layout->pFrame, 0, 1, 0);
}

void DrawButton(const PopupLayoutButton* button) {
    if (button == nullptr || button->pImage == nullptr) return;
    GRPX_DrawPart(IMGSYS_GetGroup(kImageUnit), button->nImageX, button->nImageY, button->pImage, 0, 1, 0);
}

void X_DrawPartEx(int32_t unit, int32_t x, int32_t y, int32_t part, int32_t anchor, int32_t mode,
                  int32_t transparency) {
    GRPX_DrawPart(IMGSYS_GetGroup(unit), x, y, IMGSYS_GetLoc(unit, part), anchor, mode, transparency);
}

void DrawStringFocus(int32_t x, int32_t y, int32_t style, int32_t transparency) {
    const int32_t left = x - 6;
    // Style 1 is a short bar of top, middle and bottom at 6-pixel steps; any other style stacks
    // three middles 7 apart for a taller bar ending at y + 23, all 6 left of x.
    X_DrawPartEx(kImageUnit, left, y - 3, kPartFocusTop, 0, 1, transparency);
    if (style == 1) {
        X_DrawPartEx(kImageUnit, left, y + 3, kPartFocusMiddle, 0, 1, transparency);
        X_DrawPartEx(kImageUnit, left, y + 9, kPartFocusBottom, 0, 1, transparency);
        return;
    }
    for (int32_t dy : {3, 10, 17}) X_DrawPartEx(kImageUnit, left, y + dy, kPartFocusMiddle, 0, 1, transparency);
    X_DrawPartEx(kImageUnit, left, y + 23, kPartFocusBottom, 0, 1, transparency);
}

void DrawNPCPopupIcon(int32_t x, int32_t y, const NPCTASK* task, int32_t blink) {
    const uint32_t icon = NPCTASK_GetIcon(task);
    // Cycles 0 to 3 with the global frame counter.
    const uint32_t phase = g_nGlobalFrame % 4;
    if (icon == 42) {
        // Icon 42 shakes left by 0 to 3 pixels when blinking.
        X_DrawPartEx(kImageUnit, x - (blink ? static_cast<int32_t>(phase) : 0), y, 42, 0, 1, 0);
        return;
    }
    int32_t dx, dy;
    switch (icon) {
    case 52: dx = -6; dy = -4; break;
    case 54: dx = -7; dy = -4; break;
    case 56: dx = -7; dy = -4; break;
    case 58: dx = -8; dy = -3; break;
    default: return;
    }
    // Blinking alternates part icon (phases 0-1) and icon + 1 (phases 2-3); without blink icon + 1
    // shows, and any unlisted icon draws nothing.
    const int32_t part = static_cast<int32_t>(icon) + (blink && phase < 2 ? 0 : 1);
    X_DrawPartEx(kImageUnit, x + dx, y + dy, part, 0, 1, 0);
}

// ---- Fixed hit areas of the touch game menu ----

int32_t IsInAtDefaultSelectButton(int32_t x, int32_t y) {
    const int32_t middle = ScreenW() / 2;
    // A 100x60 area centred horizontally from y 211; with width 480 that is x 190-289.
    return IsInAtRectEx(x, y, middle - 50, 211, 100, 60);
}

int32_t IsInAHelpBackButton(int32_t x, int32_t y) { return IsInAtRectEx(x, y, 370, 25, 50, 50); }

int32_t IsInAtQuestList(int32_t x, int32_t y) { return IsInAtRectEx(x, y, 49, 55, 340, 173); }

int32_t IsInAtHelpText(int32_t x, int32_t y) { return IsInAtRectEx(x, y, 105, 71, 240, 150); }

void SetCoordinate(int32_t x, int32_t y) {
    srcCoordinate[0] = x;
    srcCoordinate[1] = y;
}

void SetMoveCoordinate(int32_t x, int32_t y) {
    moveCoord[0] = x;
    moveCoord[1] = y;
}

// Forwards with the arguments swapped into handleCletEvent_Key's order, state first.
void HandlePopupTouchEvent(int32_t key, int32_t state) { handleCletEvent_Key(static_cast<uint32_t>(state), key); }

void POPUPMSG_Reset() {
    // Puts every global back to its start value. Unlike DestroyPopup it releases neither the
    // copied text nor the slot, and it also clears questTextControl and the layout.
    POPUPMSG_bOn = 0;
    POPUPMSG_nType = 0;
    POPUPMSG_nDisplayType = 0;
    POPUPMSG_nIndex = 0;
    POPUPMSG_nKeyWaitFrame = 0;
    POPUPMSG_nTextCtrlSlot = -1;
    POPUPMSG_nTextPassType = 0;
    POPUPMSG_pText = nullptr;
    POPUPMSG_nParam = 0;
    POPUPMSG_fpOK = POPUPMSG_fpCancel = POPUPMSG_fpDraw = nullptr;
    POPUPMSG_fpDrawAdd = nullptr;
    POPUPMSG_fpPressKey = nullptr;
    accY = 1;
    isReleased = 0;
    popup = PopupLayout{};
    systemTextControl = TextControl{};
    questTextControl = TextControl{};
    srcCoordinate[0] = srcCoordinate[1] = 0;
    moveCoord[0] = moveCoord[1] = 0;
}
