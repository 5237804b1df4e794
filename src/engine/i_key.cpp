// Least form until this module lands.
#include "engine/i_key.h"

uint8_t KEY_bActive, KEY_bPressed, KEY_bReleased;
int32_t KEY_nCode;
int32_t KEYSET_nData[25] = {-3, -4, -1, -2, -5, 52, 53, 54, 55, 56, 57, 49, 50, 51, 35, 53, 56, 48, -16, 42, 48, 42, 35, 49, 50};
void KEY_SetActive() { KEY_bActive = 1; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEY_ResetActive() { KEY_bActive = 0; KEY_bPressed = 0; KEY_bReleased = 0; }
void KEYSYSTEM_Create(int32_t) { KEY_SetActive(); }
void KEY_SetCode(int32_t code) { KEY_nCode = code; }
