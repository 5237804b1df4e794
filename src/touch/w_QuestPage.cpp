// The game menu's quest page.
#include "touch/w_QuestPage.h"

#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/gamestate_quest.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "world/s_quest.h"

namespace {

// Rows fill the band from y 60 to y 228, five at a time; titles wider than 260 pixels in font 3
// are shortened.
constexpr int32_t kTop = 60, kBottom = 228, kFullRows = 5, kTitleWidth = 260, kFont = 3;

// Each group row is 3 bytes: a 16-bit name text id at +0, and flags at +2, read by the main-icon
// drawing.
const uint8_t* GroupRow(int32_t group) { return EXCELDATA_GetRowSized(EXCELDATA_QUESTGROUPBASE, group, 3); }

// For the touched-row slot it opens the group at the list box's focus, which a release set through
// SetListCursor, but titles it from the touched node's group. Slot 1 closes the detail.
void QuestAction(int32_t slot, MENUNODE* touched) {
    if (slot == MENU_ANI_TOUCHED) {
        if (QUESTSYSTEM_pListBox == nullptr || touched == nullptr) return;
        const int32_t i = QUESTSYSTEM_pListBox->nFocus;
        // The focus must lie within both the filled group count and the array's bound.
        if (i < 0 || i >= QUESTSYSTEM_nGroupListSize || i >= QUESTSYSTEM_GROUP_LIST_SIZE) return;
        // If the description cannot be built, the page stays on the list.
        if (!QUESTSYSTEM_CreateGroupDesc(QUESTSYSTEM_pGroupList[i])) return;
        QUESTMENU_nState = 1;
        SetQuestTitle(GetQuestID(static_cast<int32_t>(touched->id)));
        // No row stays highlighted while the detail shows.
        cursor = nullptr;
    } else if (slot == 1) {
        QUESTSYSTEM_DestroyGroupDesc();
        DestroyTextControl(&questTextControl);
        QUESTMENU_nState = 0;
    }
}

// Returns the row whose half-open rectangle holds the point, with its position counted from the
// head. The index is left untouched when none matches.
MENUNODE* RowAt(int32_t x, int32_t y, int32_t* index) {
    int32_t i = 0;
    for (MENUNODE* n = questList.pHead; n != nullptr; n = n->pNext, ++i) {
        if (x >= n->rect.x1 && x < n->rect.x2 && y >= n->rect.y1 && y < n->rect.y2) {
            *index = i;
            return n;
        }
    }
    return nullptr;
}

void SetListCursor(int32_t i) {
    // The focus field is 8 bits wide, so the index is narrowed.
    if (QUESTSYSTEM_pListBox != nullptr) QUESTSYSTEM_pListBox->nFocus = static_cast<int8_t>(i);
}

}  // namespace

void CreateQuestNode(int32_t group) {
    // Allocation failure skips the group. The node's id is the group number, its text the group's
    // name, or empty when the row or text is missing.
    MENUNODE* node = AllocNode();
    if (node == nullptr) return;
    node->id = static_cast<uint32_t>(group);
    const uint8_t* row = GroupRow(group);
    const char* name = row != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row))) : nullptr;
    SetNodeText(node, name != nullptr ? name : "");
    AddQuestNode(&questList, node);
    cursor = nullptr;
}

// Quests are scanned from last to first, so the highest-numbered quest of the group whose state is
// 1 or 2 wins. Quests with bit 0x20 of byte 13 set are skipped. -1 when none matches or there is
// no state table.
int32_t GetQuestID(int32_t group) {
    if (QUESTSYSTEM_pState == nullptr) return -1;
    for (int32_t q = static_cast<int32_t>(QUESTINFOBASE_nRecordCount) - 1; q >= 0; --q) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, 14);
        if (row == nullptr || static_cast<int32_t>(MEM_ReadUint16(row)) != group || (MEM_ReadUint8(row + 13) & 0x20) != 0) continue;
        const uint8_t state = QUESTSYSTEM_pState[q];
        if (state == 1 || state == 2) return q;
    }
    return -1;
}

