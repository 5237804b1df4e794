// The touch menu's lists and their animation slots: rectangle lists from the game pool, twelve
// animation slots that fade buttons and spread drags over frames, list and node scrolling inside
// a border, and the dispatcher that runs a page's action when its button has faded out.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

enum {
    MENU_ANI_SLOT_COUNT = 12,
    MENU_ANI_IDLE = 0,       // nothing runs
    MENU_ANI_HELD = 1,       // the run ended; the slot holds its end state
    MENU_ANI_RUNNING = 2,    // counting up to the length
    MENU_ANI_FINISHING = 3,  // counting up past the length, then idle
    MENU_ANI_TOUCHED = 0,    // the touched node or button of a list page
    MENU_ANI_SCROLL = 6,     // list scroll steps
    MENU_ANI_NODE = 7,       // node drag steps
    MENU_ANI_SCROLLBAR = 9,  // the fade of text scroll bars
    MENU_ANI_PADSLOT = 10,   // the bump of a pad slot on the shortcut page
    MENU_ANI_CALLOUT = 11,   // the help page's callout timer
};

// A rectangle node of a menu list.
struct MENUNODE {
    void* pText;       // pool copy of the title, or an IMGLOC of its picture; null for neither
    bool bOwnText;     // the text is a pool copy, freed with the node
    PopupRect rect;
    uint32_t id;
    uint32_t nData[3];  // the shop's item nodes
    MENUNODE* pNext;
};

// A menu list; the shop's tab lists chain through next.
struct MENULIST {
    uint32_t nCount;  // kept by the builders
    char* pName;      // pool copy of the list's name, freed with the list
    PopupRect rect;
    MENUNODE* pHead;
    MENULIST* pNext;
};

// The shop's set of tab lists.
struct MENULISTSET {
    uint32_t nCount;
    PopupRect rect;
    MENULIST* pHead;
};

// The animation slots: state, frame counter, length in frames.
extern uint32_t aniArray[MENU_ANI_SLOT_COUNT][3];

// The page lists.
extern MENULIST questList, systemList, settingList, customizeList, shortcutList, gemList;
extern MENULISTSET ADShopListSet;

// Touch tracking shared by the list pages.
extern MENUNODE* cursor;     // the node under the finger
extern MENULIST* curList;    // the list being scrolled
extern MENUNODE* curCursor;  // the node being moved by a node drag
extern uint8_t isScrolled;   // a list drag is in progress
extern int32_t nMoveTouchCount, nPrevTouchX, nPrevTouchY;
extern PopupRect border;           // bounds list and node drags
extern uint8_t isValidTouchEvent;  // the list pages accept touches
extern int32_t customizePanelX;    // left of the pad customisation panel, set by its page

// A node or list from the game pool, its text, name and links cleared; null when the pool is full.
MENUNODE* AllocNode();
void FreeNode(MENUNODE** node);
MENULIST* AllocList();
void FreeList(MENULIST** list);
// Sets a node's title to a pool copy of text (its picture when loc is given instead): 1, or 0
// when the pool has no room for the copy.
int32_t SetNodeText(MENUNODE* node, const char* text);
void SetNodePicture(MENUNODE* node, const void* loc);

// Count 0 and every node freed; the tracking pointers that pointed into the list are cleared.
void DestroyList(MENULIST* list);
void DestroyListSet(MENULISTSET* set);
int32_t GetListCount(const MENULIST* list);
MENUNODE* GetNode(const MENULIST* list, uint32_t id);
MENUNODE* GetLastNode(const MENULIST* list);
// Appends the node under the last one in the quest and system pages' vertical layout; nothing for
// a null list or node.
void AddQuestNode(MENULIST* list, MENUNODE* node);

// Slot operations: Start runs for length frames, Pause idles, Progress holds, Finish fades out.
void SetAnimationStart(int32_t slot, int32_t length);
void SetAnimationPause(int32_t slot);
void SetAnimationProgress(int32_t slot);
void SetAnimationFinish(int32_t slot);
// One frame of a slot.
void ProcessAnimation(int32_t slot);
// The overlay transparency a slot gives its button; above 100 draws nothing.
int32_t GetAnimationTransparency(int32_t slot);

// Moves a list by (dx, dy), long moves spread over the following frames by slot 6; the first node
// stays inside the border. An empty list does not move.
void ScrollList(MENULIST* list, int32_t dx, int32_t dy, const PopupRect* bound);
// Moves a node by (dx, dy), long moves repeated over the following frames by slot 7; the node
// stays inside the border.
void ScrollNode(MENUNODE* node, int32_t dx, int32_t dy, const PopupRect* bound);
// 0 free drag, 1 the screen, 2 the pad customisation slider track.
void SetScrollBorder(int32_t kind);
// A list page's drag tracking: a press clears the moves, each new point counts one, and the second
// move on without a drag starts one (a free border and the scroll bar's fade).
void MENULIST_TrackListDrag(int32_t event, int32_t x, int32_t y);

// Runs the action of the page whose animation slot ran out.
void HandleAfterAnimationEvent(int32_t page, int32_t slot);
// A page's action after its button faded out, registered by the page; null for none.
void MENULIST_SetPageAction(int32_t page, void (*action)(int32_t slot, MENUNODE* touched));

// Per-page steppers, called last in the pages' draws.
void Gamemenu_ProcessQuestAnimation();
void Gamemenu_ProcessSystemAnimation();
void Systemmenu_ProcessHelpAnimation();
void SystemMenu_ProcessSettingAnimation();
void SystemMenu_ProcessCustomizeAnimation();
void SkillMenu_ProcessEquipAnimation();
void SystemMenu_ProcessAdventureShopAnimation();

// The brown list frame with its four corners; nothing under 18 pixels high.
void GameMenu_DrawListFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha);
// The pages' background pattern.
void GameMenu_DrawBackgroundPattern();

// Clears the slots, lists and tracking (pool memory is not freed: the pool is reset with it).
void MENULIST_Reset();
