// Least form until this module lands: each process records its call with the frame number.
#include "character/s_character_skillproc.h"

#include "character/s_character.h"
#include "host/host_trace.h"

namespace {
long Frame(const CHARACTER* ch) { return ch != nullptr ? ch->nFrame : -1; }
}  // namespace

void CHAR_ProcessDoubleAttack(CHARACTER* ch) { host::trace("CHAR_ProcessDoubleAttack", Frame(ch)); }
void CHAR_ProcessCrazyRush(CHARACTER* ch) { host::trace("CHAR_ProcessCrazyRush", Frame(ch)); }
void CHAR_ProcessStormSwhirl(CHARACTER* ch) { host::trace("CHAR_ProcessStormSwhirl", Frame(ch)); }
void CHAR_ProcessShadowAttack(CHARACTER* ch) { host::trace("CHAR_ProcessShadowAttack", Frame(ch)); }
void CHAR_ProcessPoisonKill(CHARACTER* ch, int32_t row) { host::trace("CHAR_ProcessPoisonKill", Frame(ch), row); }
void CHAR_ProcessMultiShot(CHARACTER* ch) { host::trace("CHAR_ProcessMultiShot", Frame(ch)); }
void CHAR_ProcessArrowRain(CHARACTER* ch) { host::trace("CHAR_ProcessArrowRain", Frame(ch)); }
void CHAR_ProcessMissileStorm(CHARACTER* ch, int32_t act) {
    host::trace("CHAR_ProcessMissileStorm", Frame(ch), act);
}
