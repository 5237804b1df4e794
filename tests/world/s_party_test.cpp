// The party: places, joining and leaving (with the forms events use), handing control over,
// kill and quest experience, gifts of life and mana, counts and sums, the menu's choice and the
// step back.
#include "party_fixture.h"

#include <cstdlib>

#include "character/s_effect.h"
#include "engine/i_key.h"
#include "engine/i_memorytext.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "support/game_tables.h"
#include "support/sample_game.h"
#include "world/s_quest.h"

namespace s_party_test {

namespace {

using partytest::PartyTest;
using namespace partytest;

class Party : public PartyTest {
protected:
    // A party of three heroes of the level, the first the main and active player.
    void Three(int level = 10) {
        for (int i = 0; i < 3; ++i) {
            CHARACTER* ch = Make(CHAR_KIND_HERO, 0, level);
            ASSERT_EQ(PARTY_AddMember(i, ch), 1);
            m[i] = ch;
        }
        PLAYER_pMainPlayer = m[0];
        PLAYER_SetActivePlayer(m[0]);
    }
    CHARACTER* m[3] = {};
};

TEST_F(Party, PlacesSizeAndSwaps) {
    EXPECT_EQ(PARTY_GetSize(), 0);
    CHARACTER* a = Make(CHAR_KIND_HERO, 0, 1, CHAR_SIDE_NEUTRAL);
    CHARACTER* b = Make(CHAR_KIND_HERO);
    EXPECT_EQ(PARTY_SetMember(3, a), 0);
    EXPECT_EQ(PARTY_SetMember(2, a), 1);
    EXPECT_EQ(a->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(PARTY_GetSize(), 1);
    EXPECT_EQ(PARTY_Include(b), 1);
    EXPECT_EQ(PARTY_Include(b), 0);  // already a member
    EXPECT_EQ(PARTY_Include(nullptr), 0);
    EXPECT_EQ(PARTY_GetMember(0), b);
    EXPECT_EQ(PARTY_GetMember(-1), nullptr);
    EXPECT_EQ(PARTY_GetSize(), 2);
    PARTY_Swap(0, 2);
    PARTY_Swap(1, 1);
    PARTY_Swap(0, 3);
    EXPECT_EQ(PARTY_GetMember(0), a);
    EXPECT_EQ(PARTY_GetMember(2), b);
    EXPECT_EQ(PARTY_IsMember(a), 1);
    EXPECT_EQ(PARTY_IsMember(Make(CHAR_KIND_HERO)), 0);
    CHARACTER* c = Make(CHAR_KIND_HERO);
    EXPECT_EQ(PARTY_Include(c), 1);
    EXPECT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 0);  // full
    EXPECT_EQ(PARTY_GetSize(), 3);
}

TEST_F(Party, AddingRegistersAMercenarySlotAndRescalesTheMonsters) {
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, 1, CHAR_SIDE_HOSTILE);
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    ASSERT_EQ(wolf->nLife, 200);
    wolf->nLife = 100;  // half its life
    ASSERT_EQ(PARTY_AddMember(0, hero), 1);
    PLAYER_pMainPlayer = hero;
    EXPECT_EQ(hero->nMercenarySlot, 0);
    CHARACTER* special = Make(CHAR_KIND_NPC, kSpecialNpc);
    CHARACTER* ordinary = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    ASSERT_EQ(PARTY_AddMember(1, special), 1);
    ASSERT_EQ(PARTY_AddMember(2, ordinary), 1);
    EXPECT_EQ(PARTY_AddMember(2, Make(CHAR_KIND_NPC, kOrdinaryNpc)), 0);  // occupied
    EXPECT_EQ(PARTY_AddMember(0, nullptr), 0);
    EXPECT_EQ(special->nMercenarySlot, 1);
    EXPECT_EQ(ordinary->nMercenarySlot, 2);
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[1].nFlags & 3, 3);  // used and kept on the map
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[2].nFlags & 3, 1);
    EXPECT_EQ(special->nSide, CHAR_SIDE_PLAYER);
    // Three members: the wolf's life is 200 + 2 x 50 per cent, half of it left.
    EXPECT_EQ(CHAR_GetAttr(wolf, 21), 400);
    EXPECT_EQ(wolf->nLife, 200);
    EXPECT_EQ(CHAR_GetAttr(wolf, 2), 48);
}

