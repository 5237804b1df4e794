/*
 * Clears a skill panel entry field by field so it starts empty.
 */
#include "world/s_skillinfo.h"

void SKILLINFO_Initialize(SKILLINFO* entry) {
    if (entry == nullptr) return;
    entry->nFlags = 0;
    entry->nActID = 0;
    entry->nLevel = 0;
    entry->nValue = 0;
}
