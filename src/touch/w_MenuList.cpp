// The touch menu's lists, list animation and after-animation dispatcher.
#include "touch/w_MenuList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/i_mem.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "touch/w_TouchUIView.h"

// Each row holds the state, frame counter and length. The counter and length are read back as
// signed counts.
uint32_t aniArray[MENU_ANI_SLOT_COUNT][3];
MENULIST questList, systemList, settingList, customizeList, shortcutList, gemList;
MENULISTSET ADShopListSet;
MENUNODE* cursor;
MENULIST* curList;
MENUNODE* curCursor;
uint8_t isScrolled;
int32_t nMoveTouchCount, nPrevTouchX, nPrevTouchY;
PopupRect border;
uint8_t isValidTouchEvent;
int32_t customizePanelX;

namespace {

// Pages 0 to 12. Both registration and dispatch ignore any page outside that range.
constexpr int32_t kPageCount = 13;
// Every entry is null until its page registers an action, and MENULIST_Reset nulls them all again.
void (*gPageAction[kPageCount])(int32_t, MENUNODE*);

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < MENU_ANI_SLOT_COUNT; }

// The longest step a drag moves in one frame before it is spread over more frames.
constexpr int32_t kStepLimit = 30;

// Width and height are left as they are, so the rectangle keeps its size.
void MoveRect(PopupRect* r, int32_t dx, int32_t dy) {
    r->x1 += dx;
    r->x2 += dx;
    r->y1 += dy;
    r->y2 += dy;
}

bool NodeInList(const MENULIST* list, const MENUNODE* node) {
    for (const MENUNODE* n = list->pHead; n != nullptr; n = n->pNext) {
        if (n == node) return true;
    }
    return false;
}

}  // namespace

// ---- Nodes and lists ----

MENUNODE* AllocNode() {
    // Zeroing gives a node with no text, no ownership and no next link, ready for AddQuestNode.
    auto* node = static_cast<MENUNODE*>(MEM_Malloc(sizeof(MENUNODE)));
    if (node != nullptr) std::memset(node, 0, sizeof *node);
    return node;
}

// A picture location is not owned, so only owned text is freed. The caller's pointer is nulled.
void FreeNode(MENUNODE** node) {
    if (node == nullptr || *node == nullptr) return;
    if ((*node)->bOwnText && (*node)->pText != nullptr) MEM_Free((*node)->pText);
    MEM_Free(*node);
    *node = nullptr;
}

MENULIST* AllocList() {
    auto* list = static_cast<MENULIST*>(MEM_Malloc(sizeof(MENULIST)));
    if (list != nullptr) std::memset(list, 0, sizeof *list);
    return list;
}

// Only the name and the list itself are freed. Nodes must go first through DestroyList, as
// DestroyListSet does.
void FreeList(MENULIST** list) {
    if (list == nullptr || *list == nullptr) return;
    if ((*list)->pName != nullptr) MEM_Free((*list)->pName);
    MEM_Free(*list);
    *list = nullptr;
}

// The copy is made before the old text is freed. If the pool is full, the node keeps its old
// title, and text may even be the node's own pText.
int32_t SetNodeText(MENUNODE* node, const char* text) {
    if (node == nullptr || text == nullptr) return 0;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MEM_Malloc(static_cast<uint32_t>(n)));
    if (copy == nullptr) return 0;
    std::memcpy(copy, text, n);
    if (node->bOwnText && node->pText != nullptr) MEM_Free(node->pText);
    node->pText = copy;
    node->bOwnText = true;
    return 1;
}

void SetNodePicture(MENUNODE* node, const void* loc) {
    if (node == nullptr) return;
    if (node->bOwnText && node->pText != nullptr) MEM_Free(node->pText);
    node->pText = const_cast<void*>(loc);
    node->bOwnText = false;
}

