// The game menu's party and shortcut registration pages.
#include "touch/w_PartyPages.h"

#include <cstdio>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "gamestate/gamestate_character.h"
#include "gamestate/gamestate_inven.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "touch/w_BattleUI.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_MenuList.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_Portrait.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Button index of the highlighted skill cell, 27 to 42; reset to the first active skill whenever a
// character is shown.
uint32_t Party_skillCursor = 27;
// Button index of the highlighted equipment cell, 19 to 26; reset to the first cell whenever a
// character is shown.
uint32_t Party_EquipCursor = 19;

namespace {

// Indices into g_PartyButton as TouchUIView_PartyButton returns them: 0 to 14 the grid cells, 15
// and 16 the arrows, 17 join or leave, 18 release, then eight equipment, eight active-skill and
// eight passive-skill cells; the last two are sound ids.
enum {
    kCellLast = 14, kArrowPrev = 15, kArrowNext = 16, kJoinLeave = 17, kRelease = 18,
    kEquipFirst = 19, kEquipLast = 26, kActiveFirst = 27, kActiveLast = 34, kPassiveFirst = 35, kPassiveLast = 42,
    kSoundSelect = 6, kSoundRegister = 16,
};

// Slots count from 1; slot 0 and any slot past the list count as empty.
bool Occupied(int32_t slot) {
    return MERCENARYSYSTEM_pSlotList != nullptr && slot >= 1 && slot < MERCENARYSYSTEM_nSlotCount &&
           (MERCENARYSYSTEM_pSlotList[slot].nFlags & MERCENARYSLOT_USED) != 0;
}

// Three columns 43 pixels apart and rows 39 apart from (271, 40); slot 5 lands in column 1, row 1,
// at (314, 79).
void CellOf(int32_t slot, int32_t* x, int32_t* y) {
    *x = 271 + ((slot - 1) % 3) * 43;
    *y = 40 + ((slot - 1) / 3) * 39;
}

void DrawAtRect(int32_t unit, int32_t part, int32_t rect, int32_t transparency) {
    X_DrawPartEx(unit, static_cast<int32_t>(g_PartyButton[rect].left), static_cast<int32_t>(g_PartyButton[rect].top), part, 0,
                 1, transparency);
}

// The icon is the signed byte at offset 3 of the character's 4-byte portrait row; -1 when that row
// is missing.
int32_t PortraitIcon(const CHARACTER* ch) {
    const int32_t row = CHARSYSTEM_FindPortrait(ch->nKind, ch->nDataID);
    const uint8_t* portrait = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, 4);
    return portrait != nullptr ? MEM_ReadInt8(portrait + 3) : -1;
}

void DrawGrid() {
    // Reading each slot's character switches the manager's slot, so the chosen slot is saved here
    // and set back after the loop; without that the page would show the last occupied slot.
    const int32_t selected = MERCENARYMANAGERMENU_nSlot;
    for (int32_t s = 1; s < MERCENARYSYSTEM_nSlotCount; ++s) {
        int32_t x = 0, y = 0;
        CellOf(s, &x, &y);
        X_DrawPartEx(1, x, y, 1, 0, 1, 0);
        if (Occupied(s)) {
            X_DrawPartEx(1, x, y, 2, 0, 1, 0);
            MERCENARYMANAGERMENU_SetSlot(s);
            if (CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter; ch != nullptr) {
                const int32_t icon = PortraitIcon(ch);
                if (icon >= 0) UI_CharacterDraw_Icon(x, y, icon, 2, 100, 0);
            }
        } else {
            // An empty cell gets part 17 eight pixels lower instead of a portrait.
            X_DrawPartEx(1, x, y + 8, 17, 0, 1, 0);
        }
    }
    MERCENARYMANAGERMENU_SetSlot(selected);
    // Party members other than the main player get part 67 over their slot's cell; members without
    // a slot in range are skipped.
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        const CHARACTER* member = PARTY_GetMember(i);
        if (member == nullptr || member == PLAYER_pMainPlayer || member->nMercenarySlot < 1 ||
            member->nMercenarySlot >= MERCENARYSYSTEM_nSlotCount)
            continue;
        int32_t x = 0, y = 0;
        CellOf(member->nMercenarySlot, &x, &y);
        X_DrawPartEx(1, x, y, 67, 0, 1, 0);
    }
}

