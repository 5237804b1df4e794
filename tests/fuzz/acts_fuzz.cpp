// Acts and blows over arbitrary game-data rows, as a damaged or hostile game.dat would give them:
// acts whose target kinds, follow-ups, reaches, deliveries, flags, unit rows, training rows,
// effects and sounds come from the input, units of any kind, parameter and operation, effects of
// any list and group, hit sounds of any weapon class, the buffs and statuses the units and blows
// give, and the damage reduction and shield tunables;
// fighters of any side and attributes set the acts up, start them, walk into reach and strike;
// travelling effects of any kind, way and add row fly and strike, and the special skill processes
// run frame by frame.
#include <cstddef>
#include <cstdint>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_skillproc.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "host/host_trace.h"
#include "gamestate/state_game.h"
#include "support/event_tables.h"
#include "support/fuzz_tables.h"
#include "world/s_event.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

using fuzzsupport::Bytes;

const fuzzsupport::TableShape kShapes[] = {
    {EXCELDATA_ACTDATABASE, 20, 30},    {EXCELDATA_ACTUNITBASE, 12, 10},   {EXCELDATA_SKILLTRAINBASE, 4, 9},
    {EXCELDATA_SKILLDESCBASE, 3, 10},   {EXCELDATA_EFFECTINFOBASE, 8, 5},  {EXCELDATA_ITEMCLASSBASE, 6, 14},
    {EXCELDATA_ITEMDATABASE, 6, 17},    {EXCELDATA_MONDATABASE, 4, 37},    {EXCELDATA_EXPRESSBASE, 3, 2},
    {EXCELDATA_CONSTBASE, 5, 2},        {EXCELDATA_BUFFDATABASE, 8, 9},    {EXCELDATA_BUFFUNITBASE, 6, 5},
    {EXCELDATA_CHARACTERSTATEBASE, 21, 5},
    {EXCELDATA_ACTTRANSMITBASE, 6, 8},  {EXCELDATA_ACTTRANSMIT_ADDBASE, 4, 13}, {EXCELDATA_ANIMATIONDEFINEBASE, 3, 10},
    {EXCELDATA_ACTIVEANIMATIONBASE, 3, 7},
};

// Formulas the rows may name (ids 0 to 7): zero, large, negative, dividing by zero, the levels.
const char* const kFormulas[] = {"0", "a", "b", "a b +", "2147483647", "0 1000 -", "a 0 /", "100"};

