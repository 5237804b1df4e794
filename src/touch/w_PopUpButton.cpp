// Least form until this module lands: the buttons set are recorded, nothing is placed, drawn or run.
#include "touch/w_PopUpButton.h"

POPUPBUTTONS g_popUpButton;

void PopUpButton_Init() {
    for (POPUPBUTTON& b : g_popUpButton.button) b = POPUPBUTTON{-1, 0};
    g_popUpButton.nCount = 0;
    g_popUpButton.pTarget = nullptr;
}

void PopUpButton_SetButton(int32_t action, int32_t kind) {
    for (const POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction == action) return;
    }
    for (POPUPBUTTON& b : g_popUpButton.button) {
        if (b.nAction != -1) continue;
        b = POPUPBUTTON{action, kind};
        ++g_popUpButton.nCount;
        return;
    }
}

void PopUpButton_SetPosition(int32_t, int32_t, CHARACTER* target) { g_popUpButton.pTarget = target; }
void PopUpButton_Draw() {}
void PopUpButton_Process() {}
