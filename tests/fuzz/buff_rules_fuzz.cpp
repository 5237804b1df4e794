// The buff and status rules over arbitrary game-data rows, as a damaged or hostile game.dat would
// give them: buffs applied, stacked, ticked, cancelled and removed, statuses put on, grouped and
// taken off, on a party member and a monster, until every node is back in its pool.
#include <cstddef>
#include <cstdint>
#include <string>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"
#include "support/fuzz_home.h"
#include "support/fuzz_tables.h"
#include "support/game_tables.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using fuzzsupport::Bytes;

// The game-data tables the buff and status rules read, each with the shape that LoadFilledTables
// fills from the input.
const fuzzsupport::TableShape kShapes[] = {
    {EXCELDATA_BUFFDATABASE, 8, 9},     {EXCELDATA_BUFFUNITBASE, 16, 5},  {EXCELDATA_CHARACTERSTATEBASE, 24, 5},
    {EXCELDATA_CHARACTERSTATECHANGEBASE, 4, 1}, {EXCELDATA_MONDATABASE, 3, 37}, {EXCELDATA_ATTRINITBASE, 6, 4},
    {EXCELDATA_CONSTBASE, 6, 2},
};
// Formulas a row may name: zero, products, a negative, the largest int, and a division by zero.
const char* const kFormulas[] = {"a", "0", "a 5000 *", "0 500 -", "2147483647", "0 1 -", "a a *", "a 0 /"};

// Status ids from -8 to 31, so some are negative or past the table; for example, byte 3 gives -5
// and byte 47 gives 47 % 40 - 8 = -1.
int8_t AnyStatus(Bytes& in) { return static_cast<int8_t>(in.Next() % 40) - 8; }

// One rule step: the actor and the target are each drawn from the three fighters, so they may be
// the same one, and the next byte picks one of twelve operations.
void Step(CHARACTER* const* who, Bytes& in) {
    CHARACTER* a = who[in.Next() % 3];
    CHARACTER* b = who[in.Next() % 3];
    switch (in.Next() % 12) {
    case 0: CHAR_CreateBuff(a, b, in.Next() % 10, in.Next()); break;
    // The last argument runs from -128 * 400 = -51200 to 127 * 400 = 50800.
    case 1: CHAR_SetCharState(a, b, AnyStatus(in), static_cast<int8_t>(in.Next()) * 400); break;
    case 2: CHAR_Act_State(a, b, AnyStatus(in), in.Next(), in.Next() * 5); break;
    case 3:
        if (b != nullptr && b->pBuffList != nullptr) CHAR_ApplyDot(b, b->pBuffList);
        break;
    case 4: CHAR_RemoveBuffbyID(b, in.Next() % 10); break;
    case 5: CHAR_RemoveState(b, AnyStatus(in)); break;
    // The group mask is built from three bytes, which land in bits 24-31, 8-15 and 0-7; bits 16-23
    // stay zero.
    case 6: CHAR_CancelStateGroup(b, static_cast<uint32_t>(in.Next()) << 24 | in.Next() << 8 | in.Next()); break;
    case 7: CHAR_RemoveBadState(b); break;
    case 8: CHAR_RemoveDebuff(b); break;
    case 9: CHAR_SetCharStateOff(b, AnyStatus(in)); break;
    case 10: CHAR_CanBeActive(b); break;
    default: PARTY_SetNextActivePlayer(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    Bytes in(data, size);
    // If the tables do not load, the run skips to the resets below.
    if (fuzzsupport::LoadFilledTables(kShapes, sizeof kShapes / sizeof kShapes[0], kFormulas,
                                      sizeof kFormulas / sizeof kFormulas[0], in)) {
        CHARSYSTEM_Create();
        CHARSTATEPOOL_Create();
        BUFFPOOL_Create();
        MATH_SetRandom(in.Next());
        CHARACTER* hero = CHARSYSTEM_Allocate();
        CHARACTER* mate = CHARSYSTEM_Allocate();
        CHARACTER* monster = CHARSYSTEM_Allocate();
        // Any allocation may fail; the steps then do not run, but the resets still do.
        if (hero != nullptr && mate != nullptr && monster != nullptr) {
            hero->nKind = mate->nKind = CHAR_KIND_HERO;
            hero->nSide = mate->nSide = CHAR_SIDE_PLAYER;
            monster->nKind = CHAR_KIND_MONSTER;
            monster->nSide = CHAR_SIDE_HOSTILE;
            monster->nDataID = in.Next() % 4;
            PARTY_SetMember(0, hero);
            PARTY_SetMember(1, mate);
            // The hero is both main and active player, so that case 11 works on a two-member
            // party.
            PLAYER_pMainPlayer = PLAYER_pActivePlayer = hero;
            CHARACTER* const who[3] = {hero, mate, monster};
            for (int n = 0; n < 120; ++n) Step(who, in);
            // Strips every buff and status, so each node goes back to its pool before the pools
            // are reset.
            for (CHARACTER* ch : who) {
                CHAR_RemoveBuffAll(ch);
                CHAR_RemoveStateAll(ch);
            }
        }
        PARTY_Initialize();
        PLAYER_Initialize();
        CHARSYSTEM_Reset();
        BUFFPOOL_Reset();
        CHARSTATEPOOL_Reset();
    }
    host::trace_take();
    EXCELDATA_Reset();
    fuzzsupport::FreeTextTables();
    // MEM_Reset comes last, after the tables and text tables are released.
    MEM_Reset();
    return 0;
}
