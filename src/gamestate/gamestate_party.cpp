/*
 * Draws and runs the party page of the game menu: one box per party place with the member's level
 * gauge and two settings (skill usage and auto attack), a highlight on the menu member, and an
 * action pop-up. In the normal state, left and right move between members and rebuild their
 * shortcuts. Select opens the pop-up built by GAMEPARTY_MakePMenu and answered by
 * GAMEPARTY_PressOK, back returns to the game menu, and the manager key opens the manager when
 * saving is allowed. Change order switches GAMEPARTY_nState to choosing, where GAMEPARTY_nSubIndex
 * picks the place to swap with. Leave asks a question whose yes answer runs GAMEPARTY_ExcludeParty
 * with the place index. While the pop-up is open it takes every key.
 */
#include "gamestate/gamestate_party.h"

#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Drawing and key handling both branch on this: normal, or choosing a new place.
int32_t GAMEPARTY_nState = GAMEPARTY_NORMAL;
// The place marked in the choosing panel. It is only read while choosing.
int32_t GAMEPARTY_nSubIndex = 0;

namespace {

constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyBack = 18,
                  kKeyManager = 22;
// State ids this page switches to.
constexpr int32_t kManagerState = 39, kAIState = 41;
constexpr int32_t kPartyKeyImage = 6;  // KEYSET_nImage entries of the three party keys
// Pop-up action ids, handled by GAMEPARTY_PressOK.
constexpr int32_t kActChangeOrder = 12, kActAI = 13, kActLeave = 14;
// Message rows for the pop-up boxes, plus the TEXTDATABASE row of the choosing panel's text.
constexpr int32_t kAskLeave = 14, kNoSave = 33, kCannotLeaveDead = 56, kChooseText = 76;
// The step is one pixel more than the box width, leaving a 1-pixel gap. Example: place 2 starts
// 102 pixels right of place 0.
constexpr int32_t kBoxW = 50, kBoxH = 106, kStep = 51;
constexpr int32_t kChooseW = 144, kChooseH = 120;


// A missing text becomes an empty string, so the drawing calls never receive null.
const char* Symbol(int32_t row) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, row);
    return text != nullptr ? text : "";
}

void SetRGB(int32_t r, int32_t g, int32_t b) { GRP_nColor = GRP_GetPixelFromRGB(r, g, b); }

// One of two choices: the member's current one on a bar, the other plain.
void Choice(int32_t row, bool current, int32_t x, int32_t y) {
    // The bar starts one pixel up and left of the text, and is 2 pixels wider and 9 pixels high.
    const char* text = Symbol(row);
    if (current) {
        SetRGB(185, 81, 81);
        GRP_FillRect(x - 1, y - 1, IMGFONT_GetStringLength(text, 0) + 2, 9);
    }
    IMGFONT_DrawString(text, 0, x, y, 0, current ? COLOR_nValue[1] : GRP_GetPixelFromRGB(230, 222, 186));
}

void DrawMemberSettings(CHARACTER* member, int32_t x, int32_t y) {
    // The level gauge sits at the top, and y is 44 below the place's top edge as DrawParty passes
    // it.
    UI_DrawAttributeGauage(x + 4, y, 37, member->nLevel, static_cast<int32_t>(member->nExp),
                           static_cast<int32_t>(CHAR_GetNextExperience(member)), COLOR_nValue[6]);
    // The rows end 5 pixels above the place's bottom edge (62 below y, the place 106 high from 44
    // above y), clear of its corner pieces; the second choice keeps 3 pixels from the right edge.
    SetRGB(180, 171, 155);
    UI_DrawHDotLine(x + 3, y + 13, 44);
    IMGFONT_DrawString(Symbol(52), 0, x + 4, y + 16, 0, COLOR_nValue[1]);
    Choice(59, CHAR_GetSkillUsage(member) == 0, x + 4, y + 25);
    Choice(60, CHAR_GetSkillUsage(member) == 1, x + 25, y + 25);
    SetRGB(180, 171, 155);
    UI_DrawHDotLine(x + 3, y + 35, 44);
    IMGFONT_DrawString(Symbol(58), 0, x + 4, y + 38, 0, COLOR_nValue[1]);
    Choice(61, CHAR_GetAutoAttack(member) == 0, x + 4, y + 47);
    Choice(62, CHAR_GetAutoAttack(member) == 1, x + 25, y + 47);
}

