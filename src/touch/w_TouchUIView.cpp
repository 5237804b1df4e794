// The touch game menu: the page machine, its hit tests, menu bar and tabs, and the drawing
// routines, press effect and item icons the menu and other screens share.
#include "touch/w_TouchUIView.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "touch/w_AIConfig.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_BattleUI.h"
#include "touch/w_CharacterPages.h"
#include "touch/w_PadCustomize.h"
#include "touch/w_PartyPages.h"
#include "touch/w_QuestPage.h"
#include "touch/w_SystemPages.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_skill.h"
#include "world/s_mapdraw.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"

// The single menu view: the open page, its four handlers as installed by TouchUIView_SetState, the
// frame counter behind the bar animation, the active touch table and the screen size.
// TouchUIView_Init must run first, since it zeroes fpTerminate so the first page switch has
// nothing old to end.
TOUCHUIVIEW g_uiView;
// Picks which group of party-page rects can be hit in TouchUIView_PartyButton: 0 the two buttons
// 17-18, 2 the equipment cells 19-26, 1 the skill cells 27-42. A value of 2 also selects the
// mercenary equipment view in DrawCharacterView and TouchUIView_DrawBack.
int32_t Party_state;
// Bit 0 is set while the AI dialog is open. TouchUIView_SetState tests it and closes the dialog on
// any page switch.
uint8_t TouchUIView_bAIConfig;
// Nonzero while the keyboard drives page 0. PressKey sets it; a page switch or the first touch
// press clears it.
uint8_t TouchUIView_bKeyTabs;
ITEM* selectedItem;
// Any nonzero value makes IsDrawMenu true, so the bars and close button are not drawn.
uint8_t isPlaying;
// Advanced once per drawn menu frame by TouchUIView_Draw.
int32_t addbuffAnicnt;
int32_t selectedSkillId;
// g_MenuButton holds the close button (0) and six tabs (1-6), and g_TapButton the three member
// tabs. g_PartyButton holds slots 0-14, state selectors 15-16, the buttons 17-18, equipment 19-26,
// active skills 27-34 and passive skills 35-42. g_EquipButton is filled from 0 with 16 item, 8
// equipment and 5 bag cells.
TOUCHRECT g_MenuButton[7], g_EquipButton[30], g_SkillButton[16], g_PartyButton[43], g_TapButton[3];

