/*
 * Holds three sub-states. The mine chooser is a pop-up with three grade buttons and a close button
 * in a UI control list: keys move MINELEVEL_nGrade directly, while a touch plays a short press
 * animation whose end calls HandleEventAfterAnimation, and a grade leads to the map change only on
 * the mine entrance map. The siege item state counts frames, buffs the party at frame 4, fades a
 * coloured overlay over play, and returns to play at frame 10. Forced chat swaps the network send
 * and receive hooks for its own on entry, prompts for text, sends it as one of two packet types
 * and goes back to play on the reply; Exit restores the saved hooks and frees the buffer.
 */
#include "gamestate/gamestate_minelevel.h"

#include <algorithm>
#include <cstring>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "engine/main.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/s_network.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_pinput.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textinput.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_party.h"

uint8_t MINELEVEL_nGrade = 0;
uint8_t MINELEVEL_nFrame = 0;
uint8_t SIEGEITEM_nFrame = 0;
int32_t SIEGEITEM_nItemID = 0;
int32_t SIEGEITEM_nLevel = 0;
char* CHATFORCE_pMessage = nullptr;
int32_t CHATFORCE_nType = 0;
// These hold the hooks that were in NW_fpSend and NW_fpReceive before forced chat replaced them;
// Exit puts them back.
int32_t (*CHATFORCE_fpBackupSend)(int32_t type) = nullptr;
void (*CHATFORCE_fpBackupReceive)(int32_t type, NETBUFFER* reader) = nullptr;

