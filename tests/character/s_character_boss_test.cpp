// How a monster learns the skill list of its skill type: the skills and their levels, the first
// delay of its boss counter, and a new boss fight's phase. How a boss fights: its routine after
// the first delay, the announcement of a chosen skill (bubble or banner, the casting effect
// through the tick notifier), readiness without mana, the families' fixed default attacks,
// fixed sights, learning from an exhausted action pool and attributes raised by a skill.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "ai_fixture.h"
#include "character_fixture.h"
#include "character/s_buff.h"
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

namespace s_character_boss_test {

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
    // The raising of the servants is said in a bubble too, taking the place of the boss's last one.
    CHARBOSS_AnnounceAction(boss, CHAR_FindAction(boss, 135));
    ASSERT_EQ(INSTANTMSGSYSTEM_nCount, 1);
    EXPECT_STREQ(INSTANTMSGSYSTEM_pPool[0].pText, "Rise, my servants!");
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nKind, INSTANTMSG_BUBBLE);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].pOwner, boss);
}

// ---- Boss behaviours ----

// Every boss act from 110 to 194 is a skill of one enemy (reach 1) cooling down for 2 units; the
// bosses and their servants are plain monsters of 100 life without a skill list.
class BossBehaviours : public AITest {
protected:
    void AddTables(GameTables& t) override {
        AITest::AddTables(t);
        for (int id = 110; id <= 194; ++id) {
            t.At(EXCELDATA_ACTDATABASE, id).u8(2, 2).u8(3, 1).u8(4, 0).u8(5, 1).u8(6, 0).u8(7, 1).u8(8, 0xFF)
                .u8(10, 1).u16(12, 60).u16(14, 2).u16(16, 0).u8(18, 0).u8(22, 0xFF).u8(23, 0xFF).u8(24, 0xFF)
                .u16(26, 0xFFFF).u16(28, 0xFFFF);
        }
        for (int id : {10, 11, 23, 32, 46, 56, 108, 135, 153, 155, 160, 161, 162, 184, 186, 187, 222, 223, 235, 295,
                       297, 312, 314, 315, 316, 317, 319, 320, 382, 453, 464}) {
            t.At(EXCELDATA_MONDATABASE, id).u8(2, 1).u8(5, 6).u8(6, 8).u32(7, id == 319 ? 1000 : 100).u16(11, 5)
                .u8(23, 2).u16(25, 1).u8(28, 0xFF);
        }
    }
    void SetUp() override {
        AITest::SetUp();
        if (HasFatalFailure()) return;
        BUFFPOOL_Create();
        ASSERT_NE(BUFFPOOL_pPool, nullptr);
        EFFECTSYSTEM_Create();
        INSTANTMSGSYSTEM_Create();
        SIMPLENOTIFIER_CheckCapacity(1);
        ACTGROUPSYS_Reset();
        CHARBOSS_ResetBehaviours();
        CHARBOSS_SetBossState(0);
    }
    void TearDown() override {
        CHARBOSS_SetBossState(0);
        CHARBOSS_ResetBehaviours();
        ACTGROUPSYS_Reset();
        SIMPLENOTIFIER_Destroy();
        INSTANTMSGSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        BUFFPOOL_Reset();
        AITest::TearDown();
    }

