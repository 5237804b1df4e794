// The per-frame update of a character over the sample tables: death (and life kept in events),
// statuses and buffs counting down with their periodic ticks, the hit at its frame, the act
// effects, walking and aligning, the talk partner and its name message, the dying countdown and
// drawing, and the removal of buffs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_boss.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "character_fixture.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphicsfilter.h"
#include "support/game_tables.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace s_character_process_test {

namespace {

// Sample rows: animation-define 12 is class 0's attack (hit at frame 3, a slash from frame 2),
// 30 its skill (hit at 4, slashes from frames 1 and 3); buff 2 ticks every 2 units.
constexpr int kAttackDefine = 12, kSkillDefine = 30;
constexpr int kAttackHit = 3;
constexpr int kSlash = 1401;
constexpr int kPoison = 2;
// NPCs on the town square: 1 the elder, 5 one without name message, 6 one who talks to nobody.
constexpr int kElder = 1, kShy = 5, kStranger = 6;

class Process : public chartest::SampleCharacterTest {
protected:
    void SetUp() override {
        SampleCharacterTest::SetUp();
        INSTANTMSGSYSTEM_Create();
        GOBJSYSTEM_Create();
        GAMESTATE_nState = 2;
        PLAYER_pActivePlayer = PLAYER_pNearNPC = nullptr;
        KEY_bPressed = 0;
        MAP_nW = 40;  // an open map of 40 x 30 cells to step on
        MAP_nH = 30;
        hero = CHARSYSTEM_Produce(0, 0);
        ASSERT_NE(hero, nullptr);
        hero->x = 200;
        hero->y = 200;
        host::trace_take();
    }
    void TearDown() override {
        GAMESTATE_nState = 0;
        PLAYER_pActivePlayer = PLAYER_pNearNPC = nullptr;
        KEY_bPressed = 0;
        MAP_Initialize();
        for (ACT* a : own) delete a;
        INSTANTMSGSYSTEM_Reset();
        SampleCharacterTest::TearDown();
    }
    // An act node of the test's own, current from frame `frame` with no hold.
    ACT* Current(int id, int define, int frames, int frame) {
        ACT* a = new ACT{};
        a->nID = static_cast<uint16_t>(id);
        a->nAniDefine = static_cast<int16_t>(define);
        a->nFrameCount = static_cast<int8_t>(frames);
        own.push_back(a);
        hero->pAction = a;
        hero->nFrame = static_cast<int8_t>(frame);
        hero->bHoldFrame = 0;
        return a;
    }
    CHARACTER* Npc(int id, int x, int y) {
        CHARACTER* npc = CHARSYSTEM_Produce(2, id);
        npc->x = static_cast<int16_t>(x);
        npc->y = static_cast<int16_t>(y);
        return npc;
    }
    static std::vector<host::TraceEntry> Named(const std::string& name) {
        std::vector<host::TraceEntry> out;
        for (const host::TraceEntry& e : host::trace_take()) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }

