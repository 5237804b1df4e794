/*
 * Runs the mercenary roster screen. The player steps through slots 1 to 15, the saved character of
 * each used slot is loaded, and a four-entry menu (join, leave, info, dismiss) is offered through
 * a bit mask that is rebuilt for that slot and character. SetSlot loads the character and rebuilds
 * the mask. The key handler moves the slot and the entry, and runs an entry only when its bit in
 * MERCENARYMANAGERMENU_nMenuOn is set. Join and leave go through the party module, info hands the
 * character to the info sub-state with this state as the return target, and dismiss asks yes/no
 * before Release empties the slot. The draw routine paints the slot row, the content box and the
 * entries from the same shared globals.
 */
#include "gamestate/gamestate_mercenary_manager.h"

#include <cstdio>

#include "character/s_character.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mercenary_info.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"

int8_t MERCENARYMANAGERMENU_nSlot = 1;
CHARACTER* MERCENARYMANAGERMENU_pCharacter;
int32_t MERCENARYMANAGERMENU_nIndex;
uint8_t MERCENARYMANAGERMENU_nMenuOn;

namespace {

constexpr int32_t kEntries = 4;
constexpr int32_t kFirstSlot = 1, kLastSlot = 15;
// State numbers passed to GAMESTATE_SetState: the party screen the back key returns to, the info
// sheet, and this manager, which the info sheet is told to return to.
constexpr int32_t kPartyState = 7, kInfoState = 40, kManagerState = 39;
constexpr int32_t kMsgFailed = 8, kMsgCannotLeave = 57, kMsgPartyFull = 175, kMsgDismiss = 29;
// Entry e uses bit 1 << e of the mask, so the text rows run in the order join, leave, info,
// dismiss, matching MERCENARYMANAGER_* 0x01 to 0x08.
constexpr int32_t kEntryText[kEntries] = {31, 32, 33, 34};  // PMENUINFOBASE
constexpr int32_t kSymbolLevel = 37, kSymbolEmpty = 71;
constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kPanelW = 154, kPanelH = 120, kSquare = 32, kStep = 34;
constexpr uint32_t kCurrent = 0xFF00F6FFu, kFree = 0xFF7D94A5u, kDisabled = 0xFFC0C0C0u;  // 0xAABBGGRR
constexpr int32_t kNpcRow = 3;
// The first 3 bytes of an NPCINFOBASE row are read; bit 0x08 of the third byte marks a hired NPC.
constexpr uint8_t kHiredFlag = 0x08;

// Both flag tests give false while the slot list is not loaded; callers bound the slot index.
bool Fixed(int32_t slot) {
    return MERCENARYSYSTEM_pSlotList != nullptr && (MERCENARYSYSTEM_pSlotList[slot].nFlags & MERCENARYSLOT_FIXED) != 0;
}
bool Used(int32_t slot) {
    return MERCENARYSYSTEM_pSlotList != nullptr && (MERCENARYSYSTEM_pSlotList[slot].nFlags & MERCENARYSLOT_USED) != 0;
}
// Only NPC-kind characters can count as hired; a missing data row counts as not hired.
bool HiredNpc(const CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_NPC) return false;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, ch->nDataID, kNpcRow);
    return row != nullptr && (row[2] & kHiredFlag) != 0;
}
void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// Rebuilds the mask for the current slot and character; called after any action that changes party
// membership.
void Refresh() { MERCENARYMANAGERMENU_UpdateMenuInfo(MERCENARYMANAGERMENU_nSlot, MERCENARYMANAGERMENU_pCharacter); }

// The index is masked to 0-15, so at most 16 palette entries are read.
uint32_t PanelColour(int32_t index) { return COLOR_nValue[index & 15]; }

}  // namespace

// A null character gives an empty mask. Join is offered to non-members. Leave is offered to
// members other than the main player that are not special NPCs, not dying or dead members, and
// have at least 1 life. Info is offered whenever there is a character. Dismiss is offered to a
// hired NPC outside the party. For example, a hired NPC outside the party gives JOIN|INFO|DISMISS
// = 0x0D.
void MERCENARYMANAGERMENU_UpdateMenuInfo(int32_t slot, CHARACTER* ch) {
    uint8_t on = 0;
    if (ch != nullptr) {
        const bool member = PARTY_IsMember(ch) != 0;
        if (!member) on |= MERCENARYMANAGER_JOIN;
        if (member && ch != PLAYER_pMainPlayer && !CHAR_IsSpecialNPC(ch) && ch->nSituation != CHAR_SITUATION_DYING &&
            ch->nSituation != CHAR_SITUATION_DEAD_MEMBER && ch->nLife >= 1) {
            on |= MERCENARYMANAGER_LEAVE;
        }
        on |= MERCENARYMANAGER_INFO;
        if (!member && HiredNpc(ch)) on |= MERCENARYMANAGER_DISMISS;
    }
    // An event block, or a fixed slot within the slot count, keeps only INFO: 0x0D & 0x04 = 0x04.
    const bool locked = MERCENARYSYSTEM_bEventBlock != 0 || (slot >= 0 && slot < MERCENARYSYSTEM_nSlotCount && Fixed(slot));
    if (locked) on &= MERCENARYMANAGER_INFO;
    MERCENARYMANAGERMENU_nMenuOn = on;
}

