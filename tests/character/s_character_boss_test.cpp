// How a monster learns the skill list of its skill type: the skills and their levels, the first
// delay of its boss counter, and a new boss fight's phase. How a boss fights: its routine after
// the first delay, the announcement of a chosen skill (bubble or banner, the casting effect
// through the tick notifier), readiness without mana, the families' fixed default attacks,
// fixed sights, learning from an exhausted action pool and attributes raised by a skill.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ai_fixture.h"
#include "character_fixture.h"
#include "character/s_character_ai.h"
#include "character/s_character_boss.h"
#include "character/s_character_skill.h"
#include "character/s_effect.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "support/sample_bundle.h"
#include "support/sprite_pack.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_simplenotifier.h"

namespace {

using namespace aitest;

class MonsterSkills : public AITest {
protected:
    void AddTables(GameTables& t) override {
        AITest::AddTables(t);
        t.Size(EXCELDATA_MONSKILLTYPEBASE, 4).Size(EXCELDATA_MONSKILLBASE, 9);
        // Type 0: rows 1 to 3 of the skills, three decisions skipped; type 1 points past the table.
        t.At(EXCELDATA_MONSKILLTYPEBASE, 0).u16(0, 1).u8(2, 3).u8(3, 3);
        t.At(EXCELDATA_MONSKILLTYPEBASE, 1).u16(0, 7).u8(2, 2).u8(3, 1);
        t.At(EXCELDATA_MONSKILLBASE, 0).u8(0, kActNoAI).u8(1, 1);  // another type's row
        t.At(EXCELDATA_MONSKILLBASE, 1).u8(0, kActStrike).u8(1, 2);
        t.At(EXCELDATA_MONSKILLBASE, 2).u8(0, kActWard).u8(1, 1);
        t.At(EXCELDATA_MONSKILLBASE, 3).u8(0, kActMelee).u8(1, 4);
        t.At(EXCELDATA_MONDATABASE, kSeeker).u8(28, 0);
        t.At(EXCELDATA_MONDATABASE, kIdler).u8(28, 0xFF);  // no skill list
        t.At(EXCELDATA_MONDATABASE, 3).u8(28, 1);
    }
    static std::vector<int> Acts(const CHARACTER* ch) {
        std::vector<int> ids;
        for (const ACT* a = ch->pActList; a != nullptr; a = a->pNext) ids.push_back(a->nID * 10 + a->nLevel);
        return ids;
    }
};

TEST_F(MonsterSkills, AMonsterLearnsItsTypesSkillsAndSkipsItsFirstDecisions) {
    CHARACTER* wolf = Make(CHAR_SIDE_HOSTILE, 100, 100, kSeeker);
    CHARBOSS_LearnAction(wolf, 0, 1);
    // New skills at the level given, a known one set to its row's level; the other type's row and
    // acts outside the list are not touched.
    EXPECT_EQ(Acts(wolf), (std::vector<int>{kActStand * 10 + 1, kActWalk * 10 + 1, kActMelee * 10 + 4,
                                            kActStrike * 10 + 1, kActWard * 10 + 1}));
    EXPECT_EQ(CHAR_FindAction(wolf, kActStrike)->nAIUse, 1);
    EXPECT_EQ(wolf->nBossCount, 3);
    int act = -1, level = -1;
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, 2, &act, &level), 1);
    EXPECT_EQ(act, kActMelee);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, 3, &act, &level), 0);
    EXPECT_EQ(CHARBOSS_GetSkills(wolf, -1, &act, &level), 0);

    // Learning again changes nothing.
    CHARBOSS_LearnAction(wolf, 0, 1);
    EXPECT_EQ(Acts(wolf).size(), 5u);

    // Without a skill type: nothing learned and no delay; a type whose rows lie outside the table
    // loads its delay and learns nothing.
    CHARACTER* slime = Make(CHAR_SIDE_HOSTILE, 200, 100, kIdler);
    slime->nBossCount = 5;
    CHARBOSS_LearnAction(slime, 0, 1);
    EXPECT_EQ(Acts(slime).size(), 3u);
    EXPECT_EQ(slime->nBossCount, 0);
    EXPECT_EQ(CHARBOSS_GetSkills(slime, 0, &act, &level), 0);
    CHARACTER* odd = Make(CHAR_SIDE_HOSTILE, 300, 100, 3);
    CHARBOSS_LearnAction(odd, 0, 1);
    EXPECT_EQ(Acts(odd).size(), 3u);
    EXPECT_EQ(odd->nBossCount, 1);
    // A hero has no skill list.
    EXPECT_EQ(CHARBOSS_GetSkills(Make(CHAR_SIDE_PLAYER, 400, 100), 0, &act, &level), 0);
}

