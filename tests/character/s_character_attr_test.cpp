// The attribute cache: minimum damage with maximum damage, movement on water and slowed, monsters
// scaled by party and level, summoned and controlled monsters, difficulty maps, equipment and skill
// invalidation, conditions, indices out of range, experience and levels.
#include "attr_fixture.h"
#include "character_fixture.h"
#include "support/sound_fixture.h"

#include "character/s_character_skill.h"
#include "character/s_character_stat.h"
#include "engine/main.h"

namespace s_character_attr_test {

namespace {

using namespace attrtest;

TEST_F(AttrTest, MinimumDamageIsWorkedOutWithMaximumDamage) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    CHAR_SetStatBase(hero, 0, 10);  // strength adds 10 to the maximum damage
    Equip(hero, 6, kItemSword);     // a sword of damage 10 and a 50 % minimum
    EXPECT_FALSE(CHAR_IsAttrUpdated(hero, 2));
    EXPECT_EQ(CHAR_GetAttr(hero, 19), 10);  // read first
    EXPECT_TRUE(CHAR_IsAttrUpdated(hero, 2));
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 20);

    Unequip(hero, 6);
    EXPECT_EQ(CHAR_GetAttr(hero, 19), 10);  // no weapon: both are the maximum
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 10);
}

TEST_F(AttrTest, WaterAndSlowEachHalveTheMoveSpeed) {
    struct Case {
        bool water, slowed;
        int speed;
    } cases[] = {{false, false, 8}, {true, false, 4}, {false, true, 4}, {true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.water << c.slowed);
        CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
        hero->bOnWater = c.water;
        if (c.slowed) Status(hero, 10);
        EXPECT_EQ(CHAR_GetAttr(hero, 37), c.speed);
    }
}

TEST_F(AttrTest, NegativeValuesAreRaisedExceptAttackSpeedAndDamageReduction) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    EXPECT_EQ(CHAR_GetAttr(hero, 30), -200);
    EXPECT_EQ(CHAR_GetAttr(hero, 32), -50);
    EXPECT_EQ(CHAR_GetAttr(hero, 5), 0);  // default -7
}

