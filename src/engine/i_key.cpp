// Least form until this module lands.
#include "engine/i_key.h"

uint8_t KEY_bActive, KEY_bPressed, KEY_bReleased;
int32_t KEY_nCode;
void KEY_SetActive() { KEY_bActive = 1; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEY_ResetActive() { KEY_bActive = 0; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEYSYSTEM_Create(int32_t) { KEY_SetActive(); }
void KEY_SetCode(int32_t code) { KEY_nCode = code; }
