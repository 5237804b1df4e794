// The skills that run a process of their own each frame instead of one hit at the hit frame.
#pragma once
#include <cstdint>

struct CHARACTER;

void CHAR_ProcessDoubleAttack(CHARACTER* ch);
void CHAR_ProcessCrazyRush(CHARACTER* ch);
void CHAR_ProcessStormSwhirl(CHARACTER* ch);
void CHAR_ProcessShadowAttack(CHARACTER* ch);
// row: the act's ACTIVEANIMATIONBASE row (-1 none).
void CHAR_ProcessPoisonKill(CHARACTER* ch, int32_t row);
void CHAR_ProcessMultiShot(CHARACTER* ch);
void CHAR_ProcessArrowRain(CHARACTER* ch);
// act: the act id of the missiles.
void CHAR_ProcessMissileStorm(CHARACTER* ch, int32_t act);