void TouchUIView_InitQuest() {
    // Touches are enabled, drag coordinates zeroed and the list emptied before the quest state is
    // entered and its group list read.
    isValidTouchEvent = 1;
    moveCoord[0] = moveCoord[1] = 0;
    questList.pHead = nullptr;
    questList.nCount = 0;
    MENULIST_SetPageAction(5, QuestAction);
    GAMESTATE_EnterQuest();
    for (int32_t i = 0; i < QUESTSYSTEM_nGroupListSize && i < QUESTSYSTEM_GROUP_LIST_SIZE; ++i)
        CreateQuestNode(QUESTSYSTEM_pGroupList[i]);
    // The count comes from the built list, so skipped allocations do not leave phantom rows.
    questList.nCount = static_cast<uint32_t>(GetListCount(&questList));
    QUESTMENU_nState = 0;
}

void TouchUIView_TerminateQuest() {
    GAMESTATE_ExitQuest();
    // An open detail is torn down first, just as the close action does.
    if (QUESTMENU_nState == 1) {
        QUESTSYSTEM_DestroyGroupDesc();
        DestroyTextControl(&questTextControl);
        QUESTMENU_nState = 0;
    }
    DestroyList(&questList);
}

void TouchUIView_TouchQuest(int32_t x, int32_t y, int32_t event) {
    // Touches the quest page does not consume (result 0) go on to the general menu handling.
    if (GameMenu_HandleQuestTouchEvent(event, x, y) == 0) TouchUIView_TouchMenu(x, y, event);
}

// ---- Drawing ----

void GameMenu_DrawQuestListEmptyFrame() {
    const int32_t count = static_cast<int32_t>(questList.nCount);
    if (count >= 6) return;
    // Empty frames fill the rows after the last group up to the fifth: two groups draw rows 2 to 4
    // at y 128, 162 and 196. Five groups draw none.
    for (int32_t i = count; i <= 4; ++i) GameMenu_DrawListFrame(84, kTop + 34 * i, 300, 27, 70);
}

void GameMenu_DrawQuestListTitle(const MENUNODE* node) {
    const int32_t group = static_cast<int32_t>(node->id);
    // Completed groups are drawn in a different colour from the white used for the others.
    if (QUESTSYSTEM_IsCompleted(group) == 1)
        GRPX_SetFontColor(0xFF01E2F3u);
    else
        GRPX_SetFontColor(0xFFFFFFFFu);
    const char* name = static_cast<const char*>(node->pText);
    if (name == nullptr) return;
    // A title 261 pixels or wider is cut to fit 260 pixels in a 256-byte buffer.
    if (GRPX_GetTextWidthWithFont(name, -1, kFont) >= kTitleWidth + 1) {
        char shortened[256];
        UTIL_GetDisplayTextWithFont(name, shortened, sizeof shortened, kTitleWidth, kFont);
        GRPX_DrawStringWithFont(shortened, node->rect.x1 + 19, node->rect.y1 + 5, 0, kFont);
    } else {
        GRPX_DrawStringWithFont(name, node->rect.x1 + 19, node->rect.y1 + 5, 0, kFont);
    }
}

void GameMenu_DrawQuestListMainIcon(const MENUNODE* node) {
    const uint8_t* row = GroupRow(static_cast<int32_t>(node->id));
    // The main icon shows only when bit 1 of flag byte +2 is set, 32 pixels left of the row.
    if (row != nullptr && (MEM_ReadUint8(row + 2) & 1) != 0) X_DrawPartEx(6, node->rect.x1 - 32, node->rect.y1 + 5, 50, 0, 1, 0);
}

void GameMenu_DrawQuestListQuestionIcon(const MENUNODE* node) {
    const bool completed = QUESTSYSTEM_IsCompleted(static_cast<int32_t>(node->id)) == 1;
    // The cursor row's question icon alternates pictures, two frames on and two off, from
    // g_nGlobalFrame.
    const bool blink = (g_nGlobalFrame & 3) < 2 && node == cursor;
    const int32_t part = completed ? (blink ? 54 : 55) : (blink ? 56 : 57);
    X_DrawPartEx(6, node->rect.x1 + 1, node->rect.y1 + 4, part, 0, 1, 0);
}

void GameMenu_DrawQuestListRightCursor(const MENUNODE* node) {
    const bool completed = QUESTSYSTEM_IsCompleted(static_cast<int32_t>(node->id)) == 1;
    // The cursor row's arrow steps across x + 284 to 286 with the frame count; other rows stay at
    // 285.
    const int32_t x = node == cursor ? node->rect.x1 + 284 + static_cast<int32_t>(g_nGlobalFrame % 3) : node->rect.x1 + 285;
    X_DrawPartEx(6, x, node->rect.y1 + 8, completed ? 43 : 41, 0, 1, 0);
}