namespace {

// Sub-states.
constexpr int32_t kPlay = 2;
constexpr int32_t kMapChange = 43;

// Key roles of KEYSET_nData.
constexpr int32_t kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyBack = 18;

// The mine's entrance, where the chooser hands over to the map change.
constexpr int32_t kMineEntrance = 212;
// Grade buttons carry extras 0-2 and the close button carries 3; HandleEventAfterAnimation
// dispatches on these values.
constexpr int32_t kGrades = 3;
constexpr int32_t kCloseIndex = 3;
// Keys are reset on entry and turned back on once the frame counter reaches 3.
constexpr uint8_t kKeysDeadFrames = 3;

// Layout of the chooser.
constexpr int32_t kControlRoom = 7;
// Grade buttons sit at y 120, 145 and 170, and each hit box centre lies 10 pixels below its
// drawing point.
constexpr int32_t kGradeY = 120, kGradeStep = 25, kGradeHitDY = 10, kGradeHitW = 120, kGradeHitH = 20;
constexpr int32_t kCloseY = 210, kCloseHitDY = 10, kCloseHitW = 120, kCloseHitH = 40;
constexpr int32_t kTitleY = 80, kTitleImageY = 105;
constexpr int32_t kIconDX = 50, kIconDY = 4, kFocusDX = 60, kFocusDY = 4, kNameDY = 2;
constexpr int32_t kTitleFont = 2, kNameFont = 3;
constexpr int32_t kTextR = 58, kTextG = 13, kTextB = 31;

// Art: the pop-up frame's texture unit and the chooser's parts of unit 6.
constexpr int32_t kFrameTextureUnit = 5;
constexpr int32_t kUnit = 6;
constexpr int32_t kPartFrame = 15, kPartGradeIcon = 42, kPartTitle = 65, kPartCloseLit = 69, kPartClose = 70;

// SYMBOLBASE rows: the title and the names of grades 0 to 2.
constexpr int32_t kSymbolTitle = 130, kSymbolGrade = 131;

// The press animation runs between 0 and 2; the pressed look fades by 50 per cent a step.
constexpr int32_t kAniTop = 2, kAniFade = 50;
// The key-chosen grade's bar: half way between the resting and the pressed look.
constexpr int32_t kKeyFocusFade = 50;

// Siege items, their buffs and the buff that keeps the first one off.
constexpr int32_t kSiegeItemA = 875, kSiegeItemB = 876, kSiegeItemC = 877;
constexpr int32_t kSiegeBuffA = 57, kSiegeBuffB = 58, kSiegeBuffC = 59, kSiegeBuffBlocksA = 56;
constexpr uint8_t kSiegeBuffAt = 4, kSiegeEnd = 10;

// Forced chat: the packets of the two kinds, the error reply, the empty-message box and the prompt.
constexpr int32_t kPacketSpeaker = 165, kPacketSpeakerB = 161, kPacketError = 310;
constexpr int32_t kTextEmptyMessage = 110;
constexpr int32_t kErrorNetwork = 1;
constexpr int32_t kPromptLineChars = 10, kPromptLines = 3;
constexpr size_t kErrorTextSize = 256;
// "Enter what the megaphone should say" in Korean, EUC-KR.
const char kPrompt[] =
    "\xC8\xAE\xBC\xBA\xB1\xE2\xB7\xCE\x20\xBA\xB8\xB3\xBE\x20\xB8\xBB\xC0\xBB\x20\xC0\xD4\xB7\xC2\xC7\xCF\xBC\xBC"
    "\xBF\xE4";

// Every button is centred horizontally on this value.
int32_t Middle() { return GRPX_GetScreenWidth() / 2; }

// A part of unit 6 with its middle on (x, y).
void DrawPartCentred(int32_t part, int32_t x, int32_t y, int32_t transparency) {
    // The top-left corner is derived from the part's size; an unknown part draws nothing.
    const IMGLOC* loc = IMGSYS_GetLoc(kUnit, part);
    if (loc == nullptr) return;
    X_DrawPartEx(kUnit, x - loc->w / 2, y - loc->h / 2, part, 0, 1, transparency);
}

// nAniCnt is clamped to 0-2, giving transparency 100, 50 or 0; a fully pressed button (count 2)
// draws opaque.
int32_t FadeOf(const UICONTROL* control) { return 100 - kAniFade * std::clamp(control->nAniCnt, 0, kAniTop); }

// Away from map 212 a grade is still stored, but the state stays.
void GoMapChangeFromEntrance() {
    if (MAP_nID == kMineEntrance) GAMESTATE_SetState(kMapChange);
}

// The party is moved back before play resumes.
void CloseChooser() {
    PARTY_MoveBack();
    GAMESTATE_SetState(kPlay);
}

// The press convention of the chooser's buttons; nothing while a release plays out.
void ButtonEvent(UICONTROL* control, int32_t event) {
    // While isReleased is set, all events are ignored, so no new touch can start until the release
    // animation has finished. A press resets the count and takes the cursor. A release sets the
    // count to 2; Process then counts it down 2, 1, 0 and fires the action on the next frame.
    if (control == nullptr || isReleased) return;
    switch (event) {
    case UICONTROL_PRESS:
        control->nAniCnt = 0;
        uiControlCursor = control;
        break;
    case UICONTROL_RELEASE:
        isReleased = 1;
        control->nAniCnt = kAniTop;
        break;
    case UICONTROL_MOVE:
        // A finger that left the button has cancelled it; the list has let it go.
        if (control->nState != 1) break;
        // The finger is still held (nState 1), so the button takes the cursor again at full press.
        uiControlCursor = control;
        control->nAniCnt = kAniTop;
        break;
    default:
        break;
    }
}

// The drawing point and the hit centre are both on the screen's middle, with the hit centre hitDY
// lower; nExtra carries the button's index.
UICONTROL Button(int32_t index, int32_t y, int32_t hitDY, int32_t w, int32_t h, void (*draw)(UICONTROL*),
                 void (*event)(UICONTROL*, int32_t)) {
    UICONTROL c{};
    c.x = Middle();
    c.y = y;
    c.cx = Middle();
    c.cy = y + hitDY;
    c.w = w;
    c.h = h;
    c.nExtra = index;
    c.fpDraw = draw;
    c.fpEvent = event;
    return c;
}

// ---- Forced chat's adapters to the prompt's and the message box's callbacks ----

void ReturnPlayFromBox(uint64_t) { CHATFORCE_ReturnPlay(); }
// Completing the prompt takes and sends the text, and cancelling it goes back to play.
void PromptDone(uint32_t) { CHATFORCE_InputMessage(); }
void PromptCancelled(uint32_t) { CHATFORCE_ReturnPlay(); }

// Copies whole characters of the text into the message buffer, at most its size less the terminator.
void CopyMessage(const char* text) {
    // Zeroing first keeps the buffer terminated, and leaves it empty for null text.
    std::memset(CHATFORCE_pMessage, 0, CHATFORCE_MESSAGE_SIZE);
    if (text == nullptr) return;
    // At most 127 bytes are kept, leaving room for the terminator.
    const size_t limit = CHATFORCE_MESSAGE_SIZE - 1;
    size_t n = 0;
    while (text[n] != '\0') {
        // EUC-KR: a byte of 0x80 and above leads a two-byte character.
        const size_t len = (static_cast<uint8_t>(text[n]) & 0x80) != 0 && text[n + 1] != '\0' ? 2 : 1;
        // A two-byte character that would pass the limit is dropped whole: at n = 126 a lead byte
        // gives 126 + 2 > 127, so the copy stops at 126 bytes.
        if (n + len > limit) break;
        n += len;
    }
    std::memcpy(CHATFORCE_pMessage, text, n);
}

}  // namespace