TEST_F(MonsterSkills, ProducingABossOtherThanTheSpiritsStartsANewFight) {
    struct Case {
        int id;
        bool resets;
    } cases[] = {{10, true}, {480, true}, {314, false}, {317, false}, {kSeeker, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CHARBOSS_SetBossState(2);
        CHARBOSS_LearnAction(Make(CHAR_SIDE_HOSTILE, 100, 100 + c.id, c.id), 0, 1);
        EXPECT_EQ(CHARBOSS_GetBossState(), c.resets ? 0u : 2u);
    }
    CHARBOSS_SetBossState(0);
}

// ---- The boss framework ----

// Bosses: 46 (its routine replaced by the test's), a Dark Devil, a spirit.
enum { kBoss = 46, kDarkDevil = 297, kSpirit = 314 };
// Acts of the boss's skill rows, the spirits' act, the families' default attacks and an act that
// raises attributes (with and without a training row).
enum {
    kActCurse = 134,
    kActRaise = 135,
    kActDrain = 136,
    kActCast = 152,
    kActSpiritTouch = 133,
    kActMedusa = 137,
    kActCeres = 163,
    kActDragon = 127,
    kActDevil = 111,
    kActHarden = 160,
    kActHardenBare = 161,
};
// Casting effects (EFFECTINFOBASE rows) and their animations in pack 1.
enum { kEffectLong = 6, kEffectShort = 7, kAnimLong = 2, kAnimShort = 3 };
// Texts of the announcements.
enum { kTextEarly = 900, kTextBanner = 901, kTextLate = 902, kTextMelee = 903, kTextEmpty = 904 };

constexpr int kBossSlot = int{kBoss} - int{CHARBOSS_AIFUNC_FIRST};

int g_routineCalls = 0;
int g_choice = -1;

// The test's boss routine: the known act g_choice.
int32_t ChooseAct(CHARACTER* boss, bool, ACT** act) {
    ++g_routineCalls;
    *act = CHAR_FindAction(boss, g_choice);
    return *act != nullptr ? 1 : 0;
}

class BossFramework : public AITest {
protected:
    void AddTables(GameTables& t) override {
        AITest::AddTables(t);
        t.Size(EXCELDATA_MONSKILLTYPEBASE, 4).Size(EXCELDATA_MONSKILLBASE, 9).Size(EXCELDATA_EFFECTINFOBASE, 5);
        t.Size(EXCELDATA_ANIMATIONTYPEBASE, 5);
        // Type 0, the boss's: five rows, three decisions skipped. Act 134 stands twice (the later
        // row counts), the default attack once; 136 has no row.
        t.At(EXCELDATA_MONSKILLTYPEBASE, 0).u16(0, 0).u8(2, 5).u8(3, 3);
        // Type 1: rows 5 to 7 (two new skills, the default attack at level 4).
        t.At(EXCELDATA_MONSKILLTYPEBASE, 1).u16(0, 5).u8(2, 3).u8(3, 0);
        struct Skill {
            int act, delay, effect, duration, text, style;
        };
        const Skill skills[] = {
            {kActCurse, 5, kEffectShort, 10, kTextEarly, 0}, {kActRaise, 0, -1, 10, kTextBanner, 1},
            {kActCurse, 2, kEffectLong, 20, kTextLate, 0},   {kActMelee, 0, kEffectLong, 20, kTextMelee, 0},
            {kActCast, 0, kEffectLong, 20, kTextEmpty, 0},   {kActRaise, 0, -1, 0, 0, 0},
            {kActDrain, 0, -1, 0, 0, 0},                     {kActMelee, 0, -1, 0, 0, 0},
        };
        for (int r = 0; r < 8; ++r) {
            const Skill& k = skills[r];
            t.At(EXCELDATA_MONSKILLBASE, r).u8(0, k.act).u8(1, r == 7 ? 4 : 1).u8(2, k.delay)
                .u16(3, static_cast<uint16_t>(k.effect)).u8(5, k.duration).u16(6, k.text).u8(8, k.style);
        }
        t.Text(kTextEarly, "Early words").Text(kTextBanner, "The dead rise").Text(kTextLate, "Kneel!");
        t.Text(kTextMelee, "Plain blow").Text(kTextEmpty, "");
        // Animation type 1 lifts bubbles by 30 more pixels.
        t.At(EXCELDATA_ANIMATIONTYPEBASE, 1).u8(4, 30);
        for (int e : {int{kEffectLong}, int{kEffectShort}}) {
            t.At(EXCELDATA_EFFECTINFOBASE, e).u16(0, e == kEffectLong ? kAnimLong : kAnimShort).u8(3, 3).u8(4, 1);
        }
        // Monsters: the boss and the Dark Devil like the seeker, of animation type 1; the seeker
        // and the Dark Devil of skill type 1; the rest without a skill list.
        for (int id : {int{kSeeker}, int{kBoss}, int{kDarkDevil}, int{kSpirit}, 135, 153, 186, 295, 297, 443, 447, 478,
                       481, 486, 487, 319}) {
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 1).u8(5, 6).u8(6, 8).u32(7, 100).u16(11, 5).u8(23, 2).u16(25, 1)
                .u8(28, id == kBoss ? 0 : id == kSeeker || id == kDarkDevil ? 1 : 0xFF);
        }
        // Acts: plain skills of one enemy (reach 1), the default attacks plain blows.
        for (int id : {int{kActCurse}, int{kActRaise}, int{kActDrain}, int{kActCast}, int{kActSpiritTouch},
                       int{kActMedusa}, int{kActCeres}, int{kActDragon}, int{kActDevil}, int{kActHarden},
                       int{kActHardenBare}}) {
            const bool skill = id != kActMedusa && id != kActCeres && id != kActDragon && id != kActDevil;
            t.At(EXCELDATA_ACTDATABASE, id).u8(2, 2).u8(3, 1).u8(4, 0).u8(5, 1).u8(6, 0).u8(7, 1).u8(8, 0xFF)
                .u8(10, skill ? 1 : 0).u16(12, skill ? 60 : 0).u16(14, 0).u16(16, 5).u8(18, id >= kActHarden ? 3 : 0)
                .u8(22, id == kActHarden ? 2 : 0xFF).u8(23, 0xFF).u8(24, 0xFF).u16(26, 0xFFFF).u16(28, 0xFFFF);
        }
        // Units of the hardening: attribute 81 + (10 a + b), a buff unit on 81 (not an attribute
        // unit), attribute 82 set to b.
        t.At(EXCELDATA_ACTUNITBASE, 5).u8(0, 4).u8(3, 81).u8(4, 2).u16(5, 70);
        t.At(EXCELDATA_ACTUNITBASE, 6).u8(0, 2).u8(3, 81).u8(4, 1).u16(5, 71);
        t.At(EXCELDATA_ACTUNITBASE, 7).u8(0, 4).u8(3, 82).u8(4, 1).u16(5, 71);
        t.At(EXCELDATA_SKILLTRAINBASE, 2).u8(0, 3).u8(1, kActHarden).u8(4, 7);
        t.Formula(70, "a 10 * b +").Formula(71, "b");
    }

    void SetUp() override {
        AITest::SetUp();
        if (HasFatalFailure()) return;
        InstallEffectPack();
        EFFECTSYSTEM_Create();
        INSTANTMSGSYSTEM_Create();
        ASSERT_NE(INSTANTMSGSYSTEM_pPool, nullptr);
        // The notifier's array exists from here on, so the pool's blocks count only records.
        SIMPLENOTIFIER_CheckCapacity(1);
        ASSERT_EQ(g_nNotifierPoolMaxSize, 32u);
        saved = CHARBOSS_pAIFunc[kBossSlot];
        CHARBOSS_pAIFunc[kBossSlot] = ChooseAct;
        g_routineCalls = 0;
        g_choice = -1;
        CHARBOSS_SetBossState(0);
    }
    void TearDown() override {
        CHARBOSS_pAIFunc[kBossSlot] = saved;
        CHARBOSS_SetBossState(0);
        SIMPLENOTIFIER_Destroy();
        INSTANTMSGSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        SNASYS_Reset();
        FILEPACK_Reset();
        AITest::TearDown();
    }

    // Pack 1 of the installed file pack: animation 2 of six frames, animation 3 of two.
    static void InstallEffectPack() {
        using namespace sprtest;
        Pack pack;
        pack.sprites.push_back({sprite_own(2, 2, 0, 0, {0xFFFF}, {0, 0, 0, 0})});
        pack.frames.push_back({frame_entry({Layer{}})});
        for (int id = 0; id <= kAnimShort; ++id) {
            const int steps = id == kAnimLong ? 6 : 2;
            pack.animations.push_back({animation_entry(std::vector<Step>(steps, Step{0, 1, 0, 0}))});
        }
        std::vector<Bytes> packs(10);
        packs[1] = build_pack(pack);
        const Bytes file = build_file_pack(packs);
        std::ofstream out(host::app_paths().documents + "/i_pack.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        out.close();
        ASSERT_TRUE(FILEPACK_LoadMemory());
        ASSERT_EQ(testsupport::CreateSpriteSystem(), 1);
    }

    // A freshly produced boss of an id: its skills learned (its counter loaded) and act 136 beside
    // them, every act drawn.
    CHARACTER* Boss(int id = kBoss, int x = 160, int y = 160) {
        CHARACTER* boss = Make(CHAR_SIDE_HOSTILE, x, y, id);
        CHARBOSS_LearnAction(boss, 0, 1);
        Learn(boss, kActDrain);
        for (ACT* a = boss->pActList; a != nullptr; a = a->pNext) {
            a->nAniDefine = 0;
            a->nFrameCount = 6;
        }
        return boss;
    }
    // The message of a kind; null when none.
    static const INSTANTMSG* Message(int kind) {
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            if (INSTANTMSGSYSTEM_pPool[i].nKind == kind) return &INSTANTMSGSYSTEM_pPool[i];
        }
        return nullptr;
    }
    // The casting effects on screen: id, x, y of each, newest first.
    static std::vector<std::vector<int>> Effects() {
        std::vector<std::vector<int>> out;
        for (const EFFECT* e = EFFECTSYSTEM_pTopList; e != nullptr; e = e->pNext) out.push_back({e->nID, e->x, e->y});
        return out;
    }
    // Runs n process calls of the notifier.
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) SIMPLENOTIFIER_Process();
    }

    CHARBOSS_AIFUNC saved = nullptr;
};