void GameMenu_DrawQuestListIcon(const MENUNODE* node) {
    GameMenu_DrawQuestListMainIcon(node);
    GameMenu_DrawQuestListQuestionIcon(node);
    GameMenu_DrawQuestListRightCursor(node);
}

void GameMenu_DrawQuestListFocusFrame(const MENUNODE* node) {
    // The focus frame shows only while the touch animation is not idle and its transparency is at
    // most 100.
    if (aniArray[MENU_ANI_TOUCHED][0] == MENU_ANI_IDLE) return;
    const int32_t t = GetAnimationTransparency(MENU_ANI_TOUCHED);
    const IMGLOC* loc = IMGSYS_GetLoc(6, 35);
    SGL_Texture* texture = IMGSYS_GetGroup(1);
    if (t > 100 || loc == nullptr || texture == nullptr) return;
    GRPX_DrawPart(texture, node->rect.x1 - 5, node->rect.y1 - 5, loc, 0, 1, t);
}

void GameMenu_DrawQuestListFrame() {
    // Clipping hides rows scrolled outside the list area. Each frame is 7 pixels shorter than its
    // node, leaving the gap between rows.
    GRPX_SetClip(49, 55, 340, 173);
    for (const MENUNODE* n = questList.pHead; n != nullptr; n = n->pNext) {
        GameMenu_DrawListFrame(n->rect.x1, n->rect.y1, n->rect.width, n->rect.height - 7, 0);
        GameMenu_DrawQuestListTitle(n);
        GameMenu_DrawQuestListIcon(n);
        if (n == cursor) GameMenu_DrawQuestListFocusFrame(n);
    }
    GRPX_ReSetClip();
}

void GameMenu_DrawScrollbar() {
    const int32_t count = static_cast<int32_t>(questList.nCount);
    // No scrollbar with five groups or fewer.
    if (count <= kFullRows) return;
    const int32_t top = questList.pHead != nullptr ? questList.pHead->rect.y1 : kTop;
    // The thumb follows how far the head has scrolled above y 60. With 10 groups and the head at y
    // -110, thumb = 58 + 170 * 5 / 10 = 143.
    const int32_t thumb = count > 0 && questList.pHead != nullptr ? 58 + (kTop - top) * 5 / count : 0;
    DrawScrollBar(390, 58, 165, thumb, count, kFullRows, 1, 0);
}

void GameMenu_DrawQuestDetailFrame() {
    const IMGLOC* loc = IMGSYS_GetLoc(6, 15);
    SGL_Texture* texture = IMGSYS_GetGroup(5);
    // The detail frame is drawn at the screen centre.
    if (loc != nullptr && texture != nullptr)
        GRPX_DrawPart(texture, GRPX_GetScreenWidth() / 2, GRPX_GetScreenHeight() / 2, loc, 0, 1, 0);
}

void GameMenu_DrawQuestDetailTag() { X_DrawPartEx(6, 175, 55, 82, 0, 1, 0); }

void GameMenu_DrawQuestDetailButton() {
    const int32_t x = GRPX_GetScreenWidth() / 2 - 40;
    X_DrawPartEx(6, x, 221, 72, 0, 1, 0);
    // While animation 1 runs, the pressed picture (71) fades over the button at the animation's
    // transparency.
    if (aniArray[1][0] == MENU_ANI_IDLE) return;
    const int32_t t = GetAnimationTransparency(1);
    if (t <= 100) X_DrawPartEx(6, x, 221, 71, 0, 1, t);
}

// Background first, then either the detail or the list, then the animations advance, once per
// frame.
void TouchUIView_DrawQuest() {
    TouchUIView_DrawBack();
    GameMenu_DrawBackgroundPattern();
    TouchUIView_DrawIconSel();
    if (QUESTMENU_nState == 1) {
        GameMenu_DrawQuestDetailFrame();
        GameMenu_DrawQuestDetailTag();
        DrawQuestTitle();
        if (questTextControl.fpDraw != nullptr)
            questTextControl.fpDraw(&questTextControl);
        else
            DrawTextControl(&questTextControl);
        GameMenu_DrawQuestDetailButton();
    } else {
        GameMenu_DrawQuestListEmptyFrame();
        GameMenu_DrawQuestListFrame();
        GameMenu_DrawScrollbar();
    }
    Gamemenu_ProcessQuestAnimation();
}