// ---- Mine level ----

void GAMESTATE_EnterMineLevel() {
    // The list is created with room for 7 controls; four are added here.
    UICONTROLLIST_Create(&UI_listControl, kControlRoom);
    MINELEVEL_nFrame = 0;
    MINELEVEL_nGrade = 0;
    // Keys stay off until Process has counted 3 frames.
    KEY_ResetActive();
    for (int32_t k = 0; k < kGrades; ++k) {
        const UICONTROL grade = Button(k, kGradeY + kGradeStep * k, kGradeHitDY, kGradeHitW, kGradeHitH,
                                       GAMESTATE_DrawMineLevelLevel, GAMESTATE_EventMineLevelLevel);
        UICONTROLLIST_Add(&UI_listControl, &grade);
    }
    const UICONTROL close = Button(kCloseIndex, kCloseY, kCloseHitDY, kCloseHitW, kCloseHitH,
                                   GAMESTATE_DrawMineLevelClose, GAMESTATE_EventMineLevelClose);
    UICONTROLLIST_Add(&UI_listControl, &close);
    // No touch is in progress, and no release is playing out, when the chooser opens.
    uiControlCursor = nullptr;
    isReleased = 0;
    // The current screen is saved so Draw can restore it as the backdrop.
    GRP_SaveLCD();
}

void GAMESTATE_ExitMineLevel() {
    // Play redraws the whole map after the pop-up closes.
    isSaveLcdOn = false;
    MAP_nPaintType = MAP_PAINT_ALL;
    UICONTROLLIST_Destroy(&UI_listControl);
}

void GAMESTATE_ProcessMineLevel() {
    // The counter stops at 3, so the uint8_t never wraps.
    if (MINELEVEL_nFrame < kKeysDeadFrames) ++MINELEVEL_nFrame;
    if (MINELEVEL_nFrame >= kKeysDeadFrames) KEY_SetActive();
    GAMESTATE_ProcessMineLevelAniamtion();
}

void GAMESTATE_ProcessMineLevelAniamtion() {
    UICONTROL* c = uiControlCursor;
    if (c == nullptr) return;
    // While the finger is held (nState 1), the count rises to 2 and stays there.
    if (c->nState == 1) {
        if (c->nAniCnt < kAniTop) ++c->nAniCnt;
    } else if (c->nAniCnt >= 1) {
        --c->nAniCnt;
    } else {
        // The index is read before the cursor is dropped. isReleased is cleared before the action
        // runs, and that action may change state.
        const int32_t index = c->nExtra;
        isReleased = 0;
        uiControlCursor = nullptr;
        GAMESTATE_HandleEventAfterAnimation(index);
    }
}

void GAMESTATE_HandleEventAfterAnimation(int32_t index) {
    if (index >= 0 && index < kGrades) {
        MINELEVEL_nGrade = static_cast<uint8_t>(index);
        GoMapChangeFromEntrance();
    } else if (index == kCloseIndex) {
        CloseChooser();
    }
}

