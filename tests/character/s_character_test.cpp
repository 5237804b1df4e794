// The character record: defaults, destruction, situations, equipment, shortcuts and names.
#include "character_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_attr.h"
#include "character/s_character_ai.h"
#include "character/s_character_boss.h"
#include "character/s_character_move.h"
#include "character/s_character_process.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "engine/i_exceldata.h"
#include "engine/i_util.h"
#include "support/game_tables.h"
#include "support/sound_fixture.h"
#include "ui/s_ui_control.h"
#include "world/s_gen.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_maptrash.h"
#include "world/s_objview.h"
#include "world/s_player.h"
#include "engine/i_math.h"
#include "engine/i_util.h"

namespace s_character_test {

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, InitializeSetsTheDefaultsAndKeepsTheSituation) {
    CHARACTER ch;
    std::memset(static_cast<void*>(&ch), 0x5A, sizeof ch);
    ch.nSituation = CHAR_SITUATION_REVIVING;
    CHAR_Initialize(&ch);
    EXPECT_EQ(ch.nSituation, CHAR_SITUATION_REVIVING);
    EXPECT_EQ(ch.nLevel, 1);
    EXPECT_EQ(ch.nControl, CHAR_CONTROL_AI);
    EXPECT_EQ(ch.nSide, CHAR_SIDE_NEUTRAL);
    EXPECT_EQ(ch.nDisplayType, -2);
    EXPECT_EQ(ch.nDisplayInfo, -2);
    EXPECT_EQ(ch.nInfoState, 1);
    EXPECT_EQ(ch.nMercenarySlot, -1);
    EXPECT_EQ(ch.nAreaType, -1);
    EXPECT_EQ(ch.nGammaFlash, -1);
    EXPECT_EQ(ch.bShowHelmet, 1);
    EXPECT_EQ(ch.x, 2048);
    EXPECT_EQ(ch.y, 2048);
    EXPECT_EQ(ch.nStatStale, 0x3F);
    EXPECT_EQ(ch.nAISetting, 1);
    EXPECT_EQ(ch.nSkillOpen, 0);
    EXPECT_EQ(ch.pActList, nullptr);
    EXPECT_EQ(ch.nLife, 0);
    for (int i = 0; i < CHAR_ATTR_COUNT; ++i) EXPECT_EQ(ch.pAttr[i], 0) << i;
    for (uint8_t b : ch.pAttrValid) EXPECT_EQ(b, 0);
}

TEST_F(CharacterTest, DestroyReturnsEveryListAndFreesTheEquipment) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ACT* walk = ACTPOOL_Allocate();
    walk->nID = 1;
    ACTPOOL_AddTail(&ch->pActList, walk);
    ch->pAction = walk;
    ch->pDefaultAttack = walk;
    CHARSTATELIST_AddHead(&ch->pStateList, CHARSTATEPOOL_Allocate());
    BUFF* buff = BUFFPOOL_Allocate();
    ch->pBuffList = buff;
    EFFECT* effect = EFFECTPOOL_Allocate();
    EFFECTLIST_AddHead(&ch->pEffectList, effect);
    PATHPOOL_Create();
    PATHLIST_AddHead(&ch->pPathList, PATHPOOL_Allocate());
    ITEM* helmet = ITEMSYSTEM_CreateItem(1);
    ITEM* sword = ITEMSYSTEM_CreateItem(7);
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(sword, nullptr);
    ch->pEquip[0] = helmet;
    ch->pEquip[6] = sword;
    host::trace_take();
    CHAR_Destroy(ch);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ch->pPathList, nullptr);
    int free_paths = 0;
    for (PATH* p = PATHPOOL_pListPool; p != nullptr; p = p->pNext) ++free_paths;
    EXPECT_EQ(free_paths, PATHPOOL_SIZE);
    ASSYSTEM_Reset();
    EXPECT_EQ(ch->pActList, nullptr);
    EXPECT_EQ(ch->pAction, nullptr);  // it pointed into the returned list
    EXPECT_EQ(ch->pDefaultAttack, nullptr);
    EXPECT_EQ(ch->pStateList, nullptr);
    EXPECT_EQ(ch->pBuffList, nullptr);
    EXPECT_EQ(ch->pEffectList, nullptr);
    EXPECT_EQ(ACTPOOL_pListPool, walk);  // each node went back to its pool
    EXPECT_EQ(BUFFPOOL_pListPool, buff);
    EXPECT_EQ(EFFECTPOOL_pListPool, effect);
    for (ITEM* item : ch->pEquip) EXPECT_EQ(item, nullptr);
    EXPECT_EQ(helmet->nPoolFlag & 1, 0);  // both items went back to their pool
    EXPECT_EQ(sword->nPoolFlag & 1, 0);
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);  // destroying leaves the situation
}

// The ground effect itself is checked over the sample effect pack (s_effect_test).
TEST_F(CharacterTest, DyingPlaysTheMonstersDeathSound) {
    // Sample monsters: 1 dies silently (65535), 2 with sound 1; 257 has its own death animation.
    static uint8_t rows[260][37];
    rows[2][35] = 1;
    rows[1][35] = rows[1][36] = 0xFF;
    rows[257][35] = 9;
    uint8_t* saved = MONDATABASE_pData;
    const uint16_t count = MONDATABASE_nRecordCount;
    const uint8_t size = MONDATABASE_nRecordSize;
    MONDATABASE_pData = &rows[0][0];
    MONDATABASE_nRecordCount = 260;
    MONDATABASE_nRecordSize = 37;
    testsupport::SoundStage sound;
    struct Case {
        int kind, id;
        std::vector<std::string> calls;
        std::vector<std::string> sounds;
    } cases[] = {
        {CHAR_KIND_MONSTER, 2, {}, {"SE/e1"}},
        {CHAR_KIND_MONSTER, 1, {}, {}},
        {CHAR_KIND_MONSTER, 257, {}, {"SE/e9"}},
        {CHAR_KIND_NPC, 257, {}, {}},
        {CHAR_KIND_MONSTER, 300, {}, {}},  // no row: no sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CHARACTER ch{};
        CHAR_Initialize(&ch);
        ch.nKind = static_cast<int8_t>(c.kind);
        ch.nDataID = static_cast<uint16_t>(c.id);
        ch.x = 100;
        ch.y = 120;
        ch.nSituationFrame = 7;
        host::trace_take();
        CHAR_SetSituation(&ch, CHAR_SITUATION_DYING);
        EXPECT_EQ(ch.nSituation, CHAR_SITUATION_DYING);
        EXPECT_EQ(ch.nSituationFrame, 0);
        std::vector<host::TraceEntry> calls = host::trace_take();
        std::vector<std::string> names;
        for (const host::TraceEntry& e : calls) names.push_back(e.name);
        EXPECT_EQ(names, c.calls);
        EXPECT_EQ(sound.TakeStarted(), c.sounds);
    }
    MONDATABASE_pData = saved;
    MONDATABASE_nRecordCount = count;
    MONDATABASE_nRecordSize = size;
    // Other situations only store and restart the count; null is ignored.
    CHARACTER ch{};
    ch.nSituationFrame = 4;
    CHAR_SetSituation(&ch, CHAR_SITUATION_VANISHING);
    EXPECT_EQ(ch.nSituationFrame, 0);
    EXPECT_TRUE(host::trace_take().empty());
    CHAR_SetSituation(nullptr, CHAR_SITUATION_DYING);
    EXPECT_TRUE(CHAR_IsNormalDying(&ch));
}

TEST_F(CharacterTest, EquipmentAndShortcutAccessorsRefuseBadSlots) {
    CHARACTER ch{};
    CHAR_Initialize(&ch);
    ITEM* shield = ITEMSYSTEM_CreateItem(3);
    ch.pEquip[7] = shield;
    ch.nKind = CHAR_KIND_NPC;
    EXPECT_EQ(CHAR_GetEquipItem(&ch, 7), shield);
    EXPECT_EQ(CHAR_GetEquipItem(&ch, 8), nullptr);
    EXPECT_EQ(CHAR_GetEquipItem(&ch, -1), nullptr);
    EXPECT_EQ(CHAR_GetEquipItem(nullptr, 0), nullptr);
    ch.nKind = 3;
    EXPECT_EQ(CHAR_GetEquipItem(&ch, 7), nullptr);

    CHAR_SetShortcutType(&ch, 11, 2);
    CHAR_SetShortcutID(&ch, 11, 871);
    CHAR_SetShortcutType(&ch, 12, 1);
    CHAR_SetShortcutID(&ch, -1, 5);
    EXPECT_EQ(CHAR_GetShortcutType(&ch, 11), 2);
    EXPECT_EQ(CHAR_GetShortcutID(&ch, 11), 871);
    EXPECT_EQ(CHAR_GetShortcutType(&ch, 12), 0);
    EXPECT_EQ(CHAR_GetShortcutID(&ch, -1), 0);
    EXPECT_EQ(CHAR_GetShortcutType(nullptr, 0), 0);
}

TEST_F(CharacterTest, NamesComeFromTheTablesByKindUnlessHidden) {
    struct Case {
        int kind, id;
        const char* name;
    } cases[] = {
        {CHAR_KIND_HERO, 0, "Hero"},       {CHAR_KIND_MONSTER, 2, "Grey Wolf"}, {CHAR_KIND_NPC, 1, "Elder Maren"},
        {CHAR_KIND_MONSTER, 999, nullptr}, {3, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CHARACTER ch{};
        ch.nKind = static_cast<int8_t>(c.kind);
        ch.nDataID = static_cast<uint16_t>(c.id);
        const char* name = CHAR_GetName(&ch);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
    NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 1);
    CHARACTER elder{};
    elder.nKind = CHAR_KIND_NPC;
    elder.nDataID = 1;
    EXPECT_STREQ(CHAR_GetName(&elder), "???");
    elder.nDataID = 2;
    EXPECT_STREQ(CHAR_GetName(&elder), "Merchant Tobin");  // only the hidden one
    CHAR_SetName(&elder, "Bob");
    EXPECT_STREQ(CHAR_GetName(&elder), "Merchant Tobin");
    EXPECT_EQ(CHAR_GetName(nullptr), nullptr);
}

TEST_F(CharacterTest, WaitCoordinatesRoundByTheFacing) {
    struct Case {
        int dir, x, y, wx, wy;
    } cases[] = {
        {UTIL_DIR_LEFT, 13, 20, 8, 16},   {UTIL_DIR_RIGHT, 9, 20, 16, 16},   // x by the facing, y to the nearer line
        {UTIL_DIR_RIGHT, 9, 21, 16, 24},  {UTIL_DIR_UP, 12, 23, 8, 16},     // a remainder of 4 goes down
        {UTIL_DIR_DOWN, 13, 17, 16, 24},  {UTIL_DIR_DOWN, 16, 24, 16, 24},  // on the grid nothing moves
        {UTIL_DIR_LEFT, -3, 5, -8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << ": " << c.x << "," << c.y);
        CHARACTER ch{};
        ch.x = static_cast<int16_t>(c.x);
        ch.y = static_cast<int16_t>(c.y);
        ch.bAlignGrid = 1;
        CHAR_SetWaitCoord(&ch, c.dir);
        EXPECT_EQ(ch.x, c.wx);
        EXPECT_EQ(ch.y, c.wy);
        EXPECT_EQ(ch.bAlignGrid, 0);
    }
}

TEST_F(CharacterTest, DistancesCountTheGapBetweenAreasInEighthsPlusTwo) {
    CHARACTER* a = CHARSYSTEM_Allocate();
    CHARACTER* b = CHARSYSTEM_Allocate();
    struct Case {
        int bx, by, distance;
    } cases[] = {{104, 100, 2}, {116, 100, 2}, {124, 100, 3}, {140, 100, 5}, {140, 132, 7}, {100, 60, 5}};
    a->x = a->y = 100;
    for (const Case& c : cases) {
        b->x = static_cast<int16_t>(c.bx);
        b->y = static_cast<int16_t>(c.by);
        EXPECT_EQ(CHAR_GetDistance(a, b), c.distance) << c.bx << "," << c.by;
    }
    EXPECT_EQ(CHAR_GetDistance(a, nullptr), 0);
    EXPECT_EQ(CHAR_GetDistance(nullptr, b), 0);
}

}  // namespace

// ---- Costume parts ----