TEST_F(AttrTest, MonstersAreScaledByThePartyAndTheirLevel) {
    struct Case {
        const char* what;
        int party, hero_level, monster_level, map;
        int damage, life, sight, speed;
    } cases[] = {
        {"alone, same level", 1, 5, 5, 1, 40, 200, 6, 3},
        {"two levels up in a party of three", 3, 3, 5, 1, 48, 400, 8, 4},
        {"five levels down in a party of two", 2, 10, 5, 1, 44, 300, 4, 3},
        {"far above: sight stops at the default + 8", 1, 1, 30, 1, 40, 200, 14, 4},
        {"the guarded map adds 20 to sight", 1, 5, 5, 213, 40, 200, 26, 3},
        {"nobody in the party counts as alone", 0, 5, 5, 1, 40, 200, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHARACTER* hero = Make(CHAR_KIND_HERO, 0, c.hero_level);
        PLAYER_pMainPlayer = hero;
        for (int i = 0; i < 3; ++i) PARTY_pChar[i] = i < c.party ? hero : nullptr;
        PARTY_nSize = 0;  // the places changed behind the party's back: count again
        MAP_nID = c.map;
        CHARACTER* monster = Make(CHAR_KIND_MONSTER, kMonster, c.monster_level);
        EXPECT_EQ(CHAR_GetAttr(monster, 2), c.damage);
        EXPECT_EQ(CHAR_GetAttr(monster, 21), c.life);
        EXPECT_EQ(CHAR_GetAttr(monster, 29), c.sight);
        EXPECT_EQ(CHAR_GetAttr(monster, 37), c.speed);
    }
    // The rest of the monster's data; rank 2 resists statuses.
    CHARACTER* monster = Make(CHAR_KIND_MONSTER, kMonster);
    const int fields[][2] = {{0, 11}, {1, 12}, {6, 40}, {7, 13}, {10, 30}, {16, 20}, {20, 0}, {31, 9}, {78, 5}};
    for (const auto& f : fields) EXPECT_EQ(CHAR_GetAttr(monster, f[0]), f[1]) << f[0];
    EXPECT_EQ(CHAR_GetAttr(Make(CHAR_KIND_MONSTER, kBossMonster), 20), 800);
    // Siege bases are not scaled; a speed of 8 is not raised further.
    for (CHARACTER*& c : PARTY_pChar) c = Make(CHAR_KIND_HERO, 0);
    EXPECT_EQ(CHAR_GetAttr(Make(CHAR_KIND_MONSTER, kSiegeBase), 2), 40);
    PokeU8(EXCELDATA_MONDATABASE, kMonster, 6, 8);
    EXPECT_EQ(CHAR_GetAttr(Make(CHAR_KIND_MONSTER, kMonster, 200), 37), 8);
}

TEST_F(AttrTest, SummonedMonstersTakeTheirSummonersValues) {
    CHARACTER* summoner = Make(CHAR_KIND_HERO, 0, 6);
    CHAR_SetStatBase(summoner, 0, 10);  // damage 10, so magic damage 10
    CHARACTER* summon = Make(CHAR_KIND_MONSTER, kMonster);
    Status(summon, 12, summoner);
    for (CHARACTER*& c : PARTY_pChar) c = summoner;  // a summon is not scaled by the party
    EXPECT_EQ(CHAR_GetAttr(summon, 2), 40);         // the summoner does not know the summoning act
    EXPECT_EQ(CHAR_GetAttr(summon, 29), 6);

    Learn(summoner, kActSummon, 3);
    CHAR_ResetAttrUpdatedAll(summon);
    EXPECT_EQ(CHAR_GetAttr(summon, 29), 10);                 // the summoner's sight
    EXPECT_EQ(CHAR_GetAttr(summon, 2), 10 * 32 / 100 + 3);   // magic damage x (L + 29) / 100 + 3
    EXPECT_EQ(CHAR_GetAttr(summon, 7), 80 * 6 / 6 + 40);     // 80 x level / 6 + 40
    EXPECT_EQ(CHAR_GetAttr(summon, 21), 100 * 74 / 100);     // life x (70 + (L - 1) x 2) / 100
    EXPECT_EQ(CHAR_GetAttr(summon, 37), 8);
    EXPECT_EQ(CHAR_GetAttr(summon, 78), 100);                // 20 times its own

    Learn(summoner, kActSummonBoost, 4);
    CHAR_ResetAttrUpdatedAll(summon);
    EXPECT_EQ(CHAR_GetAttr(summon, 7), 120 * 440 / 100);
    EXPECT_EQ(CHAR_GetAttr(summon, 37), 8 * 120 / 100);
}

TEST_F(AttrTest, ControlledMonstersSeeAndWalkLikeTheirController) {
    CHARACTER* controller = Make(CHAR_KIND_HERO, 0);
    CHARACTER* monster = Make(CHAR_KIND_MONSTER, kMonster);
    Status(monster, 11, controller);
    EXPECT_EQ(CHAR_GetAttr(monster, 29), 10);
    EXPECT_EQ(CHAR_GetAttr(monster, 37), 8);
    EXPECT_EQ(CHAR_GetAttr(monster, 2), 40);
}

TEST_F(AttrTest, DifficultyMapsAndNetworkMines) {
    struct Case {
        const char* what;
        int map, monster, grade;
        int damage, life, attack, defense;
    } cases[] = {
        {"an ordinary map", 1, kMonster, 1, 40, 200, 11, 13},
        {"a difficulty map at grade 1", 211, kMonster, 1, 60, 400, 11, 13},
        {"a difficulty map at grade 2", 211, kMonster, 2, 80, 600, 11, 13},
        {"a network mine: formulas, then both scalings", 206, kMonster, 1, 50 * 3 / 2 * 3 / 2, 500 * 2 * 2, 6, 8},
        {"a network mine keeps a ranked monster's data", 206, kBossMonster, 1, 60, 400, 11, 13},
        {"a network mine keeps the mine bosses' data", 206, kMineBoss, 1, 60, 400, 11, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAP_nID = c.map;
        MINELEVEL_nGrade = static_cast<uint8_t>(c.grade);
        CHARACTER* monster = Make(CHAR_KIND_MONSTER, c.monster, 5);
        EXPECT_EQ(CHAR_GetAttr(monster, 2), c.damage);
        EXPECT_EQ(CHAR_GetAttr(monster, 21), c.life);
        EXPECT_EQ(CHAR_GetAttr(monster, 0), c.attack);
        EXPECT_EQ(CHAR_GetAttr(monster, 7), c.defense);
    }
}

TEST_F(AttrTest, EquippingAndRemovingRefreshTheAttributesTheyChange) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    const int watched[] = {2, 4, 10, 31, 41, 6, 7, 15, 35, 36};
    auto read = [&] {
        std::vector<int> v;
        for (int i : watched) v.push_back(CHAR_GetAttr(hero, i));
        return v;
    };
    // Defence (7) starts at 1 from the level row of class 0, accuracy (4) at 5: the empty weapon hand
    // counts the costume's default sword for the row's condition.
    EXPECT_EQ(read(), (std::vector<int>{0, 5, 0, 10, 0, 0, 1, 0, 0, 0}));
    Equip(hero, 6, kItemSword);  // damage 10, accuracy 4 (+5 for a sword in hand), critical 6, 10 frames
    EXPECT_EQ(read(), (std::vector<int>{10, 9, 6, 10, 0, 0, 1, 0, 0, 0}));
    Equip(hero, 7, kItemShield);  // defence 20, magic defence 10, dodge 7, shield block 50
    EXPECT_EQ(read(), (std::vector<int>{10, 9, 6, 10, 0, 7, 21, 10, 50, 20}));
    Unequip(hero, 7);
    Equip(hero, 7, kItemSword);  // a second sword: double attack for class 0
    EXPECT_EQ(read(), (std::vector<int>{10, 9, 6, 10, 50, 0, 1, 0, 0, 0}));
    Unequip(hero, 7);
    Unequip(hero, 6);
    EXPECT_EQ(read(), (std::vector<int>{0, 5, 0, 10, 0, 0, 1, 0, 0, 0}));

    CHARACTER* archer = Make(CHAR_KIND_HERO, 1);
    Equip(archer, 7, kItemSword);
    EXPECT_EQ(CHAR_GetAttr(archer, 41), 0);  // not a class that fights with two
}

TEST_F(AttrTest, ItemOptionsChangeTheirAttributeAndStat) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 0);
    ITEM* armour = ITEMSYSTEM_CreateItem(kItemArmour);
    ITEM_AddOptionEx(armour, 0, 6, 25);  // life
    ITEM_AddOptionEx(armour, 0, 0, 3);   // strength, worked into damage
    CHAR_SetEquipItem(hero, 1, armour);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 125);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 3);
    Unequip(hero, 1);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
    EXPECT_EQ(CHAR_GetAttr(hero, 2), 0);
}