void DrawChoosing() {
    // Centred on the screen: a 240-pixel-wide screen gives x0 = (240 - 144) / 2 = 48.
    const int32_t x0 = (static_cast<int32_t>(GRP_nScreenWidth) - kChooseW) / 2;
    const int32_t y0 = (static_cast<int32_t>(GRP_nScreenHeight) - kChooseH) / 2;
    UI_DrawPaperBox(10, x0, y0, kChooseW, kChooseH);
    UI_DrawOutlineDeco(x0 + 5, y0 + 5, kChooseW - 10, kChooseH - 10);
    // The place labels start at symbol row 124 when KEYSET_nType is 1, else 121. The rows sit 56
    // below the panel's top and 18 apart.
    const int32_t firstRow = KEYSET_nType == 1 ? 124 : 121;
    for (int32_t place = 0; place < PARTY_SIZE; ++place) {
        const int32_t y = y0 + 56 + place * 18;
        if (place == GAMEPARTY_nSubIndex) {
            GRP_nColor = COLOR_nValue[13];
            GRP_FillRect(x0 + 12, y - 2, kChooseW - 24, 16);
        }
        SPR_Draw(SNASYS_GetSprite(UI_SPRITE_PACK, KEYSET_nImage[kPartyKeyImage + place]), x0 + 16, y);
        GRP_nColor = COLOR_nValue[0];
        GRP_DrawString(Symbol(firstRow + place), x0 + 36, y, GRP_ANCHOR_LEFT);
    }
}

// The choosing panel's text, drawn by the textured layer over the panel.
void DrawChoosingText() {
    // Drawn after GRP_Flush in GAMESTATE_DrawParty, above the panel. A text control is allocated
    // and freed on each call.
    const char* text = UI_GetTableText(EXCELDATA_TEXTDATABASE, kChooseText);
    if (text == nullptr) return;
    const int32_t x0 = (GRPX_GetScreenWidth() - kChooseW) / 2, y0 = (GRPX_GetScreenHeight() - kChooseH) / 2;
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    if (TEXTCTRL2* control = TEXTCTRLSYSTEM2_Get(slot)) {
        TEXTCTRL2_Set(control, text, 120, 36, 2, 1, 1, COLOR_nValue[1], 1);
        TEXTCTRL2_Draw(control, x0 + 12, y0 + 12);
        TEXTCTRLSYSTEM2_Free(slot);
    }
}

// The main player and special NPCs can never leave the party.
bool Leavable(const CHARACTER* member) { return member != PLAYER_pMainPlayer && !CHAR_IsSpecialNPC(member); }

void ShortcutsFor(CHARACTER* member) {
    if (member != nullptr) PLAYER_MakeShortcut(member);
}

}  // namespace

// Resets the menu to place 0, or to the next member when place 0 is empty, and returns that
// member.
CHARACTER* GAMEPARTY_SetStateNormal() {
    GAMEPARTY_nState = GAMEPARTY_NORMAL;
    ShortcutsFor(PARTY_GetMenuCharacter());
    PARTY_nMenuIndex = 0;
    if (PARTY_pChar[0] == nullptr) PARTY_SetNextMenuIndex(1);
    return PARTY_GetMenuCharacter();
}

// Change order and AI are always enabled. Leave is enabled only for a member who is allowed to
// leave.
void GAMEPARTY_MakePMenu(ITEM*, CHARACTER* member, int32_t, ITEM*, void (*)(int32_t)) {
    PMENU_Add(kActChangeOrder, 1);
    PMENU_Add(kActAI, 1);
    PMENU_Add(kActLeave, member != nullptr && Leavable(member));
}

