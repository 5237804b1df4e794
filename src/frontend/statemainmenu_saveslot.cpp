// Top-level state 17: the three save slots with their previews, to start a new game in one or to
// continue the game saved in it.
#include "frontend/statemainmenu_saveslot.h"

#include <cstdio>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/statemainmenu_selectclass.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"

// The portrait image is loaded on entering the slot screen and released on leaving it.
GRPIIMAGE gImgUI3;

namespace {
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kMenuUnit = 8, kTitleUnit = 7;
constexpr int32_t kSlots = 3;
// At least 10240 bytes of free space must be available before any slot action runs.
constexpr uint32_t kNeededSpace = 10240;
constexpr int32_t kTextNoData = 10, kTextDeleteAsk = 9, kTextDeleted = 194, kTextNoSpace = 196, kTextUpdate = 221;
// When the low three bits of a slot's nError equal this value, the slot shows "OTHER VERSION" and
// continuing offers the update page.
constexpr int32_t kErrorOtherBuild = 3;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// With kH 320 this is 89 + 82*slot, giving 89, 171 and 253 for slots 0 to 2.
int32_t SlotY(int32_t slot) { return 49 * kH / 320 + 40 + 82 * slot; }

// The member's portrait piece: byte +4 of its PORTRAITBASE row; -1 when it has none.
int32_t PortraitPiece(const CHARACTER* ch) {
    // NPC portraits are looked up by their data id, hero portraits by their class.
    const int32_t row = ch->nKind == CHAR_KIND_NPC ? CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, ch->nDataID)
                                                   : CHARSYSTEM_FindPortrait(CHAR_KIND_HERO, ch->nClass);
    // A negative row means no portrait. The row must hold at least 5 bytes, and the piece is the
    // signed byte at +4.
    const uint8_t* r = row >= 0 ? EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, 5) : nullptr;
    return r != nullptr ? MEM_ReadInt8(r + 4) : -1;
}

// A slot's panel: white writing, black on the pressed panel.
void SlotLook(const UICONTROL* c, int32_t pressed, int32_t transparency) {
    // Slot panels are drawn around the control's centre point (cx, cy).
    MAINMENU_DrawSaveSlot(c->nExtra, c->cx, c->cy, pressed, pressed ? kBlack : kWhite, transparency);
}

void DrawSlotControl(UICONTROL* c) { SlotLook(c, 0, 0); }

void SlotEvent(UICONTROL* c, int32_t event) {
    // The action runs later from the press animation. Here only the sound plays, and when
    // continuing on a valid slot OpenActivity is called, which SAVESLOT_EventClick later pairs
    // with CloseActivity.
    if (!MENUSTATEUTIL_ButtonPress(c, event)) return;
    SOUNDSYSTEM_Play(1);
    const SAVESLOT* s = SAVE_GetSaveSlot(c->nExtra);
    if (STATESAVESLOT_nEnterType == 1 && s != nullptr && s->nState == 2) OpenActivity();
}

void BackEvent(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE && !isReleased) STATE_Set(STATE_MENU);
}

void DrawHeader(UICONTROL* c) {
    // Header part 9 is for a new game and part 11 for continue.
    MENUSTATEUTIL_DrawPartCentred(kMenuUnit, STATESAVESLOT_nEnterType == 0 ? 9 : 11, c->x, c->y, 0);
}

// The popup's 64-bit user value carries the slot index back.
void StartNewGameCallback(uint64_t slot) { MENUSAVESLOT_StartNewGame(static_cast<int32_t>(slot)); }
void DeleteSlotCallback(uint64_t slot) { MENUSAVESLOT_DeleteSlot(static_cast<int32_t>(slot)); }
void OpenUpdatePage(uint64_t) { GoToUpdataFullVersion(0); }

}  // namespace

