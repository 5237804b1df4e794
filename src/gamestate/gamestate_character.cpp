/*
 * The character page of the game menu. It draws the status sheet of the member picked with the
 * party keys and, for the hero only, a panel that spreads status points over the five main stats.
 * Keys move CHARACTERMENU_nState between the sheet and the dividing mode. In dividing mode,
 * CHARACTERMENU_nIndex walks stats 0 to 4, then apply (5) and cancel (6). Added points stay in
 * STATUSDIVIDE_nStatus and STATUSDIVIDE_nPoint until the yes-callback of the apply question writes
 * them to the member. Every drawing path flushes the software layer exactly once.
 */
#include "gamestate/gamestate_character.h"

#include <algorithm>
#include <iterator>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_character_view.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_party.h"
#include "world/s_player.h"

int32_t CHARACTERMENU_nState = CHARACTERMENU_SHEET;
int32_t CHARACTERMENU_nIndex = 0;
uint8_t STATUSDIVIDE_nStatus[STATUSDIVIDE_STAT_COUNT];
int8_t STATUSDIVIDE_nPoint = 0;

namespace {

// Indices into KEYSET_nData, not key codes: each key is compared with the code bound to that role.
constexpr int32_t kKeyLeft = 0, kKeyRight = 1, kKeyUp = 2, kKeyDown = 3, kKeySelect = 4, kKeyBack = 18,
                  kKeyDivide = 22;
// Text-data rows for the pop-ups: no points left, hero only, and the apply question.
constexpr int32_t kNoPointLeft = 73, kHeroOnly = 74, kAskApply = 75;
// Five stats plus the apply and cancel buttons, so the focus wraps over 0 to 6.
constexpr int32_t kEntries = 7;
constexpr int32_t kPanelW = 169, kPanelH = 140;
constexpr int32_t kExplainW = 62, kExplainH = 78, kExplainInset = 4, kExplainFont = 0;  // the explanation box
// Rows are read at this size: the name's text id is at offset 0 and the explanation's text id at
// offset 4.
constexpr int32_t kStatusInfoSize = 6;  // STATUSINFOBASE: +4 the explanation text
// Party figures, their numbers and the level label all step kMemberStep * 2 = 32 pixels per
// member.
constexpr int32_t kMemberStep = 16;


void SetRGB(int32_t r, int32_t g, int32_t b) { GRP_nColor = GRP_GetPixelFromRGB(r, g, b); }

// A null member is never the hero, so the divide key shows the hero-only message instead.
bool IsHero(const CHARACTER* c) { return c != nullptr && c->nMercenarySlot == CHARSYSTEM_nHeroMercenarySlot; }

void BackToSheet() {
    CHARACTERMENU_nState = CHARACTERMENU_SHEET;
    CHARACTERMENU_nIndex = 0;
}

const uint8_t* StatusInfo(int32_t stat) {
    return EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, stat, kStatusInfoSize);
}

}  // namespace

// The count is capped because STATUSDIVIDE_nPoint is an int8_t; for example, 200 status points
// become 127. A null character gives 0 points, which is how ApplyStatus clears the division.
int32_t STATUSDIVIDE_Initialize(CHARACTER* character) {
    std::fill(std::begin(STATUSDIVIDE_nStatus), std::end(STATUSDIVIDE_nStatus), uint8_t{0});
    const int32_t points = character != nullptr ? std::min<int32_t>(CHAR_GetStatusPoint(character), INT8_MAX) : 0;
    STATUSDIVIDE_nPoint = static_cast<int8_t>(points);
    return points;
}

void STATUSDIVIDE_AddStatus(int32_t stat) {
    // With at most 127 points to start, no stat's uint8_t counter can go past 127, so it cannot
    // wrap.
    if (STATUSDIVIDE_nPoint <= 0 || stat < 0 || stat >= STATUSDIVIDE_STAT_COUNT) return;
    --STATUSDIVIDE_nPoint;
    ++STATUSDIVIDE_nStatus[stat];
}

// Sums the added points; the key handler uses it so that apply with nothing added acts like
// cancel.
int32_t STATUSDIVIDE_GetTotalDivideStatus() {
    int32_t total = 0;
    for (uint8_t added : STATUSDIVIDE_nStatus) total += added;
    return total;
}

// Reads the member under the party selection when the yes answer comes, adds each nonzero count to
// its main stat, then stores the points left as its new status points. Resetting after that clears
// the counts for the next division.
void STATUSDIVIDE_ApplyStatus(uint64_t) {
    CHARACTER* member = PARTY_GetMenuCharacter();
    if (member != nullptr) {
        for (int32_t stat = 0; stat < STATUSDIVIDE_STAT_COUNT; ++stat) {
            if (STATUSDIVIDE_nStatus[stat] == 0) continue;
            CHAR_SetStatMain(member, stat, CHAR_GetStatMain(member, stat) + STATUSDIVIDE_nStatus[stat]);
        }
        CHAR_SetStatusPoint(member, STATUSDIVIDE_nPoint);
    }
    STATUSDIVIDE_Initialize(nullptr);
    BackToSheet();
}