// Control passes to the next place in cyclic order that may take it; a forced exclusion that finds
// none leaves the leaver in control; nobody leaves the last one standing without force.
TEST_F(Party, ExcludingTheLeaderHandsControlOn) {
    Three();
    ASSERT_TRUE(CHAR_SetCharState(nullptr, m[1], 19, 10));
    EXPECT_EQ(PARTY_Exclude(m[0], 0), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[2]);
    EXPECT_EQ(PARTY_GetSize(), 2);
    EXPECT_EQ(PARTY_Exclude(m[0], 0), 0);  // not a member
    EXPECT_EQ(PARTY_Exclude(nullptr, 1), 0);

    m[1]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_EQ(PARTY_Exclude(m[2], 0), 0);  // the only one standing
    EXPECT_EQ(PARTY_GetMember(2), m[2]);
    EXPECT_EQ(PARTY_Exclude(m[2], 1), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[2]);  // nobody could take it
    EXPECT_EQ(PARTY_GetSize(), 1);
}

TEST_F(Party, NpcsLeavingTurnNeutralAndSpecialOnesGiveTheirSlotUp) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* special = Make(CHAR_KIND_NPC, kSpecialNpc);
    CHARACTER* ordinary = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    PARTY_AddMember(0, hero);
    PARTY_AddMember(1, special);
    PARTY_AddMember(2, ordinary);
    PLAYER_pMainPlayer = hero;
    PLAYER_SetActivePlayer(hero);
    EXPECT_EQ(PARTY_Exclude(special, 0), 1);
    EXPECT_EQ(special->nSide, CHAR_SIDE_NEUTRAL);
    EXPECT_EQ(special->nMercenarySlot, -1);
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[1].nFlags & 1, 0);
    EXPECT_EQ(PARTY_Exclude(ordinary, 0), 1);
    EXPECT_EQ(ordinary->nMercenarySlot, 2);
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[2].nFlags & 1, 1);

    // By an event: the character stays standing as a neutral; an ordinary mercenary stays put.
    PARTY_AddMember(2, ordinary);
    ordinary->nSituation = CHAR_SITUATION_HIDDEN;
    EXPECT_EQ(PARTY_ExcludeEvent(ordinary), 1);
    EXPECT_EQ(PARTY_IsMember(ordinary), 0);
    EXPECT_EQ(ordinary->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(ordinary->nSide, CHAR_SIDE_NEUTRAL);
    EXPECT_EQ(MERCENARYSYSTEM_pSlotList[2].nFlags & 3, 3);
    EXPECT_EQ(PARTY_ExcludeEvent(nullptr), 0);
}

// By an event: a special NPC joining a full party pushes out its first ordinary mercenary; an
// ordinary one is registered but stays outside.
TEST_F(Party, JoiningByEvent) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    CHARACTER* merc1 = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    CHARACTER* merc2 = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    PARTY_AddMember(0, hero);
    PLAYER_pMainPlayer = hero;
    PLAYER_SetActivePlayer(hero);
    EXPECT_EQ(PARTY_IncludeEvent(merc1), 1);
    EXPECT_EQ(merc1->nSituation, CHAR_SITUATION_HIDDEN);
    EXPECT_EQ(merc1->nMercenarySlot, 1);
    EXPECT_EQ(PARTY_IncludeEvent(merc1), 0);
    EXPECT_EQ(PARTY_IncludeEvent(merc2), 1);
    ASSERT_EQ(PARTY_GetSize(), 3);

    CHARACTER* outsider = Make(CHAR_KIND_NPC, kOrdinaryNpc);
    EXPECT_EQ(PARTY_IncludeEvent(outsider), 1);
    EXPECT_EQ(PARTY_IsMember(outsider), 0);
    EXPECT_EQ(outsider->nMercenarySlot, 3);

    CHARACTER* special = Make(CHAR_KIND_NPC, kSpecialNpc);
    EXPECT_EQ(PARTY_IncludeEvent(special), 1);
    EXPECT_EQ(PARTY_GetMember(1), special);
    EXPECT_EQ(PARTY_IsMember(merc1), 0);
    EXPECT_EQ(merc1->nSide, CHAR_SIDE_NEUTRAL);
    // A full party of the hero and special NPCs takes no other special NPC.
    CHARACTER* special2 = Make(CHAR_KIND_NPC, kSpecialNpc);
    EXPECT_EQ(PARTY_IncludeEvent(special2), 1);
    CHARACTER* special3 = Make(CHAR_KIND_NPC, kSpecialNpc);
    EXPECT_EQ(PARTY_IncludeEvent(special3), 0);
    EXPECT_EQ(PARTY_GetMember(2), special2);
}