namespace {

// Image unit that page 0 loads when it is entered and unloads when it is left.
constexpr int32_t kMenuPageUnit = 14;
// Sound and text IDs used by TouchUIView_TouchMenu: the tab sound, the refusal sound, and the
// refusal message shown for tabs 2 and 4.
enum { kSoundMenu = 1, kSoundRefused = 2, kTextSepiaRefused = 33 };

void InitMenu() { IMGSYS_UnitLoad(kMenuPageUnit); }
void TerminateMenu() { IMGSYS_UnitUnload(kMenuPageUnit); }
// Page 0's touch hook, which throws away TouchUIView_TouchMenu's consumed flag.
void TouchMenuPage(int32_t x, int32_t y, int32_t event) { TouchUIView_TouchMenu(x, y, event); }

// One page's hooks. TouchUIView_SetState copies a row into g_uiView, and every caller tests each
// pointer for null before calling it, so a missing hook is skipped.
struct PageHandlers {
    void (*init)();
    void (*draw)();
    void (*touch)(int32_t, int32_t, int32_t);
    void (*terminate)();
};

// Page 1 has no Terminate, so leaving it frees no list boxes.
const PageHandlers kPages[TOUCHUI_PAGE_COUNT] = {
    {InitMenu, nullptr, TouchMenuPage, TerminateMenu},
    {TouchUIView_InitStatus, TouchUIView_DrawStatus, TouchUIView_TouchStatus, nullptr},
    {TouchUIView_InitEquip, TouchUIView_DrawEquip, TouchUIView_TouchEquip, TouchUIView_TerminateEquip},
    {TouchUIView_InitSkill, TouchUIView_DrawSkill, TouchUIView_TouchSkill, TouchUIView_TerminateSkill},
    {TouchUIView_InitParty, TouchUIView_DrawParty, TouchUIView_TouchParty, TouchUIView_TerminateParty},
    {TouchUIView_InitQuest, TouchUIView_DrawQuest, TouchUIView_TouchQuest, TouchUIView_TerminateQuest},
    {TouchUIView_InitSystem, TouchUIView_DrawSystem, TouchUIView_TouchSystem, TouchUIView_TerminateSystem},
    {TouchUIView_InitSystemHelp, TouchUIView_DrawSystemHelp, TouchUIView_TouchSystemHelp, TouchUIView_TerminateSystemHelp},
    {TouchUIView_InitSystemSetting, TouchUIView_DrawSystemSetting, TouchUIView_TouchSystemSetting,
     TouchUIView_TerminateSystemSetting},
    {TouchUIView_InitSystemSettingCustomize, TouchUIView_DrawSystemSettingCustomize,
     TouchUIView_TouchSystemSettingCustomize, TouchUIView_TerminateSystemSettingCustomize},
    {TouchUIView_InitAdventureShop, TouchUIView_DrawAdventureShop, TouchUIView_TouchAdventureShop,
     TouchUIView_TerminateAdventureShop},
    {nullptr, nullptr, nullptr, nullptr},
    {TouchUIView_InitSkillEquip, TouchUIView_DrawSkillEquip, TouchUIView_TouchSkillEquip, TouchUIView_TerminateSkillEquip},
};

// Returns the index of the first rect that contains (x, y) after widening it by mx on the left and
// right and by my on the top and bottom, or -1. Right and bottom edges are exclusive. For example,
// left 10, right 55 and mx 8 accept x from 2 through 62. The 64-bit sums keep the unsigned fields
// and margins from wrapping.
int32_t HitTest(const TOUCHRECT* table, uint32_t count, int32_t x, int32_t y, int32_t mx, int32_t my,
                bool (*counts)(int32_t) = nullptr) {
    if (table == nullptr) return -1;
    const int64_t px = x, py = y;
    for (uint32_t i = 0; i < count; ++i) {
        const TOUCHRECT& r = table[i];
        if (int64_t{r.left} - mx <= px && px < int64_t{r.right} + mx && int64_t{r.top} - my <= py &&
            py < int64_t{r.bottom} + my) {
            // A rect the filter rejects does not end the search, so a later rect under the same
            // point can still win.
            if (counts != nullptr && !counts(static_cast<int32_t>(i))) continue;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The width and height of a unit's part, 0 x 0 when missing.
void PartSize(int32_t unit, int32_t part, int32_t* w, int32_t* h) {
    // Missing parts report 0 x 0, so callers lay out or centre against zero sizes rather than
    // failing.
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    *w = loc != nullptr ? loc->w : 0;
    *h = loc != nullptr ? loc->h : 0;
}

// Lays out a list box's cells from (x, y) into table[first + k].
void LayoutBox(TOUCHRECT* table, int32_t first, int32_t cells, const LISTBOX* box, int32_t x, int32_t y) {
    // Cells go row by row. With 4 columns, width 30 and gapX 2, cell k = 5 lands in column 1 of
    // row 1: x + 32, y + nCellHeight + nGapY. A column count of 0 or less counts as one column. A
    // missing box leaves the old rects in place.
    if (box == nullptr) return;
    const int32_t columns = box->nColumns > 0 ? box->nColumns : 1;
    for (int32_t k = 0; k < cells; ++k) {
        SetTouchData(table, first + k, x + (k % columns) * (box->nCellWidth + box->nGapX),
                     y + (k / columns) * (box->nCellHeight + box->nGapY), box->nCellWidth, box->nCellHeight);
    }
}

void DrawUnitPart(int32_t unit, int32_t x, int32_t y, int32_t part, int32_t anchor, int32_t transparency) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    // A missing part or texture draws nothing, with no error.
    if (loc == nullptr || texture == nullptr) return;
    GRPX_DrawPart(texture, x, y, loc, anchor, 1, transparency);
}

// The piece of a part at source offset (sx, sy) of size w x h, drawn at (x, y).
void DrawPiece(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    if (loc == nullptr || texture == nullptr || w <= 0 || h <= 0) return;
    // The offset is added to the part's own position on its sheet, so (0, 0) is the part's
    // top-left corner. No anchor or offset is applied.
    GRPX_DrawPartEx(texture, x, y, loc->sx + sx, loc->sy + sy, w, h, 0, 0, 0, 1, 0);
}

}  // namespace

// Besides resetting the view, this caches the screen size and the textures of units 0-5, and
// points the view at the shared press effect.
void TouchUIView_Init() {
    g_uiView = TOUCHUIVIEW{};
    TouchUIView_bKeyTabs = 0;
    g_uiView.nScreenWidth = static_cast<uint32_t>(GRPX_GetScreenWidth());
    g_uiView.nScreenHeight = static_cast<uint32_t>(GRPX_GetScreenHeight());
    for (int32_t u = 0; u < 6; ++u) g_uiView.pUnit[u] = IMGSYS_GetGroup(u);
    g_uiView.pEffect = &g_TouchEffect;
}

int32_t TouchUIView_getState() { return static_cast<int32_t>(g_uiView.nPage); }

// The order matters. First the AI dialog closes and the old page ends, freeing every pooled list
// box. Then the new handlers go in, page-specific side effects run, and Init runs. The touch
// layout comes last because it reads the list boxes and the selected mercenary as they stand after
// Init.
void TouchUIView_SetState(int32_t page) {
    // An out-of-range page is ignored, and the current page keeps running.
    if (page < 0 || page >= TOUCHUI_PAGE_COUNT) return;
    // Whoever opens the menu by a key says so after the switch; touches leave the strip hidden.
    TouchUIView_bKeyTabs = 0;
    // The AI dialog belongs to the status page: a page switch from elsewhere (an item used up,
    // the menu closed) takes it down, or its touch routing would outlive the page.
    if (TouchUIView_bAIConfig & 1) TouchUIView_CloseAIConfig();
    if (g_uiView.fpTerminate != nullptr) {
        // List boxes are freed only after a page that has a Terminate, and only after that
        // Terminate has run.
        g_uiView.fpTerminate();
        LISTBOXPOOL_FreeAll();
    }
    g_uiView.nPage = static_cast<uint32_t>(page);
    const PageHandlers& h = kPages[page];
    g_uiView.fpInit = h.init;
    g_uiView.fpDraw = h.draw;
    g_uiView.fpTouch = h.touch;
    g_uiView.fpTerminate = h.terminate;
    // Entering page 0 resets the party's menu member to its default.
    if (page == TOUCHUI_PAGE_MENU) PARTY_SetDefaultMenuIndex();
    // Closing hands the game back to play, makes the active player current again and drops the
    // saved-LCD flag, so TouchUIView_Draw stops restoring that image.
    if (page == TOUCHUI_PAGE_CLOSE) {
        MAP_nPaintType = 0;
        GAMESTATE_SetState(GAMESTATE_PLAY);
        PLAYER_SetActivePlayer(PLAYER_pActivePlayer);
        isSaveLcdOn = false;
    }
    // Init runs after the handlers are stored, so anything it does sees the new page number.
    if (g_uiView.fpInit != nullptr) g_uiView.fpInit();
    TouchUIView_SetTouchData(&g_uiView, page);
}

// Stores the rect as left, top, right = x + w and bottom = y + h. For example, (396, 29, 40, 60)
// becomes 396, 29, 436, 89. A null table or a negative index writes nothing.
void SetTouchData(TOUCHRECT* table, int32_t i, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (table == nullptr || i < 0) return;
    table[i] = TOUCHRECT{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(x + w),
                         static_cast<uint32_t>(y + h)};
}

// Lays out the touch rects of pages 0-4; other pages keep whatever is there. Page 0 sits relative
// to the screen height H: with H = 320, the close button spans y 137-182 and the tabs y 273-293.
// The tabs lambda places the three member tabs at x 396, y 29, 99 and 169, each sized from unit 2
// part 3.
void TouchUIView_SetTouchData(TOUCHUIVIEW* view, int32_t page) {
    if (view == nullptr) return;
    const int32_t H = static_cast<int32_t>(view->nScreenHeight);
    auto tabs = [] {
        int32_t w = 0, h = 0;
        PartSize(2, 3, &w, &h);
        for (int32_t k = 0; k < 3; ++k) SetTouchData(g_TapButton, k, 396, 29 + 70 * k, w, h);
    };
    switch (page) {
    case 0: {
        SetTouchData(g_MenuButton, 0, 0, H - 183, 45, 45);
        constexpr int32_t kTabX[6] = {37, 113, 185, 254, 326, 391}, kTabW[6] = {48, 39, 37, 43, 42, 54};
        for (int32_t i = 0; i < 6; ++i) SetTouchData(g_MenuButton, i + 1, kTabX[i], H - 47, kTabW[i], 20);
        // A zero frame count restarts the slide-in of the bars in TouchUIView_DrawMenu.
        view->nFrame = 0;
        break;
    }
    case 1: tabs(); break;
    case 2:
        view->nTouchCount = 30;
        view->pTouch = g_EquipButton;
        LayoutBox(g_EquipButton, 0, 16, INVENUI_pItemBox, 242, 74);
        LayoutBox(g_EquipButton, 16, 8, EQUIPUI_pEquipBox, 60, 74);
        LayoutBox(g_EquipButton, 24, 5, INVENUI_pBagBox, 235, 34);
        // Each layout of pages 2 and 3 resets the selection to the first cell.
        view->nSelection = 0;
        tabs();
        break;
    case 3:
        view->nTouchCount = 16;
        view->pTouch = g_SkillButton;
        LayoutBox(g_SkillButton, 0, 8, SKILLUI_pActiveSkillBox, 192, 63);
        LayoutBox(g_SkillButton, 8, 8, SKILLUI_pPassiveSkillBox, 307, 63);
        view->nSelection = 0;
        tabs();
        break;
    case 4:
        view->nTouchCount = 43;
        view->pTouch = g_PartyButton;
        SetTouchData(g_PartyButton, 15, 70, 214, 39, 36);
        SetTouchData(g_PartyButton, 16, 203, 214, 39, 36);
        // The grid of mercenary slots is always there to be touched, even while the selected
        // slot is empty: without it no other slot could be chosen.
        for (int32_t k = 0; k < 15; ++k) SetTouchData(g_PartyButton, k, 271 + (k % 3) * 43, 40 + (k / 3) * 39, 39, 36);
        // With no mercenary chosen, only the slots and the two state selectors are placed. The
        // return comes before the member tabs are laid out.
        if (MERCENARYMANAGERMENU_pCharacter == nullptr) break;
        LayoutBox(g_PartyButton, 27, 8, SKILLUI_pActiveSkillBox, 65, 43);
        LayoutBox(g_PartyButton, 35, 8, SKILLUI_pPassiveSkillBox, 153, 43);
        LayoutBox(g_PartyButton, 19, 8, EQUIPUI_pEquipBox, 70, 63);
        SetTouchData(g_PartyButton, 17, 143, 162, 97, 20);
        SetTouchData(g_PartyButton, 18, 143, 189, 97, 20);
        tabs();
        break;
    default: break;
    }
}

int32_t TouchUIView_SelectButton(TOUCHUIVIEW* view, int32_t x, int32_t y) {
    if (view == nullptr) return -1;
    // The active page's table, with a 2-pixel margin on every side.
    return HitTest(view->pTouch, view->nTouchCount, x, y, 2, 2);
}

// Wide margins (8 across, 15 down) make the 20-pixel-high tabs easier to hit.
int32_t TouchUIView_MenuButton(TOUCHUIVIEW*, int32_t x, int32_t y) { return HitTest(g_MenuButton, 7, x, y, 8, 15); }

int32_t TouchUIView_TapButton(TOUCHUIVIEW*, int32_t x, int32_t y) { return HitTest(g_TapButton, 3, x, y, 5, 5); }

int32_t TouchUIView_PartyButton(TOUCHUIVIEW* view, int32_t x, int32_t y) {
    if (view == nullptr) return -1;
    // Slots and state selectors always count; every other group counts only in the Party_state
    // that shows it.
    return HitTest(view->pTouch, view->nTouchCount, x, y, 2, 2, [](int32_t i) {
        if (i <= 16) return true;
        if (i <= 18) return Party_state == 0;
        if (i <= 26) return Party_state == 2;
        return Party_state == 1;
    });
}

// Only platform events 23, 24 and 25 (press, release, move) reach the menu; all others are
// dropped.
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y) {
    int32_t menuEvent = 0;
    switch (event) {
    case 23: menuEvent = TOUCHUI_PRESS; break;
    case 24: menuEvent = TOUCHUI_RELEASE; break;
    case 25: menuEvent = TOUCHUI_MOVE; break;
    default: return;
    }
    TouchUIView_TouchEvent_Process(static_cast<int32_t>(x), static_cast<int32_t>(y), menuEvent);
}

void TouchUIView_TouchEvent_Process(int32_t x, int32_t y, int32_t event) {
    // While the keyboard works the menu its tab strip stands in for the bars; the first press
    // hands the menu back to touch: the bars slide in and the press is spent on that.
    if (g_uiView.nPage == 0 && TouchUIView_bKeyTabs != 0) {
        // While the key strip is up, releases and moves are ignored. The first press clears the
        // flag and restarts the bar animation, and it does nothing else.
        if (event != TOUCHUI_PRESS) return;
        TouchUIView_bKeyTabs = 0;
        g_uiView.nFrame = 0;
        return;
    }
    // Every other touch goes to the page's touch hook, if it has one.
    if (g_uiView.fpTouch != nullptr) g_uiView.fpTouch(x, y, event);
}

// Returns 1 when the touch was used and 0 otherwise. Only presses are considered.
int32_t TouchUIView_TouchMenu(int32_t x, int32_t y, int32_t event) {
    if (event != TOUCHUI_PRESS) return 0;
    const int32_t button = TouchUIView_MenuButton(&g_uiView, x, y);
    if (button < 0) return 0;
    if (button == 0) {
        // The close button does not close at once. It starts press effect kind 1 for 3 frames, and
        // TouchEffectMenu closes the menu on the effect's last call.
        TouchUIView_TouchEffectSet(x, y, 0, 3, 1);
        return 1;
    }
    // Pressing the tab of the page already open counts as used but does not reload the page.
    if (static_cast<uint32_t>(button) == g_uiView.nPage) return 1;
    // Tabs 2 and 4 are refused while the map's base effect is 1: a message and the refusal sound
    // play, and 0 is returned.
    if ((button == 2 || button == 4) && MAP_nBaseEffect == 1) {
        POPUPMSG_CreateOKFromTextData(kTextSepiaRefused, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        SOUNDSYSTEM_Play(kSoundRefused);
        return 0;
    }
    TouchUIView_SetState(button);
    SOUNDSYSTEM_Play(kSoundMenu);
    return 1;
}

// Only pages 1-3 have member tabs. Choosing the member already shown, or an empty slot, changes
// nothing. Otherwise the menu member and the player's shortcuts switch. Page 2 retargets the
// equipment view and hides the item description. Page 3 retargets the skill view and runs the
// skill page's Init again to rebuild it.
void TouchUIView_TouchTap(int32_t page, int32_t index) {
    if (page < 1 || page > 3) return;
    if (index == PARTY_nMenuIndex) return;
    CHARACTER* member = PARTY_GetMember(index);
    if (member == nullptr) return;
    PARTY_nMenuIndex = index;
    PLAYER_MakeShortcut(member);
    if (page == 2) {
        EQUIPUI_SetCharacter(PARTY_GetMenuCharacter());
        DESC_bDisplay = 0;
    } else if (page == 3) {
        SKILLUI_SetCharacter(PARTY_GetMenuCharacter());
        if (kPages[3].init != nullptr) kPages[3].init();
    }
}

// ---- Frame ----

namespace {

// The key page each tab of the keyboard's menu opens, 0 for none.
constexpr int32_t kTabPage[GAMEMENU_TAB_COUNT] = {4, 5, 6, 8, 9, 7, 10};

// Keys of the menu: left and right choose a tab, select opens its key page, back returns to play.
void PressKey(int32_t key) {
    // Any key pressed on page 0 raises the key strip, so the touch bars give way to it.
    if (g_uiView.nPage == 0) TouchUIView_bKeyTabs = 1;
    if (key == KEYSET_nData[0] || key == KEYSET_nData[1]) {
        // Going back adds count - 1 rather than subtracting 1, so the modulo never sees a negative
        // number. With seven tabs, going back from tab 0 gives 6, and going forward from 6 gives
        // 0.
        const int32_t step = key == KEYSET_nData[0] ? GAMEMENU_TAB_COUNT - 1 : 1;
        GAMEMENU_nTabIndex = (GAMEMENU_nTabIndex + step) % GAMEMENU_TAB_COUNT;
    } else if (key == KEYSET_nData[4]) {
        const int32_t tab = GAMEMENU_nTabIndex;
        // Select changes the game state, not the touch page, to the tab's key page. A tab mapped
        // to 0, or an index out of range, does nothing.
        if (tab >= 0 && tab < GAMEMENU_TAB_COUNT && kTabPage[tab] != 0) GAMESTATE_SetState(kTabPage[tab]);
    } else if (key == KEYSET_nData[18]) {
        // Back closes the menu as its close button does: play resumes with the active player
        // chosen again, so the quick-slot bar is that player's, not the last member a page showed.
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
    }
}

}  // namespace


namespace {

// The character view of the equipment page and the party page's equipment view, drawn into the
// software frame buffer under the textured layer.
void DrawCharacterView() {
    // Draws into the software frame buffer, which the textured layer covers. On page 2 it draws
    // the menu member, and on page 4 in equipment view the chosen mercenary; on every other page
    // it draws nothing.
    CHARACTER* ch = nullptr;
    int32_t bx = 0, by = 0, bw = 0, bh = 0, cx = 0, cy = 0;
    if (g_uiView.nPage == 2) {
        ch = PARTY_GetMenuCharacter();
        bx = 75, by = 65, bw = 150, bh = 156, cx = 134, cy = 165;
    } else if (g_uiView.nPage == 4 && Party_state == 2 && MERCENARYMANAGERMENU_pCharacter != nullptr) {
        ch = MERCENARYMANAGERMENU_pCharacter;
        bx = 45, by = 39, bw = 225, bh = 182, cx = 151, cy = 161;
    } else {
        return;
    }
    // Layout coordinates are divided by the display scale to reach the software buffer. With a
    // scale of 2.0, x 75 becomes 37. A scale of 0 or less counts as 1.
    const float sx = OriginalDisplay_Info.fScaleX > 0 ? OriginalDisplay_Info.fScaleX : 1.0f;
    const float sy = OriginalDisplay_Info.fScaleY > 0 ? OriginalDisplay_Info.fScaleY : 1.0f;
    auto soft = [](int32_t v, float scale) { return static_cast<int32_t>(static_cast<float>(v) / scale); };
    GRP_nColor = GRP_GetPixelFromRGB(138, 105, 74);
    // The brown backing is filled even when there is no character to draw on it.
    GRP_FillRect(soft(bx, sx), soft(by, sy), soft(bw, sx), soft(bh, sy));
    if (ch == nullptr) return;
    // The character is drawn with the animation define of its current act, or -1 when it has no
    // act list.
    const int32_t define = ch->pActList != nullptr ? ch->pActList->nAniDefine : -1;
    CHAR_DrawEx(ch, soft(cx, sx), soft(cy, sy), 0, define, 0);
}

}  // namespace

// True on pages 9 and 12, or while isMemorized or isPlaying is set. TouchUIView_Draw then skips
// the bars and the close button.
bool IsDrawMenu() { return g_uiView.nPage == 9 || g_uiView.nPage == 12 || isMemorized != 0 || isPlaying != 0; }

// Runs once per frame. Keys are handled first, and a key that left the menu ends the frame.
// Software-buffer drawing (the key strip and the character view) comes before GRPX_Start. The
// textured layer then draws the dimming or bars, the page, the press effect and finally the popup,
// which sits on top.
void TouchUIView_Draw() {
    // The keyboard's way through the menu: left and right choose a key page, select opens it,
    // back resumes play.
    if (KEY_bPressed && !(POPUPMSG_bOn & 1)) {
        // Clearing the flag makes each key press act once. While a popup is up, keys are not
        // handled here.
        KEY_bPressed = 0;
        PressKey(KEY_nCode);
        // A key such as select or back may have changed the game state; if so, nothing more of the
        // menu is drawn.
        if (GAMESTATE_nState != GAMESTATE_GAME_MENU) return;
    }
    if (g_uiView.nPage == TOUCHUI_PAGE_CLOSE) return;
    if (isSaveLcdOn) GRP_RestoreLCD();
    // The keyboard's choice of tab shows on the strip of the key pages' tabs, the chosen one lit;
    // the strip is then the menu's one row of tabs, in place of the touch bars and close button.
    const bool keyTabs = g_uiView.nPage == 0 && TouchUIView_bKeyTabs != 0;
    if (keyTabs) GAMEMENU_DrawTabStrip(GAMEMENU_nTabIndex);
    DrawCharacterView();
    GRPX_Start();
    // The count goes up before the bars are drawn. Since a reset sets it to 0, the bars' first
    // frame sees 1.
    ++g_uiView.nFrame;
    ++addbuffAnicnt;
    if (keyTabs) {
        // Under the key strip the screen only gets the steady dimming, with no bars.
        GRPX_FillRect(0, 0, GRPX_GetScreenWidth(), GRPX_GetScreenHeight(), 0x32000000u);
    } else if (!IsDrawMenu()) {
        TouchUIView_DrawMenu();
    }
    if (g_uiView.fpDraw != nullptr) g_uiView.fpDraw();
    if (g_TouchEffect.fpFunc != nullptr) TouchUIView_TouchEffectDraw();
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
}

// Frames 0-4 slide the bars in. The dimming's alpha is 10 times the frame, and the bars move a
// quarter of the way per frame. With bar height 60 and H = 320, frame 2 puts the top bars at y 14
// and the bottom ones at 290; frame 4 puts them at 28 and 260. From frame 5 the bars are at their
// final places, with the close button and the six tabs on them.
void TouchUIView_DrawMenu() {
    const IMGLOC* bar = IMGSYS_GetLoc(2, 0);
    SGL_Texture* unit2 = IMGSYS_GetGroup(2);
    const int32_t W = GRPX_GetScreenWidth(), H = GRPX_GetScreenHeight();
    if (bar == nullptr || unit2 == nullptr) return;
    const int32_t bw = bar->w, bh = bar->h;
    const uint32_t c = g_uiView.nFrame;
    if (c <= 4) {
        const int32_t ci = static_cast<int32_t>(c);
        GRPX_FillRect(0, 0, W, H, static_cast<uint32_t>(ci * 10) << 24);
        const int32_t topY = ((bh - 30) / 4) * ci, bottomY = H - (bh / 4) * ci;
        // The top bars are the same part turned 180 degrees. Rotation is a global setting, so it
        // is put back to 0 before the bottom bars are drawn.
        GRPX_Rotate = 180;
        GRPX_DrawPart(unit2, bw, topY, bar, 0, 1, 0);
        GRPX_DrawPart(unit2, 2 * bw, topY, bar, 0, 1, 0);
        GRPX_Rotate = 0;
        GRPX_DrawPart(unit2, 0, bottomY, bar, 0, 1, 0);
        GRPX_DrawPart(unit2, bw, bottomY, bar, 0, 1, 0);
        return;
    }
    GRPX_FillRect(0, 0, W, H, 0x32000000u);
    GRPX_Rotate = 180;
    GRPX_DrawPart(unit2, bw, bh - 30, bar, 0, 1, 0);
    GRPX_DrawPart(unit2, 2 * bw, bh - 30, bar, 0, 1, 0);
    GRPX_Rotate = 0;
    GRPX_DrawPart(unit2, 0, H - bh, bar, 0, 1, 0);
    GRPX_DrawPart(unit2, bw, H - bh, bar, 0, 1, 0);
    // The close icon is unit 0 part 17. Tabs 1-6 use unit 2 parts 5-10, each drawn at its touch
    // rect.
    DrawUnitPart(0, static_cast<int32_t>(g_MenuButton[0].left), static_cast<int32_t>(g_MenuButton[0].top), 17, 0, 0);
    for (int32_t i = 1; i <= 6; ++i) {
        DrawUnitPart(2, static_cast<int32_t>(g_MenuButton[i].left), static_cast<int32_t>(g_MenuButton[i].top), 4 + i, 0,
                     0);
    }
}

// Marks the open page's tab (pages 1-6) with a ring that turns 2 degrees per frame. Its
// transparency steps 50, 45, … 5, changing every second frame. At frame 7 it is turned 14 degrees
// with transparency 35.
void TouchUIView_DrawIconSel() {
    const uint32_t page = g_uiView.nPage;
    if (page < 1 || page > 6) return;
    const IMGLOC* icon = IMGSYS_GetLoc(2, static_cast<int32_t>(page) + 4);
    const IMGLOC* ring = IMGSYS_GetLoc(2, 11);
    if (icon == nullptr || ring == nullptr) return;
    const TOUCHRECT& r = g_MenuButton[page];
    const uint32_t frame = g_uiView.nFrame;
    GRPX_Rotate = static_cast<int32_t>((frame % 180) * 360 / 180);
    DrawUnitPart(2, static_cast<int32_t>(r.left) + icon->w / 2 + ring->w / 2, static_cast<int32_t>(r.top) + icon->h / 2,
                 11, 2, 50 - static_cast<int32_t>((frame / 2) % 10) * 5);
    GRPX_Rotate = 0;
}

// Draws a member tab's background and, when a character is given, its portrait. The portrait row
// is read as 4 bytes, and byte 3 is passed as the icon. Mode 3 marks the selected tab and 4 the
// others.
void TouchUIView_DrawTap(TOUCHUIVIEW*, int32_t index, int32_t selected, CHARACTER* character) {
    constexpr int32_t kTabX[3] = {396, 396, 399}, kTabY[3] = {29, 99, 169};
    if (index < 0 || index > 2) return;
    DrawUnitPart(2, kTabX[index], kTabY[index], 3, 0, 0);
    if (character == nullptr) return;
    const int32_t row = CHARSYSTEM_FindPortrait(character->nKind, character->nDataID);
    const uint8_t* portrait = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, 4);
    if (portrait == nullptr) return;
    UI_CharacterDraw_Icon(kTabX[index] + 15, kTabY[index] + 20, MEM_ReadInt8(portrait + 3), selected ? 3 : 4, 100, 0);
}

// On pages 1-3 the shown member's tab is held back and drawn last, lit, above the background. The
// other tabs are drawn before the background, which covers their overlap.
void TouchUIView_DrawBack() {
    const uint32_t page = g_uiView.nPage;
    const bool menuTabs = page >= 1 && page <= 3;
    int32_t remembered = -1;
    for (int32_t slot = 0; slot < 3; ++slot) {
        CHARACTER* member = PARTY_GetMember(slot);
        if (menuTabs && member != nullptr && member == PARTY_GetMenuCharacter()) {
            remembered = slot;
            continue;
        }
        TouchUIView_DrawTap(&g_uiView, slot, 0, member);
    }
    const IMGLOC* back = IMGSYS_GetLoc(2, 1);
    if (page == 2 && back != nullptr) {
        // Page 2 draws the frame as four pieces and leaves x 101-167, y 74-216 undrawn. The
        // character view in the software buffer shows through that hole. Parts 35-38 cap its
        // corners.
        DrawPiece(2, 1, 40, 20, 0, 0, 127, 54);
        DrawPiece(2, 1, 40, 74, 0, 54, 61, 142);
        DrawPiece(2, 1, 40, 216, 0, 196, 127, 44);
        DrawPiece(2, 1, 167, 20, 127, 0, back->w - 127, back->h);
        DrawUnitPart(2, 101, 74, 35, 0, 0);
        DrawUnitPart(2, 164, 74, 36, 0, 0);
        DrawUnitPart(2, 101, 213, 37, 0, 0);
        DrawUnitPart(2, 164, 213, 38, 0, 0);
        DrawUnitPart(2, 180, 25, 61, 0, 0);
    } else if (page == 4 && Party_state == 2 && MERCENARYMANAGERMENU_pCharacter != nullptr && back != nullptr) {
        // The party page's equipment view leaves a hole at x 120-182, y 64-206 for the mercenary's
        // view in the same way.
        DrawPiece(2, 1, 40, 20, 0, 0, 142, 44);
        DrawPiece(2, 1, 40, 64, 0, 44, 80, 142);
        DrawPiece(2, 1, 40, 206, 0, 186, 142, 54);
        DrawPiece(2, 1, 182, 20, 142, 0, back->w - 142, back->h);
        DrawUnitPart(2, 120, 64, 35, 0, 0);
        DrawUnitPart(2, 179, 64, 36, 0, 0);
        DrawUnitPart(2, 120, 203, 37, 0, 0);
        DrawUnitPart(2, 179, 203, 38, 0, 0);
    } else {
        DrawUnitPart(2, 40, 20, 1, 0, 0);
    }
    if (remembered >= 0) TouchUIView_DrawTap(&g_uiView, remembered, 1, PARTY_GetMember(remembered));
}

// ---- Press effects of fixed kinds ----

namespace {

// Draws the pressed close icon (part 14), centred on the button by the size difference from part
// 0, at transparency 30. On its end call it closes the menu.
void TouchEffectMenu(int32_t end) {
    int32_t w0 = 0, h0 = 0, w14 = 0, h14 = 0;
    PartSize(0, 0, &w0, &h0);
    PartSize(0, 14, &w14, &h14);
    DrawUnitPart(0, static_cast<int32_t>(g_MenuButton[0].left) + (w0 - w14) / 2,
                 static_cast<int32_t>(g_MenuButton[0].top) + (h0 - h14) / 2, 14, 0, 30);
    if (end) TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
}

void PartyEffectImage(int32_t unit, int32_t part, int32_t rect) {
    DrawUnitPart(unit, static_cast<int32_t>(g_PartyButton[rect].left), static_cast<int32_t>(g_PartyButton[rect].top), part,
                 0, 0);
}

void TouchEffectPartyInclude(int32_t end) {
    PartyEffectImage(1, 23, 17);
    // The menu info is refreshed only when including the mercenary succeeds. Excluding follows the
    // same rule.
    if (end && MERCENARYMANAGERMENU_IncludeParty(MERCENARYMANAGERMENU_pCharacter))
        MERCENARYMANAGERMENU_UpdateMenuInfo(MERCENARYMANAGERMENU_nSlot, MERCENARYMANAGERMENU_pCharacter);
}

void TouchEffectPartyExclude(int32_t end) {
    PartyEffectImage(1, 24, 17);
    if (end && MERCENARYMANAGERMENU_ExcludeParty(MERCENARYMANAGERMENU_pCharacter))
        MERCENARYMANAGERMENU_UpdateMenuInfo(MERCENARYMANAGERMENU_nSlot, MERCENARYMANAGERMENU_pCharacter);
}

void TouchEffectPartyDelete(int32_t end) {
    PartyEffectImage(1, 25, 18);
    if (!end) return;
    // Deleting asks first. The yes answer is handled by TouchUIView_ReleaseMercenary.
    POPUPMSG_CreateYesNOFromTextData(29, POPUPMSG_DISPLAY_PLAIN, TouchUIView_ReleaseMercenary, nullptr, 0);
    POPUPMSG_nIndex = 1;
}

void TouchEffectPartyStateSelect(int32_t) {
    // nParam picks the selector shown pressed: 0 for rect 15, otherwise rect 16. The end call does
    // nothing more.
    if (g_TouchEffect.nParam == 0)
        PartyEffectImage(2, 52, 15);
    else
        PartyEffectImage(2, 54, 16);
}

}  // namespace

// Starts one of the fixed effects, kinds 1 and 3-6. Any other kind returns early and leaves the
// current effect untouched. Unlike TouchUIView_TouchEffectSetWithFuc, this does not hide the item
// description.
void TouchUIView_TouchEffectSet(int32_t x, int32_t y, int32_t param, int32_t length, int32_t kind) {
    void (*func)(int32_t) = nullptr;
    switch (kind) {
    case 1: func = TouchEffectMenu; break;
    case 3: func = TouchEffectPartyInclude; break;
    case 4: func = TouchEffectPartyExclude; break;
    case 5: func = TouchEffectPartyDelete; break;
    case 6: func = TouchEffectPartyStateSelect; break;
    default: return;
    }
    g_TouchEffect.nFrame = 0;
    g_TouchEffect.nLength = static_cast<uint32_t>(length);
    g_TouchEffect.nKind = static_cast<uint32_t>(kind);
    g_TouchEffect.x = static_cast<uint32_t>(x);
    g_TouchEffect.y = static_cast<uint32_t>(y);
    g_TouchEffect.nParam = static_cast<uint32_t>(param);
    g_TouchEffect.fpFunc = func;
}

// ---- Press effect ----

TOUCHEFFECT g_TouchEffect;

// Clears the timing and parameters but not fpFunc; TouchUIView_TouchEffectDraw clears that itself.
void TouchUIView_TouchEffectInit() {
    g_TouchEffect.nFrame = 0;
    g_TouchEffect.nLength = 0;
    g_TouchEffect.nKind = 0;
    g_TouchEffect.x = 0;
    g_TouchEffect.y = 0;
    g_TouchEffect.nParam = 0;
}

void TouchUIView_TouchEffectSetWithFuc(int32_t x, int32_t y, int32_t param, int32_t length, void (*func)(int32_t)) {
    g_TouchEffect.nFrame = 0;
    g_TouchEffect.nLength = static_cast<uint32_t>(length);
    g_TouchEffect.nKind = 0;
    g_TouchEffect.x = static_cast<uint32_t>(x);
    g_TouchEffect.y = static_cast<uint32_t>(y);
    g_TouchEffect.nParam = static_cast<uint32_t>(param);
    g_TouchEffect.fpFunc = func;
    DESC_bDisplay = 0;
}

// While frames remain, calls func(0) once per frame. In the frame where the count reaches the
// length, it also calls func(1) and then ends the effect. With length 3, func(0) runs on three
// frames and func(1) on the third. With length 0, only func(1) runs. An effect started from inside
// func(1) is wiped by the reset that follows.
void TouchUIView_TouchEffectDraw() {
    void (*func)(int32_t) = g_TouchEffect.fpFunc;
    if (func == nullptr) return;
    if (g_TouchEffect.nFrame < g_TouchEffect.nLength) {
        func(0);
        ++g_TouchEffect.nFrame;
    }
    if (g_TouchEffect.nFrame >= g_TouchEffect.nLength) {
        func(1);
        TouchUIView_TouchEffectInit();
        g_TouchEffect.fpFunc = nullptr;
    }
}

// ---- Panels and gauges ----

namespace {

constexpr int32_t kMenuUnit = 2, kDecoUnit = 1;
constexpr int32_t kGaugeFrame = 4, kGaugeBar = 12, kGaugeEnd = 15;
constexpr int32_t kCornerTL = 41, kCornerTR = 42, kCornerBL = 43, kCornerBR = 44, kEdgeV = 45, kEdgeH = 46;
constexpr int32_t kDecoTL = 4, kDecoTR = 5, kDecoBL = 6, kDecoBR = 7;
// The panel fill is black at alpha 0xD8. The deco line is an opaque colour.
constexpr uint32_t kPanelFill = 0xD8000000u, kDecoLine = 0xFF466D91u;
constexpr int32_t kInset = 15;

// Saturates to the int32 range before the percentage is printed.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A part of the unit cut to w x h, drawn at (x, y) under the current rotation.
void DrawCut(SGL_Texture* texture, const IMGLOC* loc, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Draws the top-left w x h of the part with its own offsets. An empty size draws nothing,
    // which drops the zero-length pieces EdgePieces can yield.
    if (w <= 0 || h <= 0) return;
    GRPX_DrawPartEx(texture, x, y, loc->sx, loc->sy, w, h, loc->ox, loc->oy, 0, 1, 0);
}

// The lengths of the pieces covering an edge of length n with pieces of length p: whole pieces
// and a last one cut to what is left.
template <typename F>
void EdgePieces(int32_t n, int32_t p, F&& piece) {
    // With n = 50 and p = 20, whole is 2, giving pieces at 0 and 20 of length 20 and one at 40 of
    // length 10. With n = 40 the last piece has length 0. When p covers n, a single piece of
    // length n is drawn.
    if (n <= 0 || p <= 0) return;
    if (p >= n) {
        piece(0, n);
        return;
    }
    const int32_t whole = (n - p) / p + 1;
    for (int32_t k = 0; k < whole; ++k) piece(k * p, p);
    piece(whole * p, (n - p) - (whole - 1) * p);
}

}  // namespace

// The kind (0-2) picks bar part 12 + kind. A full gauge draws the whole bar at 100%. Otherwise the
// bar is cut to current * width / maximum, kept inside the bar, with the end cap at its tip. For
// example, width 100, current 37 and maximum 150 give 24 pixels and 24%.
void TouchUIView_DrawGauge(TOUCHUIVIEW*, int32_t x, int32_t y, int32_t kind, int32_t maximum, int32_t current) {
    SGL_Texture* texture = IMGSYS_GetGroup(kMenuUnit);
    const IMGLOC* frame = IMGSYS_GetLoc(kMenuUnit, kGaugeFrame);
    const IMGLOC* bar = IMGSYS_GetLoc(kMenuUnit, kGaugeBar + kind);
    const IMGLOC* end = IMGSYS_GetLoc(kMenuUnit, kGaugeEnd);
    if (texture == nullptr || frame == nullptr || bar == nullptr || end == nullptr || kind < 0 || kind > 2) return;
    GRPX_DrawPart(texture, x, y, frame, 0, 1, 0);
    int64_t percent = 0;
    if (maximum > 0 && current == maximum) {
        GRPX_DrawPart(texture, x + 1, y + 1, bar, 0, 1, 0);
        percent = 100;
    } else {
        int64_t width = 0;
        if (maximum > 0) {
            // Only the drawn width is clamped. The percentage is not, so 200 of 150 reads 133%,
            // and a maximum of 0 or less reads 0%.
            width = std::clamp<int64_t>(int64_t{current} * bar->w / maximum, 0, bar->w);
            percent = int64_t{current} * 100 / maximum;
        }
        DrawCut(texture, bar, x + 1, y + 1, static_cast<int32_t>(width), bar->h);
        GRPX_DrawPart(texture, x + static_cast<int32_t>(width), y + 1, end, 0, 1, 0);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(current), static_cast<int>(maximum));
    // "current/maximum" goes one font line above the frame, at its middle x. The percentage goes
    // just right of the frame.
    GRPX_DrawStringWithFont(text, x + frame->w / 2, y - GRPX_GetFontHeight(1), 2, 1);
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(Clamp32(percent)));
    GRPX_DrawStringWithFont(text, x + frame->w + 3, y - 2, 0, 1);
}