namespace {

using chartest::SampleCharacterTest;

class Costume : public SampleCharacterTest {
protected:
    // A warrior from the sample tables, with an item of the data id put into a slot.
    CHARACTER* Hero() { return CHARSYSTEM_Produce(CHAR_KIND_HERO, 0); }
    static void Wear(CHARACTER* ch, int slot, int id) {
        if (ch->pEquip[slot] != nullptr) ITEMPOOL_Free(ch->pEquip[slot]);
        CHAR_SetEquipItem(ch, slot, id < 0 ? nullptr : ITEMSYSTEM_CreateItem(static_cast<uint16_t>(id)));
    }
    static int Part(const CHARACTER* ch, int part) { return CHAR_GetCostumePartsIndex(ch, part); }
};

TEST_F(Costume, ACoveringHelmetShowsAsPartThreeAndSwapsTheHair) {
    CHARACTER* hero = Hero();
    EXPECT_EQ(Part(hero, 3), -1);
    Wear(hero, 0, 1);  // the iron helmet: head cover 1, costume index 0
    EXPECT_EQ(Part(hero, 3), 0);
    EXPECT_EQ(Part(hero, 2), 1);  // the row's alternative hair
    Wear(hero, 0, 2);  // the cap: index 1
    EXPECT_EQ(Part(hero, 3), 1);
    CHAR_SetShowHelmet(hero, false);
    EXPECT_EQ(hero->bShowHelmet & 1, 0);
    EXPECT_EQ(Part(hero, 3), -1);
    EXPECT_EQ(Part(hero, 2), 0);  // the base hair
    CHAR_SetShowHelmet(hero, true);
    EXPECT_EQ(Part(hero, 3), 1);
    // Head cover 2 hides parts 4 and 13 and shows no helmet part; the hair follows the head item.
    EXPECT_EQ(Part(hero, 4), 0);
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 2, 16, 2);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 3), -1);
    EXPECT_EQ(Part(hero, 4), -1);
    EXPECT_EQ(Part(hero, 13), -1);
    EXPECT_EQ(Part(hero, 2), 1);  // the cap's own index through the head group
    // A fixed head ignores helmets: its alternative hair, no part 3, parts 4 and 13 shown.
    testsupport::PokeU8(EXCELDATA_CHARACTERCOSTUMEBASE, 0, 0, 1);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 3), -1);
    EXPECT_EQ(Part(hero, 2), 1);
    EXPECT_EQ(Part(hero, 4), 0);
    EXPECT_EQ(Part(hero, 13), 0);
}

TEST_F(Costume, GroupsDressPartsFromTheirSlotsWithinTheirClassMasks) {
    // Costume indices that tell the items apart: sword 9, armour 3 and 4, shield 2.
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 7, 13, 9);
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 3, 13, 3);
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 3, 14, 4);
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 6, 13, 2);
    CHARACTER* hero = Hero();
    EXPECT_EQ(Part(hero, 5), 9);   // the sword in the weapon hand (class 0 is in the mask)
    EXPECT_EQ(Part(hero, 0), 0);   // empty body slot: the row's item (-1) gives index 0
    EXPECT_EQ(Part(hero, 6), -1);  // empty off hand and no default off-hand item
    EXPECT_EQ(Part(hero, 4), 0);   // no slot for the face: the row's index
    EXPECT_EQ(Part(hero, 8), -1);  // no slot, no rule
    Wear(hero, 1, 3);
    EXPECT_EQ(Part(hero, 0), 3);
    EXPECT_EQ(Part(hero, 1), 4);   // the second index for part 1
    // The row's default off-hand item, when its class is allowed.
    testsupport::PokeU16(EXCELDATA_CHARACTERCOSTUMEBASE, 0, 8, 6);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 6), 2);
    // An item whose class the group does not allow is not shown.
    testsupport::PokeU8(EXCELDATA_CHARACTERCOSTUMEGROUPBASE, 5, 1, 0);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 5), -1);
    // Parts 0 and 1 from the row's own item, whatever the body wears.
    testsupport::PokeU8(EXCELDATA_CHARACTERCOSTUMEBASE, 0, 0, 2);
    testsupport::PokeU16(EXCELDATA_CHARACTERCOSTUMEBASE, 0, 4, 7);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 0), 9);
    EXPECT_EQ(Part(hero, 1), 0);
}

TEST_F(Costume, AGroupSlotPastTheEquipmentDressesNothing) {
    CHARACTER* hero = Hero();
    BUFF* buff = BUFFPOOL_Allocate();  // what lies past the slots in the record
    hero->pBuffList = buff;
    testsupport::PokeU8(EXCELDATA_CHARACTERCOSTUMEGROUPBASE, 5, 0, 8);
    testsupport::PokeU8(EXCELDATA_CHARACTERCOSTUMEGROUPBASE, 7, 0, 127);
    CHAR_UpdateCostumePartsIndex(hero);
    EXPECT_EQ(Part(hero, 5), -1);
    EXPECT_EQ(Part(hero, 7), -1);
    EXPECT_EQ(hero->pBuffList, buff);
}

TEST_F(Costume, MonsterCostumesAndSingleIndexCostumes) {
    CHARACTER* bandit = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 6);
    const int expected[20] = {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int part = 0; part < 20; ++part) EXPECT_EQ(Part(bandit, part), expected[part]) << part;
    testsupport::PokeU8(EXCELDATA_MONDATABASE, 6, 24, 1);  // the bareheaded row
    CHARACTER* bare = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 6);
    EXPECT_EQ(Part(bare, 3), -1);
    CHARACTER* hunter = CHARSYSTEM_Produce(CHAR_KIND_NPC, 4);
    for (int part = 0; part < 20; ++part) EXPECT_EQ(Part(hunter, part), 1) << part;
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    for (int part = 0; part < 20; ++part) EXPECT_EQ(Part(slime, part), -1) << part;
    EXPECT_EQ(Part(hunter, 20), -1);
    EXPECT_EQ(Part(hunter, -1), -1);
    EXPECT_EQ(CHAR_CalculateCostumePartsIndex(hunter, 20), -1);
}

}  // namespace

// ---- Drawing ----

namespace {

using chartest::SampleCharacterTest;

constexpr uint16_t kGround = 0x4A69;  // the background every drawing test starts from

#define EXPECT_SAME_PICTURE(a, b) EXPECT_EQ(Diff((a), (b)), 0)

class Drawing : public SampleCharacterTest {
protected:
    using Screen = std::vector<uint16_t>;
    void SetUp() override {
        SampleCharacterTest::SetUp();
        Fill(kGround);
    }
    Screen Shot() const { return Screen(Pixels(), Pixels() + Width() * Height()); }
    // The screen after drawing, from a clean background; the background is cleaned again after.
    template <typename F>
    Screen Draw(F&& draw) {
        Fill(kGround);
        draw();
        Screen s = Shot();
        Fill(kGround);
        return s;
    }
    // Points that differ from the background.
    std::vector<std::pair<int, int>> Drawn(const Screen& s) const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                if (s[y * Width() + x] != kGround) out.emplace_back(x, y);
            }
        }
        return out;
    }
    // Bounding box of the drawn points: left, top, right, bottom (inclusive).
    std::array<int, 4> Box(const Screen& s) const {
        std::array<int, 4> b{Width(), Height(), -1, -1};
        for (const auto& [x, y] : Drawn(s)) {
            b[0] = std::min(b[0], x);
            b[1] = std::min(b[1], y);
            b[2] = std::max(b[2], x);
            b[3] = std::max(b[3], y);
        }
        return b;
    }
    uint16_t At(const Screen& s, int x, int y) const { return s[y * Width() + x]; }
    // Number of pixels in which two screens differ (0: the same picture).
    static int Diff(const Screen& a, const Screen& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
    // The act node of a made-up act with another act's animation.
    ACT* MadeUpAct(int id, const ACT* like, int frames = -1) {
        ACT* a = ACTPOOL_Allocate();
        a->nID = static_cast<uint16_t>(id);
        a->nAniDefine = like->nAniDefine;
        a->nFrameCount = static_cast<int8_t>(frames > 0 ? frames : like->nFrameCount);
        return a;
    }
};

TEST_F(Drawing, EveryDisplayTypeDrawsAtTheFootPoint) {
    struct Case {
        int kind, id, type;
    } cases[] = {
        {CHAR_KIND_HERO, 0, 4},     {CHAR_KIND_MONSTER, 1, 2}, {CHAR_KIND_MONSTER, 6, 3},
        {CHAR_KIND_NPC, 4, 1},      {CHAR_KIND_NPC, 3, 4},     {CHAR_KIND_NPC, 1, 2},
        {CHAR_KIND_NPC, 74, 0},     {CHAR_KIND_NPC, 160, 0},
    };
    QUESTSYSTEM_pState[0] = 3;  // no quest markers over the NPCs here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.id);
        CHARACTER* ch = CHARSYSTEM_Produce(c.kind, c.id);
        EXPECT_EQ(CHAR_GetDisplayType(ch), c.type);
        const Screen s = Draw([&] { CHAR_Draw(ch, 200, 150); });
        const auto box = Box(s);
        ASSERT_GE(box[2], 0) << "nothing was drawn";
        EXPECT_LE(box[0], 200);
        EXPECT_GE(box[2], 200);
        EXPECT_GE(box[3], 146);  // the feet stand on the point
        EXPECT_LE(box[3], 152);
    }
    // Bosses are drawn by the boss drawer with the define row and frame.
    CHARACTER* boss = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 46);
    EXPECT_EQ(CHAR_GetDisplayType(boss), CHAR_DISPLAY_BOSS);
    boss->nDir = 3;
    const Screen s = Draw([&] { CHAR_Draw(boss, 70, 80); });
    EXPECT_FALSE(Drawn(s).empty());
    EXPECT_SAME_PICTURE(s, Draw([&] { CHARBOSS_DrawEx(boss, 70, 80, 3, boss->pAction->nAniDefine, 0); }));
}

// The well, the town spring and the dry spring keep to their own cell on the screen: whoever stands
// on the cell above, with its feet 16 higher and its ring round them, is drawn whole and clear of
// the picture. The spring shows its water and, once it has run dry, none of it.
TEST_F(Drawing, TheSampleSpringsStayWithinTheirCell) {
    QUESTSYSTEM_pState[0] = 3;
    constexpr uint16_t kWater = 0x3BD9, kWaterLight = 0x8E1E;  // (60, 120, 200) and (140, 192, 240)
    for (const int id : {74, 286, 287}) {
        SCOPED_TRACE(id);
        CHARACTER* spring = CHARSYSTEM_Produce(CHAR_KIND_NPC, id);
        ASSERT_NE(spring, nullptr);
        bool water = false;
        for (int frame = 0; frame < 16; ++frame) {
            g_nGlobalFrame = static_cast<uint32_t>(frame);
            const Screen s = Draw([&] { CHAR_Draw(spring, 200, 150); });
            const auto box = Box(s);
            ASSERT_GE(box[2], 0) << "nothing was drawn";
            EXPECT_GE(box[1], 150 - 12) << frame;
            water = water || std::find(s.begin(), s.end(), kWater) != s.end() ||
                    std::find(s.begin(), s.end(), kWaterLight) != s.end();
        }
        EXPECT_EQ(water, id != 287);
    }
}

TEST_F(Drawing, SwapPalettesRecolourTheSameShape) {
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    CHARACTER* blue = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 4);
    const Screen a = Draw([&] { CHAR_Draw(slime, 100, 100); });
    const Screen b = Draw([&] { CHAR_Draw(blue, 100, 100); });
    EXPECT_EQ(Drawn(a), Drawn(b));
    EXPECT_NE(a, b);
}

TEST_F(Drawing, FacingLeftMirrorsTheSidePicture) {
    // A palette drawing: the left picture is the right one turned over.
    CHARACTER* wolf = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    wolf->nDir = 3;
    const Screen right = Draw([&] { CHAR_Draw(wolf, 150, 120); });
    wolf->nDir = 1;
    const Screen left = Draw([&] { CHAR_Draw(wolf, 150, 120); });
    const auto rb = Box(right), lb = Box(left);
    ASSERT_EQ(rb[2] - rb[0], lb[2] - lb[0]);
    EXPECT_EQ(rb[1], lb[1]);
    EXPECT_NE(Diff(right, left), 0);
    for (int y = rb[1]; y <= rb[3]; ++y) {
        for (int dx = 0; dx <= rb[2] - rb[0]; ++dx) ASSERT_EQ(At(right, rb[0] + dx, y), At(left, lb[2] - dx, y));
    }
    // A costume drawing: each layer of the side picture mirrored as a whole (the sprite system's
    // own mirroring); a bare head's costume layer draws nothing in either.
    CHARACTER* rogue = CHARSYSTEM_Produce(CHAR_KIND_HERO, 2);
    rogue->nSide = CHAR_SIDE_NEUTRAL;  // no gauges
    for (int dir : {1, 3}) {
        rogue->nDir = static_cast<int8_t>(dir);
        EXPECT_EQ(Diff(Draw([&] { CHAR_Draw(rogue, 150, 120); }),
                       Draw([&] { SNASYS_DrawAnimationEx(2, 1021, 0, 150, 120, dir == 1); })), 0) << dir;
    }
}

