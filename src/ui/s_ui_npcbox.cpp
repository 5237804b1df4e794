/*
 * Keeps the NPC window's one layout, its rich-text slot and the NPC's split name in globals.
 * CreateNPCPopup fills them, DestroyNPCPopup clears them, and the draw functions read them each
 * frame. TakePositionNPCPopup computes the layout from the screen size and fixed coordinates,
 * taking every image from unit 6 of the image system. Touches arrive through IsInAtNPCPopupButton,
 * which picks the quest or the talk handler by game state. These handlers swap buttons between
 * their pressed and normal looks and, on a release over a button, inject a key, so the current
 * screen acts as if that key were pressed. PLAYUI_Create and NPCBOX_Reset sit alongside and set or
 * zero the play screen's positions.
 */
#include "ui/s_ui_npcbox.h"

#include "engine/i_key.h"
#include "engine/i_touch.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_map.h"
#include "world/s_npc.h"
#include "world/s_quest.h"

NPCPOPUP NPCPopup;
// -1 means no slot is held; FreeTextSlot depends on this and stores -1 again after freeing.
int32_t NPCBOX_nTextCtrlSlot = -1;
SCROLLTEXT NPCBOX_scrollText;
char wholeString[NPCBOX_NAME_SIZE];
char stringArray[NPCBOX_NAME_LINES][NPCBOX_NAME_LINE_SIZE];
int32_t stringLineCnt;
int32_t PLAYUI_nPlayerBX, PLAYUI_nTargetBX, PLAYUI_nTopBY, PLAYUI_nShortcutBX, PLAYUI_nShortcutBY;

