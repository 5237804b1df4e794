// The touch game menu.
#pragma once
#include <cstdint>

extern uint8_t TouchUIView_bAIConfig;  // bit 0: the party AI configuration page is open
// Touch input of the game menu.
void TouchUIView_TouchEvent(int32_t event, uint32_t x, uint32_t y);
// Clears the game menu and records the screen size and image groups.
void TouchUIView_Init();
// Opens a page of the game menu (0 the main page; 11 closes the menu).
void TouchUIView_SetState(int32_t page);
// Restores the saved screen, draws the menu and the message box and presents the frame.
void TouchUIView_Draw();