TEST_F(Drawing, CostumeLayersWithoutAnIndexOrPastTheTwentyPartsAreSkipped) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    const Screen bare = Draw([&] { CHAR_Draw(hero, 120, 120); });
    CHAR_SetEquipItem(hero, 0, ITEMSYSTEM_CreateItem(1));
    const Screen helmet = Draw([&] { CHAR_Draw(hero, 120, 120); });
    // The helmet only changes the head.
    int changed = 0;
    for (const auto& [x, y] : Drawn(helmet)) {
        if (At(helmet, x, y) == At(bare, x, y)) continue;
        ++changed;
        EXPECT_LT(y, 120 - 14) << x;
    }
    EXPECT_GT(changed, 20);
    // A frame whose costume layer names part 25 draws like the bare head.
    SNAFRAME* frame = SNASYS_GetFrame(2, SNAANI_GetAniFrame(SNASYS_GetAnimation(2, 1000), 0)->nFrameID);
    ASSERT_NE(frame, nullptr);
    bool patched = false;
    for (int i = 0; i < frame->nCount; ++i) {
        FRAMELAYER* layer = SNAFRAME_GetLayer(frame, i);
        if ((layer->nFlag & FRAMELAYER_FLAG_COSTUME) == 0) continue;
        layer->nSpriteID = static_cast<uint16_t>((25 << 8) | (layer->nSpriteID & 255));
        patched = true;
    }
    ASSERT_TRUE(patched);
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(hero, 120, 120); }), bare);
}

TEST_F(Drawing, ADashLeavesTwoAfterImages) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nSide = CHAR_SIDE_NEUTRAL;  // no gauges
    ACT* dash = MadeUpAct(14, hero->pAction);
    ACTPOOL_AddTail(&hero->pActList, dash);
    struct Case {
        int dir, dx, dy;
        bool behind;
    } cases[] = {{0, 0, -10, true}, {1, 10, 0, true}, {3, -10, 0, true}, {2, 0, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        hero->nDir = static_cast<int8_t>(c.dir);
        CHAR_SetAction(hero, dash, nullptr);
        CHAR_SetFrameNum(hero, 2);
        const Screen drawn = Draw([&] { CHAR_Draw(hero, 200, 160); });
        const int frame = hero->nShowFrame;
        const Screen expected = Draw([&] {
            auto images = [&] {
                GRP_AddAlpha(50);
                for (int k : c.behind ? std::vector<int>{2, 1} : std::vector<int>{1, 2}) {
                    CHAR_DrawEx(hero, 200 + c.dx * k, 160 + c.dy * k, c.dir, dash->nAniDefine, frame);
                }
                GRP_RemoveFilter();
            };
            if (c.behind) images();
            CHAR_DrawEx(hero, 200, 160, c.dir, dash->nAniDefine, frame);
            if (!c.behind) images();
        });
        EXPECT_EQ(Diff(drawn, expected), 0);
        CHAR_SetFrameNum(hero, 3);  // no images on other frames
        EXPECT_EQ(Diff(Draw([&] { CHAR_Draw(hero, 200, 160); }),
                       Draw([&] { CHAR_DrawEx(hero, 200, 160, c.dir, dash->nAniDefine, 3); })), 0);
    }
}

TEST_F(Drawing, FiltersAndTonesAreUndoneAndTheGammaFlashFades) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    const Screen plain = Draw([&] { CHAR_Draw(hero, 100, 100); });
    hero->nStateMask = (1u << 6) | (1u << 10) | (1u << 14) | (1u << 16) | (1u << 17) | (1u << 20);
    hero->bHitFlash = 1;
    hero->nGammaFlash = 50;
    host::trace_take();
    const Screen toned = Draw([&] { CHAR_Draw(hero, 100, 100); });
    EXPECT_NE(toned, plain);
    EXPECT_EQ(Drawn(toned).size() >= Drawn(plain).size() / 2, true);
    EXPECT_EQ(GRP_nFilterCount, 0);
    EXPECT_EQ(GRP_nFilterFailureCount, 0);
    EXPECT_EQ(GRP_nColorToneCount, 0);
    EXPECT_EQ(GRP_nColorToneAddFailCount, 0);
    EXPECT_EQ(hero->bHitFlash & 1, 0);  // the hit flash lasts one drawing
    // 50, then 32, 14, -4: off from there on.
    std::vector<int> flashes;
    for (int i = 0; i < 4; ++i) {
        flashes.push_back(hero->nGammaFlash);
        Draw([&] { CHAR_Draw(hero, 100, 100); });
    }
    EXPECT_EQ(flashes, (std::vector<int>{32, 14, -4, -4}));
    // The status tones by frame.
    struct Case {
        void (*set)(uint32_t);
        uint32_t frame, param;
    } tones[] = {
        {CHAR_SetToxicFilter, 0, 0x54873C}, {CHAR_SetToxicFilter, 4, 0x45B013},
        {CHAR_SetBloodFilter, 2, 0x814441}, {CHAR_SetDestructionFilter, 1, 0x021EC0},
    };
    for (const Case& t : tones) {
        t.set(t.frame);
        ASSERT_EQ(GRP_nColorToneCount, 1);
        EXPECT_EQ(GRP_pColorToneList[0], 2);
        EXPECT_EQ(GRP_pColorToneParam[0], t.param);
        GRP_RemoveColorTone();
    }
}

TEST_F(Drawing, GaugesAreForThePlayersSideAndTheParty) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nLife = 70;
    hero->nMana = 12;
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    CHARACTER* guard = CHARSYSTEM_Produce(CHAR_KIND_NPC, 3);
    PARTY_pChar[1] = guard;  // an NPC in the party
    CHARACTER* summon = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    summon->nSide = CHAR_SIDE_PLAYER;
    CHARSTATE* bond = CHARSTATEPOOL_Allocate();
    bond->nID = 12;
    bond->nDuration = 300;
    bond->nElapsed = 100;
    CHARSTATELIST_AddHead(&summon->pStateList, bond);
    QUESTSYSTEM_pState[0] = 3;
    for (CHARACTER* c : {hero, slime, guard, summon}) {
        CHAR_SetAttribute(c, 21, 100);
        CHAR_SetAttribute(c, 22, 40);
        if (c != hero) {
            c->nLife = 100;
            c->nMana = 40;
        }
    }
    struct Case {
        CHARACTER* ch;
        int life, second, colour;  // filled widths of the two 16-pixel bars, the second's colour
    } cases[] = {
        {hero, 11, 4, 5},    // 70 of 100 life, 12 of 40 mana
        {slime, -1, -1, 0},  // no gauges
        {guard, 16, 16, 5},
        {summon, 16, 10, 6},  // 200 of 300 frames of its summoning left
    };
    const SPRITE* frame = SNASYS_GetSprite(9, 77);
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch->nKind * 1000 + c.ch->nDataID);
        const Screen s = Draw([&] { CHAR_Draw(c.ch, 150, 150); });
        int faceX = 0, faceY = 0;
        CHAR_GetFaceOffset(c.ch, &faceX, &faceY);
        const int gx = 150 - (faceX + 9), gy = 150 - (faceY + 20);
        // The gauge frame at (gx, gy) under the bars.
        const Screen ref = Draw([&] { SPR_Draw(frame, gx, gy); });
        int framed = 0;
        for (const auto& [x, y] : Drawn(ref)) framed += At(s, x, y) == At(ref, x, y);
        if (c.life < 0) {
            EXPECT_LT(framed, static_cast<int>(Drawn(ref).size()) / 2);
            continue;
        }
        EXPECT_GT(framed, 0);
        for (int row = 0; row < 2; ++row) {
            const uint16_t life = static_cast<uint16_t>(COLOR_nValue[4]);
            const uint16_t second = static_cast<uint16_t>(COLOR_nValue[c.colour]);
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(At(s, gx + 1 + i, gy + 1 + row) == life, i < c.life) << i;
                EXPECT_EQ(At(s, gx + 1 + i, gy + 4 + row) == second, i < c.second) << i;
            }
        }
    }
    // The main player also carries its mark; and nobody has gauges while bowing.
    PLAYER_pMainPlayer = hero;
    const Screen marked = Draw([&] { CHAR_Draw(hero, 150, 150); });
    const Screen mark = Draw([&] { SPR_Draw(SNASYS_GetSprite(9, 76), 133, 113); });
    for (const auto& [x, y] : Drawn(mark)) EXPECT_EQ(At(marked, x, y), At(mark, x, y)) << x << "," << y;
    PLAYER_pMainPlayer = nullptr;
    const Screen standing = Draw([&] { CHAR_Draw(hero, 150, 150); });
    CHAR_SetActionID(hero, 4, nullptr);
    hero->nSide = CHAR_SIDE_NEUTRAL;
    const Screen bowing = Draw([&] { CHAR_Draw(hero, 150, 150); });
    hero->nSide = CHAR_SIDE_PLAYER;
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(hero, 150, 150); }), bowing);  // the same stand animation
    EXPECT_NE(Diff(standing, bowing), 0);
}

TEST_F(Drawing, NPCMarkersShowTheQuestStateOverTheHead) {
    CHARACTER* elder = CHARSYSTEM_Produce(CHAR_KIND_NPC, 1);
    g_nGlobalFrame = 13;
    struct Case {
        uint8_t state;
        int animation;
    } cases[] = {{0, 1546}, {1, 1548}, {2, 1547}, {3, -1}};
    // The sample's other quests are rewarded: only quest 0 marks the elder.
    for (int q = 1; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = 3;
    const Screen body = [&] {
        QUESTSYSTEM_pState[0] = 3;
        CHARSYSTEM_ResetInfoState();
        return Draw([&] { CHAR_Draw(elder, 150, 150); });
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        QUESTSYSTEM_pState[0] = c.state;
        CHARSYSTEM_ResetInfoState();
        const Screen s = Draw([&] { CHAR_Draw(elder, 150, 150); });
        if (c.animation < 0) {
            EXPECT_SAME_PICTURE(s, body);
            continue;
        }
        const int count = SNASYS_GetFrameSize(1, c.animation);
        ASSERT_GT(count, 0);
        const Screen mark = Draw([&] { SNASYS_DrawAnimationEx(1, c.animation, 13 % count, 150, 150 - 36, 0); });
        ASSERT_FALSE(Drawn(mark).empty());
        for (const auto& [x, y] : Drawn(mark)) ASSERT_EQ(At(s, x, y), At(mark, x, y)) << x << "," << y;
    }
    // A marker state past the known ones shows nothing.
    elder->nInfoState = 9;
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(elder, 150, 150); }), body);
    // No markers during events.
    QUESTSYSTEM_pState[0] = 0;
    CHARSYSTEM_ResetInfoState();
    GAMESTATE_nState = 13;
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(elder, 150, 150); }), body);
    GAMESTATE_nState = 0;
}