    // A boss of an id knowing the acts, at a life percent of its maximum.
    CHARACTER* Boss(int id, std::initializer_list<int> acts, int percent = 100, int x = 160, int y = 160) {
        CHARACTER* boss = Make(CHAR_SIDE_HOSTILE, x, y, id);
        for (int a : acts) Learn(boss, a);
        boss->nLife = (percent * CHAR_GetAttr(boss, CHAR_ATTR_MAX_LIFE) + 99) / 100;
        return boss;
    }
    // Heroes in the party's first slots.
    std::vector<CHARACTER*> Party(int n) {
        std::vector<CHARACTER*> heroes;
        for (int i = 0; i < n; ++i) {
            heroes.push_back(Make(CHAR_SIDE_PLAYER, 176 + 16 * i, 160));
            PARTY_pChar[i] = heroes.back();
        }
        PARTY_nSize = 0;
        return heroes;
    }
    // The act cools down until later.
    static void Cool(CHARACTER* boss, int act) { CHAR_FindAction(boss, act)->nCoolEnd = 1000; }
    // One combat decision: the act chosen, -1 for the default attack.
    static int Decide(CHARACTER* boss) {
        ACT* act = nullptr;
        const int32_t result = CHARBOSS_ProcessAIOnCombat(boss, false, &act);
        EXPECT_EQ(result != 0, act != nullptr);
        return act != nullptr ? act->nID : -1;
    }
    // The gamma value on top of the boss filter list after each of n notifier calls; -1 when empty.
    static std::vector<int> Flash(int n) {
        std::vector<int> tops;
        for (int k = 0; k < n; ++k) {
            SIMPLENOTIFIER_Process();
            int used = 0;
            while (used < CHARBOSS_FILTER_COUNT && fpFilterFuncList[used].fpApply != nullptr) ++used;
            tops.push_back(used == 0 ? -1 : static_cast<int>(static_cast<int32_t>(fpFilterFuncList[used - 1].nParam)));
            EXPECT_LE(used, 1) << "tick " << k;
        }
        return tops;
    }
};

TEST_F(BossBehaviours, PlainBossesTakeTheFirstReadyActOfTheirListsByLife) {
    struct Case {
        int id, life;
        std::vector<int> cooling, others;  // acts cooling down; monsters standing beside it
        int act;                           // -1: nothing, the default attack
    } cases[] = {
        {316, 100, {}, {}, 151},          {316, 100, {151}, {}, -1},
        {153, 100, {158}, {}, 159},       {153, 100, {158, 159}, {}, 160},
        {161, 100, {}, {}, 188},          {161, 100, {}, {382}, 189},
        {235, 100, {182}, {}, 184},       {11, 100, {}, {}, 164},
        {155, 100, {167, 168}, {}, 169},  {312, 100, {185}, {}, 186},
        {32, 100, {141}, {}, 142},        {162, 100, {}, {}, 190},
        {187, 100, {}, {}, 175},          {160, 100, {171}, {}, 172},
        // Krull and Milline change at 30 % or below, Kenzin below 30 %.
        {23, 30, {}, {}, 150},            {23, 31, {}, {}, 148},        {23, 30, {150}, {}, 148},
        {108, 30, {}, {}, 156},           {108, 31, {}, {}, 155},
        {184, 30, {}, {}, 193},           {184, 29, {}, {}, 192},       {184, 29, {192}, {}, 194},
        // The Medusa calls its snake only while none stands.
        {135, 30, {}, {}, 138},           {135, 30, {}, {316}, 139},    {135, 31, {139}, {}, 140},
        // Ceres's second form: its summon when none stands.
        {295, 100, {159, 160}, {}, 161},  {295, 100, {159, 160}, {453}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.life << "%");
        std::vector<CHARACTER*> made;
        for (int other : c.others) made.push_back(Make(CHAR_SIDE_HOSTILE, 300, 300, other));
        CHARACTER* boss = Boss(c.id, {138, 139, 140, 141, 142, 148, 149, 150, 151, 155, 156, 157, 158, 159, 160, 161,
                                      162, 164, 167, 168, 169, 171, 172, 175, 182, 184, 185, 186, 188, 189, 190, 192,
                                      193, 194},
                               c.life);
        for (int a : c.cooling) Cool(boss, a);
        EXPECT_EQ(Decide(boss), c.act);
        // The chosen skill cools down from now.
        if (c.act >= 0) {
            EXPECT_GT(CHAR_FindAction(boss, c.act)->nCoolEnd, 0u);
        }
        made.push_back(boss);
        for (CHARACTER* m : made) CHARSYSTEM_Free(m);
    }
}