TEST_F(BossFramework, ANewBossSkipsItsFirstThreeDecisionsThenAsksItsRoutine) {
    CHARACTER* boss = Boss();
    ASSERT_EQ(boss->nBossCount, 3);
    g_choice = kActDrain;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ACT* act = boss->pActList;
        EXPECT_EQ(CHARBOSS_ProcessAIOnCombat(boss, true, &act), 0);
        EXPECT_EQ(act, nullptr);
        EXPECT_EQ(g_routineCalls, 0);
    }
    ACT* act = nullptr;
    EXPECT_EQ(CHARBOSS_ProcessAIOnCombat(boss, false, &act), 1);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->nID, kActDrain);
    EXPECT_EQ(g_routineCalls, 1);
    EXPECT_EQ(boss->nBossCount, 0);

    // Through the AI: the skipped decision starts the default attack, the routine's its act.
    CHARACTER* hero = Make(CHAR_SIDE_PLAYER, 176, 160);
    boss->pTarget = hero;
    boss->nBossCount = 1;
    CHAR_ProcessAIOnCombat(boss, false);
    EXPECT_EQ(Started(boss), kActMelee);
    CHAR_SetAction(boss, CHAR_FindAction(boss, kActStand), nullptr);
    boss->pTarget = hero;
    CHAR_ProcessAIOnCombat(boss, false);
    EXPECT_EQ(Started(boss), kActDrain);
}