// Each of the sample's signs hangs just above the head of the villager who bears it, as it bobs: its
// tip clear of the hair and no more than a few pixels above it.
TEST_F(Drawing, TheSampleMarkersHangJustAboveTheHead) {
    CHARACTER* elder = CHARSYSTEM_Produce(CHAR_KIND_NPC, 1);
    ASSERT_NE(elder, nullptr);
    for (int q = 1; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = 3;
    QUESTSYSTEM_pState[0] = 3;
    CHARSYSTEM_ResetInfoState();
    const Screen body = Draw([&] { CHAR_Draw(elder, 150, 150); });
    const int head = Box(body)[1];
    for (const uint8_t state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        QUESTSYSTEM_pState[0] = state;
        CHARSYSTEM_ResetInfoState();
        for (int frame = 0; frame < 8; ++frame) {
            g_nGlobalFrame = static_cast<uint32_t>(frame);
            const Screen s = Draw([&] { CHAR_Draw(elder, 150, 150); });
            int tip = -1;
            for (int y = 0; y < Height(); ++y)
                for (int x = 0; x < Width(); ++x)
                    if (At(s, x, y) != At(body, x, y)) tip = y;
            ASSERT_GE(tip, 0) << "no sign at frame " << frame;
            EXPECT_LT(tip, head) << frame;
            EXPECT_GE(tip, head - 5) << frame;
        }
    }
    QUESTSYSTEM_pState[0] = 3;
}

TEST_F(Drawing, EffectsPlayOnceAndLoopEffectsNeedAnAnimation) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    QUESTSYSTEM_pState[0] = 3;
    const Screen body = Draw([&] { CHAR_Draw(hero, 150, 150); });
    // A hit spark (effect 0: animation 1400 of four frames) and one with no animation.
    EFFECT* spark = EFFECTPOOL_Allocate();
    spark->nID = 0;
    spark->nAnimation = 1400;
    EFFECT* empty = EFFECTPOOL_Allocate();
    EFFECTLIST_AddHead(&hero->pEffectList, spark);
    EFFECTLIST_AddHead(&hero->pEffectList, empty);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const Screen s = Draw([&] { CHAR_Draw(hero, 150, 150); });
        EXPECT_NE(s, body);
        EXPECT_EQ(hero->pEffectList, frame < 3 ? spark : nullptr);  // the empty one goes at once
    }
    EXPECT_EQ(EFFECTPOOL_pListPool, spark);  // back in the pool
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(hero, 150, 150); }), body);
    // A face-height effect (effect 59) is drawn at y - (16 - 18).
    EFFECT* heal = EFFECTPOOL_Allocate();
    heal->nID = 59;
    heal->nAnimation = 1405;
    EFFECTLIST_AddHead(&hero->pEffectList, heal);
    const Screen healed = Draw([&] { CHAR_Draw(hero, 150, 150); });
    const Screen sparkle = Draw([&] { SNASYS_DrawAnimationEx(1, 1405, 0, 150, 152, 0); });
    for (const auto& [x, y] : Drawn(sparkle)) ASSERT_EQ(At(healed, x, y), At(sparkle, x, y));
    EFFECTPOOL_FreeList(hero->pEffectList);
    hero->pEffectList = nullptr;

    // The blessing (buff 0) loops its glow once its sparkle (six frames) has played; the haste
    // (buff 1) and status 0 name no effect; the stun (status 3) loops its ring.
    BUFF* blessing = BUFFPOOL_Allocate();
    blessing->nID = 0;
    blessing->nElapsed = 6;
    BUFF* haste = BUFFPOOL_Allocate();
    haste->nID = 1;
    haste->nElapsed = 40;
    blessing->pNext = haste;
    hero->pBuffList = blessing;
    CHARSTATE* calm = CHARSTATEPOOL_Allocate();
    calm->nID = 0;
    calm->nElapsed = 9;
    CHARSTATELIST_AddHead(&hero->pStateList, calm);
    EXPECT_EQ(Diff(Draw([&] { CHAR_Draw(hero, 150, 150); }), body), 0);
    blessing->nElapsed = 7;
    const Screen blessed = Draw([&] { CHAR_Draw(hero, 150, 150); });
    hero->pBuffList = nullptr;
    EXPECT_SAME_PICTURE(blessed, Draw([&] {
                            CHAR_Draw(hero, 150, 150);
                            SNASYS_DrawAnimationEx(1, 1437, 7 % SNASYS_GetFrameSize(1, 1437), 150, 150, 0);
                        }));
    BUFFPOOL_Free(blessing);
    BUFFPOOL_Free(haste);
    CHARSTATE* stun = CHARSTATEPOOL_Allocate();
    stun->nID = 3;
    stun->nElapsed = 11;
    CHARSTATELIST_AddHead(&hero->pStateList, stun);
    const Screen stunned = Draw([&] { CHAR_Draw(hero, 150, 150); });
    CHARSTATEPOOL_FreeList(hero->pStateList);
    hero->pStateList = nullptr;
    EXPECT_SAME_PICTURE(stunned, Draw([&] {
                            CHAR_Draw(hero, 150, 150);
                            SNASYS_DrawAnimationEx(1, 1411, 11 % SNASYS_GetFrameSize(1, 1411), 150, 152, 0);
                        }));
}

// The rally of the war cry (buff 3) loops the party glow (effect 85, animation 1410) over each
// bearer once the heal sparkle (effect 59, animation 1405) has played. The glow is screened over
// the figure, so in every frame of it the figure still shows: the glow lights the body, the
// body's shading follows the plain picture, and the body does not look like the glow alone.
TEST_F(Drawing, TheRallyGlowLetsTheCharacterShowThrough) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    QUESTSYSTEM_pState[0] = 3;
    const uint8_t* rally = EXCELDATA_GetRowSized(EXCELDATA_BUFFDATABASE, 3, 8);
    const uint8_t* glowRow = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, 85, 5);
    ASSERT_NE(rally, nullptr);
    ASSERT_NE(glowRow, nullptr);
    ASSERT_EQ(static_cast<int8_t>(rally[7]), 85);
    const int animation = static_cast<int16_t>(glowRow[0] | glowRow[1] << 8);
    const int start = SNASYS_GetFrameSize(1, 1405), frames = SNASYS_GetFrameSize(1, animation);
    ASSERT_GT(frames, 0);

    const Screen plain = Draw([&] { CHAR_Draw(hero, 150, 150); });
    const auto body = Drawn(plain);
    ASSERT_GT(body.size(), 100u);
    auto luma = [](uint16_t p) { return 77.0 * ((p >> 11) << 3) + 151.0 * (((p >> 5) & 63) << 2) + 28.0 * ((p & 31) << 3); };
    BUFF* buff = BUFFPOOL_Allocate();
    buff->nID = 3;
    for (int k = 0; k < frames; ++k) {
        SCOPED_TRACE(k);
        buff->nElapsed = static_cast<uint16_t>(start + 1 + k);
        const int frame = (start + 1 + k) % frames;
        hero->pBuffList = buff;
        const Screen glowing = Draw([&] { CHAR_Draw(hero, 150, 150); });
        hero->pBuffList = nullptr;
        const Screen alone = Draw([&] { SNASYS_DrawAnimationEx(1, animation, frame, 150, 150, 0); });
        int lit = 0, likeGlow = 0;
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (const auto& [x, y] : body) {
            const uint16_t a = At(plain, x, y), b = At(glowing, x, y);
            lit += a != b;
            likeGlow += b == At(alone, x, y);
            const double la = luma(a), lb = luma(b);
            sa += la, sb += lb, saa += la * la, sbb += lb * lb, sab += la * lb;
        }
        const double n = static_cast<double>(body.size());
        const double corr = (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
        EXPECT_GT(lit, static_cast<int>(body.size()) / 3);
        EXPECT_LT(likeGlow, static_cast<int>(body.size()) / 4);
        EXPECT_GT(corr, 0.85);
    }
    BUFFPOOL_Free(buff);
}

TEST_F(Drawing, OnceTheActRunsOutTheStandAnimationShowsUnlessABossHoldsItsFirstFrame) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nSide = CHAR_SIDE_NEUTRAL;  // no gauges
    QUESTSYSTEM_pState[0] = 3;
    ACT* attack = hero->pDefaultAttack;
    ACT* stand = hero->pAction;
    CHAR_SetAction(hero, attack, nullptr);
    CHAR_SetFrameNum(hero, 6);  // the attack's six frames are over
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(hero, 150, 150); }),
              Draw([&] { CHAR_DrawEx(hero, 150, 150, 0, stand->nAniDefine, 6); }));
    CHAR_SetFrameNum(hero, 19);
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_Draw(hero, 150, 150); }),
              Draw([&] { CHAR_DrawEx(hero, 150, 150, 0, stand->nAniDefine, 19 % 8); }));
    // The dark devils keep frame 0 of their act: one layer of the wolf's bite, the act's only
    // group, shows it (the stand it would fall back to has no group and would draw nothing).
    CHARACTER* devil = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    devil->nDataID = 297;
    devil->nDisplayType = CHAR_DISPLAY_BOSS;
    ACT* bite = devil->pDefaultAttack;
    CHAR_SetAction(devil, bite, nullptr);
    CHAR_SetFrameNum(devil, 12);
    ACTGROUPLAYER layer{};
    layer.nPack = 3;
    layer.nShade = 1;
    layer.nAnimation = 1016;
    ACTGROUPLAYER* layers[] = {&layer};
    ACTGROUP group{};
    group.nAniDefine = static_cast<uint32_t>(bite->nAniDefine);
    group.pOwner = devil;
    group.nLayerCount = 1;
    group.pLayers = layers;
    g_sCharActGroupList[0] = CHARACTGROUP{devil, &group};
    const Screen frozen = Draw([&] { CHAR_Draw(devil, 100, 100); });
    g_sCharActGroupList[0] = CHARACTGROUP{};
    EXPECT_FALSE(Drawn(frozen).empty());
    EXPECT_SAME_PICTURE(frozen, Draw([&] { SNASYS_DrawAnimationEx(3, 1016, 0, 100, 100, 0); }));
}

TEST_F(Drawing, AnimationFramesFollowAttackSpeedHitFramesSkillsAndRepeatedShots) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ACT* attack = hero->pDefaultAttack;  // six frames, hit at frame 3
    CHAR_SetAction(hero, attack, nullptr);
    auto frames = [&](int upTo) {
        std::vector<int> shown;
        for (int n = 0; n <= upTo; ++n) {
            CHAR_SetFrameNum(hero, n);
            shown.push_back(CHAR_GetAnimationFrame(hero));
        }
        return shown;
    };
    CHAR_SetAttribute(hero, 31, 10);
    CHAR_SetAttribute(hero, 30, 1000);  // no frames skipped: ten frames, the last held
    EXPECT_EQ(frames(10), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 5, 5, 5, -1}));
    CHAR_SetAttribute(hero, 30, 500);  // half skipped
    EXPECT_EQ(frames(5), (std::vector<int>{0, 1, 2, 3, 4, -1}));
    CHAR_SetAttribute(hero, 30, 800);  // never shorter than the hit frame + 1
    EXPECT_EQ(frames(4), (std::vector<int>{0, 1, 2, 3, -1}));
    // The cached frame is kept until the frame number changes.
    CHAR_SetFrameNum(hero, 2);
    EXPECT_EQ(CHAR_GetAnimationFrame(hero), 2);
    hero->nFrame = 3;
    EXPECT_EQ(CHAR_GetAnimationFrame(hero), 2);
    // A skill holds its last frame five more frames.
    CHAR_SetAction(hero, CHAR_FindAction(hero, 30), nullptr);
    EXPECT_EQ(frames(11), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, -1}));
    // Act 62 repeats its shooting frames 8 and 9 once per extra hit, then, a skill, holds its
    // last frame until its five more frames are over.
    ACT* shot = MadeUpAct(62, attack, 12);
    ACTPOOL_AddTail(&hero->pActList, shot);
    CHAR_SetAction(hero, shot, nullptr);
    CHAR_SetAttribute(hero, 81, 3);
    const std::vector<int> shown = frames(17);
    EXPECT_EQ(std::vector<int>(shown.begin() + 8, shown.end()), (std::vector<int>{8, 9, 8, 9, 8, 9, 11, 11, 11, -1}));
    hero->pAction = nullptr;
    EXPECT_EQ(CHAR_GetAnimationFrame(hero), -1);
}

TEST_F(Drawing, ActsDrawnOutsideTheMapFaceDownAndLoop) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 1);
    g_nGlobalFrame = 21;
    host::trace_take();
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_DrawStand(hero, 60, 60); }),
              Draw([&] { CHAR_DrawEx(hero, 60, 60, 0, hero->pAction->nAniDefine, 21 % 8); }));
    const Screen none = Draw([] {});
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_DrawAction(hero, 60, 60, 5); }), none);  // not learned: nothing
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_DrawAction(hero, 60, 60, 12); }), none);
    EXPECT_EQ(Calls().empty(), true);
    EXPECT_EQ(Acts(hero), (std::vector<int>{0, 1, 31, 2}));  // and nothing learned by asking
}

TEST_F(Drawing, ARevivalShowsTheCharacterLyingThenStanding) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    QUESTSYSTEM_pState[0] = 3;
    const int count = SNASYS_GetFrameSize(1, 1545);
    ASSERT_GT(count, 30);
    const Screen standing = Draw([&] { CHAR_Draw(hero, 150, 150); });
    EXPECT_SAME_PICTURE(Draw([&] { CHAR_DrawRevive(hero, 150, 150, count); }), standing);
    const Screen early = Draw([&] { CHAR_DrawRevive(hero, 150, 150, 4); });
    const Screen lying = Draw([&] {
        SNASYS_DrawAnimationEx(1, 1545, 4, 150, 150, 0);
        GRP_SetGamma(40);
        CHAR_DrawEx(hero, 150, 150 - 2 + 6, 0, 117, 0);
        GRP_RemoveColorTone();
    });
    EXPECT_SAME_PICTURE(early, lying);
    EXPECT_EQ(GRP_nColorToneCount, 0);
    const Screen late = Draw([&] { CHAR_DrawRevive(hero, 150, 150, 31); });
    const Screen column = Draw([&] {
        CHAR_Draw(hero, 150, 150);
        SNASYS_DrawAnimationEx(1, 1545, 31, 150, 150, 0);
    });
    EXPECT_SAME_PICTURE(late, column);
}