void TouchUIView_DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The fill is inset 15 on every side and is drawn even when a border part is missing, in which
    // case only the fill appears.
    GRPX_FillRect(x + kInset, y + kInset, w - 2 * kInset, h - 2 * kInset, kPanelFill);
    SGL_Texture* unit = IMGSYS_GetGroup(kMenuUnit);
    const IMGLOC* tl = IMGSYS_GetLoc(kMenuUnit, kCornerTL);
    const IMGLOC* tr = IMGSYS_GetLoc(kMenuUnit, kCornerTR);
    const IMGLOC* bl = IMGSYS_GetLoc(kMenuUnit, kCornerBL);
    const IMGLOC* br = IMGSYS_GetLoc(kMenuUnit, kCornerBR);
    const IMGLOC* ev = IMGSYS_GetLoc(kMenuUnit, kEdgeV);
    const IMGLOC* eh = IMGSYS_GetLoc(kMenuUnit, kEdgeH);
    if (unit == nullptr || tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr || ev == nullptr ||
        eh == nullptr)
        return;
    GRPX_DrawPart(unit, x, y, tl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - tr->w, y, tr, 0, 1, 0);
    GRPX_DrawPart(unit, x, y + h - bl->h, bl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w - br->w, y + h - bl->h, br, 0, 1, 0);

    // Top edge upright; the bottom edge is the same pieces turned round, each placed by its
    // right end on the bottom line.
    GRPX_Rotate = 0;
    EdgePieces(w - 2 * kInset, eh->w, [&](int32_t at, int32_t n) { DrawCut(unit, eh, x + kInset + at, y, n, eh->h); });
    GRPX_Rotate = 180;
    EdgePieces(w - 2 * kInset, eh->w,
               [&](int32_t at, int32_t n) { DrawCut(unit, eh, x + kInset + at + n, y + h, n, eh->h); });
    // Left edge upright; the right edge turned round, each piece placed by its bottom end. Long
    // edges repeat whole pieces as the top and bottom ones do, so no piece is cut longer than
    // its art.
    GRPX_Rotate = 0;
    EdgePieces(h - 2 * kInset, ev->h, [&](int32_t at, int32_t n) { DrawCut(unit, ev, x, y + kInset + at, ev->w, n); });
    GRPX_Rotate = 180;
    EdgePieces(h - 2 * kInset, ev->h,
               [&](int32_t at, int32_t n) { DrawCut(unit, ev, x + w, y + kInset + at + n, ev->w, n); });
    // Rotation is global, so it is reset for the drawing that follows.
    GRPX_Rotate = 0;
}