    CHARACTER* hero = nullptr;
    std::vector<ACT*> own;
};

TEST_F(Process, LifeBelowOneEndsInDyingExceptForThePartyInEvents) {
    struct Case {
        const char* what;
        int state;
        bool member;
        bool dies;
    } cases[] = {
        {"in play", 2, true, true},
        {"a party member in an event", 13, true, false},
        {"a stranger in an event", 13, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GAMESTATE_nState = c.state;
        PARTY_pChar[0] = c.member ? hero : nullptr;
        hero->nSituation = CHAR_SITUATION_ACTIVE;
        hero->nLife = 0;
        CHAR_SetActionID(hero, 0, nullptr);
        hero->bHoldFrame = 0;
        const int frame = hero->nFrame;
        CHAR_Process(hero);
        EXPECT_EQ(hero->nSituation, c.dies ? CHAR_SITUATION_DYING : CHAR_SITUATION_ACTIVE);
        EXPECT_EQ(hero->nLife, c.dies ? 0 : 1);
        EXPECT_EQ(hero->nFrame, c.dies ? frame : frame + 1);  // the survivor goes on acting
    }
    // A boss's death is the boss's own: the dragon plays its last acts before it dies.
    CHARACTER* boss = CHARSYSTEM_Allocate();
    boss->nKind = CHAR_KIND_MONSTER;
    boss->nDataID = 186;
    boss->nLife = 0;
    CHARBOSS_SetBossState(0);
    CHAR_Process(boss);
    EXPECT_EQ(boss->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(CHARBOSS_GetBossState(), 9u);
    CHARBOSS_SetBossState(0);
}

TEST_F(Process, AStatusOrBuffOfDurationDStaysForDPlusOneFrames) {
    CHARSTATE* status = CHARSTATEPOOL_Allocate();
    status->nID = 3;
    status->nDuration = 2;
    CHARSTATELIST_AddHead(&hero->pStateList, status);
    hero->nStateMask = 1u << 3;
    BUFF* buff = BUFFPOOL_Allocate();
    buff->nID = 0;
    buff->nDuration = 2;
    hero->pBuffList = buff;
    for (int frame = 1; frame <= 3; ++frame) {
        CHAR_Process(hero);
        EXPECT_EQ(status->nElapsed, frame);
        EXPECT_EQ(buff->nElapsed, frame);
    }
    EXPECT_EQ(hero->pStateList, status);
    EXPECT_EQ(hero->pBuffList, buff);
    CHAR_GetAttr(hero, 7);
    CHAR_Process(hero);
    EXPECT_EQ(hero->pStateList, nullptr);
    EXPECT_EQ(hero->nStateMask, 0u);
    EXPECT_EQ(hero->pBuffList, nullptr);
    EXPECT_FALSE(CHAR_IsAttrUpdated(hero, 7));  // the blessing's defence unit was undone
}

TEST_F(Process, CountsAtTheLargestValueTheirFieldsHoldRunOut) {
    // Longest statuses and buffs end when their count can grow no further, instead of wrapping
    // round to a count that never reaches the duration again.
    CHARSTATE* status = CHARSTATEPOOL_Allocate();
    status->nID = 2;
    status->nDuration = INT16_MAX;
    status->nElapsed = INT16_MAX;
    CHARSTATELIST_AddHead(&hero->pStateList, status);
    BUFF* buff = BUFFPOOL_Allocate();
    buff->nID = 0;
    buff->nDuration = UINT16_MAX;
    buff->nElapsed = UINT16_MAX;
    hero->pBuffList = buff;
    CHAR_Process(hero);
    EXPECT_EQ(hero->pStateList, nullptr);
    EXPECT_EQ(hero->pBuffList, nullptr);
}

TEST_F(Process, PeriodicBuffsTickEveryPeriodAndAPeriodOfZeroOnlyAtTheStart) {
    struct Case {
        int period;  // units of 15 frames
        std::vector<long> ticks;
    } cases[] = {{2, {0, 30, 60}}, {0, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        testsupport::PokeU8(EXCELDATA_BUFFDATABASE, kPoison, 1, c.period);
        BUFF* buff = BUFFPOOL_Allocate();
        buff->nID = kPoison;
        buff->nDuration = 75;
        buff->nElapsed = 0;  // a node handed out again keeps its old counts
        buff->nStack = 1;
        hero->pBuffList = buff;
        std::vector<long> ticks;  // the frames in which the poison took life
        for (int frame = 0; frame < 70; ++frame) {
            const int32_t life = hero->nLife;
            CHAR_Process(hero);
            if (hero->nLife < life) ticks.push_back(frame);
        }
        EXPECT_EQ(ticks, c.ticks);
        CHAR_RemoveBuffAll(hero);
    }
    testsupport::PokeU8(EXCELDATA_BUFFDATABASE, kPoison, 1, 2);
}

TEST_F(Process, TheHitRunsOnceAtItsFrameAndTheActEffectsAtTheirs) {
    CHARACTER* target = CHARSYSTEM_Produce(1, 1);
    target->nStateMask |= 1u << 9;  // untouchable: the blow leaves no effects of its own
    target->x = 150;                 // on the left: the hero turns to it and slashes sideways, mirrored
    target->y = 200;
    hero->nDir = 1;
    CHAR_SetActionID(hero, 2, target);
    ASSERT_EQ(hero->pAction->nAniDefine, kAttackDefine);
    hero->nFlags |= 1;
    std::vector<int> hits, effects;
    for (int frame = 0; frame < 12; ++frame) {
        EFFECT* before = EFFECTSYSTEM_pTopList;
        const int hitsBefore = hero->nHitCount;
        CHAR_Process(hero);
        if (hero->nHitCount > hitsBefore) hits.push_back(hero->nFrame);
        if (EFFECTSYSTEM_pTopList != before) {
            const EFFECT* e = EFFECTSYSTEM_pTopList;
            EXPECT_EQ(e->nAnimation, kSlash + 1);
            EXPECT_EQ(e->x, hero->x);
            EXPECT_EQ(e->y, hero->y);
            EXPECT_EQ(e->nFlags & 1, 1);  // mirrored
            EXPECT_EQ(e->pNext, before);  // one effect
            effects.push_back(hero->nFrame);
        }
        if (frame == kAttackHit) {
            EXPECT_EQ(hero->nHitCount, 1);
            EXPECT_EQ(hero->nFlags & 1, 0);
        }
    }
    EXPECT_EQ(hits, std::vector<int>{kAttackHit});
    EXPECT_EQ(effects, std::vector<int>{2});
}

TEST_F(Process, AnActWithoutAHitRowNeverHits) {
    // Define row -1 (no animation) and -2 (never set up) have no hit row; nor has a row past the
    // table. Only a real row hits, at frame 3.
    struct Case {
        int define;
        bool hits;
    } cases[] = {{kAttackDefine, true}, {-1, false}, {-2, false}, {30000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.define);
        Current(2, c.define, 6, kAttackHit - 1);
        hero->nHitCount = 0;
        CHAR_Process(hero);
        ASSERT_EQ(hero->nFrame, kAttackHit);
        EXPECT_EQ(hero->nHitCount, c.hits ? 1 : 0);
    }
}

TEST_F(Process, SpecialActsRunTheirOwnProcessYetShowTheirActEffects) {
    hero->nDir = 0;
    Current(62, kSkillDefine, 12, -1);
    hero->nHitCount = 0;
    CHAR_SetAttribute(hero, 81, 0);  // no shots to make: the multi shot is done at once
    hero->nFlags |= 1;
    std::vector<int> effects;
    for (int frame = 0; frame <= 4; ++frame) {
        EFFECT* before = EFFECTSYSTEM_pTopList;
        CHAR_Process(hero);
        EXPECT_EQ(hero->nFlags & 1, 0);
        EXPECT_EQ(hero->nHitCount, 0);  // the act's own process, not the generic hit
        if (EFFECTSYSTEM_pTopList != before) {
            EXPECT_EQ(EFFECTSYSTEM_pTopList->nAnimation, kSlash);  // facing down
            effects.push_back(hero->nFrame);
        }
    }
    EXPECT_EQ(effects, (std::vector<int>{1, 3}));  // both pairs of the row
}

TEST_F(Process, AHeldFrameIsKeptOnceAndWalkingByKeyNeverAdvancesTheFrame) {
    Current(2, kAttackDefine, 6, 1);
    hero->bHoldFrame = 1;
    CHAR_Process(hero);
    EXPECT_EQ(hero->nFrame, 1);
    EXPECT_EQ(hero->bHoldFrame, 0);
    CHAR_Process(hero);
    EXPECT_EQ(hero->nFrame, 2);

    // The key-controlled walker with a key held: the call ends at once, no stand act.
    CHAR_SetActionID(hero, 1, nullptr);
    ASSERT_EQ(hero->pAction->nID, 1);
    hero->nControl = CHAR_CONTROL_KEYS;
    KEY_bPressed = 1;
    for (int frame = 0; frame < 3; ++frame) CHAR_Process(hero);
    EXPECT_EQ(hero->pAction->nID, 1);
    EXPECT_EQ(hero->nFrame, 0);
    // Without the key, a walker with nowhere to go stands, and its path-end callback runs once.
    KEY_bPressed = 0;
    static int called;
    called = 0;
    hero->fpPathEnd = [](CHARACTER*) { ++called; };
    CHAR_Process(hero);
    EXPECT_EQ(hero->pAction->nID, 0);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(hero->fpPathEnd, nullptr);
}

TEST_F(Process, WalkingAPathShowsItsStepsButNeverRunsTheFrameAndAKeyStopsIt) {
    ASSYSTEM_Create();
    PATHPOOL_Create();
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        hero->x = 200;
        hero->y = 200;
        hero->nControl = key ? CHAR_CONTROL_KEYS : CHAR_CONTROL_AI;
        ASSERT_TRUE(CHAR_SearchPath(hero, 264, 200, 0));
        CHAR_SetActionID(hero, 1, nullptr);
        ASSERT_NE(hero->pPathList, nullptr);
        KEY_bPressed = key ? 1 : 0;
        int shown = hero->nShowFrame;
        for (int frame = 0; frame < 5; ++frame) {
            CHAR_Process(hero);
            EXPECT_EQ(hero->nFrame, 0);  // the AI never runs while walking
            EXPECT_EQ(hero->pAction->nID, 1);
            if (!key) {
                EXPECT_EQ(hero->nShowFrame, (shown + 1) % hero->pAction->nFrameCount);
                shown = hero->nShowFrame;
            }
        }
        // A key press drops the path at once and leaves the hero where it stood, still walking.
        EXPECT_EQ(hero->x, key ? 200 : 200 + 5 * CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED));
        EXPECT_EQ(hero->pPathList == nullptr, key);
        CHAR_RemovePath(hero);
    }
    KEY_bPressed = 0;
}

TEST_F(Process, APathEndCallbackMayAskForTheNextNotice) {
    static int first, second;
    first = second = 0;
    static void (*const again)(CHARACTER*) = [](CHARACTER*) { ++second; };
    // The callback sends the walker off again and asks to hear of that walk's end too.
    CHAR_SetActionID(hero, 1, nullptr);
    hero->fpPathEnd = [](CHARACTER* ch) {
        ++first;
        CHAR_SetActionID(ch, 1, nullptr);
        ch->fpPathEnd = again;
    };
    CHAR_Process(hero);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(hero->fpPathEnd, again);  // kept
    CHAR_Process(hero);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(hero->fpPathEnd, nullptr);
}

TEST_F(Process, AligningFinishesTheStepThenStartsTheNextAct) {
    CHAR_SetActionID(hero, 1, nullptr);
    hero->y = 203;
    hero->nDir = 0;
    hero->bAlignGrid = 1;
    CHAR_Process(hero);
    EXPECT_GT(hero->y, 203);
    while (hero->bAlignGrid && hero->y < 216) CHAR_Process(hero);
    EXPECT_EQ(hero->y, 208);
    EXPECT_EQ(hero->bAlignGrid, 0);
    EXPECT_EQ(hero->pAction->nID, 0);  // then it stands (no next act)
}

// Stunned half a step off the grid, it stands where it is for as long as the stun lasts (no walk
// on the spot), then finishes the step.
TEST_F(Process, OneStunnedOffTheGridStandsUntilItCanMoveAgain) {
    CHAR_SetActionID(hero, 0, nullptr);
    hero->y = 203;
    hero->nDir = 0;
    hero->bAlignGrid = 1;
    hero->nStateMask = 1u << 3;  // stunned
    for (int frame = 0; frame < 5; ++frame) CHAR_Process(hero);
    EXPECT_EQ(hero->y, 203);
    EXPECT_EQ(hero->pAction->nID, 0);
    hero->nStateMask = 0;
    while (hero->bAlignGrid && hero->y < 216) CHAR_Process(hero);
    EXPECT_EQ(hero->y, 208);
}

TEST_F(Process, TheNearestNPCBecomesTheTalkPartnerAndIsNamedOnce) {
    PLAYER_pActivePlayer = hero;
    hero->nDir = 3;
    CHARACTER* elder = Npc(kElder, hero->x + 32, hero->y);
    CHAR_Process(elder);
    EXPECT_EQ(PLAYER_pNearNPC, elder);
    ASSERT_EQ(INSTANTMSGSYSTEM_nCount, 1);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nKind, INSTANTMSG_NPCNAME);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nDuration, 20);
    EXPECT_STREQ(INSTANTMSGSYSTEM_pPool[0].pText, CHAR_GetName(elder));
    INSTANTMSGSYSTEM_Initialize();
    CHAR_Process(elder);  // stays, named no more
    EXPECT_EQ(PLAYER_pNearNPC, elder);
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 0);
    // Walking away past distance 6 lets it go.
    elder->x = static_cast<int16_t>(hero->x + 16 + 5 * 8);  // gap 40: distance 7
    CHAR_Process(elder);
    EXPECT_EQ(PLAYER_pNearNPC, nullptr);

    struct Case {
        const char* what;
        int id;
        int state;
        bool partner, named;
    } cases[] = {
        {"one who hides the name", kShy, 2, true, false},
        {"one who talks to nobody", kStranger, 2, false, false},
        {"anyone during an event", kElder, 13, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GAMESTATE_nState = c.state;
        PLAYER_pNearNPC = nullptr;
        INSTANTMSGSYSTEM_Initialize();
        CHARACTER* npc = Npc(c.id, hero->x, hero->y + 24);
        CHAR_Process(npc);
        EXPECT_EQ(PLAYER_pNearNPC == npc, c.partner);
        EXPECT_EQ(INSTANTMSGSYSTEM_nCount, c.named ? 1 : 0);
        CHARSYSTEM_Free(npc);
    }
    // A partner that turns hostile is let go.
    GAMESTATE_nState = 2;
    PLAYER_pNearNPC = elder;
    elder->nSide = CHAR_SIDE_HOSTILE;
    CHAR_Process(elder);
    EXPECT_EQ(PLAYER_pNearNPC, nullptr);
}