void CHARACTERMENU_DrawStatusDivide(CHARACTER* character) {
    // Without a member nothing is drawn, but the layer is still flushed like on every other path.
    if (character == nullptr) {
        GRP_Flush();
        return;
    }
    // Centres the panel in the frame buffer; on a 240-wide buffer, x0 = (240 - 169) / 2 = 35.
    const int32_t x0 = (static_cast<int32_t>(GRP_nScreenWidth) - kPanelW) / 2;
    const int32_t y0 = (static_cast<int32_t>(GRP_nScreenHeight) - kPanelH) / 2;
    UI_DrawPaperBox(10, x0, y0, kPanelW, kPanelH);
    UI_DrawOutlineDeco(x0 + 5, y0 + 5, kPanelW - 10, kPanelH - 10);
    // Apply and cancel sit under the explanation box, right of the stats box and inside the outline.
    UI_DrawButtonEx(1, 167, x0 + kPanelW - 56, y0 + kPanelH - 24, CHARACTERMENU_nIndex == CHARACTERMENU_APPLY);
    UI_DrawButtonEx(1, 168, x0 + kPanelW - 22, y0 + kPanelH - 24, CHARACTERMENU_nIndex == CHARACTERMENU_CANCEL);
    // The left box: the five stats with the points added, and the points left under them.
    const int32_t lx = x0 + 10, ly = y0 + 12;
    UI_DrawGameMenuContentBox(lx, ly, 88, 104, 1);
    for (int32_t stat = 0; stat < STATUSDIVIDE_STAT_COUNT; ++stat) {
        // Rows are 16 apart, so stat 4 sits at ly + 70, above the points line at ly + 92.
        const int32_t y = ly + 6 + stat * 16;
        if (stat == CHARACTERMENU_nIndex) {
            SetRGB(161, 62, 231);
            GRP_FillRect(lx + 2, y - 2, 84, 13);
        }
        const uint8_t* info = StatusInfo(stat);
        const char* name = info != nullptr ? MEMORYTEXT_GetText_E(MEM_ReadUint16(info)) : nullptr;
        if (name != nullptr) IMGFONT_DrawString(name, 1, lx + 4, y, 0, COLOR_nValue[8]);
        IMGFONT_DrawNumber(CHAR_GetStat(character, stat), 1, lx + 4 + 40, y, 1, COLOR_nValue[1]);
        char added[16];
        const int32_t value = STATUSDIVIDE_nStatus[stat];
        UTIL_FormatInts(added, sizeof added, " + %d", &value, 1);
        IMGFONT_DrawString(added, 1, lx + 48, y, 0, COLOR_nValue[1]);
    }
    char points[32];
    // Shows points left over level - 1; a level-1 hero shows "n / 0", and max keeps a level of 0
    // from showing -1.
    const int32_t values[2] = {STATUSDIVIDE_nPoint, std::max(0, character->nLevel - 1)};
    UTIL_FormatInts(points, sizeof points, "%d / %d", values, 2);
    IMGFONT_DrawString(points, 1, lx + 44, ly + 92, 2, COLOR_nValue[1]);
    // The right box: the focused stat's explanation.
    if (CHARACTERMENU_nIndex >= STATUSDIVIDE_STAT_COUNT) {
        GRP_Flush();
        return;
    }
    const int32_t rx = x0 + 100, ry = y0 + 12;
    UI_DrawGameMenuContentBox(rx, ry, kExplainW, kExplainH, 1);
    GRP_Flush();  // the explanation is drawn over the panel by the textured layer
    const uint8_t* info = StatusInfo(CHARACTERMENU_nIndex);
    // The explanation uses the text id at offset 4; a missing row or text draws no text.
    const char* text = info != nullptr ? MEMORYTEXT_GetText(MEM_ReadUint16(info + 4)) : nullptr;
    if (text == nullptr) return;
    // The box lies in the software frame buffer, which is stretched over the screen: the text
    // goes to the box's place on the screen, inside its edges, in the small font so that a few
    // words share a line.
    const int32_t left = GRPX_FromFrameX(rx) + kExplainInset, top = GRPX_FromFrameY(ry) + kExplainInset;
    const int32_t width = GRPX_FromFrameX(rx + kExplainW) - kExplainInset - left;
    const int32_t height = GRPX_FromFrameY(ry + kExplainH) - kExplainInset - top;
    // A text control is taken for this one draw and given back straight away, so none is held
    // across frames.
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    if (TEXTCTRL2* control = TEXTCTRLSYSTEM2_Get(slot)) {
        TEXTCTRL2_Set(control, text, width, height, 1, 1, 1, COLOR_nValue[1], kExplainFont);
        TEXTCTRL2_Draw(control, left, top);
        TEXTCTRLSYSTEM2_Free(slot);
    }
}