// The count is zeroed even when the list is already empty.
void DestroyList(MENULIST* list) {
    if (list == nullptr) return;
    list->nCount = 0;
    if (list->pHead == nullptr) return;
    // A drag or scroll still running over this list would write through the freed nodes on its
    // next step: let go of them here.
    if (curCursor != nullptr && NodeInList(list, curCursor)) curCursor = nullptr;
    if (curList == list) curList = nullptr;
    MENUNODE* node = list->pHead;
    list->pHead = nullptr;
    while (node != nullptr) {
        MENUNODE* next = node->pNext;
        FreeNode(&node);
        node = next;
    }
    // cursor is cleared for any non-empty list, whether or not it pointed into this one.
    cursor = nullptr;
}

// Each list's nodes are freed first, then the list itself. curList is cleared whichever list it
// held.
void DestroyListSet(MENULISTSET* set) {
    if (set == nullptr) return;
    set->nCount = 0;
    if (set->pHead == nullptr) return;
    MENULIST* list = set->pHead;
    set->pHead = nullptr;
    while (list != nullptr) {
        MENULIST* next = list->pNext;
        DestroyList(list);
        FreeList(&list);
        list = next;
    }
    curList = nullptr;
}

// The count comes from walking the nodes, not from nCount.
int32_t GetListCount(const MENULIST* list) {
    int32_t n = 0;
    if (list == nullptr) return 0;
    for (const MENUNODE* node = list->pHead; node != nullptr; node = node->pNext) ++n;
    return n;
}

// With duplicate ids, the first node in list order wins.
MENUNODE* GetNode(const MENULIST* list, uint32_t id) {
    if (list == nullptr) return nullptr;
    for (MENUNODE* node = list->pHead; node != nullptr; node = node->pNext) {
        if (node->id == id) return node;
    }
    return nullptr;
}

MENUNODE* GetLastNode(const MENULIST* list) {
    if (list == nullptr || list->pHead == nullptr) return nullptr;
    MENUNODE* node = list->pHead;
    while (node->pNext != nullptr) node = node->pNext;
    return node;
}

// Each node goes 34 pixels below the last node's current top. The first node spans 84..384 ×
// 60..94 and the second 94..128. After a scroll, new nodes follow the scrolled position.
void AddQuestNode(MENULIST* list, MENUNODE* node) {
    if (list == nullptr || node == nullptr) return;
    constexpr int32_t kLeft = 84, kWidth = 300, kHeight = 34, kFirstTop = 60;
    MENUNODE* last = GetLastNode(list);
    const int32_t top = last != nullptr ? last->rect.y1 + kHeight : kFirstTop;
    node->rect = PopupRect{kLeft, kLeft + kWidth, top, top + kHeight, kWidth, kHeight};
    node->pNext = nullptr;
    if (last != nullptr)
        last->pNext = node;
    else
        list->pHead = node;
}

// ---- Animation slots ----

void SetAnimationStart(int32_t slot, int32_t length) {
    // With length 2, two frames step the slot's work and the third frame ends the run.
    if (!ValidSlot(slot)) return;
    aniArray[slot][0] = MENU_ANI_RUNNING;
    aniArray[slot][1] = 0;
    aniArray[slot][2] = static_cast<uint32_t>(length);
}

void SetAnimationPause(int32_t slot) {
    if (!ValidSlot(slot)) return;
    aniArray[slot][0] = MENU_ANI_IDLE;
    aniArray[slot][1] = 0;
}

void SetAnimationProgress(int32_t slot) {
    if (!ValidSlot(slot)) return;
    aniArray[slot][0] = MENU_ANI_HELD;
    aniArray[slot][1] = 0;
}

void SetAnimationFinish(int32_t slot) {
    if (!ValidSlot(slot)) return;
    aniArray[slot][0] = MENU_ANI_FINISHING;
    aniArray[slot][1] = 0;
}