void GAMESTATE_PressKeyMineLevel(int32_t key) {
    if (key == KEYSET_nData[kKeyBack]) {
        CloseChooser();
    } else if (key == KEYSET_nData[kKeyUp]) {
        // Adding 2 mod 3 steps back one grade: 0 becomes 2.
        MINELEVEL_nGrade = static_cast<uint8_t>((MINELEVEL_nGrade + 2) % kGrades);
    } else if (key == KEYSET_nData[kKeyDown]) {
        MINELEVEL_nGrade = static_cast<uint8_t>((MINELEVEL_nGrade + 1) % kGrades);
    } else if (key == KEYSET_nData[kKeySelect]) {
        // Select uses the grade already chosen with the keys.
        GoMapChangeFromEntrance();
    }
}

void GAMESTATE_DrawMineLevel() {
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    GAMESTATE_DrawMineLevelFrame();
    GAMESTATE_DrawMineLevelTitle();
    UICONTROLLIST_Draw(&UI_listControl, 0);
}

void GAMESTATE_DrawMineLevelFrame() {
    const IMGLOC* frame = IMGSYS_GetLoc(kUnit, kPartFrame);
    if (frame == nullptr) return;
    // The frame takes its texture from unit 5 but its location from part 15 of unit 6, and is
    // drawn at the screen centre.
    GRPX_DrawPart(IMGSYS_GetGroup(kFrameTextureUnit), GRPX_GetScreenWidth() / 2, GRPX_GetScreenHeight() / 2, frame, 0,
                  1, 0);
}

void GAMESTATE_DrawMineLevelTitle() {
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolTitle);
    if (title != nullptr) GRPX_DrawStringWithFont(title, Middle(), kTitleY, 2, kTitleFont);
    DrawPartCentred(kPartTitle, Middle(), kTitleImageY, 0);
}

void GAMESTATE_DrawMineLevelLevel(UICONTROL* control) {
    if (control == nullptr) return;
    const int32_t x = control->x, y = control->y;
    int32_t shift = 0;
    // While this button is touched, its focus bar follows the press fade and the icon shifts 0-3
    // pixels left with the global frame.
    if (control == uiControlCursor) {
        DrawStringFocus(x - kFocusDX, y + kFocusDY, 1, FadeOf(control));
        shift = static_cast<int32_t>(g_nGlobalFrame % 4);
    } else if (uiControlCursor == nullptr && control->nExtra == MINELEVEL_nGrade) {
        // No finger on a button: the grade the keys have chosen (select takes it) is lit.
        DrawStringFocus(x - kFocusDX, y + kFocusDY, 1, kKeyFocusFade);
    }
    X_DrawPartEx(kUnit, x - kIconDX - shift, y + kIconDY, kPartGradeIcon, 0, 1, 0);
    // Grade names come from SYMBOLBASE rows 131 to 133.
    const char* name = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolGrade + control->nExtra);
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    if (name != nullptr) GRPX_DrawStringWithFont(name, x, y + kNameDY, 2, kNameFont);
}

void GAMESTATE_EventMineLevelLevel(UICONTROL* control, int32_t event) { ButtonEvent(control, event); }

void GAMESTATE_DrawMineLevelClose(UICONTROL* control) {
    if (control == nullptr) return;
    DrawPartCentred(kPartClose, control->x, control->y, 0);
    // While touched, the lit close image is drawn over the plain one, fading with the count.
    if (control == uiControlCursor) DrawPartCentred(kPartCloseLit, control->x, control->y, FadeOf(control));
}

void GAMESTATE_EventMineLevelClose(UICONTROL* control, int32_t event) { ButtonEvent(control, event); }

// ---- Siege item ----

void GAMESTATE_EnterSiegeItem() { SIEGEITEM_nFrame = 0; }
void GAMESTATE_ExitSiegeItem() {}