TEST_F(Party, KillExperienceIsSharedByTheLivingByLevel) {
    Three();
    m[2]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, 10, CHAR_SIDE_HOSTILE);
    const int32_t formula = CHAR_GetAttr(wolf, 21);  // row 11 gives the monster's maximum life
    ASSERT_EQ(PARTY_AddExperience(wolf), 1);
    EXPECT_EQ(m[0]->nExp, static_cast<uint32_t>(formula * 60 / 100));
    EXPECT_EQ(m[1]->nExp, static_cast<uint32_t>(formula * 60 / 100));
    EXPECT_EQ(m[2]->nExp, 0u);

    // A ranked monster takes row 12 (its maximum damage).
    CHARACTER* ranked = Make(CHAR_KIND_MONSTER, kRankedMonster, 10, CHAR_SIDE_HOSTILE);
    const uint32_t before = m[0]->nExp;
    ASSERT_EQ(PARTY_AddExperience(ranked), 1);
    EXPECT_EQ(m[0]->nExp - before, static_cast<uint32_t>(CHAR_GetAttr(ranked, 2) * 60 / 100));

    // A negative result gives nothing.
    const uint32_t after = m[1]->nExp;
    PokeU16(EXCELDATA_EXPRESSBASE, 11, 0, 82);
    EXPECT_EQ(PARTY_AddExperience(wolf), 0);
    EXPECT_EQ(PARTY_AddExperience(nullptr), 0);
    EXPECT_EQ(m[1]->nExp, after);
}

TEST_F(Party, SharesByLevelDifferenceAndBonus) {
    struct Case {
        int size, level, monster, bonus, e, gained;
    };
    const Case cases[] = {
        {1, 10, 10, 0, 100, 100},  {1, 20, 10, 0, 100, 0},   {1, 19, 10, 0, 100, 10}, {1, 5, 10, 0, 100, 150},
        {1, 10, 10, 50, 100, 150}, {2, 10, 10, 0, 100, 80},  {3, 10, 10, 0, 100, 60}, {3, 11, 10, 50, 100, 81},
        {1, 10, 10, 0, 0, 0},      {1, 10, 10, 0, -50, 0},   {1, 30, 10, 50, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " members, level " << c.level << " against " << c.monster);
        PARTY_Initialize();
        CHARACTER* ch = Make(CHAR_KIND_HERO, 0, c.level);
        CHAR_SetAttribute(ch, 86, c.bonus);
        PARTY_SetMember(0, ch);
        for (int i = 1; i < c.size; ++i) PARTY_SetMember(i, Make(CHAR_KIND_HERO, 0, 1));
        PARTY_AddExp(c.e, c.monster);
        EXPECT_EQ(ch->nExp, static_cast<uint32_t>(c.gained));
        for (int i = 0; i < 3; ++i) CHARSYSTEM_Free(PARTY_pChar[i]);
    }
    PARTY_Initialize();
    CHARACTER* ch = Make(CHAR_KIND_HERO);
    CHARACTER* dead = Make(CHAR_KIND_HERO);
    dead->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    PARTY_SetMember(0, ch);
    PARTY_SetMember(1, dead);
    PARTY_AddFixedExp(70);
    PARTY_AddFixedExp(-5);
    EXPECT_EQ(ch->nExp, 70u);
    EXPECT_EQ(dead->nExp, 0u);
}

TEST_F(Party, GiftsOfLifeAndMana) {
    Three();
    m[0]->nLife = 10;
    m[1]->nLife = 50;
    m[2]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    m[2]->nLife = 0;
    PARTY_AddHPAsRate(25);
    EXPECT_EQ(m[0]->nLife, 35);
    EXPECT_EQ(m[1]->nLife, 75);
    EXPECT_EQ(m[2]->nLife, 0);
    m[0]->nMana = 3;
    PARTY_AddMPAsRate(9);  // 4.5 rounds down
    EXPECT_EQ(m[0]->nMana, 7);

    // Only mana for a party whose mana is full: nobody gains. (The heal's effect on those who
    // gain is seen over the sample game's effects.)
    m[0]->nMana = 50;
    EXPECT_EQ(PARTY_AddHPMP(0, 30), 0);
    EXPECT_EQ(PARTY_AddHPMP(-3, 0), 0);
    m[0]->nLife = 100;
    EXPECT_EQ(PARTY_AddHPMP(40, 0), 1);
    EXPECT_EQ(m[1]->nLife, 100);
}