TEST_F(BossFramework, AChosenSkillIsAnnouncedByItsLastRowAndItsEffectPlaysWhereTheBossStandsWhenDue) {
    struct Case {
        int act;
        int kind;             // the message shown, -1 none
        const char* text;
        int x, y, delay, duration;
        int effect, ticks;    // the casting effect and the process call it plays on; -1 none
    } cases[] = {
        // The later of the two rows: its text, its effect after 2 ticks; the bubble lifted by
        // 20 + the type's 30 pixels and staying half as long again as its row says.
        {kActCurse, INSTANTMSG_BUBBLE, "Kneel!", 160, 110, 0, 30, kEffectLong, 3},
        {kActRaise, INSTANTMSG_MAPNAME, "The dead rise", 0, 0, 5, 30, -1, -1},
        // An empty text shows nothing; the effect still plays, on the next call.
        {kActCast, -1, nullptr, 0, 0, 0, 0, kEffectLong, 1},
        // Not in the skill rows: started without a word.
        {kActDrain, -1, nullptr, 0, 0, 0, 0, -1, -1},
        // The default attack is never announced, though a row names it.
        {kActMelee, -1, nullptr, 0, 0, 0, 0, -1, -1},
    };
    // The effects' animations are read once here, so the pool's blocks below count the records.
    for (int e : {int{kEffectLong}, int{kEffectShort}}) EFFECTSYSTEM_AddEffectWithEffectID(e, 0, 0, EFFECT_LAYER_TOP, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        CHARACTER* boss = Boss();
        boss->nBossCount = 0;
        INSTANTMSGSYSTEM_Initialize();
        EFFECTSYSTEM_RemoveAll();
        const int32_t blocks = MEM_nCurChainCnt;
        g_choice = c.act;
        ACT* act = nullptr;
        EXPECT_EQ(CHARBOSS_ProcessAIOnCombat(boss, false, &act), 1);
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(act->nID, c.act);
        for (int kind : {int{INSTANTMSG_BUBBLE}, int{INSTANTMSG_MAPNAME}}) {
            const INSTANTMSG* msg = Message(kind);
            if (kind != c.kind) {
                EXPECT_EQ(msg, nullptr) << kind;
                continue;
            }
            ASSERT_NE(msg, nullptr);
            EXPECT_STREQ(msg->pText, c.text);
            EXPECT_EQ(msg->x, c.x);
            EXPECT_EQ(msg->y, c.y);
            EXPECT_EQ(msg->nDelay, c.delay);
            EXPECT_EQ(msg->nDuration, c.duration);
            EXPECT_EQ(msg->pOwner, kind == INSTANTMSG_BUBBLE ? boss : nullptr);
        }
        EXPECT_EQ(INSTANTMSGSYSTEM_nCount, c.kind < 0 ? 0 : 1);
        const int32_t announced = MEM_nCurChainCnt;
        // The boss walks on before its effect is due; the effect finds it there.
        boss->x = 200;
        boss->y = 96;
        if (c.ticks > 0) {
            Ticks(c.ticks - 1);
            EXPECT_TRUE(Effects().empty());
            Ticks(1);
            EXPECT_EQ(Effects(), (std::vector<std::vector<int>>{{c.effect, 200, 96}}));
        } else {
            EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);
            Ticks(6);
            EXPECT_TRUE(Effects().empty());
        }
        // The small record went back to the pool.
        EXPECT_EQ(SIMPLENOTIFIER_IsEmpty(), 1);
        EXPECT_EQ(MEM_nCurChainCnt, announced - (c.effect >= 0 ? 1 : 0));
        if (c.kind < 0) {
            EXPECT_EQ(announced, blocks + (c.effect >= 0 ? 1 : 0));
        }
        CHARSYSTEM_Free(boss);
    }
}