TEST_F(AttrTest, PassiveSkillsAndBuffs) {
    CHARACTER* warrior = Make(CHAR_KIND_HERO, 0);
    CHARACTER* archer = Make(CHAR_KIND_HERO, 1);
    for (CHARACTER* ch : {warrior, archer}) {
        Learn(ch, kActPassive, 2);       // attribute 10 + level 2 + training value 7
        Learn(ch, kActClassPassive, 1);  // + 100 for class 1 only
        Learn(ch, kActPlain, 1);         // not a skill: nothing
    }
    EXPECT_EQ(CHAR_GetAttr(warrior, 10), 9);
    EXPECT_EQ(CHAR_GetAttr(archer, 10), 109);

    Buff(warrior, kBuffStatAndSpeed, 2, 3);  // speed + 3 x level 2
    CHAR_ResetAttrUpdated(warrior, 37);
    EXPECT_EQ(CHAR_GetAttr(warrior, 37), 14);
}

TEST_F(AttrTest, TheCoolDownAttributeShortensLearnedSkills) {
    g_nGlobalCoolTimeCount = 100;
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    ACT* skill = Learn(hero, kActPassive, 1, 1000);
    ACT* kept = Learn(hero, kActKept, 1, 2000);
    ACT* plain = Learn(hero, kActPlain, 1, 3000);
    ACT* soon = Learn(hero, kActClassPassive, 1, 110);
    Buff(hero, kBuffCoolTime, 1, 1);
    EXPECT_EQ(CHAR_GetAttr(hero, 84), 3);
    EXPECT_EQ(skill->nCoolEnd, 130u);  // 3 x 10 play frames from now
    EXPECT_EQ(kept->nCoolEnd, 2000u);  // act 100 keeps its time
    EXPECT_EQ(plain->nCoolEnd, 3000u); // not a skill
    EXPECT_EQ(soon->nCoolEnd, 110u);   // already sooner
    g_nGlobalCoolTimeCount = 0;
}

