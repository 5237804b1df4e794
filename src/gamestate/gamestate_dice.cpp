/*
 * The stat dice page: a die item re-rolls the six base stats of a party member from
 * STATUSDICEBASE, shows them against the current values, and writes them on confirmation. Entering
 * builds eight controls in UI_listControl, and keys and taps lead to the same roll, apply and
 * close helpers. A roll runs through STATUSDICE_nState: each frame re-rolls for show until the
 * final state. The final roll takes one die, saves and sets the waiting flag. Applying writes the
 * base stats, saves and clears the flag. Closing with a roll waiting asks first.
 */
#include "gamestate/gamestate_dice.h"

#include <cstdio>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item_stat.h"
#include "world/s_party.h"

// Die type: 1 uses the second die item, any other value uses the first.
int32_t STATUSDICE_nType;
// Roll progress: idle, or a step counted up by ProcessDice until the final state.
uint8_t STATUSDICE_nState;
// Flag bits; STATUSDICE_INFO_WAITING marks a finished roll that has not been applied.
uint8_t STATUSDICE_nInfo;
// Key focus: 0 is the roll button, 1 is apply; left and right flip it.
uint8_t STATUSDICE_nIndex;
int32_t STATUSDICE_nPartyIndex;
// The last rolled base value of each stat, capped at 127.
int8_t STATUSDICE_nStatus[6];