void GAMESTATE_ProcessSiegeItem() {
    // Buffs are applied once, at frame 4. At frame 10 the state leaves before counting further;
    // the counter is capped at 255.
    if (SIEGEITEM_nFrame == kSiegeBuffAt) {
        SIEGEITEM_Process(SIEGEITEM_nItemID, SIEGEITEM_nLevel);
    } else if (SIEGEITEM_nFrame == kSiegeEnd) {
        GAMESTATE_SetState(kPlay);
        return;
    }
    if (SIEGEITEM_nFrame < UINT8_MAX) ++SIEGEITEM_nFrame;
}

void GAMESTATE_DrawSiegeItem() {
    GAMESTATE_DrawPlay();
    const int32_t f = SIEGEITEM_nFrame;
    // Frames 0-4 give 0, 25, 50, 75 and 100 per cent; frame 5 stays at 100; frames 6-9 give 75,
    // 50, 25 and 0; later frames clamp to 0.
    const int32_t percent = std::clamp(f <= 4 ? 25 * f : 100 - 25 * (f - 5), 0, 100);
    const uint32_t color = SIEGEITEM_GetBackColor(SIEGEITEM_nItemID);
    GRP_AddAlpha(static_cast<uint32_t>(percent));
    // The packed 0x00RRGGBB value is split into red, green and blue.
    GRP_nColor = GRP_GetPixelFromRGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    GRP_FillRect(0, 0, GRP_nDisplayW, GRP_nDisplayH);
    // The filter is removed so later drawing is unaffected.
    GRP_RemoveFilter();
}

void GAMESTATE_PressKeySiegeItem(int32_t) {}

void SIEGEITEM_Process(int32_t itemId, int32_t level) {
    // Only active members are buffed. Item 875 skips members that already hold buff 56, and other
    // item ids give nothing.
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        CHARACTER* member = PARTY_GetMember(i);
        if (member == nullptr || member->nSituation != CHAR_SITUATION_ACTIVE) continue;
        switch (itemId) {
        case kSiegeItemA:
            if (CHAR_FindBuff(member, kSiegeBuffBlocksA) == nullptr) CHAR_CreateBuff(member, member, kSiegeBuffA, level);
            break;
        case kSiegeItemB: CHAR_CreateBuff(member, member, kSiegeBuffB, level); break;
        case kSiegeItemC: CHAR_CreateBuff(member, member, kSiegeBuffC, level); break;
        default: break;
        }
    }
}

uint32_t SIEGEITEM_GetBackColor(int32_t itemId) {
    switch (itemId) {
    case kSiegeItemA: return 0xFFFFFF;
    case kSiegeItemB: return 0x8040FF;
    case kSiegeItemC: return 0x8000FF;
    default: return 0x000000;
    }
}

// ---- Forced chat ----

void GAMESTATE_EnterChatForce() {
    // The old hooks are saved before they are replaced; Exit depends on this order to restore
    // them.
    CHATFORCE_fpBackupSend = NW_fpSend;
    CHATFORCE_fpBackupReceive = NW_fpReceive;
    NW_fpSend = CHATFORCE_NetSend;
    NW_fpReceive = CHATFORCE_NetReceive;
    CHATFORCE_pMessage = static_cast<char*>(MEM_Malloc(CHATFORCE_MESSAGE_SIZE));
    if (CHATFORCE_pMessage != nullptr) std::memset(CHATFORCE_pMessage, 0, CHATFORCE_MESSAGE_SIZE);
    if (CHATFORCE_pMessage == nullptr || !PINPUT_Create(PINPUT_TEXT, kPrompt, PromptDone, kPromptLineChars, kPromptLines)) {
        // Without a buffer or a prompt there is nothing to send: straight back to play.
        GAMESTATE_SetState(kPlay);
        // As in the crafting state's failure path, the state change made inside Enter is flagged
        // after the switch.
        isStateChanged = 1;
        return;
    }
    // Cancelling the prompt returns to play.
    PINPUT_fpCancel = PromptCancelled;
}