TEST_F(BossBehaviours, CeresTakesItsSummonsLastStatusAtNinetyPercent) {
    CHARACTER* summon = Make(CHAR_SIDE_HOSTILE, 300, 300, 453);
    Status(summon, 3);
    summon->pStateList->nDuration = 100;
    CHARACTER* boss = Boss(295, {159, 160, 161, 162});
    Cool(boss, 159);
    Cool(boss, 160);
    summon->pStateList->nElapsed = 89;
    EXPECT_EQ(Decide(boss), -1);
    summon->pStateList->nElapsed = 90;
    EXPECT_EQ(Decide(boss), 162);
}

TEST_F(BossBehaviours, TheNecromencerCastsHoldsAndFiresTwoDecisionsLater) {
    Party(2);
    CHARACTER* boss = Boss(46, {134, 135, 136, 152});
    EXPECT_EQ(Decide(boss), 152);
    EXPECT_EQ(CHARBOSS_GetBossState(), 1u);
    EXPECT_EQ(Decide(boss), 152);
    EXPECT_EQ(CHARBOSS_GetBossState(), 2u);
    // The spirit is raised while two heroes live and none stands.
    EXPECT_EQ(Decide(boss), 135);
    EXPECT_EQ(CHARBOSS_GetBossState(), 0u);
    EXPECT_GT(CHAR_FindAction(boss, 135)->nCoolEnd, 0u);

    // Below 30 % it summons while no summon stands, else curses.
    struct Case {
        int life;
        bool spirit, summon;
        int candidate;
    } cases[] = {{29, false, false, 136}, {29, false, true, 134}, {30, true, false, 134}, {30, false, false, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life * 100 + c.spirit * 10 + c.summon);
        CHARACTER* b = Boss(46, {134, 135, 136, 152}, c.life);
        CHARACTER* spirit = c.spirit ? Make(CHAR_SIDE_HOSTILE, 300, 300, 317) : nullptr;
        CHARACTER* summon = c.summon ? Make(CHAR_SIDE_HOSTILE, 320, 300, 315) : nullptr;
        EXPECT_EQ(CHARBOSS_bCanUseSkillForNecromencer(b), c.candidate);
        for (CHARACTER* m : {b, spirit, summon}) {
            if (m != nullptr) CHARSYSTEM_Free(m);
        }
    }
}

TEST_F(BossBehaviours, ANecromencerAtThirtyOnePercentWithItsSpiritUpAndItsCurseCoolingMakesADefaultAttack) {
    std::vector<CHARACTER*> heroes = Party(2);
    Make(CHAR_SIDE_HOSTILE, 300, 300, 317);
    CHARACTER* boss = Boss(46, {134, 135, 136, 152}, 31);
    Cool(boss, 134);
    EXPECT_EQ(Decide(boss), -1);
    EXPECT_EQ(CHARBOSS_GetBossState(), 0u);
    EXPECT_TRUE(SIMPLENOTIFIER_IsEmpty());
    boss->pTarget = heroes[0];
    CHAR_ProcessAIOnCombat(boss, false);
    EXPECT_EQ(Started(boss), kActMelee);
}

TEST_F(BossBehaviours, CastingBossesFallBackOnTheirLastActWhenFiring) {
    struct Case {
        int id;
        std::vector<int> acts, cooling;
        int phase;  // the phase it fires in
        int fired;
    } cases[] = {
        // Satan fires 146 though both of its acts cool down.
        {10, {146, 147, 153}, {146, 147}, 2, 146},
        {10, {146, 147, 153}, {}, 2, 147},
        {222, {176, 177, 178, 179}, {177, 178, 179}, 2, 179},
        {222, {176, 177, 178, 179}, {178}, 2, 177},
        {223, {176, 177, 180, 181}, {177, 180, 181}, 2, 181},
        {56, {143, 144, 145, 154}, {143, 144, 145}, 1, 145},
        {56, {143, 144, 145, 154}, {144}, 1, 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 1000 + c.fired);
        CHARACTER* boss = Boss(c.id, {});
        for (int a : c.acts) Learn(boss, a);
        for (int a : c.cooling) Cool(boss, a);
        CHARBOSS_SetBossState(static_cast<uint32_t>(c.phase));
        EXPECT_EQ(Decide(boss), c.fired);
        EXPECT_EQ(CHARBOSS_GetBossState(), 0u);
        CHARSYSTEM_Free(boss);
    }
    // Without a candidate a casting boss does not begin; in a phase it does not know it waits.
    CHARACTER* satan = Boss(10, {146, 147, 153});
    Cool(satan, 146);
    Cool(satan, 147);
    EXPECT_EQ(Decide(satan), -1);
    CHARBOSS_SetBossState(5);
    EXPECT_EQ(Decide(satan), -1);
    EXPECT_EQ(CHARBOSS_GetBossState(), 5u);
}