void TouchUIView_DrawDecoEx(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The line rectangle is inset 4 across and 3 down. The right-hand corners are placed at x + w
    // with anchor 1, the left ones at x with anchor 0.
    GRPX_DrawRect(x + 4, y + 3, w - 8, h - 6, kDecoLine);
    SGL_Texture* unit = IMGSYS_GetGroup(kDecoUnit);
    const IMGLOC* tl = IMGSYS_GetLoc(kDecoUnit, kDecoTL);
    const IMGLOC* tr = IMGSYS_GetLoc(kDecoUnit, kDecoTR);
    const IMGLOC* bl = IMGSYS_GetLoc(kDecoUnit, kDecoBL);
    const IMGLOC* br = IMGSYS_GetLoc(kDecoUnit, kDecoBR);
    if (unit == nullptr || tl == nullptr || tr == nullptr || bl == nullptr || br == nullptr) return;
    GRPX_DrawPart(unit, x, y, tl, 0, 1, 0);
    GRPX_DrawPart(unit, x, y + h - bl->h, bl, 0, 1, 0);
    GRPX_DrawPart(unit, x + w, y, tr, 1, 1, 0);
    GRPX_DrawPart(unit, x + w, y + h - br->h, br, 1, 1, 0);
}

// ---- Item icons ----