namespace {

constexpr int32_t kUnit = 6;
constexpr int32_t kFrameW = 176, kFrameH = 160;
constexpr int32_t kTextX = 142, kTextY = 107, kTextW = 189, kTextH = 155, kTextLines = 10;
constexpr int32_t kButtonW = 80, kButtonH = 30;
constexpr int32_t kNameRight = 335, kNameLastY = 75, kNameStep = 15, kNameWidth = 151, kNameFont = 3;
constexpr uint32_t kTextPacked = 0xFF1F0D3Au;  // (58, 13, 31)

// Parts of unit 6.
enum {
    kPartFrame = 0,
    kPartContents = 48,
    kPartDecoration = 65,
    kPartClosePressed = 69,
    kPartClose = 70,
    kPartOkPressed = 71,
    kPartOk = 72,
};

// Every image of the window comes from unit 6, indexed by the part numbers above.
const IMGLOC* Part(int32_t part) { return IMGSYS_GetLoc(kUnit, part); }

PopupLayoutButton& OkButton() { return NPCPopup.button[NPCBOX_BUTTON_OK]; }
PopupLayoutButton& CloseButton() { return NPCPopup.button[NPCBOX_BUTTON_CLOSE]; }

// Callers ask for at most one pressed look at a time, so the other button always returns to its
// normal image.
void ShowButtons(bool okPressed, bool closePressed) {
    OkButton().pImage = Part(okPressed ? kPartOkPressed : kPartOk);
    CloseButton().pImage = Part(closePressed ? kPartClosePressed : kPartClose);
}

// Sends a key to the current screen as the message box does: while isReleased is set, so the
// touch dispatcher does not hand it back to a popup.
void InjectKey(int32_t key) {
    isReleased = 1;
    HandlePopupTouchEvent(key, 2);
    isReleased = 0;
}

// Calling it twice is harmless: after the free the slot is -1, so the second call frees nothing.
void FreeTextSlot() {
    if (NPCBOX_nTextCtrlSlot >= 0) TEXTCTRLSYSTEM2_Free(NPCBOX_nTextCtrlSlot);
    NPCBOX_nTextCtrlSlot = -1;
}

// On the quest screen the dialog text control sees the touch first and consumes it when its
// handler returns nonzero. Otherwise a release over OK sends the select key and a release over
// close sends the back key; a press or move over either button only shows it pressed.
int32_t QuestScreenTouch(int32_t event, int32_t x, int32_t y) {
    if (questTextControl.bActive && questTextControl.fpTouch != nullptr &&
        questTextControl.fpTouch(&questTextControl, event, x, y))
        return 1;
    if (IsInAtButton(x, y, &OkButton(), 0)) {
        if (event == 24) {
            ShowButtons(false, false);
            InjectKey(KEYSET_nData[4]);
        } else {
            ShowButtons(true, false);
        }
        return 1;
    }
    if (IsInAtButton(x, y, &CloseButton(), 0)) {
        if (event == 24) {
            ShowButtons(false, false);
            InjectKey(KEYSET_nData[18]);
        } else {
            ShowButtons(false, true);
        }
        return 1;
    }
    // A release or move that lands on neither button clears both pressed looks, so a finger
    // sliding off a button does not leave it drawn pressed.
    if (event == 24 || event == 25) ShowButtons(false, false);
    return 0;
}

// The close button behaves as on the quest screen; the five task buttons take the focus on a press
// or move and act on a release.
int32_t TalkScreenTouch(int32_t event, int32_t x, int32_t y) {
    if (IsInAtButton(x, y, &CloseButton(), 0)) {
        CloseButton().pImage = Part(event == 24 ? kPartClose : kPartClosePressed);
        if (event == 24) InjectKey(KEYSET_nData[18]);
        return 1;
    }
    // Off the close button its pressed look goes, as a release or a slide off any button does.
    if (event == 24 || event == 25) CloseButton().pImage = Part(kPartClose);
    for (int32_t k = 0; k < NPCBOX_TASK_COUNT; ++k) {
        if (!IsInAtButton(x, y, &NPCPopup.button[NPCBOX_BUTTON_TASK + k], 1)) continue;
        // A press or move over a task only focuses it and returns 0, so the touch falls through to
        // the caller; for example, pressing task 2 sets the index to 2.
        if (event == 23 || event == 25) {
            NPCTASKLIST_nIndex = static_cast<uint8_t>(k);
            return 0;
        }
        // Select is sent only when the release lands on the task already focused: a release on
        // task 3 right after a press on task 1, with no move between, selects nothing.
        if (event == 24 && NPCTASKLIST_nIndex == k) InjectKey(KEYSET_nData[4]);
        return 1;
    }
    // A move that is over no button at all resets the focus to the first task.
    if (event == 25) NPCTASKLIST_nIndex = 0;
    return 0;
}

}  // namespace

// ---- Layout ----

void TakePositionNPCPopupFrame() {
    // The frame is centred on the screen: on a 320x240 screen its top-left is (72, 40).
    const int32_t W = GRPX_GetScreenWidth(), H = GRPX_GetScreenHeight();
    TakePositionRect(&NPCPopup.frame, (W - kFrameW) / 2, (H - kFrameH) / 2, kFrameW, kFrameH);
    NPCPopup.nCenterX = W / 2;
    NPCPopup.nCurrentY = H / 2;
    NPCPopup.pFrame = Part(kPartFrame);
}

void TakePositionNPCPopupContent() {
    // The content rectangle is offset from the frame's corner, so the frame must be placed first;
    // TakePositionNPCPopup keeps that order.
    TakePositionRect(&NPCPopup.content[0], NPCPopup.frame.x1 + 22, NPCPopup.frame.y1 + 25, 137, 111);
}

// The text rectangle uses the same fixed coordinates as the text control set up in CreateNPCPopup,
// and it does not follow the centred frame.
void TakePositionNPCPopupText() { TakePositionRect(&NPCPopup.text, kTextX, kTextY, kTextW, kTextH); }

void TakePositionNPCPopupButton() {
    struct Place {
        int32_t index, x, y, part;
    };
    // Button places are fixed screen coordinates, not relative to the frame, and each button
    // starts in its normal look.
    const Place places[] = {{NPCBOX_BUTTON_OK, 140, 270, kPartOk}, {NPCBOX_BUTTON_CLOSE, 260, 270, kPartClose}};
    for (const Place& p : places) {
        PopupLayoutButton& b = NPCPopup.button[p.index];
        b.nImageX = p.x;
        b.nImageY = p.y;
        b.pImage = Part(p.part);
        TakePositionRect(&b.rect, p.x, p.y, kButtonW, kButtonH);
    }
}