TEST_F(BossBehaviours, EachCasterPulsesTheBossFilterOnItsOwnSchedule) {
    struct Case {
        const char* name;
        void (*cast)(CHARACTER*);
        std::vector<int> tops;  // after each notifier call
    } cases[] = {
        {"satan", [](CHARACTER* b) { CHARBOSS_CastingForSatan(b, 146); },
         {60, 40, 20, 0, 0, 20, 40, 60, 80, -1, -1}},
        {"evil", [](CHARACTER* b) { CHARBOSS_CastingForEvil(b, 144); }, {60, 40, 20, 0, 0, 20, 40, 60, 80, -1, -1}},
        {"necromencer", [](CHARACTER* b) { CHARBOSS_CastingForNecromencer(b, 135); },
         {66, 49, 32, 15, 0, 0, 15, 32, 49, -1, -1}},
        {"kain", [](CHARACTER* b) { CHARBOSS_CastingForKain(b, 177); }, {40, 0, 0, 40, 70, -1, -1}},
        {"gaze", [](CHARACTER* b) { CHARBOSS_MedusaGaze(b); }, {80, 60, 40, 20, 5, 33, 66, -1, -1}},
        {"spirit control", [](CHARACTER* b) { CHARBOSS_DarkDevilSpiritControl(b); }, {75, 50, 25, 5, 5, 5, 5, -1, -1}},
        {"darkness", [](CHARACTER* b) { CHARBOSS_DarkDevilnternalDarkness(b); }, {75, 50, 25, 5, 5, 5, 5, -1, -1}},
    };
    CHARACTER* boss = Boss(46, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh notifier: the entries of one tick fire in the order they were registered.
        SIMPLENOTIFIER_Destroy();
        c.cast(boss);
        EXPECT_EQ(Flash(1), std::vector<int>{-1});
        EXPECT_EQ(Flash(static_cast<int>(c.tops.size())), c.tops);
        EXPECT_TRUE(SIMPLENOTIFIER_IsEmpty());
    }
    // The poison's flash dims, holds dim for 17 ticks and comes back.
    SIMPLENOTIFIER_Destroy();
    CHARBOSS_MedusaPoison(boss);
    Flash(1);
    const std::vector<int> poison = Flash(29);
    EXPECT_EQ(std::vector<int>(poison.begin(), poison.begin() + 6), (std::vector<int>{83, 66, 49, 32, 15, 5}));
    EXPECT_EQ(poison[21], 5);
    EXPECT_EQ(std::vector<int>(poison.begin() + 22, poison.end()), (std::vector<int>{15, 32, 49, 66, 83, -1, -1}));
}