namespace {

// STATUSDICEBASE holds kStats rows per kind, and each row holds one 4-byte cell per class.
constexpr int32_t kStats = 6, kClasses = 6, kKinds = 3;
constexpr int32_t kCellSize = 4;
constexpr int32_t kDieItem[2] = {811, 812};
constexpr int32_t kMsgFailed = 8, kMsgNoDie = 51, kMsgNothingRolled = 52, kMsgApply = 53, kMsgLeave = 54,
                  kMsgApplied = 55;
constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeySelect = 4, kKeyBack = 18;
// Room for the eight controls that DICE_MakeControlList adds.
constexpr int32_t kControlRoom = 8;
// GAMESTATE numbers: 44 is this page and 2 is play.
constexpr int32_t kPlay = 2, kDiceState = 44;
constexpr int32_t kCloseMenuPage = 11;
constexpr int32_t kShownStats = 5;  // the sixth stat shows as "??"
// Art.
constexpr int32_t kPanelUnit = 6, kPartPanel = 0, kPartArrow = 41, kPartCloseLit = 69, kPartClose = 70,
                  kPartApply = 79, kPartApplyLit = 80;
constexpr int32_t kRollUnit = 1, kPartRoll = 49, kPartRolling = 50, kPartRollLit = 51;
constexpr int32_t kSlotUnit = 2, kPartSlot = 16, kPartShownBack = 39, kPartShown = 40;
constexpr int32_t kIconUnit = 3;  // the portrait icons
constexpr int32_t kIconX = 323, kIconY = 2, kIconPitchX = 41, kIconPitchY = 46, kIconSide = 36;
constexpr uint32_t kStatColour = 0xFFC9DDE5u, kUpColour = 0xFFFF0000u, kDownColour = 0xFF0000BFu;

int32_t DieItem() { return kDieItem[STATUSDICE_nType == 1 ? 1 : 0]; }
bool Idle() { return STATUSDICE_nState == STATUSDICE_STATE_IDLE; }
bool Waiting() { return (STATUSDICE_nInfo & STATUSDICE_INFO_WAITING) != 0; }
// Null when the party index names no member; callers check for this.
CHARACTER* Shown() { return PARTY_GetMember(STATUSDICE_nPartyIndex); }
void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// Panel geometry: left, top and centre column.
struct Panel {
    int32_t left, top, width, height, centre;
};
// Centres the panel art on the screen; missing art gives zero size, centred on the screen's
// midpoint.
Panel PanelBox() {
    const IMGLOC* loc = IMGSYS_GetLoc(kPanelUnit, kPartPanel);
    const int32_t w = loc != nullptr ? loc->w : 0, h = loc != nullptr ? loc->h : 0;
    const int32_t left = (GRPX_GetScreenWidth() - w) / 2, top = (GRPX_GetScreenHeight() - h) / 2;
    return Panel{left, top, w, h, left + w / 2};
}

// A part with its middle on (x, y), whatever draw offset its location carries.
void DrawCentred(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t transparency) {
    // Takes off half the part's size and its draw offset, so the part's visible middle lands on
    // (x, y).
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    if (loc == nullptr) return;
    X_DrawPartEx(unit, x - loc->w / 2 - loc->ox, y - loc->h / 2 - loc->oy, part, 0, 1, transparency);
}

// Only checks that a die is held; the die is taken when the final roll succeeds, not here.
void StartRoll() {
    if (INVEN_GetItemCount(DieItem()) <= 0) {
        Message(kMsgNoDie);
        return;
    }
    STATUSDICE_nState = 1;
}

// Apply asks only when a finished roll is waiting; otherwise it says nothing was rolled.
void AskApply() {
    if (Waiting()) {
        POPUPMSG_CreateYesNOFromTextData(kMsgApply, POPUPMSG_DISPLAY_PLAIN, STATUSDICE_Apply, nullptr, 0);
    } else {
        Message(kMsgNothingRolled);
    }
}

// With a roll waiting, closing asks first and sets POPUPMSG_nIndex to 1; without one it closes at
// once.
void AskClose() {
    if (Waiting()) {
        POPUPMSG_CreateYesNOFromTextData(kMsgLeave, POPUPMSG_DISPLAY_PLAIN, STATUSDICE_Exit, nullptr, 0);
        POPUPMSG_nIndex = 1;
    } else {
        STATUSDICE_Exit(0);
    }
}

// A completed tap: the release on the control.
bool Tapped(int32_t event) { return event == UICONTROL_RELEASE && Idle(); }

// Sets both the position and the current-position copy to the same point, with no state.
UICONTROL Control(int32_t x, int32_t y, int32_t w, int32_t h, int32_t extra, void (*draw)(UICONTROL*),
                  void (*event)(UICONTROL*, int32_t)) {
    UICONTROL c{};
    c.x = c.cx = x;
    c.y = c.cy = y;
    c.w = w;
    c.h = h;
    c.nExtra = extra;
    c.fpDraw = draw;
    c.fpEvent = event;
    return c;
}

// A list frame: a dark translucent fill with a light edge.
// The game menu's opaque list frame: the light stat texts and the coloured differences stand on
// its brown.
void ListFrame(int32_t x, int32_t y, int32_t w, int32_t h) { GameMenu_DrawListFrame(x, y, w, h, 0); }

void DrawValue(const char* text, int32_t x, int32_t y, uint32_t colour) {
    GRPX_SetFontColor(colour);
    GRPX_DrawStringWithFont(text, x, y, 1, 1);
}

}  // namespace

// Rolls the six values for one class and kind. A cell packs base * 10000 + faces * 100 + count;
// 50610 gives base 5, faces 6, count 10, and the value is 5 + UTIL_PlayDiceEx(1, 6, 10). A missing
// row, or a zero face count or die count, returns 0, and stats before it keep their new values.
int32_t STATUSDICE_Roll(int32_t cls, int32_t kind) {
    if (kind < 0 || kind >= kKinds || cls < 0 || cls >= kClasses) return 0;
    for (int32_t s = 0; s < kStats; ++s) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_STATUSDICEBASE, kStats * kind + s, kCellSize * kClasses);
        if (row == nullptr) return 0;
        const uint32_t cell = MEM_ReadUint32(row + kCellSize * cls);
        const int32_t faces = static_cast<int32_t>((cell / 100) % 100), count = static_cast<int32_t>(cell % 100);
        if (faces < 1 || count < 1) return 0;
        const int32_t value = static_cast<int32_t>(cell / 10000) + UTIL_PlayDiceEx(1, faces, count);
        STATUSDICE_nStatus[s] = static_cast<int8_t>(value > INT8_MAX ? INT8_MAX : value);
    }
    return 1;
}