void GAMEPARTY_PressOK(int32_t action) {
    CHARACTER* member = PARTY_GetMenuCharacter();
    if (member == nullptr) return;
    switch (action) {
    case kActChangeOrder:
        GAMEPARTY_nState = GAMEPARTY_CHOOSING;
        // Choosing starts on the member's own place, where select does nothing.
        GAMEPARTY_nSubIndex = PARTY_nMenuIndex;
        break;
    case kActAI:
        GAMESTATE_SetState(kAIState);
        break;
    case kActLeave:
        // Dead, dying or zero-life members get the refusal instead of the question.
        if (member->nSituation == CHAR_SITUATION_DEAD_MEMBER || member->nSituation == CHAR_SITUATION_DYING ||
            member->nLife <= 0) {
            POPUPMSG_CreateOKFromTextData(kCannotLeaveDead, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            break;
        }
        // The place index is passed, not the member. The yes answer reads the member from the
        // party again.
        POPUPMSG_CreateYesNOFromTextData(kAskLeave, POPUPMSG_DISPLAY_PLAIN, GAMEPARTY_ExcludeParty, nullptr,
                                         static_cast<uint64_t>(PARTY_nMenuIndex));
        break;
    default:
        break;
    }
}

void GAMEPARTY_ExcludeParty(uint64_t place) {
    // An out-of-range or empty place, or a member who may not leave, changes nothing.
    CHARACTER* member = place < PARTY_SIZE ? PARTY_pChar[place] : nullptr;
    if (member == nullptr || !Leavable(member)) return;
    // The mercenary manager's leave action: never the last active member (its message 57), and the
    // leaver vanishes from the map rather than standing there outside the party.
    if (!MERCENARYMANAGERMENU_ExcludeParty(member)) return;
    // When the manager refuses, the menu index is left as it is. On success it moves on to the
    // next member.
    PARTY_SetNextMenuIndex(1);
}

void GAMESTATE_EnterParty() {
    PARTY_SetDefaultMenuIndex();
    GAMEPARTY_nState = GAMEPARTY_NORMAL;
    ShortcutsFor(PARTY_GetMenuCharacter());
    // Clears any pop-up left from before.
    PMENU_Init();
}

void GAMEPARTY_GetPlace(int32_t place, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    // The places are laid out in frame-buffer pixels from the frame's origin there, as the settings
    // drawn inside them are.
    *x = GAMEMENU_SoftX(GAMEMENU_nFrameBX) + 11 + place * kStep;
    *y = GAMEMENU_SoftY(GAMEMENU_nFrameBY) + 31;
    *w = kBoxW;
    *h = kBoxH;
}

void GAMESTATE_DrawParty() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    const int32_t ox = GAMEMENU_SoftX(bx), oy = GAMEMENU_SoftY(by);
    // The settings and the highlight are drawn over the boxes, members and numbers, then the
    // choosing panel and the pop-up. The choosing text follows the flush.
    GAMEMENU_DrawBack();
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        GAMEPARTY_GetPlace(i, &x, &y, &w, &h);
        UI_DrawGameMenuContentBox(x, y, w, h, 0);
    }
    GAMEMENU_DrawDeco();
    UI_DrawButtonEx(1, 126, GAMEMENU_SoftX(bx + GAMEMENU_nFrameW - 30), GAMEMENU_SoftY(by + GAMEMENU_nFrameH - 18), 0);
    PARTY_DrawMember(ox + 36, oy + 70, kStep);
    PARTY_DrawNumber(ox + 15, oy + 35, kStep);
    // Starts at place 0 and follows the highlighted place. The pop-up opens one step to its right:
    // with place 1 highlighted, it opens at place 1's x + 51.
    int32_t lastX = 0, lastY = 0, lastW = 0, lastH = 0;
    GAMEPARTY_GetPlace(0, &lastX, &lastY, &lastW, &lastH);
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        CHARACTER* member = PARTY_pChar[i];
        int32_t x = 0, y = 0, w = 0, h = 0;
        GAMEPARTY_GetPlace(i, &x, &y, &w, &h);
        if (member != nullptr) DrawMemberSettings(member, x, y + 44);
        if (i == PARTY_nMenuIndex) {
            // A two-pixel frame, green outside and yellow inside.
            SetRGB(75, 197, 0);
            GRP_DrawRect(x - 2, y - 2, w + 4, h + 4);
            SetRGB(255, 244, 7);
            GRP_DrawRect(x - 1, y - 1, w + 2, h + 2);
            lastX = x;
            lastY = y;
        }
    }
    if (GAMEPARTY_nState == GAMEPARTY_CHOOSING) DrawChoosing();
    if (PMENU_nMenuCount > 0) PMENU_Draw(lastX + kStep, lastY + 2);
    GRP_Flush();
    if (GAMEPARTY_nState == GAMEPARTY_CHOOSING) DrawChoosingText();
}

void GAMESTATE_PressKeyParty(int32_t key) {
    // An open pop-up takes every key until it closes.
    if (PMENU_nMenuCount > 0) {
        PMENU_PressKey(key);
        return;
    }
    if (GAMEPARTY_nState == GAMEPARTY_CHOOSING) {
        if (key == KEYSET_nData[kKeyBack]) {
            GAMEPARTY_nState = GAMEPARTY_NORMAL;
        } else if (key == KEYSET_nData[kKeyUp]) {
            // Adds 2 modulo PARTY_SIZE. With a size of 3 this moves back one place, so 0 becomes
            // 2.
            GAMEPARTY_nSubIndex = (GAMEPARTY_nSubIndex + 2) % PARTY_SIZE;
        } else if (key == KEYSET_nData[kKeyDown]) {
            GAMEPARTY_nSubIndex = (GAMEPARTY_nSubIndex + 1) % PARTY_SIZE;
        } else if (key == KEYSET_nData[kKeySelect] && GAMEPARTY_nSubIndex != PARTY_nMenuIndex) {
            // After the swap, the menu index follows the moved member to its new place.
            PARTY_Swap(PARTY_nMenuIndex, GAMEPARTY_nSubIndex);
            PARTY_nMenuIndex = GAMEPARTY_nSubIndex;
            GAMEPARTY_nState = GAMEPARTY_NORMAL;
        }
        return;
    }
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
    } else if (key == KEYSET_nData[kKeyLeft] || key == KEYSET_nData[kKeyRight]) {
        // Left gives -1 and right gives +1. Shortcuts are rebuilt for the newly selected member.
        PARTY_SetNextMenuIndex(key == KEYSET_nData[kKeyLeft] ? -1 : 1);
        ShortcutsFor(PARTY_GetMenuCharacter());
    } else if (key == KEYSET_nData[kKeySelect]) {
        CHARACTER* member = PARTY_GetMenuCharacter();
        if (member == nullptr) return;
        PMENU_Init();
        PMENU_MakeMenu(nullptr, member, 0, GAMEPARTY_MakePMenu, GAMEPARTY_PressOK);
    } else if (key == KEYSET_nData[kKeyManager]) {
        // The manager opens only when saving is allowed. Otherwise the no-save message shows.
        if (SAVE_IsOK()) GAMESTATE_SetState(kManagerState);
        else POPUPMSG_CreateOKFromTextData(kNoSave, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
    }
}