TEST_F(Process, BetweenTwoNPCsAtOneDistanceThePartnerInTheFacingDirectionStays) {
    PLAYER_pActivePlayer = hero;
    // Both 8 pixels from the hero's area (villagers and heroes are 14 wide, 8 high).
    CHARACTER* right = Npc(kElder, hero->x + 22, hero->y);
    CHARACTER* down = Npc(kShy, hero->x, hero->y + 16);
    ASSERT_EQ(CHAR_GetDistance(hero, right), CHAR_GetDistance(hero, down));
    struct Case {
        const char* what;
        CHARACTER* partner;
        CHARACTER* other;
        int facing;
        CHARACTER* after;
    } cases[] = {
        {"the partner lies where the player faces", right, down, 3, right},
        {"the same, the other way round", down, right, 0, down},
        // Facing away from both, the higher direction keeps it: right (3) over down (0).
        {"facing up, the partner to the right stays", right, down, 2, right},
        {"facing up, the partner below gives way", down, right, 2, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->nDir = static_cast<int8_t>(c.facing);
        PLAYER_pNearNPC = c.partner;
        CHAR_Process(c.other);
        EXPECT_EQ(PLAYER_pNearNPC, c.after);
    }
    // A nearer NPC always takes over.
    PLAYER_pNearNPC = right;
    hero->nDir = 3;
    down->y = static_cast<int16_t>(hero->y + 10);
    CHAR_Process(down);
    EXPECT_EQ(PLAYER_pNearNPC, down);
}

TEST_F(Process, AnOrdinaryDeathEndsAfterElevenFramesAndTheSpecialOnesByTheirAnimations) {
    CHARACTER* wolf = CHARSYSTEM_Produce(1, 1);
    CHAR_SetSituation(wolf, CHAR_SITUATION_DYING);
    for (int frame = 1; frame <= 10; ++frame) CHAR_ProcessDying(wolf);
    EXPECT_EQ(wolf->nSituation, CHAR_SITUATION_DYING);
    EXPECT_EQ(wolf->nSituationFrame, 10);
    EVTSYSTEM_nObjectID = -1;
    CHAR_ProcessDying(wolf);
    // The death ran: the events were told who died and the record left the pool.
    EXPECT_EQ(EVTSYSTEM_nObjectID, 1);
    EXPECT_EQ(wolf->nSituation, CHAR_SITUATION_FREE);

    // Monster 259 fades in 4 frames: gone after the fifth call.
    CHARACTER* fading = CHARSYSTEM_Allocate();
    fading->nKind = CHAR_KIND_MONSTER;
    fading->nDataID = 259;
    CHAR_SetSituation(fading, CHAR_SITUATION_DYING);
    for (int frame = 1; frame <= 4; ++frame) CHAR_ProcessDying(fading);
    EXPECT_EQ(fading->nSituation, CHAR_SITUATION_DYING);
    CHAR_ProcessDying(fading);
    EXPECT_EQ(fading->nSituation, CHAR_SITUATION_FREE);
}

TEST_F(Process, ADyingCharacterFadesInStepsOfAQuarterEveryThreeFrames) {
    const int x = 240, y = 200;
    auto drawn = [&](auto draw) {
        Fill(0x1234);
        draw();
        return std::vector<uint16_t>(Pixels(), Pixels() + Width() * Height());
    };
    const int alphas[] = {100, 100, 100, 75, 75, 75, 50, 50, 50, 25, 25};
    for (int frame = 0; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        hero->bFrameChanged = 1;
        const std::vector<uint16_t> dying = drawn([&] { CHAR_DrawDying(hero, x, y, frame); });
        hero->bFrameChanged = 1;
        const std::vector<uint16_t> faded = drawn([&] {
            GRP_AddAlpha(static_cast<uint32_t>(alphas[frame]));
            CHAR_Draw(hero, x, y);
            GRP_RemoveFilter();
        });
        EXPECT_EQ(dying, faded);
    }
    hero->bFrameChanged = 1;
    EXPECT_NE(drawn([&] { CHAR_DrawDying(hero, x, y, 3); }), drawn([&] { CHAR_DrawDying(hero, x, y, 0); }));
}

TEST_F(Process, RemovingALinkingBuffTakesTheLinkedCharactersDown) {
    struct Linked {
        int status;
        bool sameId;
        bool falls;
    } linked[] = {{18, true, true}, {20, true, true}, {18, false, false}, {5, true, false}};
    CHARACTER* other = CHARSYSTEM_Produce(1, 1);  // a data id the hero does not have
    std::vector<CHARACTER*> marks;
    for (const Linked& l : linked) {
        CHARACTER* c = CHARSYSTEM_Produce(1, 1);
        CHARSTATE* node = CHARSTATEPOOL_Allocate();
        node->nID = static_cast<uint8_t>(l.status);
        node->pLinked = l.sameId ? hero : other;
        CHARSTATELIST_AddHead(&c->pStateList, node);
        marks.push_back(c);
    }
    BUFF* buff = BUFFPOOL_Allocate();
    buff->nID = 38;
    hero->pBuffList = buff;
    EXPECT_EQ(CHAR_RemoveBuff(hero, buff), buff);
    EXPECT_EQ(hero->pBuffList, buff);  // the caller unlinks it
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks[i]->nSituation, linked[i].falls ? CHAR_SITUATION_DYING : CHAR_SITUATION_ACTIVE);
        if (linked[i].falls) {
            EXPECT_EQ(marks[i]->nLife, 0);
        }
    }
    // Removing them all undoes and frees every buff, head first.
    BUFF* second = BUFFPOOL_Allocate();
    second->nID = 1;
    second->pNext = buff;
    hero->pBuffList = second;
    CHAR_GetAttr(hero, 37);
    CHAR_RemoveBuffAll(hero);
    EXPECT_EQ(hero->pBuffList, nullptr);
    EXPECT_FALSE(CHAR_IsAttrUpdated(hero, 37));  // the haste's speed unit was undone
    EXPECT_EQ(BUFFPOOL_Allocate(), buff);        // both nodes went back, the last one freed on top
    EXPECT_EQ(BUFFPOOL_Allocate(), second);
}

}  // namespace

}  // namespace s_character_process_test
