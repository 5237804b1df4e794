// Timed on-screen messages.
#pragma once
#include <cstdint>

// Makes the 8 timed messages (once, at loading).
void INSTANTMSGSYSTEM_Create();
// Drops every timed message.
void INSTANTMSGSYSTEM_Unload();
