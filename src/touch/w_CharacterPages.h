// The game menu's character pages: status (1), equipment (2) and skills (3) of the party member
// chosen with the party tabs.
#pragma once
#include <cstdint>

struct CHARACTER;
struct TOUCHUIVIEW;

extern uint8_t isPressed;         // the status page's AI button is held
extern uint8_t SkillCursorState;  // 1 the selected skill cell is empty, 0 it holds a skill
// The equipment page's drag: what was touched (0 none, 1 a bag item, 3 an equipped item, 4 a bag,
// 5 the description's buttons, 6 a party tab), its cell, bag and place, the last touch point and
// whether the item is being dragged.
extern int32_t Equip_Select_Type, Equip_Select_Item, Equip_Select_Bag, Equip_Select_Cursor;
extern int32_t Equip_Select_Posx, Equip_Select_Posy;
extern uint8_t EquipDragMode;

// A per-mille value as "%d.%d%%" with its sign in front: 57 is "5.7%", -5 is "-0.5%".
void TouchUIView_FormatPerMille(char* out, int32_t size, int32_t value);

void TouchUIView_InitStatus();
void TouchUIView_DrawStatus();
void TouchUIView_TouchStatus(int32_t x, int32_t y, int32_t event);

void TouchUIView_InitEquip();
void TouchUIView_DrawEquip();
void TouchUIView_TouchEquip(int32_t x, int32_t y, int32_t event);
void TouchUIView_TouchEquipPress(TOUCHUIVIEW* view, int32_t x, int32_t y);
void TouchUIView_TouchEquipRelease(TOUCHUIVIEW* view, int32_t x, int32_t y);
void TouchUIView_TouchEquipMove(TOUCHUIVIEW* view, int32_t x, int32_t y);
void TouchUIView_TerminateEquip();
// The blinking cursor on a touch rectangle of the current table; nothing for -1 or while an item
// of a bag other than the open one is dragged.
void TouchUIView_DrawCursor(TOUCHUIVIEW* view, int32_t index);

void TouchUIView_InitSkill();
void TouchUIView_DrawSkill();
void TouchUIView_TouchSkill(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSkill();
// Both skill grids with their titles, the active one at (x, y).
void TouchUIView_DrawSkillUI(CHARACTER* character, int32_t x, int32_t y);
// The skill cursor (empty or filled cell) on a touch rectangle; nothing for -1.
void TouchUIView_DrawSkillCursor(TOUCHUIVIEW* view, int32_t index);
// A press that none of the page's own rectangles took: a party tab, else the menu bar.
void TouchUIView_TouchOutside(int32_t x, int32_t y, int32_t event);
// Clears all of the pages' state (tests).
void TouchUIView_ResetCharacterPages();