// Out-of-range slots change nothing. An unused slot yields a null character and so an empty mask,
// and the entry returns to 0 because the allowed set may have changed.
void MERCENARYMANAGERMENU_SetSlot(int32_t slot) {
    if (slot < kFirstSlot || slot > kLastSlot) return;
    MERCENARYMANAGERMENU_nSlot = static_cast<int8_t>(slot);
    MERCENARYMANAGERMENU_pCharacter =
        Used(slot) ? SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, static_cast<int8_t>(slot)) : nullptr;
    Refresh();
    MERCENARYMANAGERMENU_nIndex = 0;
}

// The full-party test comes first, so message 175 shows even for a null character. On success the
// character becomes active on the player side and appears beside the active player, unless it is
// that player.
int32_t MERCENARYMANAGERMENU_IncludeParty(CHARACTER* ch) {
    if (PARTY_GetSize() >= PARTY_SIZE) {
        Message(kMsgPartyFull);
        return 0;
    }
    if (ch == nullptr || !PARTY_Include(ch)) {
        Message(kMsgFailed);
        return 0;
    }
    CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
    ch->nSide = CHAR_SIDE_PLAYER;
    if (PLAYER_pActivePlayer != nullptr && PLAYER_pActivePlayer != ch) CHAR_AppearFromCharacter(ch, PLAYER_pActivePlayer, 0, false);
    // Where saving is not allowed the newcomer's slot is not written at the next save, so it
    // takes the place where the member alive at the last load was stored: a reload then brings
    // it back beside the party rather than where it was once left.
    if (SAVE_IsSaveLocation() == 0 && MERCENARYSYSTEM_pSlotList != nullptr &&
        SAVE_nLiveMercenarySlot < static_cast<uint8_t>(MERCENARYSYSTEM_nSlotCount)) {
        // The saved live slot index is checked against the slot count before the list is read.
        const MERCENARYSLOT& live = MERCENARYSYSTEM_pSlotList[SAVE_nLiveMercenarySlot];
        MERCENARYSYSTEM_SetLocation(ch, live.nMapID, live.x, live.y);
    }
    // Party-wide attributes are recomputed after the membership change.
    CHARSYSTEM_ResetAttributeAsParty();
    return 1;
}

// A null character or a refused exclusion gives message 57. On success the character's action is
// cleared and it is set to vanish from the map.
int32_t MERCENARYMANAGERMENU_ExcludeParty(CHARACTER* ch) {
    if (ch == nullptr || !PARTY_Exclude(ch, 0)) {
        Message(kMsgCannotLeave);
        return 0;
    }
    CHAR_SetActionID(ch, 0, nullptr);
    CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
    return 1;
}

// The parameter is the pop-up callback's argument and is not used. The USED flag is cleared first,
// so the search below skips this slot. A live character bound to the slot is unbound and freed,
// and the description panel is hidden.
void MERCENARYMANAGERMENU_Release(uint64_t) {
    const int32_t slot = MERCENARYMANAGERMENU_nSlot;
    if (slot < kFirstSlot || slot > kLastSlot || MERCENARYSYSTEM_pSlotList == nullptr) return;
    MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
    s.nFlags = static_cast<uint8_t>(s.nFlags & ~MERCENARYSLOT_USED);
    if (CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(slot); ch != nullptr) {
        ch->nMercenarySlot = -1;
        CHARSYSTEM_Free(ch);
    }
    MERCENARYMANAGERMENU_pCharacter = nullptr;
    Refresh();
    DESC_bDisplay = 0;
    // The party page moves on to the lowest slot still held; with none it stays as it was.
    for (int32_t i = kFirstSlot; i <= kLastSlot; ++i) {
        if (!Used(i)) continue;
        // SetSlot reloads the character, rebuilds the mask and resets the entry to 0.
        MERCENARYMANAGERMENU_SetSlot(i);
        break;
    }
}

// Entering starts at slot 1 with entry 0.
void GAMESTATE_EnterMercenaryManager() { MERCENARYMANAGERMENU_SetSlot(kFirstSlot); }
void GAMESTATE_ExitMercenaryManager() {}
void GAMESTATE_ProcessMercenaryManager() {}