bool InRect(const PopupRect& r, int32_t x, int32_t y) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }

void SetFocus(LISTBOX* box, int32_t cell) {
    // Narrowed to 8 bits; the cells used here are 0 to 7.
    if (box != nullptr) box->nFocus = static_cast<int8_t>(cell);
}

void ShortcutAction(int32_t slot, MENUNODE*) {
    // When the close button's or a slot's animation ends, the menu returns to state 3 after
    // registering a skill, otherwise to state 2.
    if (slot == MENU_ANI_TOUCHED || slot == MENU_ANI_PADSLOT) TouchUIView_SetState(isAddSkillSlot ? 3 : 2);
}

}  // namespace

// ---- Party ----

void TouchUIView_InitParty() {
    // The page starts on information page 0 showing slot 1, with the description closed.
    PARTY_SetDefaultMenuIndex();
    TouchUIView_InitUIInfo(1);
    Party_state = 0;
    DESC_bDisplay = 0;
}

void TouchUIView_InitUIInfo(int32_t slot) {
    // The old panels go first even when the new slot is empty, so no panel is left for a character
    // no longer shown.
    SKILLUI_Destroy();
    EQUIPUI_Destroy();
    MERCENARYMANAGERMENU_SetSlot(slot);
    if (CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter; ch != nullptr) {
        SKILLUI_CreateEx(ch, 1, 1);
        EQUIPUI_Create(ch, 1, 1);
    }
    SkillCursorState = 1;
    // The grid cursor's button index is the slot minus 1, matching cells 0 to 14.
    g_uiView.nSelection = slot - 1;
    Party_skillCursor = kActiveFirst;
    Party_EquipCursor = kEquipFirst;
}

void TouchUIView_TerminateParty() {
    PARTY_SetDefaultMenuIndex();
    SKILLUI_Destroy();
    EQUIPUI_Destroy();
}

void TouchUIView_ReleaseMercenary(uint64_t param) {
    MERCENARYMANAGERMENU_Release(param);
    // The panels showed the character that went: they are built again for the slot now chosen.
    TouchUIView_InitUIInfo(MERCENARYMANAGERMENU_nSlot);
}

void TouchUIView_DrawPartyStateCursor(TOUCHUIVIEW*, int32_t x, int32_t y) {
    // The two arrows switch between the three pages.
    DrawAtRect(2, 51, kArrowPrev, 0);
    DrawAtRect(2, 53, kArrowNext, 0);
    // The label part is 14 plus the page: 14 information, 15 skills, 16 equipment.
    X_DrawPartEx(1, x, y, 14 + Party_state, 2, 1, 0);
}

void TouchUIView_DrawPartyStataeInfo(TOUCHUIVIEW*, CHARACTER* ch, int32_t x, int32_t y) {
    GRPX_SetFontColorFromRGB(75, 57, 45);
    GRPX_DrawStringWithFont(CHAR_GetName(ch), x - 33, y, 1, 2);
    char line[96];
    const char* cls = UI_GetTableText(EXCELDATA_CHARCLASSBASE, ch->nClass);
    std::snprintf(line, sizeof line, "Lv.%d %s", static_cast<int>(ch->nLevel), cls != nullptr ? cls : "");
    GRPX_SetFontColorFromRGB(140, 28, 28);
    GRPX_DrawStringWithFont(line, x - 33, y + 24, 1, 1);
    GRPX_SetFontColorFromRGB(255, 255, 255);
    // Each stat line reads "name:base+bonus", 14 pixels apart from y + 44; a missing name row
    // gives an empty name.
    for (int32_t i = 0; i < STATUSDIVIDE_STAT_COUNT; ++i) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, i, 2);
        const char* name = info != nullptr ? MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(info))) : nullptr;
        std::snprintf(line, sizeof line, "%s:%d+%d", name != nullptr ? name : "", static_cast<int>(CHAR_GetStat(ch, i)),
                      static_cast<int>(STATUSDIVIDE_nStatus[i]));
        GRPX_DrawStringWithFont(line, x - 33, y + 44 + 14 * i, 1, 1);
    }
    X_DrawPartEx(1, 116, 134, 19, 0, 1, 0);
    const uint8_t bits = MERCENARYMANAGERMENU_nMenuOn;
    // Join and leave share one button rectangle; release is drawn at transparency 50 while
    // dismissal is not allowed.
    if (bits & MERCENARYMANAGER_JOIN) DrawAtRect(1, 20, kJoinLeave, 0);
    if (bits & MERCENARYMANAGER_LEAVE) DrawAtRect(1, 21, kJoinLeave, 0);
    DrawAtRect(1, 22, kRelease, (bits & MERCENARYMANAGER_DISMISS) ? 0 : 50);
}

