// Timed on-screen messages.
#pragma once
#include <cstdint>

// Makes the 8 timed messages (once, at loading).
void INSTANTMSGSYSTEM_Create();
// Drops every timed message.
void INSTANTMSGSYSTEM_Unload();

struct CHARACTER;

// Adds a timed message: kind 0 centred text, 1 banner, 2 speech bubble over the owner, 4 a name;
// copy mode bit 0 copies the text. 1 when added.
int32_t INSTANTMSGSYSTEM_Add(int32_t kind, const char* text, int32_t x, int32_t y, int32_t delay, int32_t frames,
                             int32_t copyMode, CHARACTER* owner);
// Ages the messages and removes the expired ones; draws them.
void INSTANTMSGSYSTEM_Process();
void INSTANTMSGSYSTEM_Draw();