void SAVESLOT_DrawCharacter(const CHARACTER* ch, int32_t x, int32_t y, int32_t mirrored) {
    if (ch == nullptr) return;
    const int32_t piece = PortraitPiece(ch);
    // A negative piece skips the lookup, and a null piece info draws nothing.
    const uint8_t* info = piece >= 0 ? GRPI_GetPieceInfo(&gImgUI3, piece) : nullptr;
    if (info == nullptr) return;  // outside the image's pieces
    // Width and height sit at bytes +4 and +6. The piece is centred on x with its bottom at y:
    // w=40, h=60 at (100,200) gives a top-left corner of (80,140).
    const int32_t w = MEM_ReadUint16(info + 4), h = MEM_ReadUint16(info + 6);
    if (mirrored) {
        GRPI_DrawFlip(&gImgUI3, piece, x - w / 2, y - h, 0, 1, 0, 0);
    } else {
        GRPI_DrawEx(&gImgUI3, piece, x - w / 2, y - h, 0, 1, 0);
    }
}

void MAINMENU_DrawSaveSlot(int32_t slot, int32_t x, int32_t y, int32_t pressed, uint32_t color, int32_t transparency) {
    MENUSTATEUTIL_DrawPartCentred(kTitleUnit, pressed ? 6 : 5, x, y, transparency);
    SAVESLOT* s = SAVE_GetSaveSlot(slot);
    if (s == nullptr) return;
    if (s->nState == 2) {
        // Portraits sit on a baseline 28 pixels below the panel's centre, starting 63 pixels to
        // its left.
        const int32_t bx = x - 63, by = y + 28;
        CHARACTER* first = SAVESLOT_GetMercenary(s, 0);
        if (first != nullptr) {
            const uint8_t* info = GRPI_GetPieceInfo(&gImgUI3, PortraitPiece(first));
            // The first mercenary is mirrored and shifted by w-34. A 34-wide piece lands at bx and
            // a 40-wide one 6 pixels right. The width falls back to 34 when the piece is unknown.
            const int32_t w = info != nullptr ? MEM_ReadUint16(info + 4) : 34;
            SAVESLOT_DrawCharacter(first, bx + w - 34, by, 1);
        }
        SAVESLOT_DrawCharacter(SAVESLOT_GetMercenary(s, 1), bx + 34, by, 0);
        // The hero is drawn last, so it covers the mercenaries where they overlap.
        SAVESLOT_DrawCharacter(SAVESLOT_GetHero(s), bx, by, 0);
    }
    const int32_t fh = GRPX_GetFontHeight(3);
    GRPX_SetFontColor(color);
    // Font alpha is the inverse of transparency. Both alpha and colour are reset at the end so
    // later text is unaffected.
    GRPX_SetFontAlpha(100 - transparency);
    char line[48];
    // Slot states: 0 is empty, 1 could not be used, and 2 holds a valid save.
    if (s->nState == 0) {
        GRPX_DrawStringWithFont("NO DATA", x, y - fh / 2, 2, 3);
    } else if (s->nState == 1) {
        // Beside the slot's badge, where a save's level and class stand; the log names the cause.
        GRPX_DrawStringWithFont((s->nError & 7) == kErrorOtherBuild ? "OTHER VERSION" : "DAMAGED", x + 55, y - fh / 2, 2,
                                3);
    } else if (const CHARACTER* hero = SAVESLOT_GetHero(s)) {
        std::snprintf(line, sizeof line, "LV.%d", hero->nLevel);
        GRPX_DrawStringWithFont(line, x + 55, y - fh, 2, 3);
        const char* name = UI_GetTableText(EXCELDATA_CHARCLASSBASE, hero->nClass);
        GRPX_DrawStringWithFont(name != nullptr ? name : "", x + 55, y + 1, 2, 3);
    } else {
        GRPX_DrawStringWithFont("UNKNOWN", x, y - fh / 2, 2, 3);
    }
    GRPX_SetFontAlpha(100);
    GRPX_SetFontColor(kWhite);
}

void DrawSaveSlotButtonFocus() { MENUSTATEUTIL_DrawButtonFocus(DrawSlotControl, SlotLook); }

void MENUSAVESLOT_StartNewGame(int32_t slot) {
    GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
    CREATECHARACTER_nLoadType = 0;
    STATE_Set(STATE_SELECTCLASS);
}

void MENUSAVESLOT_DeleteSlot(int32_t slot) {
    char name[96];
    SAVE_GetSaveFileName(slot, name);
    FILE_Remove(name);
    // After the file is removed, the OK popup's callback starts a new game in that same slot.
    POPUPMSG_CreateOKFromTextData(kTextDeleted, POPUPMSG_DISPLAY_PLAIN, StartNewGameCallback, static_cast<uint64_t>(slot));
}