TEST_F(Party, CountsAndSums) {
    Three(7);
    EXPECT_EQ(PARTY_GetRestCost(), 21);
    EXPECT_EQ(PARTY_GetItemChance(), 9);
    EXPECT_EQ(PARTY_GetReviveCost(), 0);
    EXPECT_EQ(PARTY_GetDeadCount(), 0);
    m[1]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    m[2]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_EQ(PARTY_GetDeadCount(), 2);
    EXPECT_EQ(PARTY_GetRestCost(), 7);
    EXPECT_EQ(PARTY_IsWipeout(), 0);
    m[0]->nSituation = CHAR_SITUATION_DYING;
    EXPECT_EQ(PARTY_IsWipeout(), 0);
    m[0]->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    EXPECT_EQ(PARTY_IsWipeout(), 1);
    PARTY_Initialize();
    EXPECT_EQ(PARTY_IsWipeout(), 1);
    // Seeing hidden characters takes an active member with status 7.
    PARTY_SetMember(0, m[1]);
    m[1]->nStateMask = 1u << 7;
    EXPECT_EQ(PARTY_IsVisible(), 0);
    m[1]->nSituation = CHAR_SITUATION_ACTIVE;
    EXPECT_EQ(PARTY_IsVisible(), 1);
}

TEST_F(Party, HandingControlOverAndFollowing) {
    Three();
    EXPECT_EQ(PARTY_SetActivePlayer(1), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[1]);
    EXPECT_EQ(m[0]->nControl, CHAR_CONTROL_AI);
    EXPECT_EQ(PARTY_SetActivePlayer(3), 0);
    ASSERT_TRUE(CHAR_SetCharState(nullptr, m[2], 11, 10));
    EXPECT_EQ(PARTY_SetActivePlayer(2), 0);
    EXPECT_EQ(PARTY_SetNextActivePlayer(), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[0]);
    EXPECT_EQ(PARTY_SetNextActivePlayer(), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[1]);
    // Anyway: the status does not matter, life and situation do.
    m[0]->nLife = 0;
    EXPECT_EQ(PARTY_SetNextActivePlayerAnyway(), 1);
    EXPECT_EQ(PLAYER_pActivePlayer, m[2]);

    // The gather key: the meter is reset and the active members on the player's side follow (next
    // to the leader, they stand).
    PLAYER_SetActivePlayer(m[0]);
    m[2]->nSide = CHAR_SIDE_HOSTILE;  // charmed away
    ACT stand[3], attack[3];
    for (int i = 0; i < 3; ++i) {
        stand[i] = ACT{0, 1, 0, 8, 1, 0, nullptr};
        attack[i] = ACT{2, 1, 0, 8, 1, 0, &stand[i]};
        m[i]->pActList = m[i]->pAction = &attack[i];
    }
    PLAYER_AddHate();
    PARTY_Follow();
    EXPECT_EQ(PLAYER_nHate, 0);
    EXPECT_EQ(m[0]->pAction, &attack[0]);
    EXPECT_EQ(m[1]->pAction, &stand[1]);
    EXPECT_EQ(m[2]->pAction, &attack[2]);
    for (CHARACTER* ch : m) ch->pActList = ch->pAction = nullptr;
}

TEST_F(Party, TheMenuChoiceSkipsEmptyPlacesAndFollowsThePartyKeys) {
    CHARACTER* a = Make(CHAR_KIND_HERO);
    CHARACTER* c = Make(CHAR_KIND_HERO);
    PARTY_SetMember(0, a);
    PARTY_SetMember(2, c);
    PLAYER_SetActivePlayer(c);
    PARTY_SetDefaultMenuIndex();
    EXPECT_EQ(PARTY_nMenuIndex, 2);
    EXPECT_EQ(PARTY_GetMenuCharacter(), c);
    std::vector<int> forward, back;
    for (int i = 0; i < 4; ++i) {
        PARTY_SetNextMenuIndex(1);
        forward.push_back(PARTY_nMenuIndex);
    }
    for (int i = 0; i < 4; ++i) {
        PARTY_SetNextMenuIndex(-1);
        back.push_back(PARTY_nMenuIndex);
    }
    EXPECT_EQ(forward, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(back, (std::vector<int>{0, 2, 0, 2}));

    KEYSET_Update(0);
    PARTY_nMenuIndex = 0;
    EXPECT_EQ(PARTY_PressKey(KEYSET_nData[12]), 0);  // an empty place
    EXPECT_EQ(PARTY_PressKey(KEYSET_nData[11]), 0);  // already chosen
    EXPECT_EQ(PARTY_PressKey(KEYSET_nData[13]), 1);
    EXPECT_EQ(PARTY_nMenuIndex, 2);
    EXPECT_EQ(PARTY_PressKey(KEYSET_nData[4]), 0);
    PLAYER_pActivePlayer = nullptr;
    PARTY_SetDefaultMenuIndex();
    EXPECT_EQ(PARTY_nMenuIndex, 0);
}

TEST_F(Party, StepsBackAgainstItsFacingOntoTheGrid) {
    CHARACTER* hero = Make(CHAR_KIND_HERO);
    PLAYER_SetActivePlayer(hero);
    struct Case {
        int dir, x, y, to_x, to_y;
    };
    const Case cases[] = {
        {0, 320, 245, 320, 224},  // facing down: back up
        {1, 323, 240, 336, 240},  // facing left: back to the right
        {2, 320, 240, 320, 256},
        {3, 333, 247, 312, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        hero->nDir = static_cast<int8_t>(c.dir);
        hero->x = static_cast<int16_t>(c.x);
        hero->y = static_cast<int16_t>(c.y);
        PARTY_MoveBack();
        EXPECT_EQ(hero->x, c.to_x);
        EXPECT_EQ(hero->y, c.to_y);
        EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(c.to_x));
        EXPECT_EQ(MAP_nFocusY, MAP_GetValidFocusY(c.to_y));
    }
}

}  // namespace

