// Least form until this module lands: a key-controlled character consumes the play key left for
// it; everyone starts the next act or stands.
#include "character/s_character_ai.h"

#include "character/s_character.h"
#include "character/s_character_skill.h"
#include "engine/i_key.h"
#include "host/host_trace.h"

void CHAR_ProcessAI(CHARACTER* ch) {
    if (ch == nullptr) return;
    if (ch->nControl == CHAR_CONTROL_KEYS && (PLAYKEY_bPressed & 1)) {
        host::trace("CHAR_ProcessAI", PLAYKEY_nCode);
        PLAYKEY_bPressed = 0;
    }
    CHAR_StartActionNext(ch);
}

CHARACTER* CHAR_FindNextTarget(CHARACTER* ch, CHARACTER* gaze) {
    host::trace("CHAR_FindNextTarget", ch != nullptr, gaze != nullptr);
    return gaze;
}
