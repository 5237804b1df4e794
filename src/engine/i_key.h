// Keys: the active key layout and the key state of the current frame.
#pragma once
#include <cstdint>

extern uint8_t KEY_bActive;    // keys are accepted only while set
extern uint8_t KEY_bPressed;
extern uint8_t KEY_bReleased;
extern int32_t KEY_nCode;
// The key codes of the roles of the active layout: 0 left, 1 right, 2 up, 3 down, 4 select, ...
extern int32_t KEYSET_nData[25];
// Sets up the key layout of the type and switches keys on.
void KEYSYSTEM_Create(int32_t type);
// Stores a code injected by touch code, converted for the current screen.
void KEY_SetCode(int32_t code);
void KEY_SetActive();
void KEY_ResetActive();

// Least forms until the key model lands: the grid cursor helpers.
// Moves a focus cell in a columns x rows grid by a move key, wrapping around: 1 and the new
// index, or 0 with the index kept for any other key or an empty grid.
int32_t KEY_MoveCursor(int32_t key, int32_t columns, int32_t rows, int32_t* index, uint8_t* edge);
// The cell at which focus enters a target grid from a cell of a source grid; side 0 top,
// 1 right, 2 bottom, 3 left.
int32_t KEY_MoveArea(int32_t index, int32_t side, int32_t sourceColumns, int32_t sourceRows, int32_t targetColumns,
                     int32_t targetRows);