// ---- The party drawn in the menus, over the sample game ----

namespace {

class PartyPicture : public testsupport::SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        CHARSYSTEM_Create();
        ITEMSYSTEM_Create();
        CHARSTATEPOOL_Create();
        ACTPOOL_Create();
        BUFFSYSTEM_Create();
        EFFECTPOOL_Create();
        hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
        mate = CHARSYSTEM_Produce(CHAR_KIND_NPC, 7);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(mate, nullptr);
        PARTY_SetMember(0, hero);
        PARTY_SetMember(1, mate);
        PARTY_nMenuIndex = 0;
    }
    void TearDown() override {
        PARTY_Initialize();
        SampleGameTest::TearDown();
    }
    using Screen = std::vector<uint16_t>;
    template <typename F>
    Screen Draw(F&& draw) {
        Fill(kBack);
        draw();
        return Screen(Pixels(), Pixels() + Width() * Height());
    }
    // The pixels of a screen within columns [x0, x1) that are not the background.
    std::vector<uint16_t> Inked(const Screen& s, int x0, int x1) const {
        std::vector<uint16_t> out;
        for (int y = 0; y < Height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (s[y * Width() + x] != kBack) out.push_back(s[y * Width() + x]);
        return out;
    }
    static int Luma(uint16_t p) { return ((p >> 11) << 3) * 3 + (((p >> 5) & 63) << 2) * 6 + ((p & 31) << 3); }
    static constexpr uint16_t kBack = 0x0841;
    CHARACTER* hero = nullptr;
    CHARACTER* mate = nullptr;
};

TEST_F(PartyPicture, TheChosenStandsTheOthersBrightOrGreyAndEmptyPlacesShowTheirMark) {
    const Screen party = Draw([] { PARTY_DrawMember(60, 150, 80); });
    // The chosen member, the hero, stands in full colour.
    const Screen standing = Draw([&] { CHAR_DrawStand(hero, 60, 150); });
    EXPECT_EQ(Inked(party, 20, 100), Inked(standing, 20, 100));
    // The empty third place shows the empty-place mark.
    const Screen mark = Draw([] { SPR_Draw(SNASYS_GetSprite(9, 45), 220, 150); });
    EXPECT_FALSE(Inked(mark, 180, 260).empty());
    EXPECT_EQ(Inked(party, 180, 260), Inked(mark, 180, 260));
    // The other member is drawn brighter than plain.
    const int define = mate->pActList != nullptr ? mate->pActList->nAniDefine : -1;
    const Screen plain = Draw([&] { CHAR_DrawEx(mate, 140, 150, 0, define, 0); });
    const std::vector<uint16_t> bright = Inked(party, 100, 180), flat = Inked(plain, 100, 180);
    ASSERT_FALSE(flat.empty());
    long sumBright = 0, sumFlat = 0;
    for (uint16_t p : bright) sumBright += Luma(p);
    for (uint16_t p : flat) sumFlat += Luma(p);
    EXPECT_GT(sumBright, sumFlat);
    // Dead, it is grey: every channel alike (within the 565 rounding).
    mate->nSituation = CHAR_SITUATION_DEAD_MEMBER;
    const Screen dead = Draw([] { PARTY_DrawMember(60, 150, 80); });
    const std::vector<uint16_t> grey = Inked(dead, 100, 180);
    ASSERT_FALSE(grey.empty());
    for (uint16_t p : grey) {
        const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
        EXPECT_LE(std::abs(r - g), 8);
        EXPECT_LE(std::abs(b - g), 8);
    }
    // The filters and tones are all taken off again.
    EXPECT_EQ(GRP_nColorToneCount, 0);
    EXPECT_EQ(GRP_nFilterCount, 0);
}

}  // namespace

}  // namespace s_party_test