void TakePositionNPCPopup() {
    TakePositionNPCPopupFrame();
    TakePositionNPCPopupContent();
    TakePositionNPCPopupText();
    TakePositionNPCPopupButton();
}

// ---- Opening and closing ----

void InitNPCPopup() {
    // The slot is set to -1 without being freed, so this only suits a time when no slot can be
    // held yet.
    TakePositionNPCPopup();
    NPCBOX_nTextCtrlSlot = -1;
    SCROLLTEXT_Initialize(&NPCBOX_scrollText);
}

void NPCBOX_Initialize() { InitNPCPopup(); }

int32_t CreateNPCPopup(const char* text, const char* name) {
    // Opening closes any message box and choice popup and clears bit 0 of the wipe-out popup's
    // flags. It then sets bit 0 of the NPC window's flags, so the touch dispatcher sends touches
    // to this window.
    isReleased = 0;
    // An open message box gives up its text and slot as it closes, without running a callback.
    if (POPUPMSG_bOn & 1) POPUPMSG_Free();
    POPUPMSG_bOn = 0;
    isChoicePopupActive = 0;
    WipeOutPopup.nFlags &= ~1u;
    NPCPopup.nFlags |= 1u;
    ShowButtons(false, false);
    // A slot still held from an earlier opening goes back to the pool first.
    FreeTextSlot();
    int32_t slot = -1;
    if (text != nullptr) {
        // The text is laid out twice: once in questTextControl, which draws it and takes the drag
        // touches, and once in a rich-text slot from the pool.
        SetTextControl(&questTextControl, text, kTextX, kTextY, kTextW, kTextLines, 0, 1, kTextPacked, 1, 1, 0);
        slot = TEXTCTRLSYSTEM2_Allocate();
        TEXTCTRL2* layout = TEXTCTRLSYSTEM2_Get(slot);
        // With no free slot this returns 0 before it stores the slot or saves the screen, while
        // the window is already flagged open and questTextControl already holds the text.
        if (layout == nullptr) return 0;
        const uint32_t pixel = GRP_GetPixelFromRGB(58, 13, 31);
        TEXTCTRL2_Set(layout, text, kTextW, kTextH, 0, 2, 0, pixel, 1);
    }
    // A null name leaves the previous name and its lines in place.
    if (name != nullptr) SetNPCName(name);
    NPCBOX_nTextCtrlSlot = slot;
    // The screen under the window is saved here, and DrawNPCPopupFrame restores it while
    // isSaveLcdOn is set.
    GRP_SaveLCD();
    return 1;
}

int32_t NPCBOX_Create(const char* text, const char* name) { return CreateNPCPopup(text, name); }

void DestroyNPCPopup() {
    NPCPopup.nFlags &= ~1u;
    // Clearing isSaveLcdOn stops DrawNPCPopupFrame from restoring the saved screen.
    isSaveLcdOn = false;
    FreeTextSlot();
    DestroyTextControl(&questTextControl);
    SCROLLTEXT_Initialize(&NPCBOX_scrollText);
    MAP_nPaintType = 0;
}

void NPCBOX_Destroy() { DestroyNPCPopup(); }

void SetNPCName(const char* name) {
    int32_t length = 0;
    wholeString[0] = '\0';
    UTIL_AppendText(wholeString, sizeof wholeString, &length, name);
    // SplitString returns the number of lines used; DrawNPCPopupName still caps it at
    // NPCBOX_NAME_LINES.
    stringLineCnt = SplitString(stringArray, wholeString, NPCBOX_NAME_LINES, kNameFont, kNameWidth, 2);
}

// ---- Drawing ----

