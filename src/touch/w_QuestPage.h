// The game menu's quest page (5): the quest groups as rows that scroll by dragging and snap back
// to their ends, and the description of a group in a detail view.
#pragma once
#include <cstdint>

struct MENUNODE;

void TouchUIView_InitQuest();
void TouchUIView_DrawQuest();
void TouchUIView_TouchQuest(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateQuest();
// The page's touch logic: 0 when it did not use the touch.
int32_t GameMenu_HandleQuestTouchEvent(int32_t event, int32_t x, int32_t y);
// The quest shown for a group: its highest shown quest in progress or met; -1 when none.
int32_t GetQuestID(int32_t group);

void GameMenu_DrawQuestListEmptyFrame();
void GameMenu_DrawQuestListFrame();
void GameMenu_DrawQuestListTitle(const MENUNODE* node);
void GameMenu_DrawQuestListIcon(const MENUNODE* node);
void GameMenu_DrawQuestListMainIcon(const MENUNODE* node);
void GameMenu_DrawQuestListQuestionIcon(const MENUNODE* node);
void GameMenu_DrawQuestListRightCursor(const MENUNODE* node);
void GameMenu_DrawQuestListFocusFrame(const MENUNODE* node);
void GameMenu_DrawScrollbar();
void GameMenu_DrawQuestDetailFrame();
void GameMenu_DrawQuestDetailTag();
void GameMenu_DrawQuestDetailButton();
