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
extern uint8_t isPlaying;              // the shop was opened from play: the menu closes with it
extern int32_t selectedSkillId;        // the icon of the skill the description panel shows

// The one press effect: a routine run once a frame for a number of frames, then once to end it.
struct TOUCHEFFECT {
    uint32_t nFrame;    // frames run
    uint32_t nLength;   // frames to run
    uint32_t nKind;
    uint32_t x, y;
    uint32_t nParam;
    void (*fpFunc)(int32_t end);  // 0 on each running frame, 1 once at the end; null when none runs
};
extern TOUCHEFFECT g_TouchEffect;

// Zeroes the effect's counters, kind, place and parameter; its routine stays, so an effect cut
// short this way ends on the next draw with its final call.
void TouchUIView_TouchEffectInit();
// Starts an effect (replacing a running one without its final call) and hides the description.
void TouchUIView_TouchEffectSetWithFuc(int32_t x, int32_t y, int32_t param, int32_t length, void (*func)(int32_t));
// One frame of the effect: its routine with 0 while frames remain; once the length is reached
// (in the same call too), with 1, and the effect ends.
void TouchUIView_TouchEffectDraw();

// The menu gauge of kind 0 life, 1 mana, 2 experience: frame, bar cut to current / maximum and
// its end, "current/maximum" above and the percentage right of it. Worked out in 64 bits; the bar
// stays inside its frame and a maximum of 0 or less gives an empty bar and 0 %.
void TouchUIView_DrawGauge(TOUCHUIVIEW* view, int32_t x, int32_t y, int32_t kind, int32_t maximum, int32_t current);
// The framed panel: a translucent black fill inset 15 pixels, the corners and the edges between.
void TouchUIView_DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h);
// The decorated frame: a brown outline and four corner ornaments.
void TouchUIView_DrawDecoEx(int32_t x, int32_t y, int32_t w, int32_t h);
// The item's 32 x 32 icon from the icon atlases (image unit 4, from icon 225 on unit 5) at (x, y)
// and, with flags bit 0, a stack count of 2 or more beside it; nothing for a null item.
void ITEM_DrawEx2(const ITEM* item, int32_t x, int32_t y, int32_t flags);
// Icon number icon at (x, y) at scale per cent with a transparency, when icon >= 0 and count > 0;
// a count above 1 is written beside it.
void ITEM_DrawWithIcon(int32_t icon, int32_t x, int32_t y, int32_t count, int32_t scale, int32_t transparency);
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