void DrawNPCPopupFrame(int32_t showName, const CHARACTER* npc) {
    // Restoring the saved screen first erases the window drawn in the last frame before it is
    // drawn again.
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    DrawFrame(&NPCPopup);
    DrawNPCPopupContents();
    if (showName) DrawNPCPopupName(1, npc);
    // Only the close button is drawn here; the OK button is drawn only when DrawNPCPopupButton is
    // asked for it.
    DrawButton(&CloseButton());
}

void DrawNPCPopupContent() {
    if (questTextControl.fpDraw != nullptr) questTextControl.fpDraw(&questTextControl);
}

void DrawNPCPopupButton(int32_t button) {
    if (button == NPCBOX_BUTTON_OK || button == NPCBOX_BUTTON_CLOSE) DrawButton(&NPCPopup.button[button]);
}

void DrawNPCPopup(int32_t showName, const CHARACTER* npc, int32_t button) {
    DrawNPCPopupFrame(showName, npc);
    DrawNPCPopupContent();
    DrawNPCPopupButton(button);
}

void DrawNPCPopupContents() {
    X_DrawPartEx(kUnit, 136, 93, kPartDecoration, 0, 1, 0);
    X_DrawPartEx(kUnit, 140, 65, kPartContents, 0, 1, 0);
}

void DrawNPCPopupName(int32_t show, const CHARACTER*) {
    if (!show) return;
    GRPX_SetFontColor(kTextPacked);
    for (int32_t i = 0; i < stringLineCnt && i < NPCBOX_NAME_LINES; ++i) {
        // Lines are bottom-aligned on y 75 and rise 15 per line: three lines sit at 45, 60 and 75,
        // and a single line sits at 75.
        const int32_t y = kNameLastY - kNameStep * (stringLineCnt - 1 - i);
        GRPX_DrawSubStringWithFont2(stringArray[i], -1, kNameRight, y, 1, kNameFont);
    }
}

// ---- Touches ----

int32_t IsInAtNPCPopupButton(int32_t event, int32_t x, int32_t y) {
    // Only press, release and move (23 to 25) are handled, and in any other game state the touch
    // goes unused.
    if (event < 23 || event > 25) return 0;
    if (GAMESTATE_nState == GAMESTATE_NPC_QUEST) return QuestScreenTouch(event, x, y);
    if (GAMESTATE_nState == GAMESTATE_NPC) return TalkScreenTouch(event, x, y);
    return 0;
}

// ---- Play screen ----

void PLAYUI_Create() {
    const int32_t W = GRPX_GetScreenWidth(), H = GRPX_GetScreenHeight();
    // Narrow screens drop the player box's margin and bring the target box closer to the right
    // edge: at width 240 the target box starts at 120, and at width 176 it starts at 62.
    if (W >= 240) {
        PLAYUI_nPlayerBX = 5;
        PLAYUI_nTargetBX = W - 120;
    } else {
        PLAYUI_nPlayerBX = 0;
        PLAYUI_nTargetBX = W - 114;
    }
    PLAYUI_nTopBY = 5;
    // With touch the shortcut bar is centred as 150 wide and sits higher: on a 320x240 screen it
    // starts at (85, 212) rather than (92, 219).
    if (TOUCHINFO_IsSupport()) {
        PLAYUI_nShortcutBX = (W - 150) / 2;
        PLAYUI_nShortcutBY = H - 28;
    } else {
        PLAYUI_nShortcutBX = (W - 136) / 2;
        PLAYUI_nShortcutBY = H - 21;
    }
}

void NPCBOX_Reset() {
    // Unlike DestroyNPCPopup, this does not free the held slot; it only forgets it.
    NPCPopup = NPCPOPUP{};
    NPCBOX_nTextCtrlSlot = -1;
    SCROLLTEXT_Initialize(&NPCBOX_scrollText);
    wholeString[0] = '\0';
    for (auto& line : stringArray) line[0] = '\0';
    stringLineCnt = 0;
    PLAYUI_nPlayerBX = PLAYUI_nTargetBX = PLAYUI_nTopBY = PLAYUI_nShortcutBX = PLAYUI_nShortcutBY = 0;
}