void GAMESTATE_PressKeyMercenaryManager(int32_t key) {
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(kPartyState);
    } else if (key == KEYSET_nData[kKeyLeft]) {
        // Left and right wrap around: left from 1 goes to 15, and right from 15 goes to 1.
        MERCENARYMANAGERMENU_SetSlot(MERCENARYMANAGERMENU_nSlot <= kFirstSlot ? kLastSlot : MERCENARYMANAGERMENU_nSlot - 1);
    } else if (key == KEYSET_nData[kKeyRight]) {
        MERCENARYMANAGERMENU_SetSlot(MERCENARYMANAGERMENU_nSlot >= kLastSlot ? kFirstSlot : MERCENARYMANAGERMENU_nSlot + 1);
    } else if (key == KEYSET_nData[kKeyUp]) {
        // Up and down wrap through the four entries: up from 0 gives (0 + 3) % 4 = 3.
        MERCENARYMANAGERMENU_nIndex = (MERCENARYMANAGERMENU_nIndex + kEntries - 1) % kEntries;
    } else if (key == KEYSET_nData[kKeyDown]) {
        MERCENARYMANAGERMENU_nIndex = (MERCENARYMANAGERMENU_nIndex + 1) % kEntries;
    } else if (key == KEYSET_nData[kKeySelect]) {
        const int32_t entry = MERCENARYMANAGERMENU_nIndex;
        // A disabled entry is ignored with no message.
        if ((MERCENARYMANAGERMENU_nMenuOn & (1u << entry)) == 0) return;
        CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter;
        switch (entry) {
        case 0:
            // Refresh runs only on success; the join and leave bits then swap.
            if (MERCENARYMANAGERMENU_IncludeParty(ch)) Refresh();
            break;
        case 1:
            if (MERCENARYMANAGERMENU_ExcludeParty(ch)) Refresh();
            break;
        case 2:
            // The info sheet is told to come back to the manager before the state switches to it.
            MERCENARYINFO_SetInfo(ch, kManagerState);
            GAMESTATE_SetState(kInfoState);
            break;
        default:
            // Release runs only when the player answers yes. POPUPMSG_nIndex is set to 1 as the
            // pop-up's starting button.
            POPUPMSG_CreateYesNOFromTextData(kMsgDismiss, POPUPMSG_DISPLAY_PLAIN, MERCENARYMANAGERMENU_Release, nullptr, 0);
            POPUPMSG_nIndex = 1;
            break;
        }
    }
}

void GAMESTATE_DrawMercenaryManager() {
    // While isSaveLcdOn is set, the saved screen is redrawn as the backdrop.
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    const int32_t w = GRPX_GetScreenWidth(), h = GRPX_GetScreenHeight();
    // The panel is centred: a 480-pixel-wide screen gives px = (480 - 154) / 2 = 163.
    const int32_t px = (w - kPanelW) / 2, py = (h - kPanelH) / 2;
    GRPX_FillRect(px, py, kPanelW, kPanelH, 0xF0B8D8E8u);
    GRPX_DrawRect(px, py, kPanelW, kPanelH, 0xFF4C6479u);
    // The row of slots: the current one framed and a little larger.
    const int32_t rowX = px + (156 - 15 * kStep) / 2;
    for (int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const bool current = slot == MERCENARYMANAGERMENU_nSlot;
        const int32_t side = current ? kStep : kSquare;
        // The current square is 34 pixels drawn 1 pixel up and left, so it keeps the same centre
        // as a 32-pixel square.
        const int32_t sx = rowX + (slot - 1) * kStep - (current ? 1 : 0), sy = py + 6 - (current ? 1 : 0);
        // Free slots use kFree, fixed slots palette entry 1, and other used slots entry 13.
        const uint32_t fill = !Used(slot) ? kFree : Fixed(slot) ? PanelColour(1) : PanelColour(13);
        GRPX_FillRect(sx, sy, side, side, fill);
        if (current) GRPX_DrawRect(sx - 1, sy - 1, side + 2, side + 2, kCurrent);
    }
    // The content box: class, figure and level, or the empty slot's label.
    const int32_t cx = px + kPanelW / 2, cy = py + 44;
    GRPX_SetFontColorFromRGB(58, 13, 31);
    char text[64];
    if (CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter; ch != nullptr) {
        const char* cls = UI_GetTableText(EXCELDATA_CHARCLASSBASE, ch->nClass);
        if (cls != nullptr) GRPX_DrawStringWithFont(cls, cx, cy, 2, 1);
        const char* label = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolLevel);
        // The level line is the SYMBOLBASE label plus the level, with an empty label when the row
        // is missing; snprintf truncates at 63 characters.
        std::snprintf(text, sizeof text, "%s %d", label != nullptr ? label : "", ch->nLevel);
        GRPX_DrawStringWithFont(text, cx, cy + 14, 2, 1);
    } else if (const char* empty = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolEmpty); empty != nullptr) {
        GRPX_DrawStringWithFont(empty, cx, cy + 7, 2, 1);
    }
    // The four entries.
    for (int32_t e = 0; e < kEntries; ++e) {
        // Entries form a 2 x 2 grid: e = 3 gives column 1 and row 1, so ex = px + 78 and ey = py +
        // 98.
        const int32_t ex = px + 8 + (e % 2) * 70, ey = py + 78 + (e / 2) * 20;
        const bool on = (MERCENARYMANAGERMENU_nMenuOn & (1u << e)) != 0;
        GRPX_FillRect(ex, ey, 66, 18, on ? PanelColour(13) : kDisabled);
        if (e == MERCENARYMANAGERMENU_nIndex) GRPX_DrawRect(ex - 1, ey - 1, 68, 20, kCurrent);
        if (const char* t = UI_GetTableText(EXCELDATA_PMENUINFOBASE, kEntryText[e]); t != nullptr)
            GRPX_DrawStringWithFont(t, ex + 33, ey + 3, 2, 1);
    }
}
