// The game menu's party page (4: the fifteen mercenary slots and the chosen mercenary in three
// views) and shortcut registration page (12: an item or skill dropped on one of the pad's six
// shortcut slots).
#pragma once
#include <cstdint>

struct CHARACTER;
struct MENUNODE;
struct MENULIST;
struct TOUCHUIVIEW;

extern uint32_t Party_skillCursor;  // touched skill rectangle (27 to 42) of the skill view
extern uint32_t Party_EquipCursor;  // touched equipment rectangle (19 to 26) of the equipment view

void TouchUIView_InitParty();
void TouchUIView_DrawParty();
void TouchUIView_TouchParty(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateParty();
// Selects a mercenary slot and builds the panels of its character.
void TouchUIView_InitUIInfo(int32_t slot);
void TouchUIView_DrawPartyStateCursor(TOUCHUIVIEW* view, int32_t x, int32_t y);
void TouchUIView_DrawPartyStataeInfo(TOUCHUIVIEW* view, CHARACTER* character, int32_t x, int32_t y);
void TouchUIView_DrawPartyStataeSkill(CHARACTER* character, int32_t x, int32_t y);
void TouchUIView_DrawPartyStataeEquip(CHARACTER* character, int32_t x, int32_t y);
void TouchUIView_DrawPartyListCursor(TOUCHUIVIEW* view);
// The answer yes to the release question: the mercenary goes and the page selects again.
void TouchUIView_ReleaseMercenary(uint64_t param);

void TouchUIView_InitSkillEquip();
void TouchUIView_DrawSkillEquip();
void TouchUIView_TouchSkillEquip(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSkillEquip();
// The touch logic of the shortcut page: 1 when a drag of the icon used the touch.
int32_t SkillMenu_HandleEquipSkillTouchEvent(int32_t event, int32_t x, int32_t y);
// The eight nodes: the icon, the six pad slots and the close button.
void CreateShortcutList();
void AddShortcutNode(MENULIST* list, MENUNODE* node);
void InitShortcutNode(MENUNODE* node);
void DestroyShortcutList();
// Shows (1) or hides (0) every pad object but the six shortcut slots.
void ChangeVirtualPadObject(int32_t show);
void SkillMenu_DrawEquipSkill();
void SkillMenu_DrawEquipItem();
void SkillMenu_DrawIconClose();