// Uses the member shown when yes is chosen. If saving fails, the waiting flag stays set, so apply
// can be tried again.
void STATUSDICE_Apply(uint64_t) {
    CHARACTER* ch = Shown();
    if (ch == nullptr) return;
    for (int32_t s = 0; s < kStats; ++s) CHAR_SetStatBase(ch, s, STATUSDICE_nStatus[s]);
    if (SAVE_Save()) {
        STATUSDICE_nInfo = static_cast<uint8_t>(STATUSDICE_nInfo & ~STATUSDICE_INFO_WAITING);
        Message(kMsgApplied);
    } else {
        Message(kMsgFailed);
    }
}

// Leaves for play only if still on this page, so a close that comes after the state has already
// changed does not override it.
void STATUSDICE_Exit(uint64_t) {
    TouchUIView_SetState(kCloseMenuPage);
    if (GAMESTATE_nState == kDiceState) GAMESTATE_SetState(kPlay);
}

// Rolled values are not cleared, but they stay hidden because the page starts idle and not
// waiting.
void GAMESTATE_EnterDice() {
    STATUSDICE_nInfo = static_cast<uint8_t>(STATUSDICE_nInfo & ~STATUSDICE_INFO_WAITING);
    STATUSDICE_nIndex = 0;
    STATUSDICE_nState = STATUSDICE_STATE_IDLE;
    STATUSDICE_nPartyIndex = PARTY_nMenuIndex;
    DICE_MakeControlList();
}

void GAMESTATE_ExitDice() { UICONTROLLIST_Destroy(&UI_listControl); }

// Each step before the final one re-rolls only so changing numbers show, and does not touch the
// die. With no member, cls is -1, the final roll fails and shows the failure message. The page
// always returns to idle.
void GAMESTATE_ProcessDice() {
    if (STATUSDICE_nState == STATUSDICE_STATE_IDLE) return;
    const CHARACTER* ch = Shown();
    const int32_t cls = ch != nullptr ? ch->nClass : -1;
    if (STATUSDICE_nState >= STATUSDICE_STATE_FINAL) {
        if (STATUSDICE_Roll(cls, STATUSDICE_nType)) {
            INVEN_RemoveItemData(DieItem(), 1);
            SAVE_Save();
            STATUSDICE_nInfo = static_cast<uint8_t>(STATUSDICE_nInfo | STATUSDICE_INFO_WAITING);
        } else {
            Message(kMsgFailed);
        }
        STATUSDICE_nState = STATUSDICE_STATE_IDLE;
        return;
    }
    STATUSDICE_Roll(cls, STATUSDICE_nType);
    ++STATUSDICE_nState;
}

void GAMESTATE_DrawDice() {
    // Puts back the saved screen under the panel before the controls draw.
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    UICONTROLLIST_Draw(&UI_listControl, 0);
}

// Back goes through AskClose. Party keys change the shown member. Select works only while idle and
// acts on the focused button.
void GAMESTATE_PressKeyDice(int32_t key) {
    if (key == KEYSET_nData[kKeyBack]) {
        AskClose();
    } else if (PARTY_PressKey(key)) {
        STATUSDICE_nPartyIndex = PARTY_nMenuIndex;
    } else if (key == KEYSET_nData[kKeyLeft] || key == KEYSET_nData[kKeyRight]) {
        STATUSDICE_nIndex = static_cast<uint8_t>(STATUSDICE_nIndex ^ 1);
    } else if (key == KEYSET_nData[kKeySelect] && Idle()) {
        if (STATUSDICE_nIndex == 0) StartRoll();
        else AskApply();
    }
}