void TouchUIView_DrawPartyStataeSkill(CHARACTER*, int32_t x, int32_t y) {
    if (SKILLUI_pActiveSkillBox != nullptr) LISTBOX_Draw(SKILLUI_pActiveSkillBox, x, y);
    // The passive box sits 88 pixels right of the active one.
    if (SKILLUI_pPassiveSkillBox != nullptr) LISTBOX_Draw(SKILLUI_pPassiveSkillBox, x + 88, y);
}

void TouchUIView_DrawPartyStataeEquip(CHARACTER*, int32_t x, int32_t y) { EQUIPUI_Draw(x, y); }

void TouchUIView_DrawPartyListCursor(TOUCHUIVIEW* view) {
    const int32_t s = view->nSelection;
    if (s < 0 || s > kCellLast) return;
    // Transparency steps through 0, 15, 30 and 45, changing every 4 frames; frame 9 gives 9 / 4 =
    // 2, so 30.
    DrawAtRect(1, 3, s, static_cast<int32_t>(((view->nFrame / 4) % 4) * 15));
}

void TouchUIView_DrawParty() {
    TouchUIView_DrawBack();
    TouchUIView_DrawIconSel();
    CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter;
    // Without a character the portrait area is filled dark.
    if (ch == nullptr) GRPX_FillRect(52, 33, 198, 180, 0x32000000u);
    TouchUIView_DrawDecoEx(49, 30, 204, 186);
    DrawGrid();
    // Read again because DrawGrid switches the slot while drawing before it sets it back.
    ch = MERCENARYMANAGERMENU_pCharacter;
    X_DrawPartEx(2, 263, 25, 61, 1, 1, 0);
    GRPX_SetClip(52, 210, 205, 80);
    X_DrawPartEx(2, 52, 210, 62, 0, 1, 0);
    GRPX_ReSetClip();
    TouchUIView_DrawPartyStateCursor(&g_uiView, 152, 226);
    // Without a character a placeholder is drawn and the page stops before information, panels and
    // cursors.
    if (ch == nullptr) {
        X_DrawPartEx(1, 148, 120, 18, 2, 1, 0);
        return;
    }
    if (Party_state == 0) {
        GRPX_SetClip(53, 29, 180, 184);
        Portrait_DrawUI(ch->nKind, ch->nDataID, 40, 260);
        GRPX_ReSetClip();
    }
    switch (Party_state) {
    case 0: TouchUIView_DrawPartyStataeInfo(&g_uiView, ch, 271, 40); break;
    case 1: TouchUIView_DrawPartyStataeSkill(ch, 65, 43); break;
    default: TouchUIView_DrawPartyStataeEquip(ch, 70, 63); break;
    }
    TouchUIView_DrawPartyListCursor(&g_uiView);
    if (Party_state == 1) TouchUIView_DrawSkillCursor(&g_uiView, static_cast<int32_t>(Party_skillCursor));
    if (Party_state == 2) TouchUIView_DrawCursor(&g_uiView, static_cast<int32_t>(Party_EquipCursor));
    LISTBOX* box = SKILLUI_GetActiveBox();
    // The description follows the focused cell of the active skill box, or of the equipment box on
    // the equipment page.
    if (Party_state == 2) box = EQUIPUI_pEquipBox;
    if (box != nullptr) DESC_Draw(box->nFocusX, box->nFocusY);
}