// Each entry starts on the sheet with the party selection at its default member.
void GAMESTATE_EnterCharacter() {
    BackToSheet();
    PARTY_SetDefaultMenuIndex();
}

void GAMESTATE_DrawCharacter() {
    const int32_t bx = GAMEMENU_nFrameBX, by = GAMEMENU_nFrameBY;
    CHARACTER* member = PARTY_GetMenuCharacter();
    GAMEMENU_DrawBack();
    if (member != nullptr) {
        const int32_t vx = GAMEMENU_SoftX(bx + 16), vy = GAMEMENU_SoftY(by + 29);
        CHARACTERVIEW_DrawInfo(member, vx, vy);
        // The view leaves its first box to the page: the member stands in it.
        CHAR_DrawStand(member, vx + 37, vy + 40);
    }
    PARTY_DrawMember(GAMEMENU_SoftX(bx + 300), GAMEMENU_SoftY(by + 270), kMemberStep * 2);
    PARTY_DrawNumber(GAMEMENU_SoftX(bx + 292), GAMEMENU_SoftY(by + 276), kMemberStep * 2);
    if (member != nullptr) {
        // The level stands clear above the member's head (the figures stand on by + 270).
        const int32_t x = GAMEMENU_SoftX(bx + 292) + PARTY_nMenuIndex * kMemberStep * 2, y = GAMEMENU_SoftY(by + 224);
        if (const char* lv = UI_GetTableText(EXCELDATA_SYMBOLBASE, 37)) IMGFONT_DrawString(lv, 1, x, y, 0, COLOR_nValue[6]);
        IMGFONT_DrawNumber(member->nLevel, 1, x + 13, y, 0, COLOR_nValue[1]);
    }
    GAMEMENU_DrawDeco();
    UI_DrawButtonEx(1, 127, GAMEMENU_SoftX(bx + GAMEMENU_nFrameW - 30), GAMEMENU_SoftY(by + GAMEMENU_nFrameH - 18), 0);
    // The division panel hands the software layer to the screen itself, before its explanation.
    if (CHARACTERMENU_nState == CHARACTERMENU_DIVIDING) CHARACTERMENU_DrawStatusDivide(member);
    else GRP_Flush();
}

// On the sheet, back leaves for the game menu. Party keys are tried before the divide key, so a
// key handled by PARTY_PressKey never opens the division. Changing member also remakes the
// player's shortcut.
void GAMESTATE_PressKeyCharacter(int32_t key) {
    if (CHARACTERMENU_nState == CHARACTERMENU_SHEET) {
        if (key == KEYSET_nData[kKeyBack]) {
            GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        } else if (PARTY_PressKey(key)) {
            PLAYER_MakeShortcut(PARTY_GetMenuCharacter());
        } else if (key == KEYSET_nData[kKeyDivide]) {
            CHARACTER* member = PARTY_GetMenuCharacter();
            if (!IsHero(member)) {
                POPUPMSG_CreateOKFromTextData(kHeroOnly, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
                return;
            }
            CHARACTERMENU_nState = CHARACTERMENU_DIVIDING;
            CHARACTERMENU_nIndex = 0;
            STATUSDIVIDE_Initialize(member);
        }
        return;
    }
    // Back while dividing drops the added points without writing them to the member.
    if (key == KEYSET_nData[kKeyBack]) {
        BackToSheet();
    } else if (key == KEYSET_nData[kKeyUp] || key == KEYSET_nData[kKeyLeft]) {
        // Wraps backwards: from stat 0 the focus goes to (0 + 6) % 7 = 6, the cancel button.
        CHARACTERMENU_nIndex = (CHARACTERMENU_nIndex + kEntries - 1) % kEntries;
    } else if (key == KEYSET_nData[kKeyDown] || key == KEYSET_nData[kKeyRight]) {
        CHARACTERMENU_nIndex = (CHARACTERMENU_nIndex + 1) % kEntries;
    } else if (key == KEYSET_nData[kKeySelect]) {
        // On a stat, one point moves per press, and the message shows when none are left. Apply
        // with points added asks first. Cancel, or apply with nothing added, returns to the sheet.
        if (CHARACTERMENU_nIndex < STATUSDIVIDE_STAT_COUNT) {
            if (STATUSDIVIDE_nPoint <= 0) POPUPMSG_CreateOKFromTextData(kNoPointLeft, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            else STATUSDIVIDE_AddStatus(CHARACTERMENU_nIndex);
        } else if (CHARACTERMENU_nIndex == CHARACTERMENU_APPLY && STATUSDIVIDE_GetTotalDivideStatus() > 0) {
            POPUPMSG_CreateYesNOFromTextData(kAskApply, POPUPMSG_DISPLAY_PLAIN, STATUSDIVIDE_ApplyStatus, nullptr, 0);
        } else {
            BackToSheet();
        }
    }
}