// A run that ends leaves slots 0 to 5, 8 and 9 held; only SetAnimationFinish fades them out. A
// finishing slot counts to length + 1 and dispatches on the frame after. With length 3, that is
// four counting frames, then the page action.
void ProcessAnimation(int32_t slot) {
    if (!ValidSlot(slot)) return;
    uint32_t* a = aniArray[slot];
    // The counter and length are compared as signed counts: slot 10 finishes with length -1.
    const int32_t counter = static_cast<int32_t>(a[1]), length = static_cast<int32_t>(a[2]);
    if (a[0] == MENU_ANI_RUNNING) {
        if (counter >= length) {
            a[1] = 0;
            switch (slot) {
            // The scroll bar fades out only once the drag itself is over.
            case MENU_ANI_SCROLL:
                a[0] = MENU_ANI_IDLE;
                if (!isScrolled) SetAnimationFinish(MENU_ANI_SCROLLBAR);
                break;
            case MENU_ANI_NODE:
                a[0] = MENU_ANI_IDLE;
                curCursor = nullptr;
                break;
            // A length of -1 makes the fade end on the very next frame (0 > -1), so the page
            // action follows at once.
            case MENU_ANI_PADSLOT:
                a[0] = MENU_ANI_FINISHING;
                a[2] = static_cast<uint32_t>(-1);
                break;
            case MENU_ANI_CALLOUT: a[0] = MENU_ANI_FINISHING; break;
            default: a[0] = MENU_ANI_HELD; break;
            }
            return;
        }
        switch (slot) {
        // The per-frame step in moveCoord is always under 31 (for example 61 / 3 = 20). These
        // calls therefore only move and never restart the slot.
        case MENU_ANI_SCROLL: ScrollList(curList, moveCoord[0], moveCoord[1], &border); break;
        case MENU_ANI_NODE: ScrollNode(curCursor, moveCoord[0], moveCoord[1], &border); break;
        case MENU_ANI_PADSLOT:
            // Each running frame shrinks the pad object two past the touched node's id, within the
            // control table.
            if (cursor != nullptr) {
                const uint32_t object = cursor->id + 2;
                if (object < VP_OBJECT_SLOTS) --gVpControl[object].scale;
            }
            break;
        default: break;
        }
        a[1] = static_cast<uint32_t>(counter + 1);
    } else if (a[0] == MENU_ANI_FINISHING) {
        if (counter > length) {
            a[0] = MENU_ANI_IDLE;
            a[1] = 0;
            HandleAfterAnimationEvent(TouchUIView_getState(), slot);
        } else {
            a[1] = static_cast<uint32_t>(counter + 1);
        }
    }
}

