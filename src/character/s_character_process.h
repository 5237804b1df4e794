// The per-frame update of an active character (talk partner, death, statuses, buffs and their
// ticks, grid alignment and walking, animation, the AI at an animation's end, the hit and the act
// effects), the dying countdown and drawing, and the removal of buffs.
#pragma once
#include <cstdint>

struct BUFF;
struct CHARACTER;

// One frame of an active character.
void CHAR_Process(CHARACTER* ch);
// Keeps the active player's talk partner up to date with respect to ch; true when ch became or
// stays the partner.
bool CHAR_CheckActivePlayerNear(CHARACTER* ch);
// Undoes a buff on ch (the node stays in the list for the caller to unlink and free); the buff.
BUFF* CHAR_RemoveBuff(CHARACTER* ch, BUFF* buff);
// Undoes a buff on ch, unlinks it from ch's buffs and frees it.
void CHAR_DeleteBuff(CHARACTER* ch, BUFF* buff);
// Removes, undoes and frees every buff of ch.
void CHAR_RemoveBuffAll(CHARACTER* ch);
// One frame of a dying character's countdown; at its end the character dies for good.
void CHAR_ProcessDying(CHARACTER* ch);
// A dying character at the screen point, frame frames into its death.
void CHAR_DrawDying(CHARACTER* ch, int32_t x, int32_t y, int32_t frame);
