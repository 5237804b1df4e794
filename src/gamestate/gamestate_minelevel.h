// The mine level, siege item and forced-chat sub-states: the mine's difficulty chooser (50), the
// siege item's coloured flash and buff (45) and the megaphone prompt over the network client (49).
#pragma once
#include <cstdint>

struct NETBUFFER;
struct UICONTROL;

// The chosen mine grade 0, 1 or 2.
extern uint8_t MINELEVEL_nGrade;
// Frames since the chooser opened, counted up to 3.
extern uint8_t MINELEVEL_nFrame;

// The siege flash: frames since entering, the item data id (875 to 877) and the buff level.
extern uint8_t SIEGEITEM_nFrame;
extern int32_t SIEGEITEM_nItemID;
extern int32_t SIEGEITEM_nLevel;

// Forced chat: the 128-byte message buffer, the kind (0 sends packet 165, 1 packet 161) and the
// network handlers saved while the state replaces them.
enum { CHATFORCE_MESSAGE_SIZE = 128 };
extern char* CHATFORCE_pMessage;
extern int32_t CHATFORCE_nType;
extern int32_t (*CHATFORCE_fpBackupSend)(int32_t type);
extern void (*CHATFORCE_fpBackupReceive)(int32_t type, NETBUFFER* reader);

// Sub-state handlers.
void GAMESTATE_EnterSiegeItem();
void GAMESTATE_ExitSiegeItem();
void GAMESTATE_ProcessSiegeItem();
void GAMESTATE_DrawSiegeItem();
void GAMESTATE_PressKeySiegeItem(int32_t key);
void GAMESTATE_EnterChatForce();
void GAMESTATE_ExitChatForce();
void GAMESTATE_DrawChatForce();
void GAMESTATE_PressKeyChatForce(int32_t key);
void GAMESTATE_EnterMineLevel();
void GAMESTATE_ExitMineLevel();
void GAMESTATE_ProcessMineLevel();
void GAMESTATE_DrawMineLevel();
void GAMESTATE_PressKeyMineLevel(int32_t key);

// The chooser's pop-up frame and title.
void GAMESTATE_DrawMineLevelFrame();
void GAMESTATE_DrawMineLevelTitle();
// Drawers and touch routines of the grade buttons (extra value 0 to 2) and the close button (3).
void GAMESTATE_DrawMineLevelLevel(UICONTROL* control);
void GAMESTATE_EventMineLevelLevel(UICONTROL* control, int32_t event);
void GAMESTATE_DrawMineLevelClose(UICONTROL* control);
void GAMESTATE_EventMineLevelClose(UICONTROL* control, int32_t event);
// The touched button's press animation, one step a frame; its action runs once it has played out.
void GAMESTATE_ProcessMineLevelAniamtion();
// The action of the button of the index: a grade, or 3 to close.
void GAMESTATE_HandleEventAfterAnimation(int32_t index);

// Gives every active party member the item's siege buff at the level.
void SIEGEITEM_Process(int32_t itemId, int32_t level);
// The flash colour of the item as a packed 0x00RRGGBB value.
uint32_t SIEGEITEM_GetBackColor(int32_t itemId);

// Forced chat's network hooks: the send of a packet type (NW_Send's result) and the replies.
int32_t CHATFORCE_NetSend(int32_t type);
void CHATFORCE_NetReceive(int32_t type, NETBUFFER* reader);
void CHATFORCE_NetError(NETBUFFER* reader);
// The prompt's completion: takes the entered text and sends it.
void CHATFORCE_InputMessage();
// Back to play.
void CHATFORCE_ReturnPlay();

// Back to the state before the first entry (tests).
void MINELEVEL_Reset();