void TouchUIView_TouchParty(int32_t x, int32_t y, int32_t event) {
    // Only presses act; moves and releases are ignored.
    if (event != TOUCHUI_PRESS) return;
    // An open description's buttons get the press first.
    if (DESC_bOn && DESC_bDisplay && PopUpButton_Touch(x, y)) return;
    const int32_t index = TouchUIView_PartyButton(&g_uiView, x, y);
    if (index < 0) {
        TouchUIView_TouchOutside(x, y, event);
        return;
    }
    if (index <= kCellLast) {
        // Cell index i is slot i + 1; tapping an empty cell does nothing.
        if (Occupied(index + 1)) {
            TouchUIView_InitUIInfo(index + 1);
            DESC_bDisplay = 0;
        }
        return;
    }
    if (index == kArrowPrev || index == kArrowNext) {
        // Going back adds 2 modulo 3 so it wraps: 0 → 2 → 1 → 0; forward goes 0 → 1 → 2 → 0.
        Party_state = index == kArrowPrev ? (Party_state + 2) % 3 : (Party_state + 1) % 3;
        TouchUIView_TouchEffectSet(x, y, index == kArrowPrev ? 0 : 1, 2, 6);
        DESC_bDisplay = 0;
        return;
    }
    CHARACTER* ch = MERCENARYMANAGERMENU_pCharacter;
    if (ch == nullptr) return;
    const uint8_t bits = MERCENARYMANAGERMENU_nMenuOn;
    if (Party_state == 0) {
        // The join/leave button acts by whichever bit is set, join first; each case starts a touch
        // effect with its own last argument 3, 4 or 5, and release acts only with the dismiss bit.
        if (index == kJoinLeave && (bits & MERCENARYMANAGER_JOIN))
            TouchUIView_TouchEffectSet(x, y, 0, 2, 3);
        else if (index == kJoinLeave && (bits & MERCENARYMANAGER_LEAVE))
            TouchUIView_TouchEffectSet(x, y, 0, 2, 4);
        else if (index == kRelease && (bits & MERCENARYMANAGER_DISMISS))
            TouchUIView_TouchEffectSet(x, y, 0, 2, 5);
    } else if (Party_state == 1 && index >= kActiveFirst && index <= kPassiveLast) {
        Party_skillCursor = static_cast<uint32_t>(index);
        const bool active = index <= kActiveLast;
        // Example: index 37 is passive cell 37 - 35 = 2, and index 29 is active cell 2.
        const int32_t cell = active ? index - kActiveFirst : index - kPassiveFirst;
        SKILLUI_SetActiveArea(active ? 0 : 1);
        LISTBOX* box = active ? SKILLUI_pActiveSkillBox : SKILLUI_pPassiveSkillBox;
        SetFocus(box, cell);
        const auto* e = static_cast<const SKILLUI_ENTRY*>(LISTBOX_GetItem(box, cell));
        if (e != nullptr) DESC_SetRemake(1, reinterpret_cast<uintptr_t>(e), ch);
        // SkillCursorState is 1 for an empty cell or a skill without the open flag, otherwise 0.
        SkillCursorState = e == nullptr || (e->nFlags & SKILLUI_FLAG_OPEN) == 0 ? 1 : 0;
    } else if (Party_state == 2 && index >= kEquipFirst && index <= kEquipLast) {
        Party_EquipCursor = static_cast<uint32_t>(index);
        INVENMENU_SetActiveArea(0);
        INVENUI_nActiveArea = 1;
        // Index minus 19 is both the box cell and the equipment slot: index 22 is slot 3.
        SetFocus(EQUIPUI_pEquipBox, index - kEquipFirst);
        ITEM* item = CHAR_GetEquipItem(ch, index - kEquipFirst);
        DESC_SetRemake(0, reinterpret_cast<uintptr_t>(item), ch);
        // The description is remade even for an empty slot; the sound plays only when an item is
        // there.
        if (item != nullptr) SOUNDSYSTEM_Play(kSoundSelect);
    }
}

// ---- Shortcut registration ----

void InitShortcutNode(MENUNODE* node) {
    if (node == nullptr) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Node 0 is the icon being placed, 38 pixels square at the screen centre; nodes 1 to 6 take
    // the hit boxes of pad objects 3 to 8; node 7 is the 50-pixel close button at (420, 10).
    if (node->id == 0) {
        x = GRPX_GetScreenWidth() / 2;
        y = GRPX_GetScreenHeight() / 2;
        w = h = 38;
    } else if (node->id <= 6) {
        const VPOBJECT& o = gVpControl[node->id + 2];
        x = o.hitX;
        y = o.hitY;
        w = o.hitW;
        h = o.hitH;
    } else {
        x = 420;
        y = 10;
        w = h = 50;
    }
    node->rect = PopupRect{x, x + w, y, y + h, w, h};
}