void SAVESLOT_EventClick(int32_t slot) {
    const SAVESLOT* s = SAVE_GetSaveSlot(slot);
    if (s == nullptr) return;
    // The space check comes before either mode's action.
    if (FILE_GetFreeSpace() < kNeededSpace) {
        POPUPMSG_CreateOKFromTextData(kTextNoSpace, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    } else if (STATESAVESLOT_nEnterType == 0) {
        // Starting a new game on a used slot, whether damaged or valid, first asks to delete it.
        // An empty slot starts at once.
        if (s->nState != 0) {
            POPUPMSG_CreateYesNOFromTextData(kTextDeleteAsk, POPUPMSG_DISPLAY_PLAIN, DeleteSlotCallback, nullptr,
                                             static_cast<uint64_t>(slot));
        } else {
            MENUSAVESLOT_StartNewGame(slot);
        }
    } else if (s->nState == 0) {
        POPUPMSG_CreateOKFromTextData(kTextNoData, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    } else if (s->nState == 2) {
        GAME_StartResumeGame(slot);
    } else if ((s->nError & 7) == kErrorOtherBuild) {
        // Choosing Yes opens the update page and ignores the slot.
        POPUPMSG_CreateYesNOFromTextData(kTextUpdate, POPUPMSG_DISPLAY_PLAIN, OpenUpdatePage, nullptr, 0);
    } else {
        POPUPMSG_CreateOKFromTextData(SAVE_TEXT_DAMAGED, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    }
    // Reached on every path once the slot exists, pairing the OpenActivity from SlotEvent. A null
    // slot returns earlier without calling it.
    CloseActivity();
}

void HandleSaveSlotEventAfterAnimation() {
    if (uiControlCursor != nullptr) SAVESLOT_EventClick(uiControlCursor->nExtra);
}

void ProcessSaveSlotButtonAnimation() { MENUSTATEUTIL_StepButtonAnimation(HandleSaveSlotEventAfterAnimation); }

int32_t STATEMAINMENU_EnterSaveSlot() {
    // The event screens load the same image: what they left is let go first.
    GRPI_UnloadImage(&gImgUI3);
    GRPI_LoadImage(&gImgUI3, "UI3.png");
    GAME_EnterSaveSlot();
    MENUSTATEUTIL_LoadSaveSlot(STATESAVESLOT_nEnterType);
    // Five controls: three slots, then the back button and the header, both with id -1.
    UICONTROLLIST_Create(&UI_listControl, 5);
    for (int32_t slot = 0; slot < kSlots; ++slot) MENUSTATEUTIL_AddControl(slot, kW / 2, SlotY(slot), 288, 80, DrawSlotControl, SlotEvent);
    MENUSTATEUTIL_AddControl(-1, kW - 24, 24, 50, 50, MAINMENU_DrawBackButton, BackEvent);
    MENUSTATEUTIL_AddControl(-1, kW / 2, 25 * kH / 320 + 8, 0, 0, DrawHeader, nullptr);
    // Cleared so the back button acts on its first release.
    isReleased = 0;
    uiControlCursor = nullptr;
    return 0;
}

int32_t STATEMAINMENU_ExitSaveSlot() {
    // The slots are destroyed before the game's slot-screen teardown, and the portrait image is
    // released last.
    SAVE_DestroySaveSlot();
    GAME_ExitSaveSlot();
    UICONTROLLIST_Destroy(&UI_listControl);
    GRPI_UnloadImage(&gImgUI3);
    return 0;
}

int32_t STATEMAINMENU_ProcessSaveSlot() {
    GRPX_Start();
    MAINMENU_DrawSimpleBackground();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    DrawSaveSlotButtonFocus();
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    // Runs after the frame is drawn, so an action that changes state cannot affect this frame's
    // drawing.
    ProcessSaveSlotButtonAnimation();
    return 0;
}

int32_t STATEMAINMENU_PressKeySaveSlot(int32_t key) {
    if (POPUPMSG_bOn & 1) POPUPMSG_PressKey(key);
    return 0;
}