// Each class lies fallen as itself, in a row of its own: on its side (wider than tall, where it
// stands taller than wide) and unlike every other class; the revival raises it from that picture.
TEST_F(Drawing, EachClassLiesFallenAsItself) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    std::vector<Screen> lying;
    for (int cls = 0; cls < 6; ++cls) {
        hero->nClass = static_cast<uint8_t>(cls);
        const int row = CHAR_FindAnimationDefine(hero, 255);  // the act no act is: lying fallen
        ASSERT_GE(row, 0) << cls;
        EXPECT_NE(row, 117) << cls;
        const Screen lies = Draw([&] { CHAR_DrawEx(hero, 150, 150, 0, row, 0); });
        const std::array<int, 4> box = Box(lies);
        EXPECT_GT(box[2] - box[0], box[3] - box[1]) << cls;
        const int stand = CHAR_FindAnimationDefine(hero, 0);
        const std::array<int, 4> up = Box(Draw([&] { CHAR_DrawEx(hero, 150, 150, 0, stand, 0); }));
        EXPECT_GT(up[3] - up[1], up[2] - up[0]) << cls;
        for (int other = 0; other < cls; ++other) EXPECT_NE(lies, lying[other]) << cls << " as " << other;
        lying.push_back(lies);
        const Screen early = Draw([&] { CHAR_DrawRevive(hero, 150, 150, 4); });
        const Screen raised = Draw([&] {
            SNASYS_DrawAnimationEx(1, 1545, 4, 150, 150, 0);
            GRP_SetGamma(40);
            CHAR_DrawEx(hero, 150, 150 - 2 + 6, 0, row, 0);
            GRP_RemoveColorTone();
        });
        EXPECT_SAME_PICTURE(early, raised);
    }
}

// ---- Display helpers ----

TEST_F(SampleCharacterTest, NameColoursByLevelDifference) {
    CHARACTER viewer{};
    CHARACTER target{};
    viewer.nLevel = 20;
    struct Case {
        int d;
        uint32_t r, g, b;
    } cases[] = {
        {8, 168, 0, 255},   {7, 255, 0, 0},      {5, 255, 0, 0},      {4, 255, 198, 0},  {2, 255, 198, 0},
        {1, 255, 255, 255}, {-1, 255, 255, 255}, {-2, 0, 255, 102},   {-4, 0, 255, 102}, {-5, 0, 168, 255},
        {-7, 0, 168, 255},  {-8, 128, 128, 128}, {-19, 128, 128, 128}, {30, 168, 0, 255},
    };
    for (const Case& c : cases) {
        target.nLevel = static_cast<uint8_t>(20 + c.d);
        EXPECT_EQ(CHAR_GetTargetColor(&viewer, &target), GRP_procGetPixelFromRGB(c.r, c.g, c.b)) << c.d;
    }
    EXPECT_EQ(CHAR_GetTargetColor(nullptr, &target), 0u);
    EXPECT_EQ(CHAR_GetTargetColor(&viewer, nullptr), 0u);
}

TEST_F(SampleCharacterTest, TheFirstDefineRowWhoseConditionsHoldIsTaken) {
    CHARACTER* archer = CHARSYSTEM_Produce(CHAR_KIND_HERO, 1);
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 0), 1);  // row 0 is the warrior's
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 31), 31);
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 30), -1);  // another class's skill
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 62), 44);  // its own multi shot's long draw
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 14), -1);  // the warrior's rush
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 255), 49);  // fallen, as an archer
    archer->nClass = 9;
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 0), -1);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    EXPECT_EQ(CHAR_FindAnimationDefine(slime, 2), 56);
    // The companions' own skills are drawn with their class's rows, in the copies of the heroes'
    // rows their own figures have (Ilse's from row 130, Brannoc's from row 184).
    EXPECT_EQ(CHAR_FindAnimationDefine(CHARSYSTEM_Produce(CHAR_KIND_NPC, 8), 36), 184 + 38);
    EXPECT_EQ(CHAR_FindAnimationDefine(CHARSYSTEM_Produce(CHAR_KIND_NPC, 7), 37), 130 + 39);
    EXPECT_EQ(CHAR_FindAnimationDefine(CHARSYSTEM_Produce(CHAR_KIND_NPC, 8), 95), 184 + 47);
    slime->nDataID = 1000;  // no monster row: no animation type
    EXPECT_EQ(CHAR_FindAnimationDefine(slime, 0), -1);
    // A second mask must pass too.
    testsupport::PokeU16(EXCELDATA_ANIMATIONDEFINEBASE, 1, 3, 1u << 3);
    archer->nClass = 1;
    EXPECT_EQ(CHAR_FindAnimationDefine(archer, 0), -1);
}

TEST_F(SampleCharacterTest, FaceOffsetsAreaTypesShadowsAndHalfTransparency) {
    int x = -1, y = -1;
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    EXPECT_TRUE(CHAR_GetFaceOffset(hero, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 16));
    CHARACTER* well = CHARSYSTEM_Produce(CHAR_KIND_NPC, 74);
    EXPECT_TRUE(CHAR_GetFaceOffset(well, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 20));
    well->nAreaType = -1;
    EXPECT_FALSE(CHAR_GetFaceOffset(well, &x, &y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 10));
    CHARACTER* boss = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    EXPECT_TRUE(CHAR_IsDrawShadow(boss));
    boss->nDataID = 451;
    EXPECT_FALSE(CHAR_IsDrawShadow(boss));
    EXPECT_TRUE(CHAR_IsDrawShadow(hero));
    EXPECT_FALSE(CHAR_IsAlpha(hero));
    hero->nStateMask = 1u << 6;
    EXPECT_TRUE(CHAR_IsAlpha(hero));
    testsupport::PokeU8(EXCELDATA_NPCINFOBASE, 74, 2, 0x10);
    EXPECT_TRUE(CHAR_IsAlpha(well));
    PARTY_pChar[2] = hero;
    EXPECT_EQ(CHAR_GetPartyIndex(hero), 2);
    EXPECT_EQ(CHAR_GetPartyIndex(well), -1);
}

}  // namespace

// ---- Acts ----

namespace {

using chartest::SampleCharacterTest;

TEST_F(SampleCharacterTest, ActsFourAndFiveAreLearnedWhenAskedFor) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    EXPECT_EQ(CHAR_FindAction(hero, 12), nullptr);
    ACT* bow = CHAR_FindAction(hero, 4);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->nLevel, 1);
    EXPECT_EQ(bow->nAniDefine, 18);  // the warrior's row for act 4
    EXPECT_EQ(CHAR_FindAction(hero, 4), bow);
    EXPECT_EQ(Acts(hero), (std::vector<int>{0, 1, 30, 2, 4}));
    EXPECT_FALSE(CHAR_LearnAction(hero, 999, 1));  // past the act table
    EXPECT_TRUE(CHAR_LearnAction(hero, 30, 3));    // a known act changes its level
    EXPECT_EQ(CHAR_FindAction(hero, 30)->nLevel, 3);
}

TEST_F(SampleCharacterTest, StoppingAWalkOffTheGridFinishesTheStepFirst) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ACT* stand = hero->pAction;
    CHAR_SetActionID(hero, 1, nullptr);
    EXPECT_EQ(hero->pAction->nID, 1);
    hero->x = 100;  // between grid points
    CHAR_SetAction(hero, stand, nullptr);
    EXPECT_EQ(hero->pAction->nID, 1);
    EXPECT_EQ(hero->bAlignGrid, 1);
    hero->x = 104;
    CHAR_SetAction(hero, stand, hero);
    EXPECT_EQ(hero->pAction, stand);
    EXPECT_EQ(hero->pTarget, hero);
    EXPECT_EQ(hero->nFrame, 0);
    EXPECT_EQ(hero->bHoldFrame, 1);
    // No walking for a rooted character, and no act without an animation.
    hero->nStateMask = 1u << 3;
    CHAR_SetActionID(hero, 1, nullptr);
    EXPECT_EQ(hero->pAction, stand);
    hero->nStateMask = 0;
    CHAR_SetActionID(hero, 13, nullptr);
    EXPECT_EQ(hero->pAction, stand);
}

TEST_F(SampleCharacterTest, TheDefaultAttackNodeFollowsTheWeapon) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ACT* attack = hero->pDefaultAttack;
    ASSERT_NE(attack, nullptr);
    // Make the sword's class 11 (a bow class): the same node becomes act 6.
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 7, 2, 11);
    testsupport::PokeU8(EXCELDATA_ITEMCLASSBASE, 11, 2, 3);
    EXPECT_TRUE(CHAR_MakeDefaultAttack(hero));
    EXPECT_EQ(hero->pDefaultAttack, attack);
    EXPECT_EQ(attack->nID, 6);
    // Class 10 keeps the melee act without act 87 or 103, and turns to 9 with 103.
    testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 7, 2, 10);
    testsupport::PokeU8(EXCELDATA_ITEMCLASSBASE, 10, 2, 3);
    EXPECT_TRUE(CHAR_MakeDefaultAttack(hero));
    EXPECT_EQ(attack->nID, 2);
    ACT* magic = ACTPOOL_Allocate();
    magic->nID = 103;
    ACTPOOL_AddTail(&hero->pActList, magic);
    EXPECT_TRUE(CHAR_MakeDefaultAttack(hero));
    EXPECT_EQ(attack->nID, 9);
    // Fixed objects and single-index costumes have none.
    CHARACTER* hunter = CHARSYSTEM_Produce(CHAR_KIND_NPC, 4);
    EXPECT_FALSE(CHAR_MakeDefaultAttack(hunter));
    EXPECT_EQ(hunter->pDefaultAttack, nullptr);
    EXPECT_TRUE(CHAR_IsDefaultAttack(hero, attack));
    EXPECT_FALSE(CHAR_IsDefaultAttack(hero, magic));
    EXPECT_FALSE(CHAR_IsDefaultAttack(hero, nullptr));
}

// A sample warrior next to a slime: the default attack (act 2) and power strike (act 30) reach 2,
// that is a character whose area is less than 8 pixels from the warrior's.
class ActSetUp : public SampleCharacterTest {
protected:
    void SetUp() override {
        SampleCharacterTest::SetUp();
        hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
        slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(slime, nullptr);
        hero->x = 200;
        hero->y = 200;
        slime->x = 224;
        slime->y = 200;
        // An open field for the paths.
        ASSYSTEM_Create();
        PATHPOOL_Create();
        MAP_nW = MAP_nH = 40;
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        GAMESTATE_nState = 2;
        strike = CHAR_FindAction(hero, 30);
        stand = CHAR_FindAction(hero, 0);
        ASSERT_NE(strike, nullptr);
        MATH_SetRandom(1);
        host::trace_take();
    }
    void TearDown() override {
        PLAYER_pActivePlayer = PLAYER_pMainPlayer = nullptr;
        ASSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        GAMESTATE_nState = 0;
        SampleCharacterTest::TearDown();
    }
    // The sample's boss (the cave troll), a foe standing at (x, y) with the slime out of the way;
    // null, with a failure, where the sample has none.
    CHARACTER* Boss(int16_t x, int16_t y) {
        CHARACTER* boss = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 46);
        if (boss == nullptr || !CHARBOSS_IsBoss(boss)) {
            ADD_FAILURE() << "no sample boss";
            return nullptr;
        }
        boss->nSide = CHAR_SIDE_HOSTILE;
        boss->x = x;
        boss->y = y;
        CHAR_SetActionID(boss, 0, nullptr);
        slime->x = 400;  // out of the way
        return boss;
    }
    // The fighter begins act on target where it was put: under the player's keys it strikes at once;
    // moved by the AI it walks first, and strikes once it stands within reach where clear holds.
    static void ExpectStrikesFromAClearPlace(CHARACTER* fighter, ACT* act, CHARACTER* target,
                                             bool (*clear)(CHARACTER*)) {
        const int reach = CHAR_GetActDistance(fighter, act);
        EXPECT_TRUE(CHAR_BeginAction(fighter, act, target));
        if (fighter->nControl == CHAR_CONTROL_KEYS) {
            EXPECT_EQ(fighter->pAction, act);
            return;
        }
        EXPECT_EQ(fighter->pAction->nID, 1);
        for (int frame = 0; frame < 60 && fighter->pAction->nID == 1; ++frame) CHAR_Process(fighter);
        EXPECT_EQ(fighter->pAction, act);
        EXPECT_TRUE(clear(fighter)) << fighter->x << ", " << fighter->y;
        EXPECT_TRUE(CHAR_IsInReach(fighter, target, reach));
    }
    CHARACTER* hero = nullptr;
    CHARACTER* slime = nullptr;
    ACT* strike = nullptr;
    ACT* stand = nullptr;
};