void AddShortcutNode(MENULIST* list, MENUNODE* node) {
    if (list == nullptr || node == nullptr) return;
    // Cleared so the appended node ends the list.
    node->pNext = nullptr;
    MENUNODE* last = GetLastNode(list);
    if (last != nullptr)
        last->pNext = node;
    else
        list->pHead = node;
}

void CreateShortcutList() {
    DestroyList(&shortcutList);
    // Eight nodes in id order; the loop stops at the first failed allocation, so the list can be
    // shorter.
    for (uint32_t i = 0; i < 8; ++i) {
        MENUNODE* node = AllocNode();
        if (node == nullptr) break;
        node->id = i;
        InitShortcutNode(node);
        AddShortcutNode(&shortcutList, node);
    }
    shortcutList.nCount = static_cast<uint32_t>(GetListCount(&shortcutList));
    cursor = nullptr;
}

void DestroyShortcutList() {
    DestroyList(&shortcutList);
    cursor = nullptr;
}

void ChangeVirtualPadObject(int32_t show) {
    for (int32_t i = 0; i < VP_OBJECT_SLOTS; ++i) {
        // Skill slots keep their state so they stay visible as drop targets; every other object is
        // toggled.
        if (i >= VP_SKILL1 && i <= VP_SKILL6) continue;
        // An empty place stays empty; the others are shown or kept hidden.
        if (gVpControl[i].used != 0) gVpControl[i].used = show ? 1u : 2u;
    }
}

void TouchUIView_InitSkillEquip() {
    isValidTouchEvent = 1;
    // Hides every pad object except the skill slots while registering;
    // TouchUIView_TerminateSkillEquip shows them again.
    MENULIST_SetPageAction(12, ShortcutAction);
    ChangeVirtualPadObject(0);
    CreateShortcutList();
}

void TouchUIView_TerminateSkillEquip() {
    // Shows the hidden pad objects again before the list goes.
    ChangeVirtualPadObject(1);
    DestroyShortcutList();
}

namespace {

// Where the icon is drawn this frame: node 0's corner, one pixel up and left while it blinks
// larger; false while a slot's bump runs or without the node.
bool IconPlace(int32_t* x, int32_t* y, bool* large) {
    const MENUNODE* node = GetNode(&shortcutList, 0);
    if (node == nullptr || aniArray[MENU_ANI_PADSLOT][0] != MENU_ANI_IDLE) return false;
    *x = node->rect.x1;
    *y = node->rect.y1;
    *large = cursor == nullptr && (g_nGlobalFrame & 3) < 2;
    // The icon is large on two of every four frames, and only while no node is held.
    if (*large) {
        --*x;
        --*y;
    }
    return true;
}

}  // namespace

void SkillMenu_DrawEquipItem() {
    int32_t x = 0, y = 0;
    bool large = false;
    if (!IconPlace(&x, &y, &large)) return;
    // Enlarged to 104 per cent while large; the scale is put back to 100 after drawing.
    if (large) GRPX_Scale = 104;
    ITEM_DrawEx2(selectedItem, x, y, 0);
    // The frame part is drawn 3 pixels up and left of the item.
    X_DrawPartEx(0, x - 3, y - 3, 50, 0, 1, 0);
    GRPX_Scale = 100;
}

void SkillMenu_DrawEquipSkill() {
    int32_t x = 0, y = 0;
    bool large = false;
    if (!IconPlace(&x, &y, &large)) return;
    if (large) GRPX_Scale = 104;
    // A negative skill id draws icon 0.
    const int32_t n = selectedSkillId < 0 ? 0 : selectedSkillId;
    // The icon sheet holds 8 per row on a 39-pixel grid, each 38 square from x + 1; n = 10 takes
    // (2 × 39 + 1, 1 × 39) = (79, 39).
    if (SGL_Texture* icons = IMGSYS_GetGroup(3); icons != nullptr)
        GRPX_DrawPartEx(icons, x, y, (n % 8) * 39 + 1, (n / 8) * 39, 38, 38, 0, 0, 0, 1, 0);
    X_DrawPartEx(0, x - 1, y - 1, 50, 0, 1, 0);
    GRPX_Scale = 100;
}