// A fighter from the pool: a side, a place, and attributes from the input.
CHARACTER* Fighter(Bytes& in) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    if (ch == nullptr) return nullptr;
    ch->nKind = static_cast<int8_t>(in.Next() % 3);
    ch->nDataID = static_cast<uint16_t>(in.Next() % 5);
    ch->nClass = static_cast<int8_t>(in.Next() % 6);
    ch->nSide = static_cast<uint8_t>(in.Next() % 3);
    ch->nLevel = in.Next();
    ch->x = static_cast<int16_t>(8 * (in.Next() % 16));
    ch->y = static_cast<int16_t>(8 * (in.Next() % 16));
    ch->nAreaType = -1;
    ch->nDisplayType = static_cast<int8_t>(in.Next() % 6);
    for (int32_t i = 0; i < CHAR_ATTR_COUNT; ++i) {
        const uint8_t b = in.Next();
        CHAR_SetAttribute(ch, i, b % 4 == 0 ? 0 : b % 4 == 1 ? b * 8 : b % 4 == 2 ? -b : b << 20);
    }
    ch->nLife = CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE);
    ch->nMana = in.Next();
    ch->nStateMask = in.Next() % 4 == 0 ? (static_cast<uint32_t>(in.Next()) << 8 | in.Next()) : 0;
    for (int32_t n = in.Next() % 4; n > 0; --n) {
        ACT* act = ACTPOOL_Allocate();
        if (act == nullptr) break;
        act->nID = static_cast<uint16_t>(in.Next() % 24);
        act->nLevel = in.Next();
        act->nAniDefine = static_cast<int16_t>(in.Next() % 3 - 1);
        act->nFrameCount = 6;
        ACTPOOL_AddTail(&ch->pActList, act);
    }
    ch->pAction = ch->pActList;
    if (in.Next() % 2 == 0) ch->pEquip[6 + in.Next() % 2] = ITEMSYSTEM_CreateItem(in.Next() % 6);
    CHAR_MakeDefaultAttack(ch);
    return ch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    Bytes in(data, size);
    if (fuzzsupport::LoadFilledTables(kShapes, sizeof kShapes / sizeof kShapes[0], kFormulas,
                                      sizeof kFormulas / sizeof kFormulas[0], in)) {
        CHARSYSTEM_Create();
        CHARSTATEPOOL_Create();
        ACTPOOL_Create();
        ACTTRANSSYSTEM_Create();
        BUFFSYSTEM_Create();
        EFFECTSYSTEM_Create();
        ITEMSYSTEM_Create();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAP_nW = MAP_nH = 16;
        MATH_SetRandom(size + 1);
        CHARACTER* fighters[4] = {};
        for (CHARACTER*& f : fighters) f = Fighter(in);
        PLAYER_pActivePlayer = fighters[in.Next() % 4];
        // An in-place event on any hero's life falling under its line, armed or already done.
        testsupport::EventTables events;
        const int lifeEvent = events.Add(2, {{6, 0, 0}}, {{28}});
        events.Install();
        EVTSYSTEM_SetEventState(lifeEvent, in.Next() % 2 == 0 ? 1 : 0);
        for (int round = 0; round < 8; ++round) {
            CHARACTER* a = fighters[in.Next() % 4];
            CHARACTER* t = fighters[in.Next() % 4];
            if (a == nullptr) continue;
            const int32_t act = in.Next() % 24;
            CHAR_SetActionID(a, act, t);
            CHAR_BeginAction(a, a->pDefaultAttack, t);
            CHAR_SetActionAndStand(a, CHAR_FindAction(a, act), t);
            if (a->pAction != nullptr) CHAR_ProcessAction(a);
            CHAR_ProcessActionDirect(a, t, a->x, a->y, act, in.Next(), in.Next() % 10);
            CHAR_ProcessActUnit(a, t, act, in.Next() % 16, static_cast<int8_t>(in.Next()), static_cast<int8_t>(in.Next()),
                                in.Next() << 8, in.Next() << 4);
            CHAR_Act_DD(a, t, in.Next() << 4, act);
            CHAR_Act_M_DD(a, t, in.Next() << 4, act);
            CHAR_AddActEffect(a, t, in.Next() % 10);
            CHAR_AddEffect(a, t, in.Next() % 10);
            CHAR_PlayHitSound(a, t, act, in.Next() % 10);
            ACT_GetMana(a->pActList);
            ACTSYSTEM_FindBuffID(act);
            ACTSYSTEM_FindDescID(act);
            ACTTRANSSYSTEM_Make(a, t, act, in.Next());
            ACTTRANSSYSTEM_Process();
        }
        // The special processes, frame by frame, on whatever act each fighter is doing.
        for (int frame = 0; frame < 24; ++frame) {
            CHARACTER* ch = fighters[in.Next() % 4];
            if (ch == nullptr) continue;
            if (ch->pAction == nullptr) ch->pAction = ch->pActList;
            if (ch->pAction == nullptr) continue;
            CHAR_SetFrameNum(ch, in.Next() % 12);
            switch (in.Next() % 8) {
            case 0: CHAR_ProcessDoubleAttack(ch); break;
            case 1: CHAR_ProcessCrazyRush(ch); break;
            case 2: CHAR_ProcessStormSwhirl(ch); break;
            case 3: CHAR_ProcessShadowAttack(ch); break;
            case 4: CHAR_ProcessPoisonKill(ch, in.Next() % 4 - 1); break;
            case 5: CHAR_ProcessMultiShot(ch); break;
            case 6: CHAR_ProcessArrowRain(ch); break;
            default: CHAR_ProcessMissileStorm(ch, in.Next() % 24); break;
            }
            ACTTRANSSYSTEM_Process();
        }
        ACTTRANSSYSTEM_RemoveAll();
        PLAYER_pActivePlayer = nullptr;
        EVTSYSTEM_pObject = nullptr;
        if (GAMESTATE_nState == GAMESTATE_EVENT) GAMESTATE_SetState(0);
        EVTSYSTEM_Initialize();
        MAP_nW = MAP_nH = 0;
    }
    host::trace_take();
    ASSYSTEM_Reset();
    EFFECTSYSTEM_Reset();
    ACTTRANSSYSTEM_Reset();
    ACTPOOL_Reset();
    BUFFPOOL_Reset();
    CHARSTATEPOOL_Reset();
    CHARSYSTEM_Reset();
    ITEMSYSTEM_Reset();
    EXCELDATA_Reset();
    MEMORYTEXT_Reset();
    MEM_Reset();
    return 0;
}