TEST_F(ActSetUp, FollowUpsDecideWhatComesAfterTheAct) {
    enum Now { kNothing, kStanding, kAttacking, kCasting };
    enum Next { kStand, kDefault, kItself, kUnchanged };
    const struct {
        int followUp;
        Now now;
        Next next;
    } cases[] = {
        {0, kAttacking, kDefault}, {0, kCasting, kDefault}, {0, kStanding, kStand}, {0, kNothing, kStand},
        {1, kStanding, kItself},   {2, kAttacking, kStand}, {3, kStanding, kDefault}, {9, kAttacking, kUnchanged},
    };
    ACT* walk = CHAR_FindAction(hero, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.followUp << " " << c.now);
        testsupport::PokeU8(EXCELDATA_ACTDATABASE, 30, 4, c.followUp);
        hero->pAction = c.now == kNothing ? nullptr : c.now == kStanding ? stand : c.now == kAttacking ? hero->pDefaultAttack : strike;
        hero->pNextAction = walk;
        hero->pNextTarget = nullptr;
        CHAR_SetNextAction(hero, strike, slime);
        const ACT* expected = c.next == kStand ? stand : c.next == kDefault ? hero->pDefaultAttack : c.next == kItself ? strike : walk;
        EXPECT_EQ(hero->pNextAction, expected);
        EXPECT_EQ(hero->pNextTarget, c.next == kUnchanged ? nullptr : slime);
    }
    // Through the start of the act: used while attacking, it returns to attacking.
    testsupport::PokeU8(EXCELDATA_ACTDATABASE, 30, 4, 0);
    hero->pAction = hero->pDefaultAttack;
    CHAR_SetAction(hero, strike, slime);
    EXPECT_EQ(hero->pAction, strike);
    EXPECT_EQ(hero->pNextAction, hero->pDefaultAttack);
}

// A blow at arm's length reaches from just outside the target's room: 24 pixels beside it, where
// their rooms touch, and 6 pixels farther.
TEST_F(ActSetUp, ATargetAtReachIsStruckAtOnceAndOneStepFartherIsWalkedTo) {
    for (int x : {224, 230}) {
        SCOPED_TRACE(x);
        slime->x = static_cast<int16_t>(x);
        CHAR_SetActionID(hero, 0, nullptr);
        EXPECT_TRUE(CHAR_IsInReach(hero, slime, 2));
        EXPECT_FALSE(CHAR_IsWithinRoom(hero, slime));
        EXPECT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
        EXPECT_EQ(hero->pAction, hero->pDefaultAttack);
        EXPECT_EQ(hero->pTarget, slime);
        EXPECT_EQ(hero->bApproach, 0);
        EXPECT_EQ(hero->nDir, UTIL_DIR_RIGHT);
        EXPECT_EQ(hero->pPathList, nullptr);
    }
    // One step farther: a path first, the attack kept for the end of the walk.
    slime->x = 232;
    CHAR_SetActionID(hero, 0, nullptr);
    EXPECT_FALSE(CHAR_IsInReach(hero, slime, 2));
    EXPECT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    EXPECT_EQ(hero->pAction->nID, 1);
    EXPECT_EQ(hero->bApproach, 1);
    EXPECT_EQ(hero->pNextAction, hero->pDefaultAttack);
    EXPECT_EQ(hero->pNextTarget, slime);
    EXPECT_EQ(hero->pTarget, slime);
    EXPECT_NE(hero->pPathList, nullptr);
    // Nowhere to go: the hero stands.
    for (int x = 0; x < 40; ++x) MAP_nBaseInfo[12][x] = MAP_CELL_BLOCKED;  // a wall across the field
    slime->y = 216;
    slime->x = 200;
    CHAR_SetActionID(hero, 0, nullptr);
    hero->y = 180;
    EXPECT_FALSE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    EXPECT_EQ(hero->pAction->nID, 0);
    // Without a target or an act nothing starts and the approach is off.
    hero->bApproach = 1;
    EXPECT_FALSE(CHAR_BeginAction(hero, hero->pDefaultAttack, nullptr));
    EXPECT_EQ(hero->bApproach, 0);
    EXPECT_FALSE(CHAR_BeginActionID(hero, 99, slime));
    EXPECT_FALSE(CHAR_BeginAction(nullptr, strike, slime));
}

// Path tiles and reach measure apart: out of reach straight above the slime, the hero walks down
// and strikes from the first place within reach, just above the slime's room, instead of walking
// on the spot or into the slime. The next blow keeps its place. With the tiles beside the slime
// taken it strikes from a free place diagonally above it.
TEST_F(ActSetUp, ATargetTwoTilesStraightAboveIsWalkedUpToAndNeverWalkedOnTheSpot) {
    slime->x = 200;
    slime->y = 232;
    ASSERT_FALSE(CHAR_IsInReach(hero, slime, 2));
    EXPECT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    EXPECT_EQ(hero->pAction->nID, 1);
    EXPECT_NE(hero->pPathList, nullptr);
    std::vector<std::pair<int, int>> walked;
    for (int frame = 0; frame < 30 && hero->pAction->nID == 1; ++frame) {
        CHAR_Process(hero);
        if (walked.empty() || walked.back() != std::pair<int, int>{hero->x, hero->y}) walked.emplace_back(hero->x, hero->y);
    }
    EXPECT_EQ(hero->pAction, hero->pDefaultAttack);
    EXPECT_EQ(hero->pTarget, slime);
    EXPECT_FALSE(CHAR_IsWithinRoom(hero, slime));
    EXPECT_EQ(hero->x, 200);
    EXPECT_EQ(hero->y, 216);
    EXPECT_TRUE(CHAR_IsInReach(hero, slime, CHAR_GetActDistance(hero, hero->pDefaultAttack)));
    for (const auto& [x, y] : walked) EXPECT_EQ(x, 200) << y;
    // The next blow keeps its place, even with the slime come up close.
    slime->y = static_cast<int16_t>(hero->y - 8);
    slime->x = hero->x;
    const int x = hero->x, y = hero->y;
    EXPECT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    EXPECT_EQ(hero->pAction, hero->pDefaultAttack);
    EXPECT_EQ(hero->x, x);
    EXPECT_EQ(hero->y, y);
    slime->x = 200;
    slime->y = 232;

    // Others on the four tiles beside the slime: the hero strikes from a place within reach that
    // is clear of everyone's room.
    hero->x = 200;
    hero->y = 200;
    CHAR_SetActionID(hero, 0, nullptr);
    for (const auto& [x, y] : {std::pair{200, 216}, {184, 232}, {216, 232}, {200, 248}}) {
        CHARACTER* other = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
        ASSERT_NE(other, nullptr);
        other->x = static_cast<int16_t>(x);
        other->y = static_cast<int16_t>(y);
    }
    EXPECT_TRUE(CHAR_BeginAction(hero, hero->pDefaultAttack, slime));
    for (int frame = 0; frame < 60 && hero->pAction->nID == 1; ++frame) CHAR_Process(hero);
    EXPECT_EQ(hero->pAction, hero->pDefaultAttack);
    EXPECT_EQ(hero->x, 176);  // diagonally above it, clear of everyone's room
    EXPECT_EQ(hero->y, 216);
    EXPECT_FALSE(CHAR_IsCrowded(hero));
    EXPECT_TRUE(CHAR_IsInReach(hero, slime, 2));
}

// A monster keeps to the same terms as the party: come up to the hero from below, it stands within
// the hero's cell and hides it (a wolf biting from the tile just above its target), so before its
// first blow it too walks to the nearest free tile in reach and bites from there.
TEST_F(ActSetUp, AMonsterOnTopOfItsTargetStepsOutBeforeItsFirstBlow) {
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    slime->x = 200;
    slime->y = 192;
    ASSERT_TRUE(CHAR_IsWithinRoom(slime, hero));
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    ASSERT_LE(CHAR_GetDistance(slime, hero), CHAR_GetActDistance(slime, bite));
    EXPECT_TRUE(CHAR_BeginAction(slime, bite, hero));
    EXPECT_EQ(slime->pAction->nID, 1);
    EXPECT_EQ(slime->bApproach, 1);
    EXPECT_NE(slime->pPathList, nullptr);
    for (int frame = 0; frame < 30 && slime->pAction->nID == 1; ++frame) CHAR_Process(slime);
    EXPECT_EQ(slime->pAction, bite);
    EXPECT_EQ(slime->pTarget, hero);
    EXPECT_FALSE(CHAR_IsWithinRoom(slime, hero));
    EXPECT_TRUE(CHAR_IsInReach(slime, hero, CHAR_GetActDistance(slime, bite)));
    EXPECT_EQ(hero->x, 200);  // the one struck stays where it is
    EXPECT_EQ(hero->y, 200);
}

// A walk that ends half a step short of the grid because its target came within reach: the act
// turns the monster to its target at the side, and the monster finishes the step across that
// facing, towards the target, before it strikes. Along the facing it would slide sideways past
// grid points on a line it never reaches, and never strike.
TEST_F(ActSetUp, AWalkStoppedBetweenGridPointsFinishesItsStepBeforeItStrikes) {
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    CHAR_SetActionID(slime, 1, hero);  // walking down, half a step past the tile above
    slime->nDir = UTIL_DIR_DOWN;
    slime->x = 224;
    slime->y = 196;
    slime->bApproach = 1;
    slime->pNextAction = bite;
    slime->pNextTarget = hero;
    ASSERT_TRUE(CHAR_IsInReach(slime, hero, CHAR_GetActDistance(slime, bite)));
    ASSERT_FALSE(CHAR_IsCrowded(slime));
    EXPECT_TRUE(CHAR_BeginAction(slime, bite, hero));
    EXPECT_EQ(slime->nDir, UTIL_DIR_LEFT);
    std::vector<std::pair<int, int>> walked;
    for (int frame = 0; frame < 30 && slime->pAction != bite; ++frame) {
        CHAR_Process(slime);
        walked.emplace_back(slime->x, slime->y);
    }
    EXPECT_EQ(slime->pAction, bite);
    EXPECT_EQ(slime->pTarget, hero);
    EXPECT_EQ(slime->x, 224);
    EXPECT_EQ(slime->y, 200);
    for (const auto& [x, y] : walked) EXPECT_EQ(x, 224) << "slid sideways to " << x << ", " << y;
}

// A fighter the AI moves, come up inside its target's room in a corridor one cell high with both
// places beside the target taken, does not strike from inside the room: it steps aside or stands,
// and waits for a place. The player's own fighter strikes where it stands.
TEST_F(ActSetUp, AnAIFighterWithNoFreePlaceWithinReachWaits) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (y != 12) MAP_nBaseInfo[y][x] = MAP_CELL_BLOCKED;
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    for (int x : {176, 224}) {
        CHARACTER* other = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
        ASSERT_NE(other, nullptr);
        other->x = static_cast<int16_t>(x);
        other->y = 200;
    }
    for (const uint8_t control : {uint8_t{CHAR_CONTROL_AI}, uint8_t{CHAR_CONTROL_KEYS}}) {
        SCOPED_TRACE(control);
        slime->nControl = control;
        slime->x = 208;
        slime->y = 200;
        CHAR_RemovePath(slime);
        CHAR_SetActionID(slime, 0, nullptr);
        ASSERT_TRUE(CHAR_IsCrowded(slime));
        ASSERT_TRUE(CHAR_IsInReach(slime, hero, CHAR_GetActDistance(slime, bite)));
        const bool struck = CHAR_BeginAction(slime, bite, hero);
        EXPECT_EQ(struck, control == CHAR_CONTROL_KEYS);
        EXPECT_EQ(slime->pAction == bite, control == CHAR_CONTROL_KEYS);
    }
}

