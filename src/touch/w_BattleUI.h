// The battle display: what the play screen's touch objects draw (the skill shortcuts with their
// icons, cool-down pies and counts; the party portraits with class icon, gauges, buff and state
// icons and the skill-point mark), the class icon drawer the dice and party screens share, and the
// store box of the shop and crafting screens. Everything follows its object's position, scale and
// transparency.
#pragma once
#include <cstdint>

struct CHARACTER;
struct SHORTCUT;
struct VPOBJECT;

enum { UI_PIE_COOLING = 0, UI_PIE_READY = 1, UI_PIE_UNAVAILABLE = 2 };
enum { UI_GAUGE_LIFE = 2, UI_GAUGE_MANA = 3, UI_GAUGE_EXP = 4 };

// The gauge parts in the texture of image unit 0: source x, y, width, height of the background,
// the experience background, the life, mana and experience bars and the life and mana end caps.
extern const int32_t Gauge_Img_Loc[7][4];

// Shortcut slot (id - 3 + PLAYER_nShortcutIndex) of skill object id, for the party menu's
// character on the skill page, else for the active player.
void UI_Skill_Draw(VPOBJECT* object, int32_t id);
// One shortcut slot at (x, y): its icon, the ready flash, the unavailable shade and the
// cool-down pie.
void UI_SHORTCUT_Draw(VPOBJECT* object, CHARACTER* ch, SHORTCUT* slot, int32_t x, int32_t y);
// The pie of 10-degree wedges over a slot: mode 1 (ready) and 2 (unavailable) a full turn, mode 0
// (cooling) the share of the cool-down still to run. No pie for a total of 0 or less; a remaining
// time above the total counts as the total.
void UI_SHORTCUT_Draw_CoolPie(VPOBJECT* object, uint32_t readyTick, uint32_t now, int32_t total, int32_t mode);
// The count of an item shortcut of object id in the small digits.
void UI_Skill_Number(VPOBJECT* object, int32_t id);
// A portrait object is hidden (used 2) while its party place is empty and shown (1) again when
// a member is there.
void UI_CharacterState_Process(VPOBJECT* object, int32_t place);
// The member of the party place: class icon, gauges, buff and state icons and skill-point mark;
// 1 when it is the active player, 0 otherwise and for an empty place (nothing drawn).
int32_t UI_CharacterState_Draw(VPOBJECT* object, int32_t place);
// A portrait gauge at offset (dx, dy) of the object: its background, then the bar cut to
// value / maximum (kinds 2 life, 3 mana, 4 experience). Worked out in 64 bits; the bar stays in
// its frame, and a value or maximum of 0 or less draws the background alone.
void UI_DrawGauge(VPOBJECT* object, int32_t dx, int32_t dy, int64_t value, int64_t maximum, int32_t kind);
// The blinking skill-point mark when points >= 1.
void UI_DrawSkillPoint(VPOBJECT* object, int32_t points);
// The character's state icons, then its buff icons, in two rows from (x, y) at scale per cent;
// icons with 30 ticks or less to run blink.
void UI_DrawBuffInfo(CHARACTER* ch, int32_t x, int32_t y, int32_t scale);
// Class icon number icon in look 0 alive, 1 dead, 2 short, 3 and 4 dimmed at (x, y); nothing for
// looks above 4.
void UI_CharacterDraw_Icon(int32_t x, int32_t y, int32_t icon, int32_t look, int32_t scale, int32_t transparency);
// The store box at (x, y) at scale per cent.
void UI_StoreBox(int32_t x, int32_t y, int32_t scale);