void SkillMenu_DrawIconClose() {
    const MENUNODE* node = GetNode(&shortcutList, 7);
    if (node == nullptr) return;
    X_DrawPartEx(1, node->rect.x1, node->rect.y1, 28, 0, 1, 0);
    // The highlight shows only while the close node is the cursor and the touched animation runs.
    if (cursor != node || aniArray[MENU_ANI_TOUCHED][0] == MENU_ANI_IDLE) return;
    const int32_t t = GetAnimationTransparency(MENU_ANI_TOUCHED);
    if (t <= 100) X_DrawPartEx(1, node->rect.x1, node->rect.y1, 29, 0, 1, t);
}

void TouchUIView_DrawSkillEquip() {
    SystemMenuSetting_DrawCustomizeFrame();
    VP_Draw();
    if (isAddSkillSlot)
        SkillMenu_DrawEquipSkill();
    else
        SkillMenu_DrawEquipItem();
    SkillMenu_DrawIconClose();
    SkillMenu_ProcessEquipAnimation();
}

void TouchUIView_TouchSkillEquip(int32_t x, int32_t y, int32_t event) { SkillMenu_HandleEquipSkillTouchEvent(event, x, y); }

int32_t SkillMenu_HandleEquipSkillTouchEvent(int32_t event, int32_t x, int32_t y) {
    // After a close release turns touch off, every touch is ignored until the page starts again.
    if (!isValidTouchEvent || shortcutList.pHead == nullptr) return 0;
    MENUNODE* icon = GetNode(&shortcutList, 0);
    // Dragging the icon moves it by the step since srcCoordinate and stores the new place; this is
    // the only case that returns 1.
    if (event == TOUCHUI_MOVE && icon != nullptr && cursor == icon) {
        ScrollNode(icon, x - srcCoordinate[0], y - srcCoordinate[1], &border);
        SetCoordinate(x, y);
        return 1;
    }
    // A release drops the held node before the hit test.
    if (event == TOUCHUI_RELEASE && cursor != nullptr) cursor = nullptr;
    for (MENUNODE* node = shortcutList.pHead; node != nullptr; node = node->pNext) {
        if (!InRect(node->rect, x, y)) continue;
        if (node->id == 0) {
            if (event == TOUCHUI_PRESS) {
                cursor = node;
                SetCoordinate(x, y);
                SetScrollBorder(1);
            } else if (event == TOUCHUI_RELEASE) {
                cursor = nullptr;
            }
        } else if (node->id <= 6) {
            // Slots act only on release; any other event on a slot ends the walk.
            if (event != TOUCHUI_RELEASE) return 0;
            CHARACTER* ch = PARTY_GetMenuCharacter();
            const int32_t slot = static_cast<int32_t>(node->id) - 1;
            // Node id 1 to 6 is shortcut slot 0 to 5; the skill page puts selectedSkill with kind
            // 1, the item page selectedSkillId with kind 2.
            if (isAddSkillSlot)
                PLAYER_PutShortcut(ch, slot, 1, selectedSkill);
            else
                PLAYER_PutShortcut(ch, slot, 2, selectedSkillId);
            // The pad object grows by 2 per cent for the bump.
            gVpControl[node->id + 2].scale += 2;
            // The slot's node is the touched one while its bump runs, so the bump shrinks back
            // the object it grew.
            cursor = node;
            SetAnimationStart(MENU_ANI_PADSLOT, 2);
            SOUNDSYSTEM_Play(kSoundRegister);
        } else {
            if (event == TOUCHUI_PRESS) {
                // On the close node a press starts the touched animation, a release finishes it
                // and turns touch off, and a move makes it the cursor and advances the animation.
                SetAnimationStart(MENU_ANI_TOUCHED, 2);
            } else if (event == TOUCHUI_RELEASE) {
                SetAnimationFinish(MENU_ANI_TOUCHED);
                isValidTouchEvent = 0;
            } else {
                cursor = node;
                SetAnimationProgress(MENU_ANI_TOUCHED);
            }
        }
    }
    return 0;
}