// The same fighter where the corridor is full for a few cells round the fight (its side on one side
// of the target, others on the other) does not stay inside the target's room either: it walks out
// to the nearest free place farther along the corridor and waits there.
TEST_F(ActSetUp, AnAIFighterWithTheCorridorFullRoundTheFightWaitsFartherOut) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (y != 12 && y != 13) MAP_nBaseInfo[y][x] = MAP_CELL_BLOCKED;
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    slime->nControl = CHAR_CONTROL_AI;
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    // The corridor's rows taken for three cells either side of the hero, but for the hero's place
    // and the one the slime stands on.
    for (int y : {200, 216})
        for (int x = 144; x <= 256; x += 16) {
            if (y == 200 && (x == 192 || x == 208)) continue;
            CHARACTER* other = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
            ASSERT_NE(other, nullptr);
            other->x = static_cast<int16_t>(x);
            other->y = static_cast<int16_t>(y);
        }
    slime->x = 208;
    slime->y = 200;
    ASSERT_TRUE(CHAR_IsCrowded(slime));
    EXPECT_FALSE(CHAR_BeginAction(slime, bite, hero));
    EXPECT_EQ(slime->pAction->nID, 1);
    EXPECT_EQ(slime->pTarget, nullptr);
    ASSERT_NE(slime->pPathList, nullptr);
    const PATH* last = slime->pPathList;
    while (last->pNext != nullptr) last = last->pNext;
    EXPECT_TRUE(CHAR_IsRoomFreeAt(slime, 8 * last->x, 8 * last->y)) << 8 * last->x << ", " << 8 * last->y;
}

// A monster come up within reach straight above the hero, clear of its body but with its feet
// under the hero's gauge and mark, steps to a place within reach clear of them before its first
// bite; under the player's keys it strikes from where it stands.
TEST_F(ActSetUp, AFighterUnderTheHerosGaugeStrikesFromAPlaceClearOfIt) {
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    PLAYER_pActivePlayer = PLAYER_pMainPlayer = hero;
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    const int reach = CHAR_GetActDistance(slime, bite);
    int above = 0;  // the lowest row above the hero clear of its body but under its gauge
    slime->x = 200;
    for (int y = 192; y >= 120 && above == 0; y -= 8) {
        slime->y = static_cast<int16_t>(y);
        if (!CHAR_IsWithinRoom(slime, hero) && CHAR_IsCrowdedWithGauges(slime)) above = y;
    }
    ASSERT_NE(above, 0);
    ASSERT_TRUE(CHAR_IsInReach(slime, hero, reach));
    for (const uint8_t control : {uint8_t{CHAR_CONTROL_AI}, uint8_t{CHAR_CONTROL_KEYS}}) {
        SCOPED_TRACE(control);
        slime->nControl = control;
        slime->x = 200;
        slime->y = static_cast<int16_t>(above);
        CHAR_RemovePath(slime);
        CHAR_SetActionID(slime, 0, nullptr);
        ExpectStrikesFromAClearPlace(slime, bite, hero, [](CHARACTER* c) { return !CHAR_IsCrowdedWithGauges(c); });
    }
}

// A boss is drawn far larger than its room: a member the AI moves, come up straight below it in a
// corridor no wider than the boss, clear of its room but with head and gauge inside it, does not strike
// from there but steps back down the corridor, out of the boss's room with its gauge too, and waits.
// Under the player's keys it strikes where it stands.
TEST_F(ActSetUp, AMemberWithItsGaugeInABossDoesNotStrikeFromBelowIt) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (y < 6 || x < 11 || x > 13) MAP_nBaseInfo[y][x] = MAP_CELL_BLOCKED;
    CHARACTER* boss = Boss(200, 96);
    ASSERT_NE(boss, nullptr);
    hero->nSide = CHAR_SIDE_PLAYER;
    const int reach = CHAR_GetActDistance(hero, strike);
    int below = 0;  // the highest row below the boss clear of its room
    hero->x = 200;
    for (int y = 104; y <= 200 && below == 0; y += 8) {
        hero->y = static_cast<int16_t>(y);
        if (!CHAR_IsWithinRoom(hero, boss)) below = y;
    }
    ASSERT_NE(below, 0);
    ASSERT_TRUE(CHAR_HasGaugeInABoss(hero));
    ASSERT_TRUE(CHAR_IsInReach(hero, boss, reach));
    for (const uint8_t control : {uint8_t{CHAR_CONTROL_AI}, uint8_t{CHAR_CONTROL_KEYS}}) {
        SCOPED_TRACE(control);
        hero->nControl = control;
        hero->x = 200;
        hero->y = static_cast<int16_t>(below);
        CHAR_RemovePath(hero);
        CHAR_SetActionID(hero, 0, nullptr);
        const bool struck = CHAR_BeginAction(hero, strike, boss);
        EXPECT_EQ(struck, control == CHAR_CONTROL_KEYS);
        EXPECT_EQ(hero->pAction == strike, control == CHAR_CONTROL_KEYS);
        if (control == CHAR_CONTROL_KEYS) continue;
        for (int frame = 0; frame < 60 && hero->pAction->nID == 1; ++frame) CHAR_Process(hero);
        EXPECT_NE(hero->pAction, strike);
        EXPECT_GT(hero->y, below);
        EXPECT_FALSE(CHAR_HasGaugeInABoss(hero)) << hero->x << ", " << hero->y;
    }
}

// Out of reach of a boss, a member the AI moves walks to a free place round it and strikes from
// there, never passing with head and gauge inside the boss's picture on its way.
TEST_F(ActSetUp, AMemberComingUpToABossWalksToAFreePlaceRoundIt) {
    CHARACTER* boss = Boss(200, 96);
    ASSERT_NE(boss, nullptr);
    hero->nSide = CHAR_SIDE_PLAYER;
    hero->nControl = CHAR_CONTROL_AI;
    hero->y = 200;  // straight below it
    const int reach = CHAR_GetActDistance(hero, strike);
    ASSERT_FALSE(CHAR_IsInReach(hero, boss, reach));
    EXPECT_TRUE(CHAR_BeginAction(hero, strike, boss));
    bool inside = false;
    for (int frame = 0; frame < 120 && hero->pAction != strike; ++frame) {
        CHAR_Process(hero);
        inside = inside || CHAR_HasGaugeInABoss(hero);
    }
    EXPECT_EQ(hero->pAction, strike);
    EXPECT_TRUE(CHAR_IsInReach(hero, boss, reach));
    EXPECT_FALSE(inside) << hero->x << ", " << hero->y;
}

// A boss is drawn far above its room. A member's way along a passage just above a boss's feet, clear
// of its area, enters its picture; a way off the other way does not, nor a way out of a boss it is
// drawn in already. The cells a boss walks onto next are no place for a member to rest (it would be
// walked over), though they are for a monster, and the cells behind a walking boss are free again.
TEST_F(ActSetUp, AMemberSeesAWayThroughABossAndKeepsOutOfTheWayOfAWalkingOne) {
    // A passage two cells high (y 64 to 95) above the boss's feet.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (y < 4 || y > 5) MAP_nBaseInfo[y][x] = MAP_CELL_BLOCKED;
    CHARACTER* boss = Boss(200, 96);
    ASSERT_NE(boss, nullptr);
    hero->nSide = CHAR_SIDE_PLAYER;
    hero->nControl = CHAR_CONTROL_AI;
    hero->x = 120;
    hero->y = 80;
    ASSERT_FALSE(CHAR_IsWithinRoom(hero, boss));

    ASSERT_TRUE(CHAR_SearchPathAsLocation(hero, 280, 80, 0));
    EXPECT_TRUE(CHAR_PathEntersABoss(hero)) << "along the passage past the boss";
    CHAR_RemovePath(hero);
    ASSERT_TRUE(CHAR_SearchPathAsLocation(hero, 40, 80, 0));
    EXPECT_FALSE(CHAR_PathEntersABoss(hero)) << "away from it";
    CHAR_RemovePath(hero);
    hero->x = 200;
    ASSERT_TRUE(CHAR_IsWithinRoom(hero, boss));
    ASSERT_TRUE(CHAR_SearchPathAsLocation(hero, 280, 80, 0));
    EXPECT_FALSE(CHAR_PathEntersABoss(hero)) << "out of the boss it stands in";
    CHAR_RemovePath(hero);

    // The nearest cell below the standing boss where a member may rest.
    hero->x = 104;
    hero->y = 300;
    int below = 0;
    for (int y = 104; y <= 240 && below == 0; y += 8) {
        if (CHAR_IsRoomFreeAt(hero, 200, y)) below = y;
    }
    ASSERT_NE(below, 0);
    CHAR_SetActionID(boss, 1, nullptr);  // walking
    boss->nDir = UTIL_DIR_DOWN;
    EXPECT_FALSE(CHAR_IsRoomFreeAt(hero, 200, below)) << "the boss walks down onto it";
    EXPECT_TRUE(CHAR_IsRoomFreeAt(slime, 200, below)) << "a monster is not kept out of its way";
    boss->nDir = UTIL_DIR_UP;
    EXPECT_TRUE(CHAR_IsRoomFreeAt(hero, 200, below)) << "the boss walks away";
}

// A member a boss walks onto, drawn inside the boss's picture, decides at once, however often it has
// noticed a crowd before (one walking past crowds nobody, but a boss walking onto it does), and
// steps out of the boss to a place round its leader.
TEST_F(ActSetUp, AMemberABossWalksOntoStepsOutAtOnce) {
    CHARACTER* boss = Boss(200, 120);
    CHARACTER* mate = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(mate, nullptr);
    CHAR_SetActionID(boss, 1, nullptr);  // walking west
    boss->nDir = UTIL_DIR_LEFT;
    hero->nSide = mate->nSide = CHAR_SIDE_PLAYER;
    hero->nControl = CHAR_CONTROL_KEYS;
    PLAYER_pActivePlayer = hero;
    hero->y = 232;
    mate->nControl = CHAR_CONTROL_AI;
    mate->x = 200;
    mate->y = 100;  // clear of the boss's area, inside its picture
    CHAR_SetActionID(mate, 0, nullptr);
    ASSERT_TRUE(CHAR_IsWithinRoom(mate, boss));
    mate->bCrowdNoticed = 1;
    EXPECT_TRUE(CHAR_DecidesAtOnce(mate));
    CHAR_Follow(mate, hero);
    EXPECT_EQ(mate->pAction->nID, 1);
    for (int frame = 0; frame < 120 && mate->pAction->nID == 1; ++frame) CHAR_Process(mate);
    EXPECT_FALSE(CHAR_IsWithinRoom(mate, boss)) << mate->x << ", " << mate->y;
    EXPECT_FALSE(CHAR_HasGaugeInABoss(mate)) << mate->x << ", " << mate->y;
}

// The blows after the first keep their place, but not inside a boss: a member the AI moves that a boss
// has come onto since its first blow (drawn in the boss's picture, clear of its area) steps to a free
// place within reach before its next; under the player's keys it strikes where it stands.
TEST_F(ActSetUp, AFighterABossHasComeOntoStepsOutBeforeItsNextBlow) {
    CHARACTER* boss = Boss(200, 96);
    ASSERT_NE(boss, nullptr);
    hero->nSide = CHAR_SIDE_PLAYER;
    const int reach = CHAR_GetActDistance(hero, strike);
    for (const uint8_t control : {uint8_t{CHAR_CONTROL_AI}, uint8_t{CHAR_CONTROL_KEYS}}) {
        SCOPED_TRACE(control);
        hero->nControl = control;
        hero->x = 200;
        hero->y = 80;  // above the boss's feet, in its picture
        ASSERT_TRUE(CHAR_IsWithinRoom(hero, boss));
        ASSERT_TRUE(CHAR_IsInReach(hero, boss, reach));
        CHAR_RemovePath(hero);
        CHAR_SetAction(hero, strike, boss);  // its first blow struck
        ExpectStrikesFromAClearPlace(hero, strike, boss, [](CHARACTER* c) { return !CHAR_HasGaugeInABoss(c); });
    }
}