TEST_F(BossBehaviours, TheDarkDevilTransformsRaisesASpiritFightsBesideItAndReturns) {
    std::vector<CHARACTER*> heroes = Party(2);
    CHARACTER* devil = Boss(297, {0, 110, 111, 112, 113, 114, 115, 116, 117, 118});
    Cool(devil, 110);
    devil->pTarget = heroes[0];
    EXPECT_EQ(Decide(devil), 115);
    EXPECT_EQ(CHARBOSS_GetBossState(), 1u);
    EXPECT_TRUE(CHAR_HasStatus(devil, 9));
    EXPECT_EQ(Decide(devil), 112);
    EXPECT_FALSE(SIMPLENOTIFIER_IsEmpty());  // its flash

    // Performing act 112 raises the spirit over one of the heroes, at the hero's feet.
    devil->pAction = CHAR_FindAction(devil, 112);
    CHARACTER* list[4] = {heroes[0], heroes[1], heroes[0], heroes[1]};
    ASSERT_EQ(CHARBOSS_MakeTargetList(devil, nullptr, devil->x, devil->y, CHAR_TARGET_ONE, 1, list, 4), 1);
    CHARACTER* spirit = CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, 314);
    ASSERT_NE(spirit, nullptr);
    CHARACTER* held = list[0];
    EXPECT_TRUE(held == heroes[0] || held == heroes[1]);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2], nullptr);
    EXPECT_EQ(spirit->x, held->x);
    EXPECT_EQ(spirit->y, held->y + 4);
    EXPECT_EQ(spirit->pTarget, held);
    EXPECT_TRUE(CHAR_HasStatus(spirit, 13));
    ASSERT_TRUE(CHAR_HasStatus(spirit, 18));
    EXPECT_EQ(CHAR_FindCharState(spirit, 18)->pLinked, held);

    // While the spirit stands: 114 when ready, else 117.
    EXPECT_EQ(Decide(devil), 114);
    EXPECT_EQ(Decide(devil), 117);
    EXPECT_EQ(CHARBOSS_GetBossState(), 1u);
    // Once it is gone, the first form comes back.
    CHARSYSTEM_Free(spirit);
    EXPECT_EQ(Decide(devil), 116);
    EXPECT_EQ(CHARBOSS_GetBossState(), 0u);
    EXPECT_FALSE(CHAR_HasStatus(devil, 9));
}

TEST_F(BossBehaviours, WithOneLivingHeroTheDarkDevilNeverTransformsAndASpiritOfADeadHeroDies) {
    std::vector<CHARACTER*> heroes = Party(2);
    heroes[1]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    CHARACTER* devil = Boss(297, {0, 110, 111, 112, 113, 115, 116});
    devil->pTarget = heroes[0];
    EXPECT_EQ(CHARBOSS_GetSpiritControlCount(devil), 0);
    EXPECT_EQ(Decide(devil), 110);
    EXPECT_EQ(Decide(devil), 111);  // close by
    EXPECT_EQ(CHARBOSS_GetBossState(), 0u);

    // A spirit over the dead hero is made to die when the Dark Devil counts; over a living one it stays.
    CHARACTER* spirit = Make(CHAR_SIDE_HOSTILE, 300, 300, 314);
    Status(spirit, 18, heroes[0]);
    EXPECT_EQ(CHARBOSS_GetSpiritControlCount(devil), 0);
    EXPECT_EQ(spirit->nSituation, CHAR_SITUATION_ACTIVE);
    CHAR_FindCharState(spirit, 18)->pLinked = heroes[1];
    EXPECT_EQ(CHARBOSS_GetSpiritControlCount(devil), 0);
    EXPECT_EQ(spirit->nSituation, CHAR_SITUATION_DYING);
    EXPECT_EQ(spirit->nLife, 0);
}

TEST_F(BossBehaviours, BelowThirtyPercentTheDarkDevilCastsItsDarknessAndClonesEveryLivingHero) {
    std::vector<CHARACTER*> heroes = Party(3);
    heroes[2]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    heroes[0]->nDir = 3;
    CHARACTER* devil = Boss(297, {0, 110, 111, 118}, 29);
    Cool(devil, 110);
    EXPECT_EQ(Decide(devil), 118);
    EXPECT_TRUE(CHARBOSS_DarkdevilCallInternalDarkness);
    devil->pAction = CHAR_FindAction(devil, 118);
    CHARACTER* list[4] = {};
    EXPECT_EQ(CHARBOSS_MakeTargetList(devil, nullptr, devil->x, devil->y, CHAR_TARGET_ENEMIES, 8, list, 4), 2);
    EXPECT_EQ(list[0], heroes[0]);
    EXPECT_EQ(list[1], heroes[1]);
    EXPECT_FALSE(CHARBOSS_DarkdevilCallInternalDarkness);
    CHARACTER* clone = CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, 319);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->pTarget, heroes[0]);
    EXPECT_EQ(clone->nSide, devil->nSide);
    EXPECT_EQ(clone->nDir, 1);  // turned against the hero's back
    ASSERT_TRUE(CHAR_HasStatus(clone, 20));
    EXPECT_EQ(CHAR_FindCharState(clone, 20)->pLinked, heroes[0]);
    // The flag is down: casting again raises nobody.
    EXPECT_EQ(CHARBOSS_MakeTargetList(devil, nullptr, devil->x, devil->y, CHAR_TARGET_ENEMIES, 8, list, 4), 0);
}

