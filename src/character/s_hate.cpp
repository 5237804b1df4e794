// Least form until this module lands.
#include "character/s_hate.h"

#include "host/host_trace.h"

void HATESYSTEM_Create() {}
void HATESYSTEM_Initialize() {}
bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value) {
    host::trace("HATESYSTEM_Add", who != nullptr, target != nullptr, value);
    return who != nullptr && target != nullptr;
}
void HATESYSTEM_CalculateAll(CHARACTER* who, int32_t operation, int32_t value) {
    host::trace("HATESYSTEM_CalculateAll", who != nullptr, operation, value);
}
void HATESYSTEM_Process() { host::trace("HATESYSTEM_Process"); }
void HATESYSTEM_RemoveCharacter(CHARACTER* ch) { host::trace("HATESYSTEM_RemoveCharacter", ch != nullptr); }
