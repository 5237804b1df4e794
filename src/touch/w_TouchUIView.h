// The touch game menu.
#pragma once
#include <cstdint>

struct ITEM;

struct SGL_Texture;

// A touch rectangle: left, top, right, bottom.
struct TOUCHRECT {
    uint32_t left, top, right, bottom;
};

// The game menu's controller record: the current page (0 to 12) and its four handlers.
struct TOUCHUIVIEW {
    uint32_t nPage;
    uint32_t nScreenWidth, nScreenHeight;
    uint32_t nFrame;      // counts the menu's frames from page 0's layout on
    int32_t nSelection;   // touched rectangle of the equipment and skill pages, -1 none
    SGL_Texture* pUnit[6];  // textures of image units 0 to 5
    uint32_t nTouchCount;
    TOUCHRECT* pTouch;    // the current page's touch rectangles
    struct TOUCHEFFECT* pEffect;
    void (*fpInit)();
    void (*fpDraw)();
    void (*fpTouch)(int32_t x, int32_t y, int32_t event);
    void (*fpTerminate)();
};
extern TOUCHUIVIEW g_uiView;
enum {
    TOUCHUI_PAGE_MENU = 0,
    TOUCHUI_PAGE_CLOSE = 11,
    TOUCHUI_PAGE_COUNT = 13,
    TOUCHUI_PRESS = 10000,
    TOUCHUI_RELEASE = 10001,
    TOUCHUI_MOVE = 10002,
};
extern TOUCHRECT g_MenuButton[7], g_EquipButton[30], g_SkillButton[16], g_PartyButton[43], g_TapButton[3];
extern int32_t Party_state;            // state of the menu's party handling
extern uint8_t TouchUIView_bAIConfig;  // bit 0: the party AI configuration page is open
extern uint8_t TouchUIView_bKeyTabs;   // the keyboard moves through the menu: page 0 shows its tab strip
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
// Touch input of the game menu: events 23, 24, 25 become press, release, move for the page.
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y);
void TouchUIView_TouchEvent_Process(int32_t x, int32_t y, int32_t event);
// Clears the game menu and records the screen size and image groups.
void TouchUIView_Init();
// Opens a page of the game menu (0 the main page; 11 closes the menu and resumes play).
void TouchUIView_SetState(int32_t page);
int32_t TouchUIView_getState();
// Lays out the page's touch rectangles.
void TouchUIView_SetTouchData(TOUCHUIVIEW* view, int32_t page);
void SetTouchData(TOUCHRECT* table, int32_t i, int32_t x, int32_t y, int32_t w, int32_t h);
// Hit tests: the index of the first rectangle holding the point, or -1.
int32_t TouchUIView_SelectButton(TOUCHUIVIEW* view, int32_t x, int32_t y);
int32_t TouchUIView_MenuButton(TOUCHUIVIEW* view, int32_t x, int32_t y);
int32_t TouchUIView_TapButton(TOUCHUIVIEW* view, int32_t x, int32_t y);
int32_t TouchUIView_PartyButton(TOUCHUIVIEW* view, int32_t x, int32_t y);
// The menu bar's touch: 1 when it used the touch.
int32_t TouchUIView_TouchMenu(int32_t x, int32_t y, int32_t event);
// A touch on party tab number index.
void TouchUIView_TouchTap(int32_t page, int32_t index);
// Starts a press effect of a fixed kind (1 close, 3 to 6 the party page's buttons).
void TouchUIView_TouchEffectSet(int32_t x, int32_t y, int32_t param, int32_t length, int32_t kind);
// The menu bar with its tabs (sliding in over page 0's first five frames).
void TouchUIView_DrawMenu();
// True where the menu bar is not drawn.
bool IsDrawMenu();
// The party tabs and the page background.
void TouchUIView_DrawBack();
void TouchUIView_DrawTap(TOUCHUIVIEW* view, int32_t index, int32_t selected, struct CHARACTER* character);
// The turning selector ring on the current page's tab.
void TouchUIView_DrawIconSel();
extern int32_t addbuffAnicnt;
// Adds a quest group to the quest page's list.
void CreateQuestNode(int32_t group);
// One frame of the menu: the saved screen, the menu bar, the page, the press effect and the
// message box.
void TouchUIView_Draw();