TEST_F(BossBehaviours, AShadowCloneStrikesItsHeroForItsLifeWhenItsDarknessRunsOutButNotWhenKilled) {
    std::vector<CHARACTER*> heroes = Party(2);
    struct Case {
        bool killed;
        int life;    // the clone's life
        int struck;  // the hero's life after
    } cases[] = {{false, 60, 40}, {true, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        CHARACTER* hero = heroes[0];
        hero->nLife = 100;
        // The bond buff on the hero ends with the clone.
        BUFF* bond = BUFFPOOL_Allocate();
        bond->nID = 38;
        BUFFPOOL_AddHead(&hero->pBuffList, bond);
        CHARACTER* clone = Make(CHAR_SIDE_HOSTILE, 200, 160, 319);
        Status(clone, 20, hero);
        clone->nLife = c.life;
        if (c.killed) {
            EXPECT_EQ(CHARBOSS_SetBossDying(clone), 1);
        } else {
            CHARBOSS_SetDisappear(clone);
        }
        EXPECT_EQ(hero->nLife, c.struck);
        EXPECT_EQ(CHAR_FindBuff(hero, 38), nullptr);
        EXPECT_EQ(clone->nSituation, CHAR_SITUATION_DYING);
        CHARSYSTEM_Free(clone);
    }
    // A clone without its bond still dies when killed.
    CHARACTER* loose = Make(CHAR_SIDE_HOSTILE, 200, 160, 320);
    loose->nLife = 0;
    EXPECT_EQ(CHARBOSS_SetBossDying(loose), 1);
    EXPECT_EQ(loose->nSituation, CHAR_SITUATION_DYING);
}

TEST_F(BossBehaviours, TheDragonsModeFunctionMovesItsPhaseByPhaseCounterAndAct) {
    struct Step {
        int act;  // -1: no act
        unsigned phase;
    };
    struct Case {
        const char* name;
        unsigned start;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing", 5, {{-1, 8}}},
        {"type one", 0, {{121, 1}, {119, 2}, {120, 8}, {0, 0}}},
        {"type one out of turn", 4, {{131, 8}}},
        {"119 elsewhere", 5, {{119, 5}}},
        {"type two", 0, {{130, 3}, {130, 3}, {119, 4}, {132, 4}, {132, 5}, {132, 6}, {132, 7}, {130, 8}, {0, 0}}},
        {"last acts", 4, {{123, 9}, {124, 10}}},
        {"anything else", 6, {{126, 0}}},
    };
    CHARACTER* dragon = Boss(186, {0, 119, 120, 121, 122, 123, 124, 126, 130, 131, 132});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CHARBOSS_ResetBehaviours();
        CHARBOSS_SetBossState(c.start);
        for (const Step& s : c.steps) {
            CHARBOSS_SetSilverDragonAttackMode(s.act < 0 ? nullptr : CHAR_FindAction(dragon, s.act));
            EXPECT_EQ(CHARBOSS_GetBossState(), s.phase) << s.act;
        }
    }
}