// ---- Touch ----

int32_t GameMenu_HandleQuestTouchEvent(int32_t event, int32_t x, int32_t y) {
    // While touches are disabled after a release or a detail-button press, every touch is taken
    // and ignored.
    if (!isValidTouchEvent) return 1;
    if (QUESTMENU_nState == 1) {
        // In the detail view, a press on the button starts and finishes animation 1 and disables
        // touches. Other touches scroll the text when it can scroll. All detail touches are
        // consumed.
        if (IsInAtDefaultSelectButton(x, y)) {
            if (event == TOUCHUI_PRESS) {
                isValidTouchEvent = 0;
                SetAnimationStart(1, 1);
                SetAnimationFinish(1);
            }
        } else if (questTextControl.bScrollable) {
            if (questTextControl.fpTouch != nullptr)
                questTextControl.fpTouch(&questTextControl, event, x, y);
            else
                HandleTextControlTouchEvent(&questTextControl, event, x, y);
        }
        return 1;
    }
    // With no rows, the general menu gets the touch.
    if (questList.pHead == nullptr) return 0;
    MENULIST_TrackListDrag(event, x, y);
    if (isScrolled && event == TOUCHUI_MOVE && cursor != nullptr) {
        // A drag scrolls by the change since the last recorded coordinate, which is then updated,
        // so each move adds only its own step.
        ScrollList(&questList, 0, y - srcCoordinate[1], &border);
        SetCoordinate(x, y);
        return 1;
    }
    // Everything except the release that ends a scroll is handled per row.
    if (!(isScrolled && event == TOUCHUI_RELEASE)) {
        if (!IsInAtQuestList(x, y)) return 0;
        int32_t i = 0;
        MENUNODE* row = RowAt(x, y, &i);
        if (row == nullptr) {
            // Moving or releasing off every row drops the highlight and pauses the touch
            // animation.
            if (event == TOUCHUI_MOVE || event == TOUCHUI_RELEASE) {
                cursor = nullptr;
                SetAnimationPause(MENU_ANI_TOUCHED);
            }
            return 0;
        }
        switch (event) {
        case TOUCHUI_PRESS:
            // A press highlights the row and records the drag origin with scroll border 0.
            cursor = row;
            SetCoordinate(x, y);
            SetScrollBorder(0);
            SetAnimationStart(MENU_ANI_TOUCHED, 2);
            SetAnimationStart(MENU_ANI_SCROLLBAR, 2);
            return 1;
        case TOUCHUI_RELEASE:
            // A release on a row disables touches and sets the list box focus that the touched-row
            // action reads, then finishes the animations.
            isValidTouchEvent = 0;
            cursor = row;
            SetListCursor(i);
            SetAnimationFinish(MENU_ANI_TOUCHED);
            SetAnimationFinish(MENU_ANI_SCROLLBAR);
            return 1;
        default:
            // A move onto another row follows the finger.
            if (row != cursor) {
                cursor = row;
                SetListCursor(i);
                SetAnimationProgress(MENU_ANI_TOUCHED);
            }
            return 1;
        }
    }
    // The end of a drag: the list snaps back to its ends.
    isScrolled = 0;
    cursor = nullptr;
    SetAnimationPause(MENU_ANI_TOUCHED);
    // Lists of fewer than five groups are not snapped.
    if (questList.nCount < 5) return 0;
    const MENUNODE* first = questList.pHead;
    const MENUNODE* last = GetLastNode(&questList);
    // A head below y 60 scrolls up to it, for example by -15 from y 75. Otherwise, a last row
    // ending above y 228 scrolls down until it ends there.
    if (first->rect.y1 > kTop) {
        ScrollList(&questList, 0, kTop - first->rect.y1, &border);
        srcCoordinate[1] = kTop;
    } else if (last != nullptr && last->rect.y2 < kBottom) {
        ScrollList(&questList, 0, kBottom - last->rect.y2, &border);
        srcCoordinate[1] = kBottom;
    }
    // The scrollbar animation is finished only when the scroll animation is not running.
    if (aniArray[MENU_ANI_SCROLL][0] != MENU_ANI_RUNNING) SetAnimationFinish(MENU_ANI_SCROLLBAR);
    return 0;
}