// A running slot goes from 100 down to 0 as its counter rises. A finishing slot goes from 0
// upward: with length 4, counter 5 gives 125. Idle and held slots, and a length of 0, give the
// fixed values shown.
int32_t GetAnimationTransparency(int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    const int64_t counter = static_cast<int32_t>(aniArray[slot][1]);
    const int64_t length = static_cast<int32_t>(aniArray[slot][2]);
    int64_t t = 0;
    switch (aniArray[slot][0]) {
    case MENU_ANI_RUNNING: t = 100 - (length != 0 ? 100 * counter / length : 0); break;
    case MENU_ANI_FINISHING: t = length != 0 ? 100 * counter / length : 0; break;
    default: t = 0; break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

// ---- Scrolling ----

void ScrollList(MENULIST* list, int32_t dx, int32_t dy, const PopupRect* bound) {
    // A list emptied under a running scroll (or never filled) has nothing to move or clamp.
    if (list == nullptr || list->pHead == nullptr || bound == nullptr) return;
    // Moves up to 30 pixels happen at once. A longer move runs k = m / 30 more frames of
    // moveCoord, and this call moves the rest. With dx 100: k 3, step 25, 25 now plus 3 × 25. With
    // dx 70: step 23, 70 − 46 = 24 now, then 2 × 23. A per-frame step of 0 moves the whole axis
    // now.
    const int32_t m = std::max(std::abs(dx), std::abs(dy));
    int32_t stepX = dx, stepY = dy;
    if (m < kStepLimit + 1) {
        moveCoord[0] = dx;
        moveCoord[1] = dy;
    } else {
        const int32_t k = m / kStepLimit;
        moveCoord[0] = dx / (k + 1);
        moveCoord[1] = dy / (k + 1);
        auto rest = [k](int32_t d, int32_t per) {
            if (per == 0) return d;
            return d % per != 0 ? d - k * per : per;
        };
        stepX = rest(dx, moveCoord[0]);
        stepY = rest(dy, moveCoord[1]);
        SetAnimationStart(MENU_ANI_SCROLL, k);
        curList = list;
    }
    // Only the first node is checked against the border. Every node then moves by the same step,
    // so the layout keeps its spacing.
    const PopupRect& first = list->pHead->rect;
    if (first.x1 + stepX < bound->x1)
        stepX = bound->x1 - first.x1;
    else if (first.x2 + stepX > bound->x2)
        stepX = bound->x2 - first.x2;
    if (first.y1 + stepY < bound->y1)
        stepY = bound->y1 - first.y1;
    else if (first.y2 + stepY > bound->y2)
        stepY = bound->y2 - first.y2;
    for (MENUNODE* node = list->pHead; node != nullptr; node = node->pNext) MoveRect(&node->rect, stepX, stepY);
}

// This call moves one step, and the slot repeats it k more times. With dx 70 that is 23 + 2 × 23 =
// 69. The slot then moves cursor, not necessarily this node.
void ScrollNode(MENUNODE* node, int32_t dx, int32_t dy, const PopupRect* bound) {
    if (node == nullptr || bound == nullptr) return;
    const int32_t m = std::max(std::abs(dx), std::abs(dy));
    if (m < kStepLimit + 1) {
        moveCoord[0] = dx;
        moveCoord[1] = dy;
    } else {
        const int32_t k = m / kStepLimit;
        moveCoord[0] = dx / (k + 1);
        moveCoord[1] = dy / (k + 1);
        SetAnimationStart(MENU_ANI_NODE, k);
        curCursor = cursor;
    }
    PopupRect& r = node->rect;
    MoveRect(&r, moveCoord[0], moveCoord[1]);
    // A node pushed past an edge is set back inside it at its full width or height.
    if (r.x1 < bound->x1) {
        r.x1 = bound->x1;
        r.x2 = r.x1 + r.width;
    } else if (r.x2 > bound->x2) {
        r.x2 = bound->x2;
        r.x1 = r.x2 - r.width;
    }
    if (r.y1 < bound->y1) {
        r.y1 = bound->y1;
        r.y2 = r.y1 + r.height;
    } else if (r.y2 > bound->y2) {
        r.y2 = bound->y2;
        r.y1 = r.y2 - r.height;
    }
}

// Repeated events at the same point do not count. A press at (50, 80) counts one, so the first
// move to a new point makes two and starts the drag. A press exactly at (0, 0) counts nothing.
void MENULIST_TrackListDrag(int32_t event, int32_t x, int32_t y) {
    if (event == TOUCHUI_PRESS) nMoveTouchCount = nPrevTouchX = nPrevTouchY = 0;
    if (x != nPrevTouchX || y != nPrevTouchY) {
        ++nMoveTouchCount;
        nPrevTouchX = x;
        nPrevTouchY = y;
    }
    if (!isScrolled && event == TOUCHUI_MOVE && nMoveTouchCount >= 2) {
        SetCoordinate(x, y);
        SetScrollBorder(0);
        isScrolled = 1;
        SetAnimationStart(MENU_ANI_SCROLLBAR, 2);
    }
}

// Kind 0 on a 480 × 320 screen spans x −1200..3600 and y −2000..1200. Kind 2 keeps the full screen
// height. Any other kind is the screen.
void SetScrollBorder(int32_t kind) {
    const int32_t w = GRPX_GetScreenWidth(), h = GRPX_GetScreenHeight();
    int32_t left = 0, top = 0, width = w, height = h;
    if (kind == 0) {
        left = -1200;
        top = -2000;
        width = 10 * w;
        height = 10 * h;
    } else if (kind == 2) {
        left = customizePanelX + 87;
        width = 152;
    }
    border = PopupRect{left, left + width, top, top + height, width, height};
}

// ---- Page actions ----

void MENULIST_SetPageAction(int32_t page, void (*action)(int32_t, MENUNODE*)) {
    if (page >= 0 && page < kPageCount) gPageAction[page] = action;
}

// Pages 5, 6, 7, 8 and 10 take touches again after their action. The other pages re-enable touch
// themselves.
void HandleAfterAnimationEvent(int32_t page, int32_t slot) {
    if (page < 0 || page >= kPageCount) return;
    void (*action)(int32_t, MENUNODE*) = gPageAction[page];
    if (action == nullptr) return;
    // A touched-button action left over from another page, or whose node went with its list,
    // has nothing to act on; the page takes touches again.
    // The shortcut page's close button is never the touched node; its action needs none.
    if (slot == MENU_ANI_TOUCHED && cursor == nullptr && page != 12) {
        isValidTouchEvent = 1;
        return;
    }
    action(slot, cursor);
    if (page == 5 || page == 6 || page == 7 || page == 8 || page == 10) isValidTouchEvent = 1;
}

// ---- Per-page steppers ----

namespace {
// Slots run in the listed order, and a slot listed twice steps twice in one frame.
template <size_t N>
void Step(const int32_t (&slots)[N]) {
    for (int32_t slot : slots) ProcessAnimation(slot);
}
}  // namespace

void Gamemenu_ProcessQuestAnimation() { Step({0, 1, 6, 9}); }
void Gamemenu_ProcessSystemAnimation() { Step({0}); }
void Systemmenu_ProcessHelpAnimation() { Step({11, 2, 3, 4, 5, 9}); }
void SystemMenu_ProcessSettingAnimation() { Step({0, 4}); }
void SystemMenu_ProcessCustomizeAnimation() { Step({0, 6, 7}); }
void SkillMenu_ProcessEquipAnimation() { Step({0, 10}); }
// The shop's scrolls run two steps a frame.
void SystemMenu_ProcessAdventureShopAnimation() { Step({4, 1, 5, 0, 6, 9, 6}); }

// ---- Drawing ----

void GameMenu_DrawListFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha) {
    // Alpha 0 draws opaque; otherwise its low byte is the fill's alpha. When translucent, only the
    // two 12-pixel side columns are filled beside the centre strip, so no area is blended twice.
    // Corners are 12-pixel parts of image group 6.
    if (h < 18) return;
    const uint32_t color = alpha == 0 ? 0xFF4A698Au : ((static_cast<uint32_t>(alpha) & 0xFFu) << 24) | 0x004A698Au;
    GRPX_FillRect(x + 12, y, w - 24, h, color);
    if (h > 26) {
        if (alpha == 0) {
            GRPX_FillRect(x, y + 12, w, h - 24, color);
        } else {
            GRPX_FillRect(x, y + 12, 12, h - 24, color);
            GRPX_FillRect(x + w - 12, y + 12, 12, h - 24, color);
        }
    }
    X_DrawPartEx(6, x, y, 44, 0, 1, alpha);
    X_DrawPartEx(6, x + w - 12, y, 45, 0, 1, alpha);
    X_DrawPartEx(6, x, y + h - 12, 46, 0, 1, alpha);
    X_DrawPartEx(6, x + w - 12, y + h - 12, 47, 0, 1, alpha);
}

// Nothing is drawn when either the location or the texture is missing.
void GameMenu_DrawBackgroundPattern() {
    const IMGLOC* loc = IMGSYS_GetLoc(6, 14);
    SGL_Texture* texture = IMGSYS_GetGroup(5);
    if (loc == nullptr || texture == nullptr) return;
    GRPX_DrawPart(texture, 0, 0, loc, 0, 4, 0);
}

// Lists are zeroed without freeing their nodes. Page actions are cleared too, so each page must
// register again.
void MENULIST_Reset() {
    std::memset(aniArray, 0, sizeof aniArray);
    for (MENULIST* l : {&questList, &systemList, &settingList, &customizeList, &shortcutList, &gemList}) *l = MENULIST{};
    ADShopListSet = MENULISTSET{};
    cursor = nullptr;
    curList = nullptr;
    curCursor = nullptr;
    isScrolled = 0;
    nMoveTouchCount = nPrevTouchX = nPrevTouchY = 0;
    border = PopupRect{};
    isValidTouchEvent = 1;
    customizePanelX = 0;
    for (auto& a : gPageAction) a = nullptr;
}