void DICE_MakeControlList() {
    // If the list cannot be created, the page has no controls. The three party slots are 48 apart,
    // and nExtra holds their indices 0 to 2.
    if (!UICONTROLLIST_Create(&UI_listControl, kControlRoom)) return;
    const Panel p = PanelBox();
    const UICONTROL controls[] = {
        Control(p.centre, p.top + p.height / 2, 0, 0, 0, DICE_DrawPanel, nullptr),
        Control(p.centre - 45, p.top + 77, 42, 42, 0, DICE_DrawParty, DICE_EventParty),
        Control(p.centre + 3, p.top + 77, 42, 42, 1, DICE_DrawParty, DICE_EventParty),
        Control(p.centre + 51, p.top + 77, 42, 42, 2, DICE_DrawParty, DICE_EventParty),
        Control(p.centre, p.top + 101, 0, 0, 0, DICE_DrawMainInfo, nullptr),
        Control(p.centre + 64, p.top + 186, 80, 86, 0, DICE_DrawRoll, DICE_EventRoll),
        Control(p.centre - 61, p.top + 281, 82, 30, 0, DICE_DrawApply, DICE_EventApply),
        Control(p.centre + 69, p.top + 281, 82, 30, 0, DICE_DrawClose, DICE_EventClose),
    };
    for (const UICONTROL& c : controls) UICONTROLLIST_Add(&UI_listControl, &c);
}

void DICE_DrawPanel(UICONTROL* control) {
    if (control != nullptr) DrawCentred(kPanelUnit, kPartPanel, control->x, control->y, 0);
}

void DICE_DrawParty(UICONTROL* control) {
    if (control != nullptr) DICE_DrawPartyCharacter(control->nExtra, control->x, control->y);
}

void DICE_DrawPartyCharacter(int32_t index, int32_t x, int32_t y) {
    DrawCentred(kSlotUnit, kPartSlot, x, y, 0);
    CHARACTER* ch = PARTY_GetMember(index);
    if (ch == nullptr) return;
    // Heroes look up their portrait by class, other kinds by data id.
    const int32_t row = CHARSYSTEM_FindPortrait(ch->nKind, ch->nKind == CHAR_KIND_HERO ? ch->nClass : ch->nDataID);
    const uint8_t* portrait = row >= 0 ? EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, 4) : nullptr;
    // A negative icon index in the portrait row's byte 3 draws no icon.
    if (portrait != nullptr && MEM_ReadInt8(portrait + 3) >= 0) {
        // The class icons stand in columns of ten cells in the icon unit.
        const int32_t icon = MEM_ReadInt8(portrait + 3);
        // Icon 23 is column 2, row 3: x = 323 + 82 + 2 = 407 and y = 2 + 138 + 4 = 144.
        GRPX_DrawPartEx(IMGSYS_GetGroup(kIconUnit), x - 18, y - 18, kIconX + kIconPitchX * (icon / 10) + 2,
                        kIconY + kIconPitchY * (icon % 10) + 4, kIconSide, kIconSide, 0, 0, 0, 1, 0);
    }
    // The shown member gets a half-transparent back and a marker over its slot.
    if (index == STATUSDICE_nPartyIndex) {
        DrawCentred(kSlotUnit, kPartShownBack, x, y, 50);
        DrawCentred(kSlotUnit, kPartShown, x, y, 0);
    }
}

void DICE_EventParty(UICONTROL* control, int32_t event) {
    // A tap selects only a slot with a member, and it also sets PARTY_nMenuIndex so party keys go
    // on from there.
    if (control == nullptr || !Tapped(event) || PARTY_GetMember(control->nExtra) == nullptr) return;
    STATUSDICE_nPartyIndex = control->nExtra;
    PARTY_nMenuIndex = control->nExtra;
}

