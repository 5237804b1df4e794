// Least form until this module lands.
#include "ui/s_ui_textctrl2.h"

static uint8_t used_slots = 0;

void TEXTCTRLSYSTEM2_Create() {}
int32_t TEXTCTRLSYSTEM2_Allocate() {
    for (int32_t i = 0; i < 8; ++i)
        if ((used_slots & (1u << i)) == 0) {
            used_slots = static_cast<uint8_t>(used_slots | (1u << i));
            return i;
        }
    return -1;
}
void TEXTCTRLSYSTEM2_Free(int32_t slot) {
    if (slot >= 0 && slot < 8) used_slots = static_cast<uint8_t>(used_slots & ~(1u << slot));
}