TEST_F(AttrTest, Conditions) {
    CHARACTER* warrior = Make(CHAR_KIND_HERO, 0);
    CHARACTER* archer = Make(CHAR_KIND_HERO, 1);
    CHARACTER* monster = Make(CHAR_KIND_MONSTER, kMonster);  // drawn without a costume
    EXPECT_TRUE(CHAR_CheckCondition(warrior, 0));
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 1));
    EXPECT_TRUE(CHAR_CheckCondition(archer, 1));
    // The weapon hand: the item's class, or the costume's default weapon (a sword) when empty.
    EXPECT_TRUE(CHAR_CheckCondition(warrior, 2));
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 7));
    EXPECT_FALSE(CHAR_CheckCondition(monster, 2));
    EXPECT_TRUE(CHAR_CheckCondition(monster, 7));  // nothing in hand: only a value of 0 holds
    Equip(warrior, 6, kItemBow);
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 2));
    // The off hand: the costume has no default off-hand item.
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 3));
    Equip(warrior, 7, kItemShield);
    EXPECT_TRUE(CHAR_CheckCondition(warrior, 3));
    // Statuses.
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 4));
    Status(warrior, 10);
    EXPECT_TRUE(CHAR_CheckCondition(warrior, 4));
    // Bit numbers of 32 or more are in no mask; unknown kinds and rows never hold.
    warrior->nStateMask = 0xFFFFFFFFu;
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 6));
    for (int cls : {31, 32, 40, 127, -1}) {
        warrior->nClass = static_cast<int8_t>(cls);
        EXPECT_EQ(CHAR_CheckCondition(warrior, 5), cls == 31) << cls;
    }
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 8));
    EXPECT_FALSE(CHAR_CheckCondition(warrior, 99));
    EXPECT_FALSE(CHAR_CheckCondition(nullptr, 0));
}

TEST_F(AttrTest, IndicesOutsideTheirRangesReadZeroAndWriteNothing) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 1);  // class 1: level points for stats 7 and -1
    for (int i = 0; i < CHAR_ATTR_COUNT; ++i) CHAR_SetAttribute(hero, i, 0x5A5A5A5A);
    hero->nLife = 1234;
    for (int bad : {-1, -8, 87, 88, 90, 95, 255, 100000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(CHAR_GetAttr(hero, bad), 0);
        CHAR_SetAttribute(hero, bad, 7);
        CHAR_ResetAttrUpdated(hero, bad);
        CHAR_SetAttrUpdated(hero, bad);
        EXPECT_FALSE(CHAR_IsAttrUpdated(hero, bad));
        CHAR_SetCalculateStatusOn(hero, bad);
        CHAR_ResetAttrFromStat(hero, bad);
        EXPECT_EQ(CHAR_GetStat(hero, bad), 0);
    }
    // Table rows naming attribute 90, 95 or -1 and stats -3, 7 or -1: a level row, passive units and
    // level points.
    Learn(hero, kActPassive, 1);
    CHAR_InitializeFromLevel(hero, 6);
    for (int i = 0; i < CHAR_ATTR_COUNT; ++i) {
        // The passive skill's unit (10) and stat (2: life, 21), the level row (22), the zeroed main
        // stats (strength: damage, 2).
        if (i == 2 || i == 10 || i == 21 || i == 22) continue;
        EXPECT_TRUE(CHAR_IsAttrUpdated(hero, i)) << i;
        EXPECT_EQ(hero->pAttr[i], 0x5A5A5A5A) << i;
    }
    EXPECT_EQ(hero->nLife, 1234);
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatMain(hero, s), 0) << s;
    // An attribute option naming attribute 87 changes nothing when put on.
    PokeU8(EXCELDATA_ITEMOPTINFOBASE, 6, 3, 87);
    ITEM* armour = ITEMSYSTEM_CreateItem(kItemArmour);
    ITEM_AddOptionEx(armour, 0, 6, 25);
    hero->pEquip[1] = armour;
    CHAR_InitializeFromEquip(hero, armour, 1);
    EXPECT_EQ(hero->nLife, 1234);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
}