TEST_F(BossBehaviours, TheDragonRunsItsTypeTwoAttackAndDiesInStages) {
    std::vector<CHARACTER*> heroes = Party(1);
    CHARACTER* dragon = Boss(186, {0, 119, 123, 124, 126, 127, 130, 131, 132});
    dragon->pTarget = heroes[0];
    std::vector<int> acts;
    for (int k = 0; k < 9; ++k) acts.push_back(Decide(dragon));
    // The type-two attack, then (it cools down) the type-one attack begins from phase 0 with act 0.
    EXPECT_EQ(acts, (std::vector<int>{0, 119, 132, 132, 132, 132, 130, 0, 0}));
    EXPECT_EQ(CHARBOSS_GetBossState(), 1u);
    EXPECT_GT(CHAR_FindAction(dragon, 130)->nCoolEnd, 0u);
    EXPECT_EQ(Decide(dragon), 119);
    CHARBOSS_ResetBehaviours();
    SIMPLENOTIFIER_Destroy();

    // At 0 life in phase 4: act 123 at once, then 124 with the closing flash, then death.
    CHARBOSS_SetBossState(4);
    dragon->nLife = 0;
    EXPECT_EQ(CHARBOSS_SetBossDying(dragon), 0);
    EXPECT_EQ(CHARBOSS_GetBossState(), 9u);
    EXPECT_EQ(Started(dragon), 123);
    EXPECT_EQ(CHARBOSS_SetBossDying(dragon), 0);
    EXPECT_EQ(Decide(dragon), 124);
    EXPECT_EQ(CHARBOSS_GetBossState(), 10u);
    EXPECT_EQ(dragon->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(Decide(dragon), 124);
    EXPECT_EQ(dragon->nSituation, CHAR_SITUATION_DYING);
    // The flash: 80 down to 20, held until the pop twelve ticks after the last decision.
    const std::vector<int> tops = Flash(14);
    EXPECT_EQ(std::vector<int>(tops.begin(), tops.begin() + 5), (std::vector<int>{-1, 80, 60, 40, 20}));
    EXPECT_EQ(tops[11], 20);
    EXPECT_EQ(tops[12], -1);
}

TEST_F(BossBehaviours, BossesChooseTheirOwnTargetsForSomeActs) {
    std::vector<CHARACTER*> heroes = Party(3);
    struct Case {
        int id, act;
        int target;  // the boss's current target (party slot), -1 none
        int count;   // what the list holds; 0 the generic list
    } cases[] = {
        {10, 146, 0, 1}, {10, 147, 0, 0}, {297, 110, 0, 0}, {297, 110, -1, 1}, {297, 118, -1, 0}, {46, 134, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 1000 + c.act);
        CHARACTER* boss = Boss(c.id, {c.act}, 100, 168, 160);
        boss->pAction = CHAR_FindAction(boss, c.act);
        boss->pTarget = c.target >= 0 ? heroes[static_cast<size_t>(c.target)] : nullptr;
        CHARACTER* list[3] = {heroes[0], heroes[0], heroes[0]};
        EXPECT_EQ(CHARBOSS_MakeTargetList(boss, nullptr, boss->x, boss->y, CHAR_TARGET_ONE, 4, list, 3), c.count);
        if (c.count == 1) {
            ASSERT_NE(list[0], nullptr);
            EXPECT_NE(list[0], boss->pTarget);
        }
        CHARSYSTEM_Free(boss);
    }
    // Satan's victim is never its target while others stand; alone, the hero is all it has.
    CHARACTER* satan = Boss(10, {146});
    satan->pAction = CHAR_FindAction(satan, 146);
    satan->pTarget = heroes[1];
    for (int k = 0; k < 20; ++k) {
        CHARACTER* list[3] = {};
        ASSERT_EQ(CHARBOSS_MakeTargetList(satan, nullptr, 0, 0, CHAR_TARGET_ONE, 4, list, 3), 1);
        EXPECT_NE(list[0], heroes[1]);
    }
    PARTY_pChar[1] = PARTY_pChar[2] = nullptr;
    PARTY_nSize = 0;
    satan->pTarget = heroes[0];
    CHARACTER* list[3] = {};
    ASSERT_EQ(CHARBOSS_MakeTargetList(satan, nullptr, 0, 0, CHAR_TARGET_ONE, 4, list, 3), 1);
    EXPECT_EQ(list[0], heroes[0]);
    // The Necromencer raises its spirit over a living hero; with none living it keeps the generic list.
    CHARACTER* necro = Boss(46, {135});
    necro->pAction = CHAR_FindAction(necro, 135);
    ASSERT_EQ(CHARBOSS_MakeTargetList(necro, nullptr, 0, 0, CHAR_TARGET_ONE, 4, list, 3), 1);
    EXPECT_EQ(list[0], heroes[0]);
    ASSERT_NE(CHARBOSS_FindCharacter(CHAR_KIND_MONSTER, 317), nullptr);
    heroes[0]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_EQ(CHARBOSS_MakeTargetList(necro, nullptr, 0, 0, CHAR_TARGET_ONE, 4, list, 3), 0);
}

TEST_F(BossBehaviours, StagedDeathsTakeTheBosssServantsWithIt) {
    struct Case {
        int id;
        std::vector<int> servants;  // each loses its life
        std::vector<int> spared;    // each keeps it
    } cases[] = {
        {46, {317, 315}, {316, 314}},      {56, {314}, {317}},   {135, {316}, {315}},
        {297, {314, 319, 320}, {317}},     {23, {}, {314, 316}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<CHARACTER*> made;
        for (int id : c.servants) made.push_back(Make(CHAR_SIDE_HOSTILE, 300, 300, id));
        for (int id : c.spared) made.push_back(Make(CHAR_SIDE_HOSTILE, 300, 300, id));
        CHARACTER* boss = Boss(c.id, {}, 0);
        EXPECT_EQ(CHARBOSS_SetBossDying(boss), 1);
        EXPECT_EQ(boss->nSituation, CHAR_SITUATION_DYING);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->nLife == 0, i < c.servants.size()) << made[i]->nDataID;
        }
        made.push_back(boss);
        for (CHARACTER* m : made) CHARSYSTEM_Free(m);
    }
    // The Dark Devil's layered groups go 30 ticks after its death.
    CHARACTER* devil = Boss(297, {}, 0);
    ACTGROUP_AddGroupbyActID(devil, 0);
    ASSERT_NE(ACTGROUPSYS_FindChar(devil), nullptr);
    CHARBOSS_SetBossDying(devil);
    for (int k = 0; k < 30; ++k) SIMPLENOTIFIER_Process();
    EXPECT_NE(ACTGROUPSYS_FindChar(devil), nullptr);
    SIMPLENOTIFIER_Process();
    EXPECT_EQ(ACTGROUPSYS_FindChar(devil), nullptr);
}