void GAMESTATE_ExitChatForce() {
    // The saved hooks are restored, then the saved copies are cleared.
    NW_fpSend = CHATFORCE_fpBackupSend;
    NW_fpReceive = CHATFORCE_fpBackupReceive;
    CHATFORCE_fpBackupSend = nullptr;
    CHATFORCE_fpBackupReceive = nullptr;
    // With the pointer nulled, a later NetSend writes an empty string.
    if (CHATFORCE_pMessage != nullptr) MEM_Free(CHATFORCE_pMessage);
    CHATFORCE_pMessage = nullptr;
}

void GAMESTATE_DrawChatForce() {
    if (PINPUT_bOn) PINPUT_Draw();
}

void GAMESTATE_PressKeyChatForce(int32_t key) {
    if (PINPUT_bOn) PINPUT_KeyPressed(key);
}

void CHATFORCE_InputMessage() {
    if (CHATFORCE_pMessage == nullptr) return;
    CopyMessage(PINPUT_pTextInput != nullptr ? PINPUT_pTextInput->pText : nullptr);
    // Empty text shows message 110, whose OK returns to play; nothing is sent.
    if (CHATFORCE_pMessage[0] == '\0') {
        POPUPMSG_CreateOKFromTextData(kTextEmptyMessage, POPUPMSG_DISPLAY_PLAIN, ReturnPlayFromBox, 0);
        return;
    }
    // Kind 0 sends packet 165, and any other kind sends 161.
    CHATFORCE_NetSend(CHATFORCE_nType == 0 ? kPacketSpeaker : kPacketSpeakerB);
}

int32_t CHATFORCE_NetSend(int32_t type) {
    // If preparing the packet fails, the result is 0 and nothing is sent; the message is written
    // only for the two speaker packet types.
    if (!NW_PreparePacket(type)) return 0;
    if ((type == kPacketSpeaker || type == kPacketSpeakerB) && NW_pWriteBuffer != nullptr) {
        NET_WriteString(NW_pWriteBuffer, CHATFORCE_pMessage != nullptr ? CHATFORCE_pMessage : "");
    }
    return NW_Send(type);
}

void CHATFORCE_NetReceive(int32_t type, NETBUFFER* reader) {
    if (type == kPacketSpeaker || type == kPacketSpeakerB) {
        // The speaker is used with 0 for a 165 reply and 1 for a 161 reply, then play resumes.
        GAME_UseSpeaker(type == kPacketSpeaker ? 0 : 1);
        CHATFORCE_ReturnPlay();
    } else if (type == kPacketError) {
        CHATFORCE_NetError(reader);
    }
}

void CHATFORCE_NetError(NETBUFFER* reader) {
    if (reader == nullptr) return;
    // The reply is read as one skipped byte, the packet type as uint16, the code as uint16, and a
    // string of up to 256 bytes.
    NET_ReadUInt8(reader);
    const int32_t packet = static_cast<int32_t>(NET_ReadUInt16(reader));
    const uint32_t code = NET_ReadUInt16(reader);
    char text[kErrorTextSize];
    const bool haveText = NET_ReadString(reader, text, sizeof text) != nullptr;
    // Code 1 goes to the network error handler instead of a box, and this routine does not return
    // to play.
    if (code == kErrorNetwork) {
        NW_NextNetworkError();
    } else {
        // A reply cut short still closes the prompt's wait with a box.
        POPUPMSG_CreateOK(haveText ? text : "", 0, POPUPMSG_DISPLAY_PLAIN, ReturnPlayFromBox, 0);
    }
    // When the error refers to the packet currently being sent, NW_nProcessState is set to 1.
    if (packet == NW_nCurrentSendPacketType) NW_nProcessState = 1;
}

void CHATFORCE_ReturnPlay() { GAMESTATE_SetState(kPlay); }

// Every global of this file is set back to its initial value.
void MINELEVEL_Reset() {
    MINELEVEL_nGrade = 0;
    MINELEVEL_nFrame = 0;
    SIEGEITEM_nFrame = 0;
    SIEGEITEM_nItemID = 0;
    SIEGEITEM_nLevel = 0;
    CHATFORCE_pMessage = nullptr;
    CHATFORCE_nType = 0;
    CHATFORCE_fpBackupSend = nullptr;
    CHATFORCE_fpBackupReceive = nullptr;
}