TEST_F(BossFramework, ABubbleOfATypeOutsideTheTableSitsTwentyPixelsUpAndADeadMembersEffectIsDropped) {
    CHARACTER* boss = Boss();
    boss->nBossCount = 0;
    PokeU16(EXCELDATA_MONDATABASE, kBoss, 25, 77);  // no such animation type
    g_choice = kActCurse;
    ACT* act = nullptr;
    ASSERT_EQ(CHARBOSS_ProcessAIOnCombat(boss, false, &act), 1);
    const INSTANTMSG* msg = Message(INSTANTMSG_BUBBLE);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->y, 160 - 20);
    // In situation 3 when the effect comes due: nothing plays, the record is freed all the same.
    const int32_t blocks = MEM_nCurChainCnt;
    boss->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    Ticks(3);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(MEM_nCurChainCnt, blocks - 1);
}

TEST_F(BossFramework, ReadinessAsksNoManaAndStatusEightBlocksSkillsOnly) {
    CHARACTER* boss = Boss();
    Learn(boss, kActSealed);
    boss->nMana = 0;
    struct Case {
        int act;
        bool silenced;
        uint32_t coolEnd;
        int state;
    } cases[] = {
        {kActCurse, false, 0, CHAR_ACTION_READY},       // no mana needed
        {kActCurse, true, 0, CHAR_ACTION_SILENCED},     // a skill under status 8
        {kActMelee, true, 0, CHAR_ACTION_READY},        // not a skill
        {kActCurse, true, 5, CHAR_ACTION_COOLING},      // the cool-down is asked first
        {kActSealed, false, 0, CHAR_ACTION_CONDITION},  // its condition never holds
        {kActSealed, true, 0, CHAR_ACTION_SILENCED},    // status 8 before the condition
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act * 100 + c.silenced * 10 + static_cast<int>(c.coolEnd));
        boss->nStateMask = c.silenced ? 1u << 8 : 0;
        ACT* act = CHAR_FindAction(boss, c.act);
        ASSERT_NE(act, nullptr);
        act->nCoolEnd = c.coolEnd;
        EXPECT_EQ(CHARBOSS_GetActionState(boss, act), c.state);
        act->nCoolEnd = 0;
    }
    // The generic test refuses the same skill for want of mana.
    EXPECT_EQ(CHAR_GetActionState(boss, CHAR_FindAction(boss, kActCurse)), CHAR_ACTION_NO_MANA);
    EXPECT_EQ(CHARBOSS_GetActionState(boss, nullptr), CHAR_ACTION_NONE);
}