TEST_F(AttrTest, LevelPointsCycleThroughTheClassRows) {
    CHARACTER* warrior = Make(CHAR_KIND_HERO, 0);
    CHAR_InitializeFromLevel(warrior, 4);  // strength, vitality, agility, strength
    const int expected[] = {2, 1, 1, 0, 0, 0};
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatMain(warrior, s), expected[s]) << s;
    // A class without rows gets no points and the hand-out ends.
    CHARACTER* none = Make(CHAR_KIND_HERO, 2);
    none->pStatMain[0] = 9;
    CHAR_InitializeFromLevel(none, 50);
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatMain(none, s), 0) << s;
}

TEST_F(AttrTest, SetLevelHandsOutPointsAndRefills) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    hero->nMercenarySlot = CHARSYSTEM_nHeroMercenarySlot;
    CHARACTER* mercenary = Make(CHAR_KIND_HERO, 0);
    mercenary->nMercenarySlot = 3;
    for (CHARACTER* ch : {hero, mercenary}) {
        ch->nNextExp = 77;
        EXPECT_TRUE(CHAR_SetLevel(ch, 4));
        EXPECT_EQ(ch->nLevel, 4);
        EXPECT_EQ(ch->nNextExp, 0u);
        EXPECT_EQ(CHAR_GetSkillPoint(ch), 3);
        EXPECT_EQ(ch->nLife, 110);  // 100 + vitality 1 x 10
        EXPECT_EQ(ch->nMana, 90);   // 50 + level 4 x 10
        EXPECT_EQ(CHAR_GetAttr(ch, 7), 4);  // the level row of class 0
    }
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 3);
    EXPECT_EQ(CHAR_GetStatusPoint(mercenary), 0);

    // Lower: refused, nothing changes. The same level refills.
    hero->nLife = 1;
    EXPECT_FALSE(CHAR_SetLevel(hero, 3));
    EXPECT_EQ(hero->nLevel, 4);
    EXPECT_EQ(hero->nLife, 1);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 3);
    EXPECT_TRUE(CHAR_SetLevel(hero, 4));
    EXPECT_EQ(hero->nLife, 110);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 3);
    EXPECT_FALSE(CHAR_SetLevel(nullptr, 5));
}

TEST_F(AttrTest, LevelUpKeepsTheDividedPoints) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    hero->nMercenarySlot = CHARSYSTEM_nHeroMercenarySlot;
    ASSERT_TRUE(CHAR_SetLevel(hero, 4));  // share: strength 2, vitality 1, agility 1
    ASSERT_EQ(CHAR_GetStatusPoint(hero), 3);
    // Three points divided: one on strength, two on the fourth stat.
    CHAR_SetStatMain(hero, 0, CHAR_GetStatMain(hero, 0) + 1);
    CHAR_SetStatMain(hero, 3, CHAR_GetStatMain(hero, 3) + 2);
    CHAR_SetStatusPoint(hero, 0);
    const int32_t life = CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE);

    CHARACTER* plain = Make(CHAR_KIND_HERO, 0);
    CHAR_InitializeFromLevel(plain, 6);
    ASSERT_TRUE(CHAR_SetLevel(hero, 6));
    const int divided[CHAR_STAT_COUNT] = {1, 0, 0, 2, 0, 0};
    for (int s = 0; s < CHAR_STAT_COUNT; ++s)
        EXPECT_EQ(CHAR_GetStatMain(hero, s), CHAR_GetStatMain(plain, s) + divided[s]) << s;
    EXPECT_EQ(CHAR_GetStatusPoint(hero), 2);  // the spent points stay spent; two new ones
    EXPECT_GE(CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE), life);

    // The status reset clears the division; the next level-up hands out the level's share alone.
    CHAR_InitializeStatus(hero);
    CHAR_InitializeFromLevel(plain, 7);
    ASSERT_TRUE(CHAR_SetLevel(hero, 7));
    for (int s = 0; s < CHAR_STAT_COUNT; ++s) EXPECT_EQ(CHAR_GetStatMain(hero, s), CHAR_GetStatMain(plain, s)) << s;
}