TEST_F(BossBehaviours, ASpiritsDeathEndsItsBondsOnTheHeroAndItsMaster) {
    std::vector<CHARACTER*> heroes = Party(2);
    CHARACTER* master = Boss(464, {});
    auto give = [](CHARACTER* ch, int buff) {
        BUFF* node = BUFFPOOL_Allocate();
        node->nID = static_cast<uint16_t>(buff);
        BUFFPOOL_AddHead(&ch->pBuffList, node);
    };
    give(heroes[0], 39);
    give(heroes[0], 40);
    give(master, 41);
    CHARACTER* spirit = Make(CHAR_SIDE_HOSTILE, 300, 300, 317);
    Status(spirit, 18, heroes[0]);
    spirit->nLife = 0;
    EXPECT_EQ(CHARBOSS_SetBossDying(spirit), 1);
    EXPECT_EQ(spirit->nSituation, CHAR_SITUATION_DYING);
    EXPECT_EQ(heroes[0]->pBuffList, nullptr);
    EXPECT_EQ(master->pBuffList, nullptr);
    // The Dark Devil's spirit takes only the hero's bond.
    give(heroes[1], 39);
    give(heroes[1], 40);
    CHARACTER* other = Make(CHAR_SIDE_HOSTILE, 320, 300, 314);
    Status(other, 18, heroes[1]);
    EXPECT_EQ(CHARBOSS_SetBossDying(other), 1);
    EXPECT_EQ(CHAR_FindBuff(heroes[1], 39), nullptr);
    EXPECT_NE(CHAR_FindBuff(heroes[1], 40), nullptr);
    EXPECT_EQ(other->nLife, 0);
}

}  // namespace

}  // namespace s_character_boss_test
