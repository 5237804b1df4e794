// The touch game menu.
#pragma once
#include <cstdint>

struct ITEM;

// The game menu's view record.
struct TOUCHUIVIEW {
    int32_t nPage;  // the menu's current page
};
extern TOUCHUIVIEW g_uiView;
extern int32_t Party_state;            // state of the menu's party handling
extern uint8_t TouchUIView_bAIConfig;  // bit 0: the party AI configuration page is open
extern ITEM* selectedItem;             // the item the description panel shows
extern int32_t selectedSkillId;        // the icon of the skill the description panel shows

// The framed panel: a translucent black fill inset 15 pixels, with the corner images.
void TouchUIView_DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h);
// The item's 32 x 32 icon from the icon atlases (image unit 4, from icon 225 on unit 5) at (x, y)
// and, with flags bit 0, a stack count of 2 or more beside it; nothing for a null item.
void ITEM_DrawEx2(const ITEM* item, int32_t x, int32_t y, int32_t flags);
// Touch input of the game menu.
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y);
// Clears the game menu and records the screen size and image groups.
void TouchUIView_Init();
// Opens a page of the game menu (0 the main page; 11 closes the menu).
void TouchUIView_SetState(int32_t page);
// Adds a quest group to the quest page's list.
void CreateQuestNode(int32_t group);
// Restores the saved screen, draws the menu and the message box and presents the frame.
void TouchUIView_Draw();