// Only the walk out of the crowd lets a fighter strike from where it ends: a wander that happens to
// end on its goal within the hero's cell chose no free tile, so the monster still steps out first.
TEST_F(ActSetUp, AWanderEndingBesideTheTargetIsNoStepOutOfTheCrowd) {
    hero->nSide = CHAR_SIDE_PLAYER;
    slime->nSide = CHAR_SIDE_HOSTILE;
    ACT* bite = slime->pDefaultAttack;
    ASSERT_NE(bite, nullptr);
    slime->x = 208;
    slime->y = 208;
    // The wander's walk ended on its goal, diagonally beside the hero.
    ASSERT_TRUE(CHAR_SearchPathAsLocation(slime, 208, 208, 0));
    CHAR_RemovePath(slime);
    CHAR_SetActionID(slime, 0, nullptr);
    ASSERT_EQ(slime->bPathToTarget, 0);
    ASSERT_TRUE(CHAR_IsWithinRoom(slime, hero));
    EXPECT_TRUE(CHAR_BeginAction(slime, bite, hero));
    EXPECT_EQ(slime->pAction->nID, 1);
    EXPECT_EQ(slime->bApproach, 1);
    for (int frame = 0; frame < 30 && slime->pAction->nID == 1; ++frame) CHAR_Process(slime);
    EXPECT_EQ(slime->pAction, bite);
    EXPECT_FALSE(CHAR_IsWithinRoom(slime, hero));
}

TEST_F(ActSetUp, ASkillCostsManaStartsItsCoolDownAndTurnsToItsTarget) {
    g_nGlobalCoolTimeCount = 500;
    hero->nMana = 20;
    hero->nDir = UTIL_DIR_UP;
    slime->x = 200;
    slime->y = 180;
    CHAR_SetAction(hero, strike, slime);
    EXPECT_EQ(hero->pAction, strike);
    EXPECT_EQ(hero->nMana, 20 - 7);         // 1 x 2 + training value 1 + 4
    EXPECT_EQ(strike->nCoolEnd, 500u + 60); // 4 units of 15 play frames
    EXPECT_EQ(hero->nFlags & 1, 1);
    EXPECT_EQ(hero->nDir, UTIL_DIR_UP);
    slime->x = 180;
    slime->y = 200;
    CHAR_SetAction(hero, hero->pDefaultAttack, slime);
    EXPECT_EQ(hero->nFlags & 1, 0);
    EXPECT_EQ(hero->nMana, 13);
    EXPECT_EQ(hero->nDir, UTIL_DIR_LEFT);
    // Standing has no target kind of its own: no turn.
    CHAR_SetAction(hero, stand, slime);
    EXPECT_EQ(hero->nDir, UTIL_DIR_LEFT);
    EXPECT_EQ(hero->pNextAction, stand);
}

TEST_F(ActSetUp, ActsFourAndFiveStandAfterwardsTheirOwnWay) {
    hero->nDir = UTIL_DIR_LEFT;
    CHAR_SetActionAndStand(hero, CHAR_FindAction(hero, 4), nullptr);
    EXPECT_EQ(hero->pAction->nID, 4);
    EXPECT_EQ(hero->nDir, UTIL_DIR_DOWN);
    hero->pNextAction = nullptr;
    CHAR_SetActionAndStand(hero, CHAR_FindAction(hero, 5), nullptr);
    EXPECT_EQ(hero->pAction->nID, 5);
    EXPECT_EQ(hero->pNextAction, stand);  // act 5's own follow-up: stand
    CHAR_SetActionAndStand(hero, hero->pDefaultAttack, slime);
    EXPECT_EQ(hero->pNextAction, stand);
}

TEST_F(SampleCharacterTest, ARogueWithASecondBladeSometimesStrikesTwice) {
    CHARACTER* rogue = CHARSYSTEM_Produce(CHAR_KIND_HERO, 2);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    EXPECT_FALSE(CHAR_IsDoubleAttackOn(rogue));
    EXPECT_EQ(CHAR_FindAction(rogue, 11), nullptr);
    CHAR_SetEquipItem(rogue, 7, ITEMSYSTEM_CreateItem(7));  // a sword in the off hand
    EXPECT_TRUE(CHAR_IsDoubleAttackOn(rogue));
    ACT* twice = CHAR_FindAction(rogue, 11);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->nAniDefine, 37);
    EXPECT_EQ(CHAR_GetAttr(rogue, 41), 100);
    for (const bool lucky : {true, false}) {
        SCOPED_TRACE(lucky);
        MATH_SetRandom(1);
        for (uint64_t seed = 1;; ++seed) {
            MATH_SetRandom(seed);
            if ((MATH_GetRandom(1, 999) < 100) == lucky) {
                MATH_SetRandom(seed);
                break;
            }
        }
        CHAR_SetAction(rogue, rogue->pDefaultAttack, slime);
        EXPECT_EQ(rogue->pAction, lucky ? twice : rogue->pDefaultAttack);
        EXPECT_TRUE(CHAR_IsDefaultAttack(rogue, rogue->pAction));
        EXPECT_EQ(rogue->pNextAction, rogue->pDefaultAttack);
    }
    // A lancer with a second blade is no double attacker.
    CHARACTER* lancer = CHARSYSTEM_Produce(CHAR_KIND_HERO, 5);
    CHAR_SetEquipItem(lancer, 7, ITEMSYSTEM_CreateItem(7));
    EXPECT_FALSE(CHAR_IsDoubleAttackOn(lancer));
    EXPECT_FALSE(CHAR_IsDoubleAttackOn(nullptr));
}

TEST_F(SampleCharacterTest, ActEffectsGoToTheListTheirRowNames) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    slime->x = 300;
    slime->y = 310;
    EFFECTSYSTEM_pTopList = EFFECTSYSTEM_pGroundList = nullptr;
    // Effect 0 goes on the bearer, 84 on the ground; row 1 is made a top effect for the player's
    // group only.
    testsupport::PokeU8(EXCELDATA_EFFECTINFOBASE, 1, 3, 0);
    testsupport::PokeU8(EXCELDATA_EFFECTINFOBASE, 1, 2, 0x04);
    EXPECT_TRUE(CHAR_AddActEffect(hero, slime, 0));
    ASSERT_NE(slime->pEffectList, nullptr);
    EXPECT_EQ(slime->pEffectList->nID, 0);
    EXPECT_TRUE(CHAR_AddActEffect(hero, slime, 84));
    ASSERT_NE(EFFECTSYSTEM_pGroundList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->nID, 84);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->x, 300);
    EXPECT_EQ(EFFECTSYSTEM_pGroundList->y, 310);
    EXPECT_FALSE(CHAR_AddActEffect(hero, slime, 1));  // the hero is nobody's active player yet
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);
    PLAYER_pActivePlayer = hero;
    EXPECT_TRUE(CHAR_AddActEffect(hero, slime, 1));
    ASSERT_NE(EFFECTSYSTEM_pTopList, nullptr);
    EXPECT_EQ(EFFECTSYSTEM_pTopList->nID, 1);
    EXPECT_FALSE(CHAR_AddActEffect(slime, hero, 1));
    // Refused: no owner, a row past the table, a row without an animation.
    EXPECT_FALSE(CHAR_AddActEffect(nullptr, slime, 0));
    EXPECT_FALSE(CHAR_AddActEffect(hero, slime, 999));
    EXPECT_FALSE(CHAR_AddActEffect(hero, slime, 50));
    // A buff shows its row's effect from the caster on the bearer (the blessing: the heal sparkle).
    slime->pEffectList = nullptr;
    BUFFPOOL_Initialize();
    ASSERT_TRUE(CHAR_CreateBuff(hero, slime, 0, 1));
    ASSERT_NE(slime->pEffectList, nullptr);
    EXPECT_EQ(slime->pEffectList->nID, 59);
    // A gift of life shows the heal on the party member who gains, not on a full member after it
    // nor on one before it.
    CHARACTER* full[2] = {CHARSYSTEM_Produce(CHAR_KIND_HERO, 0), CHARSYSTEM_Produce(CHAR_KIND_HERO, 0)};
    hero->pEffectList = nullptr;
    PARTY_pChar[0] = full[0];
    PARTY_pChar[1] = hero;
    PARTY_pChar[2] = full[1];
    hero->nLife = 1;
    for (CHARACTER* m : full) m->nLife = CHAR_GetAttr(m, CHAR_ATTR_MAX_LIFE);
    EXPECT_EQ(PARTY_AddHPMP(40, 0), 1);
    ASSERT_NE(hero->pEffectList, nullptr);
    EXPECT_EQ(hero->pEffectList->nID, 59);
    for (CHARACTER* m : full) EXPECT_EQ(m->pEffectList, nullptr);
    PARTY_pChar[0] = PARTY_pChar[1] = PARTY_pChar[2] = nullptr;
    // A level gained shows its sparkle on the character.
    hero->pEffectList = nullptr;
    CHAR_AddExperience(hero, static_cast<int32_t>(CHAR_GetNextExperience(hero)));
    EXPECT_EQ(hero->nLevel, 2);
    ASSERT_NE(hero->pEffectList, nullptr);
    EXPECT_EQ(hero->pEffectList->nID, 77);
    PLAYER_pActivePlayer = nullptr;
}

TEST_F(SampleCharacterTest, DefaultAttacksByWeaponClassAndKnownActs) {
    const struct {
        int weaponClass;
        std::vector<int> known;
        bool weapon;  // the class counts as a weapon
        int act;
    } cases[] = {
        {9, {}, true, 2}, {10, {87}, true, 8}, {9, {103}, true, 9}, {10, {87, 103}, true, 8},
        {11, {}, true, 6}, {11, {}, false, 2}, {0, {}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weaponClass << " " << c.known.size() << " " << c.weapon);
        CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
        ACT* attack = hero->pDefaultAttack;
        for (int id : c.known) {
            ACT* known = ACTPOOL_Allocate();
            known->nID = static_cast<uint16_t>(id);
            ACTPOOL_AddTail(&hero->pActList, known);
        }
        testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 7, 2, c.weaponClass);
        testsupport::PokeU8(EXCELDATA_ITEMCLASSBASE, c.weaponClass, 2, c.weapon ? 3 : 1);
        EXPECT_TRUE(CHAR_MakeDefaultAttack(hero));
        EXPECT_EQ(hero->pDefaultAttack, attack);  // the same node, its id rewritten
        EXPECT_EQ(attack->nID, c.act);
        testsupport::PokeU8(EXCELDATA_ITEMDATABASE, 7, 2, 0);
        CHARSYSTEM_Free(hero);
    }
}

}  // namespace

// ---- A picture of the sample characters ----

namespace {

using chartest::SampleCharacterTest;

// Every sample character standing on the town's ground, written into the build folder for people
// to look at: each class bare-headed and in a helmet, the monsters in their palettes, the town's
// people and its objects.
TEST_F(SampleCharacterTest, EverySampleCharacterStandsForItsPicture) {
    MAPSYSTEM_Create();
    OBJVIEWPOOL_Create();
    MAPTRASHSYSTEM_Create();
    GOBJSYSTEM_Create();
    GENSYSTEM_Initialize();
    MAP_Load(0);
    ASSERT_EQ(MAP_nID, 0);
    MAP_SetFocus(23 * 16, 15 * 16);
    MAP_nPaintType = MAP_PAINT_ALL;
    MAP_DrawBase();
    CHARSYSTEM_ClearAll();  // the town's own people go; the picture places every figure itself
    CHARSYSTEM_Initialize();
    QUESTSYSTEM_pState[0] = 0;  // the elder offers his quest
    struct Place {
        int kind, id, helmet;
    };
    std::vector<Place> places;
    for (int k = 0; k < 6; ++k) places.push_back({CHAR_KIND_HERO, k, -1});
    for (int k = 0; k < 6; ++k) places.push_back({CHAR_KIND_HERO, k, k % 2 == 0 ? 1 : 2});
    for (int id : {1, 4, 3, 2, 5, 6}) places.push_back({CHAR_KIND_MONSTER, id, -1});
    for (int id : {1, 2, 421, 3, 4, 74, 160, 420}) places.push_back({CHAR_KIND_NPC, id, -1});
    int drawn = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        CHARACTER* ch = CHARSYSTEM_Produce(p.kind, p.id);
        ASSERT_NE(ch, nullptr);
        if (p.helmet >= 0) CHAR_SetEquipItem(ch, 0, ITEMSYSTEM_CreateItem(static_cast<uint16_t>(p.helmet)));
        CHARSYSTEM_ResetInfoState();  // as after a map change: markers are worked out when drawn
        const int x = 30 + static_cast<int>(i % 6) * 70;
        const int y = 60 + static_cast<int>(i / 6) * 62;
        const std::vector<uint16_t> before(Pixels(), Pixels() + Width() * Height());
        CHAR_Draw(ch, x, y);
        int changed = 0;
        for (int j = 0; j < Width() * Height(); ++j) changed += Pixels()[j] != before[j];
        EXPECT_GT(changed, 30) << p.kind << " " << p.id;
        drawn += changed > 30;
    }
    EXPECT_EQ(drawn, static_cast<int>(places.size()));
    WritePng("character_sample_town.png");
}

}  // namespace

}  // namespace s_character_test
