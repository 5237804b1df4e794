// The party's fortunes between fights: the wipe-out sub-state (33) with its pop-up of two choices
// (quit to the main menu, or revive with a revival item or one bought from the shop server), the
// revive fade (34) that brings the dead back with full life and mana, and the inn's rest fade (32)
// that fully heals the living. The healer and the innkeeper open the paid revive and rest.
#pragma once
#include <cstdint>

#include "ui/s_ui_popupmsg.h"

// The wipe-out popup's layout; bit 0 of nFlags: open.
typedef PopupLayout WIPEOUTPOPUP;
extern WIPEOUTPOPUP WipeOutPopup;

extern uint8_t WIPEOUT_nFrame;      // frames since the wipe-out began, up to 5
extern int32_t WIPEOUT_nMenuIndex;  // the chosen line: 0 quit, 1 revive
// Set while the player has left the wipe-out for the gem shop, so that the shop returns here.
extern uint8_t isMemorized;
extern uint8_t REVIVE_nFrame;
extern uint8_t REVIVE_bSave;        // save once the party stands again
extern uint8_t RESTSTATE_nFrame;

// A touch release on the popup's buttons.
void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterRest();
void GAMESTATE_ProcessRest();
void GAMESTATE_DrawRest();
void GAMESTATE_EnterWipeout();
void GAMESTATE_ProcessWipeout();
void GAMESTATE_DrawWipeout();
void GAMESTATE_PressKeyWipeout(int32_t key);
void GAMESTATE_EnterRevive();
void GAMESTATE_ProcessRevive();
void GAMESTATE_DrawRevive();
// Closes the wipe-out popup.
void TerminateWipePopup();

// ---- The popup's layout and drawing ----

// Opens the popup: the other popups closed, the layout placed.
void InitWipePopup();
// Centre, frame and buttons.
void TakePositionWipeOutPopup();
// A 200 x 140 frame centred on the screen.
void TakePositionWipeOutPopupFrame();
// Two 200 x 70 buttons, the first at the frame's top-left corner, the second under it.
void TakePositionWipeOutPopupButton();
void DrawWipeOutPopup();
void DrawWipeOutPopupFrame();
void DrawWipeOutPopupTag();
void DrawWipeOutPopupTitle();
// The quit line.
void DrawWipeOutPopupGameOver();
// The revive line.
void DrawWipeOutPopupResurrection();

// ---- Answers of message boxes, the shop protocol and the touch menu ----

// Uses one revival item and revives the party; the game is saved afterwards.
void WIPEOUT_UseItem(uint64_t param);
// Nothing: a revival is bought through the touch path only.
void WIPEOUT_ConfirmCashBuy(uint64_t param);
// A bought revival: the party is revived without saving.
void WIPEOUT_ReviveItemUse();
// Sends the revival purchase to the shop server.
void WIPEOUT_BuyItem(uint64_t param);
// Leaves for the gem shop of the game menu, coming back here afterwards.
void WIPEOUT_GoToTheAdventureShop(uint64_t param);
// Back from the gem shop into the wipe-out.
void WIPEOUT_GoToTheWipeOut();

// ---- The healer and the innkeeper ----

// Offers to revive the dead members for their price; nobody dead, or a price of 0, as it says.
void REVIVER_Process();
// Pays the healer and revives; too little money shows the message and changes nothing.
void REVIVER_PressOK(uint64_t price);
// Offers a night at the inn for its price; 1.
int32_t RESTSTATE_Confirm();
// Pays the inn (the price worked out again) and rests; too little money changes nothing.
void RESTSTATE_ConfirmOK(uint64_t param);

// Every global of these states back to its start (tests).
void WIPEOUT_Reset();