TEST_F(BossFramework, TheFourFamiliesFightWithTheirFixedDefaultAttacks) {
    struct Case {
        int id;
        int act;  // -1: not a family
    } cases[] = {{135, kActMedusa}, {478, kActMedusa}, {153, kActCeres},   {295, kActCeres}, {186, kActDragon},
                 {443, kActDragon}, {297, kActDevil},  {447, kActDevil},   {kBoss, -1},      {kSeeker, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A default attack of another act: the same node is turned into the family's act.
        CHARACTER* m = Make(CHAR_SIDE_HOSTILE, 100, 100, c.id);
        ACT* node = m->pDefaultAttack;
        EXPECT_EQ(CHARBOSS_MakeDefaultAttack(m), c.act >= 0);
        EXPECT_EQ(m->pDefaultAttack, node);
        EXPECT_EQ(node->nID, c.act >= 0 ? c.act : kActMelee);
        // None yet: the known act is taken, or the act is learned at level 1.
        m->pDefaultAttack = nullptr;
        EXPECT_EQ(CHARBOSS_MakeDefaultAttack(m), c.act >= 0);
        if (c.act >= 0) {
            EXPECT_EQ(m->pDefaultAttack, node);
        }
        CHARACTER* fresh = Make(CHAR_SIDE_HOSTILE, 120, 100, c.id);
        fresh->pDefaultAttack = nullptr;
        EXPECT_EQ(CHARBOSS_MakeDefaultAttack(fresh), c.act >= 0);
        if (c.act >= 0) {
            ASSERT_NE(fresh->pDefaultAttack, nullptr);
            EXPECT_EQ(fresh->pDefaultAttack->nID, c.act);
            EXPECT_EQ(fresh->pDefaultAttack->nLevel, 1);
        } else {
            EXPECT_EQ(fresh->pDefaultAttack, nullptr);
        }
        CHARSYSTEM_Free(m);
        CHARSYSTEM_Free(fresh);
    }
    // A hero is no family member, whatever its data id.
    CHARACTER* hero = Make(CHAR_SIDE_PLAYER, 100, 100);
    hero->nDataID = 135;
    EXPECT_FALSE(CHARBOSS_MakeDefaultAttack(hero));
    EXPECT_EQ(hero->pDefaultAttack->nID, kActMelee);
}

TEST_F(BossFramework, BossesSeeSixtyTheGuards120AndTheSpiritsAndClonesKeepTheirSight) {
    struct Case {
        int kind, id, sight;
    } cases[] = {{CHAR_KIND_MONSTER, kBoss, 60},  {CHAR_KIND_MONSTER, 480, 60}, {CHAR_KIND_MONSTER, kSpirit, 7},
                 {CHAR_KIND_MONSTER, 319, 7},     {CHAR_KIND_MONSTER, 481, 120}, {CHAR_KIND_MONSTER, 486, 120},
                 {CHAR_KIND_MONSTER, 487, 7},     {CHAR_KIND_MONSTER, kSeeker, 7}, {CHAR_KIND_HERO, kBoss, 7},
                 {CHAR_KIND_NPC, 481, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.kind);
        CHARACTER ch{};
        ch.nKind = static_cast<int8_t>(c.kind);
        ch.nDataID = static_cast<uint16_t>(c.id);
        int32_t sight = 7;
        CHARBOSS_GetSight(&ch, &sight);
        CHARGUARD_GetSight(&ch, &sight);
        EXPECT_EQ(sight, c.sight);
    }
    // The attribute cache asks them last: the guard's computed sight is overridden.
    CHARACTER* guard = Make(CHAR_SIDE_HOSTILE, 100, 100, 481);
    EXPECT_EQ(CHAR_GetAttr(guard, CHAR_ATTR_SIGHT), 120);
}

TEST_F(BossFramework, AnExhaustedActionPoolSkipsASkillButEndsADarkDevilsWalk) {
    CHARACTER* seeker = Make(CHAR_SIDE_HOSTILE, 100, 100, kSeeker);
    CHARACTER* devil = Make(CHAR_SIDE_HOSTILE, 140, 100, kDarkDevil);
    devil->pDefaultAttack = nullptr;
    // One node left each time a monster learns its type's three skills: 135 new, 136 new, the
    // default attack known at level 1 (its row says 4).
    std::vector<ACT*> taken;
    for (ACT* a = ACTPOOL_Allocate(); a != nullptr; a = ACTPOOL_Allocate()) taken.push_back(a);
    ACTPOOL_Free(taken.back());
    taken.pop_back();
    CHARBOSS_LearnAction(seeker, 0, 1);
    EXPECT_NE(CHAR_FindAction(seeker, kActRaise), nullptr);
    EXPECT_EQ(CHAR_FindAction(seeker, kActDrain), nullptr);
    EXPECT_EQ(CHAR_FindAction(seeker, kActMelee)->nLevel, 4);

    ACTPOOL_Free(taken.back());
    taken.pop_back();
    CHARBOSS_LearnAction(devil, 0, 1);
    EXPECT_NE(CHAR_FindAction(devil, kActRaise), nullptr);
    EXPECT_EQ(CHAR_FindAction(devil, kActDrain), nullptr);
    EXPECT_EQ(CHAR_FindAction(devil, kActMelee)->nLevel, 1);  // the walk ended before it
    // With no node left the Dark Devil cannot learn its fixed default attack either.
    EXPECT_FALSE(CHARBOSS_MakeDefaultAttack(devil));
    EXPECT_EQ(devil->pDefaultAttack, nullptr);
    for (ACT* a : taken) ACTPOOL_Free(a);
}

TEST_F(BossFramework, ASkillsAttributeUnitsAreAppliedOnceAtTheGivenLevel) {
    CHARACTER* boss = Boss();
    const int32_t hard = CHAR_GetAttr(boss, 81);
    const int32_t other = CHAR_GetAttr(boss, 82);
    // Level 3, training value 7: attribute 81 + 37 (the buff unit on 81 is not an attribute's),
    // attribute 82 set to 7.
    CHARBOSS_SetAttritueFromSkill(boss, kActHarden, 3);
    EXPECT_EQ(CHAR_GetAttr(boss, 81), hard + 37);
    EXPECT_EQ(CHAR_GetAttr(boss, 82), 7);
    (void)other;
    // Each call applies the units again; without a training row the second variable is 0.
    CHARBOSS_SetAttritueFromSkill(boss, kActHardenBare, 1);
    EXPECT_EQ(CHAR_GetAttr(boss, 81), hard + 37 + 10);
    EXPECT_EQ(CHAR_GetAttr(boss, 82), 0);
    // An act without a row changes nothing.
    CHARBOSS_SetAttritueFromSkill(boss, 999, 1);
    EXPECT_EQ(CHAR_GetAttr(boss, 81), hard + 47);
}

TEST_F(BossFramework, RoutinesByIdSpiritsTouchTheirTargetAndTheLookUps) {
    struct Case {
        int id;
        CHARBOSS_AIFUNC fn;
    } cases[] = {{10, CHARBOSS_ProcessAIForSatan},      {480, CHARBOSS_ProcessAIForSatan},
                 {476, CHARBOSS_ProcessAIForNecromencer}, {316, CHARBOSS_ProcessAIForAdelaSnake},
                 {447, CHARBOSS_ProcessAIForDarkDevil},  {295, CHARBOSS_ProcessAIForCeres2},
                 {314, nullptr}, {317, nullptr}, {319, nullptr}, {320, nullptr}, {9, nullptr}, {481, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(CHARBOSS_GetAIFunc(c.id), c.fn) << c.id;

    // A spirit begins its touch on the hero it hates and leaves the rest to the default attack.
    CHARACTER* hero = Make(CHAR_SIDE_PLAYER, 176, 160);
    CHARACTER* spirit = Boss(kSpirit);
    Learn(spirit, kActSpiritTouch);
    HATESYSTEM_Add(spirit, hero, 50);
    ACT* act = nullptr;
    EXPECT_EQ(CHARBOSS_ProcessAIOnCombat(spirit, true, &act), 0);
    EXPECT_EQ(act, nullptr);
    EXPECT_EQ(Started(spirit), kActSpiritTouch);
    EXPECT_EQ(spirit->pNextTarget == hero || spirit->pTarget == hero, true);

    EXPECT_EQ(CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, kSpirit), spirit);
    EXPECT_EQ(CHARBOSS_FindCharacter(CHAR_KIND_NPC, kSpirit), nullptr);
    CHARSYSTEM_Free(spirit);
    EXPECT_EQ(CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, kSpirit), nullptr);

    // Party members not dead.
    CHARACTER* second = Make(CHAR_SIDE_PLAYER, 192, 160);
    CHARACTER* third = Make(CHAR_SIDE_PLAYER, 208, 160);
    PARTY_pChar[0] = hero;
    PARTY_pChar[1] = second;
    PARTY_pChar[2] = third;
    PARTY_nSize = 0;
    EXPECT_EQ(CHARBOSS_GetAlivePartySize(), 3);
    second->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_EQ(CHARBOSS_GetAlivePartySize(), 2);
}

// The sample's boss skill type on the cave's slime (a fixture: the slime's own row has none).
class SampleBossSkills : public chartest::SampleCharacterTest {
protected:
    void SetUp() override {
        chartest::SampleCharacterTest::SetUp();
        if (HasFatalFailure()) return;
        EFFECTSYSTEM_Create();
        INSTANTMSGSYSTEM_Create();
        PokeU8(EXCELDATA_MONDATABASE, 3, 28, 1);
    }
    void TearDown() override {
        SIMPLENOTIFIER_Destroy();
        INSTANTMSGSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        chartest::SampleCharacterTest::TearDown();
    }
};

TEST_F(SampleBossSkills, TheSampleBossTypeTeachesItsFourActsAndAnnouncesItsCasting) {
    CHARACTER* boss = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 3);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->nBossCount, 3);
    for (int act : {134, 135, 136, 152}) {
        const ACT* known = CHAR_FindAction(boss, act);
        ASSERT_NE(known, nullptr) << act;
        EXPECT_EQ(known->nLevel, 1);
    }
    boss->x = 120;
    boss->y = 140;
    CHARBOSS_AnnounceAction(boss, CHAR_FindAction(boss, 152));
    ASSERT_EQ(INSTANTMSGSYSTEM_nCount, 1);
    EXPECT_STREQ(INSTANTMSGSYSTEM_pPool[0].pText, "The dark gathers...");
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nKind, INSTANTMSG_BUBBLE);
    for (int k = 0; k < 10; ++k) SIMPLENOTIFIER_Process();
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);
    SIMPLENOTIFIER_Process();
    ASSERT_NE(EFFECTSYSTEM_pTopList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nID, 101);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->x, 120);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->y, 140);
    // The raising of the servants is a banner.
    CHARBOSS_AnnounceAction(boss, CHAR_FindAction(boss, 135));
    ASSERT_EQ(INSTANTMSGSYSTEM_nCount, 2);
    EXPECT_STREQ(INSTANTMSGSYSTEM_pPool[1].pText, "Rise, my servants!");
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[1].nKind, INSTANTMSG_MAPNAME);
}

}  // namespace