void DICE_DrawMainInfo(UICONTROL* control) {
    CHARACTER* ch = Shown();
    if (control == nullptr || ch == nullptr) return;
    const int32_t x = control->x, y = control->y;
    char text[64];
    GRPX_SetFontColorFromRGB(58, 13, 31);
    if (const char* name = CHAR_GetName(ch); name != nullptr) GRPX_DrawStringWithFont(name, x, y, 2, 3);
    const char* cls = UI_GetTableText(EXCELDATA_CHARCLASSBASE, ch->nClass);
    std::snprintf(text, sizeof text, "LV. %d %s", ch->nLevel, cls != nullptr ? cls : "");
    GRPX_DrawStringWithFont(text, x, y + 15, 2, 1);
    ListFrame(x - 105, y + 31, 37, 105);
    ListFrame(x - 65, y + 31, 84, 105);
    ListFrame(x + 22, y + 31, 83, 105);
    ListFrame(x - 105, y + 139, 210, 18);
    const bool showNew = !Idle() || Waiting();
    for (int32_t s = 0; s < kStats; ++s) {
        const int32_t row = y + 37 + 16 * s;
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, s, 2);
        const char* label = info != nullptr ? MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(info))) : nullptr;
        GRPX_SetFontColor(kStatColour);
        if (label != nullptr) GRPX_DrawStringWithFont(label, x - 99, row, 0, 1);
        const int32_t now = CHAR_GetStat(ch, s);
        // The new value is the current stat with its base replaced by the rolled value.
        const int32_t next = CHAR_GetStatWithoutBase(ch, s) + STATUSDICE_nStatus[s];
        if (s < kShownStats) std::snprintf(text, sizeof text, "%d", now);
        DrawValue(s < kShownStats ? text : "??", x - 44, row, kStatColour);
        X_DrawPartEx(kPanelUnit, x - 40, row, kPartArrow, 0, 1, 0);
        if (s < kShownStats && showNew) std::snprintf(text, sizeof text, "%d", next);
        DrawValue(s < kShownStats && showNew ? text : "??", x - 15, row, kStatColour);
        // The difference shows only for a finished roll waiting: now 12 and next 15 draw "+3" in
        // the up colour, and zero draws in COLOR_nValue[1].
        if (s >= kShownStats || !Idle() || !Waiting()) continue;
        const int32_t diff = next - now;
        std::snprintf(text, sizeof text, diff > 0 ? "+%d" : "%d", diff);
        DrawValue(text, x + 13, row, diff > 0 ? kUpColour : diff == 0 ? COLOR_nValue[1] : kDownColour);
    }
    const int32_t held = INVEN_GetItemCount(DieItem());
    const char* die = ITEMSYSTEM_GetSimpleName(DieItem());
    std::snprintf(text, sizeof text, "%s: %d", die != nullptr ? die : "", held);
    // The die count is drawn in the down colour when no die is held.
    DrawValue(text, x + 71, y + 141, held > 0 ? kStatColour : kDownColour);
}

void DICE_DrawRoll(UICONTROL* control) {
    if (control == nullptr) return;
    // While a roll runs, the button shows its rolling art whatever its press state.
    if (!Idle()) {
        DrawCentred(kRollUnit, kPartRolling, control->x, control->y, 0);
        return;
    }
    DrawCentred(kRollUnit, control->nState == 1 ? kPartRollLit : kPartRoll, control->x, control->y, 0);
}

void DICE_EventRoll(UICONTROL* control, int32_t event) {
    if (control != nullptr && Tapped(event)) StartRoll();
}

void DICE_DrawApply(UICONTROL* control) {
    if (control != nullptr)
        DrawCentred(kPanelUnit, control->nState == 1 ? kPartApplyLit : kPartApply, control->x, control->y, 0);
}

void DICE_EventApply(UICONTROL* control, int32_t event) {
    if (control != nullptr && Tapped(event)) AskApply();
}

void DICE_DrawClose(UICONTROL* control) {
    if (control != nullptr)
        DrawCentred(kPanelUnit, control->nState == 1 ? kPartCloseLit : kPartClose, control->x, control->y, 0);
}

void DICE_EventClose(UICONTROL* control, int32_t event) {
    if (control != nullptr && Tapped(event)) AskClose();
}
