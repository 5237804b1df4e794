// Least form until this module lands.
#include "character/s_hate.h"

#include "host/host_trace.h"

void HATESYSTEM_Create() {}
void HATESYSTEM_Initialize() {}
void HATESYSTEM_Process() { host::trace("HATESYSTEM_Process"); }
void HATESYSTEM_RemoveCharacter(CHARACTER* ch) { host::trace("HATESYSTEM_RemoveCharacter", ch != nullptr); }
bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value) {
    host::trace("HATESYSTEM_Add", who != nullptr, target != nullptr, value);
    return false;
}
