// Top-level state 17: SaveSlot.
#pragma once
#include <cstdint>

#include "graphics/w_ImageSystem.h"

struct CHARACTER;

extern GRPIIMAGE gImgUI3;  // UI image of the save-slot and event screens

int32_t STATEMAINMENU_EnterSaveSlot();
int32_t STATEMAINMENU_ExitSaveSlot();
int32_t STATEMAINMENU_ProcessSaveSlot();
int32_t STATEMAINMENU_PressKeySaveSlot(int32_t key);

// Draws a slot panel centred on (x, y) with its preview: portraits, level and class or the state.
void MAINMENU_DrawSaveSlot(int32_t slot, int32_t x, int32_t y, int32_t pressed, uint32_t color, int32_t transparency);
// A member's portrait piece of UI3.png standing with its bottom centre on (x, y).
void SAVESLOT_DrawCharacter(const CHARACTER* ch, int32_t x, int32_t y, int32_t mirrored);
// The pressed slot, drawn again over it.
void DrawSaveSlotButtonFocus();
// The press animation's step, and the click after it.
void ProcessSaveSlotButtonAnimation();
void HandleSaveSlotEventAfterAnimation();
// What choosing a slot does (by the enter type and the slot's preview).
void SAVESLOT_EventClick(int32_t slot);
// Starts a new game in the slot: class selection.
void MENUSAVESLOT_StartNewGame(int32_t slot);
// Removes the slot's file; its OK box starts the new game.
void MENUSAVESLOT_DeleteSlot(int32_t slot);
