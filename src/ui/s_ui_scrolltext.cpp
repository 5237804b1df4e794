// Least form until this module lands: the line records who it names; drawing is recorded.
#include "ui/s_ui_scrolltext.h"

#include <cstring>

#include "host/host_trace.h"

SCROLLTEXT SCROLLTEXT_Target;

void SCROLLTEXT_Initialize(SCROLLTEXT* line) {
    if (line == nullptr) return;
    std::memset(line, 0, sizeof *line);
    line->nFont = 1;
}

void SCROLLTEXT_SetTarget(CHARACTER* ch) {
    host::trace("SCROLLTEXT_SetTarget");
    SCROLLTEXT_Target.pChar = ch;
}

void SCROLLTEXT_Draw(SCROLLTEXT* line) { host::trace("SCROLLTEXT_Draw", line == &SCROLLTEXT_Target); }
