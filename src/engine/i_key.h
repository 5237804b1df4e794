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