TEST_F(AttrTest, ExperienceRaisesLevelsUpToTheCap) {
    testsupport::SoundStage sound;
    CHARACTER* hero = Make(CHAR_KIND_HERO, 2);
    EXPECT_EQ(CHAR_GetNextExperience(hero), 100u);  // level x 100
    CHAR_AddExperience(hero, 100);                  // exactly one level
    EXPECT_EQ(hero->nLevel, 2);
    EXPECT_EQ(CHAR_GetExperience(hero), 0u);
    CHAR_AddExperience(hero, 50);
    EXPECT_EQ(hero->nLevel, 2);
    EXPECT_EQ(CHAR_GetExperience(hero), 50u);
    sound.TakeStarted();
    CHAR_AddExperience(hero, 550);  // 600: 200 to level 3, 300 to level 4, 100 left
    EXPECT_EQ(hero->nLevel, 4);
    EXPECT_EQ(CHAR_GetExperience(hero), 100u);
    EXPECT_EQ(CHAR_GetNextExperience(hero), 400u);
    EXPECT_EQ(sound.TakeStarted(), (std::vector<std::string>{"SE/e62"}));  // one level-up sound

    CHAR_AddExperience(hero, -30);
    EXPECT_EQ(CHAR_GetExperience(hero), 70u);
    CHAR_AddExperience(hero, -500);
    EXPECT_EQ(CHAR_GetExperience(hero), 0u);

    CHAR_AddExperience(hero, 1000000000);  // the cap is 10: the rest is dropped
    EXPECT_EQ(hero->nLevel, 10);
    EXPECT_EQ(CHAR_GetExperience(hero), 0u);
    CHAR_AddExperience(hero, 5);
    EXPECT_EQ(CHAR_GetExperience(hero), 0u);
}

TEST_F(AttrTest, AttributesAreComputedOnceUntilCleared) {
    CHARACTER* hero = Make(CHAR_KIND_HERO, 0);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
    hero->pStatBase[2] = 5;  // behind the cache's back
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 100);
    CHAR_SetStatBase(hero, 2, 5);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 150);
    // A stat changed by a buff shows in the attributes worked out from it.
    Buff(hero, kBuffStatAndSpeed, 1, 1);
    CHAR_SetCalculateStatusOn(hero, 2);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 190);
    // Life and mana come down to a lowered maximum.
    hero->nLife = 500;
    hero->nMana = 500;
    CHAR_ResetAttrUpdatedAll(hero);
    EXPECT_EQ(CHAR_GetAttr(hero, 21), 190);
    EXPECT_EQ(CHAR_GetAttr(hero, 22), 60);
    EXPECT_EQ(hero->nLife, 190);
    EXPECT_EQ(hero->nMana, 60);
}

}  // namespace

namespace {

using chartest::CharacterTest;

// The sample data: every class's hero carries its starting weapon, starts with full life and mana
// from its attributes and walks at its class's pace, at half pace on water.
TEST_F(CharacterTest, SampleHeroesCarryTheirWeaponsAndWalkAtTheirPace) {
    const int weapons[] = {7, 8, 9, 10, 11, 12};
    const int paces[] = {2, 3, 3, 2, 2, 2};
    for (int cls = 0; cls < 6; ++cls) {
        SCOPED_TRACE(cls);
        CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, cls);
        ASSERT_NE(hero, nullptr);
        ITEM* weapon = CHAR_GetEquipItem(hero, 6);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(ITEM_GetItemData(weapon), static_cast<uint32_t>(weapons[cls]));
        EXPECT_EQ(weapon->nPoolFlag & 1, 1);
        EXPECT_GT(CHAR_GetAttr(hero, 2), 0);
        EXPECT_GT(CHAR_GetAttr(hero, 21), 0);
        EXPECT_EQ(hero->nLife, CHAR_GetAttr(hero, 21));
        EXPECT_EQ(hero->nMana, CHAR_GetAttr(hero, 22));
        EXPECT_EQ(CHAR_GetAttr(hero, 37), paces[cls]);
        hero->bOnWater = 1;
        CHAR_ResetAttrUpdated(hero, 37);
        EXPECT_EQ(CHAR_GetAttr(hero, 37), paces[cls] / 2);
        CHARSYSTEM_Free(hero);
        EXPECT_EQ(weapon->nPoolFlag & 1, 0);  // freed with the hero
    }
}

}  // namespace

}  // namespace s_character_attr_test
