// Least form until the small widgets land.
#include "ui/s_ui_scrolltext.h"

#include "host/host_trace.h"

SCROLLTEXT SCROLLTEXT_Target;

void SCROLLTEXT_Initialize(SCROLLTEXT* line) {
    host::trace("SCROLLTEXT_Initialize", line == &SCROLLTEXT_Target);
    if (line != nullptr) line->pChar = nullptr;
}

void SCROLLTEXT_SetTarget(CHARACTER* ch) {
    host::trace("SCROLLTEXT_SetTarget", ch != nullptr);
    SCROLLTEXT_Target.pChar = ch;
}