namespace {

// Icons 0-224 come from unit 4 and higher ones from unit 5, laid out 15 per row on a 33-pixel
// pitch, each 32 x 32 taken 1 pixel in. Icon 240 is cell 15 of unit 5: row 1, column 0, source (1,
// 34).
constexpr int32_t kFirstSecondSheetIcon = 225, kIconCell = 33, kIconSize = 32, kIconsPerRow = 15;

void DrawIcon(int32_t icon, int32_t x, int32_t y, int32_t transparency) {
    const int32_t unit = icon < kFirstSecondSheetIcon ? 4 : 5;
    const int32_t cell = icon < kFirstSecondSheetIcon ? icon : icon - kFirstSecondSheetIcon;
    GRPX_DrawPartEx(IMGSYS_GetGroup(unit), x, y, (cell % kIconsPerRow) * kIconCell + 1,
                    (cell / kIconsPerRow) * kIconCell + 1, kIconSize, kIconSize, 0, 0, 0, 1, transparency);
}

void DrawCount(int32_t x, int32_t y, int32_t count) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(count));
    // The count is drawn in the image font at the icon's lower right, offset (33, 20).
    IMGFONT_DrawNumberEx(x + 33, y + 20, digits, 1);
}

}  // namespace

// An item with a negative icon draws nothing. The stack count is shown only when flag bit 0 is set
// and at least two are stacked.
void ITEM_DrawEx2(const ITEM* item, int32_t x, int32_t y, int32_t flags) {
    if (item == nullptr) return;
    const int32_t icon = ITEM_GetIconImage(item);
    if (icon < 0) return;
    DrawIcon(icon, x, y, 0);
    const int32_t count = ITEM_GetCumulateCount(item);
    if ((flags & 1) != 0 && count >= 2) DrawCount(x, y, count);
}

void ITEM_DrawWithIcon(int32_t icon, int32_t x, int32_t y, int32_t count, int32_t scale, int32_t transparency) {
    // A count of 0 or less draws nothing. Only the icon is scaled, and the global scale is set
    // back to 100 before the count is drawn.
    if (icon < 0 || count <= 0) return;
    if (scale != 100) GRPX_Scale = scale;
    DrawIcon(icon, x, y, transparency);
    if (scale != 100) GRPX_Scale = 100;
    if (count > 1) DrawCount(x, y, count);
}
