// How display-type-5 bosses are drawn: by family inside the boss filter list, the layered acts of
// the Dark Devils, the darkness lines, the tails of travelling effects and the holy bless sparkles,
// checked pixel for pixel on the software frame buffer over the sample packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character_fixture.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "world/s_mapview.h"
#include "world/s_simplenotifier.h"

namespace {

using chartest::SampleCharacterTest;

constexpr uint16_t kGround = 0x4A69;
constexpr int kTroll = 46;               // the sample's boss, animation type 5
constexpr int kStandDefine = 118;        // its stand (pack 3, animation 1030)
constexpr int kAttackDefine = 120;       // its attack (1036, six steps)
constexpr int kCastDefine = 125;         // its casting act 152 (1039)
constexpr int kStand = 1030, kAttack = 1036, kCast = 1039;

// A game table replaced by a copy of at least a number of rows, restored when the test ends.
class TableCopy {
public:
    TableCopy(uint8_t** data, uint16_t* count, uint8_t* size, int rows, int recordSize = 0)
        : data_(data), count_(count), size_(size), oldData_(*data), oldCount_(*count), oldSize_(*size) {
        const int width = std::max<int>(oldSize_, recordSize);
        const int n = std::max<int>(oldCount_, rows);
        bytes_.assign(static_cast<size_t>(width) * n, 0);
        for (int r = 0; r < oldCount_ && oldData_ != nullptr; ++r) {
            std::memcpy(&bytes_[static_cast<size_t>(r) * width], oldData_ + static_cast<size_t>(r) * oldSize_, oldSize_);
        }
        *data_ = bytes_.data();
        *count_ = static_cast<uint16_t>(n);
        *size_ = static_cast<uint8_t>(width);
    }
    ~TableCopy() {
        *data_ = oldData_;
        *count_ = oldCount_;
        *size_ = oldSize_;
    }
    uint8_t* Row(int r) { return &bytes_[static_cast<size_t>(r) * *size_]; }
    // Row r becomes a copy of row from.
    void Copy(int r, int from) { std::memcpy(Row(r), Row(from), *size_); }

private:
    uint8_t** data_;
    uint16_t* count_;
    uint8_t* size_;
    uint8_t* oldData_;
    uint16_t oldCount_;
    uint8_t oldSize_;
    std::vector<uint8_t> bytes_;
};

// A DARKDEVILBASE row: define row, pack, animation, kept value, mirror, shade, layer routine.
struct DevilRow {
    int define, pack, animation, value, mirror, shade, func;
};

class BossDraw : public SampleCharacterTest {
protected:
    using Screen = std::vector<uint16_t>;
    void SetUp() override {
        SampleCharacterTest::SetUp();
        ACTGROUPSYS_Reset();
        ASSERT_EQ(ACTGROUPSYS_Create(), 1);
        MAP_nDisplayBX = MAP_nDisplayBY = MAP_nDisplayBTX = MAP_nDisplayBTY = 0;  // map pixel = screen pixel
        // Every boss id of the families draws with the troll's row: animation type 5, no palette.
        monsters = std::make_unique<TableCopy>(&MONDATABASE_pData, &MONDATABASE_nRecordCount,
                                               &MONDATABASE_nRecordSize, 481);
        for (int id : {10, 135, 186, 297, 313, 314, 316, 317, 436, 447}) monsters->Copy(id, kTroll);
        Fill(kGround);
    }
    void TearDown() override {
        ACTGROUPSYS_Reset();
        EFFECTSYSTEM_Reset();
        devils.reset();
        monsters.reset();
        SampleCharacterTest::TearDown();
    }
    CHARACTER* Boss(int id, int dir = UTIL_DIR_DOWN) {
        CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, kTroll);
        ch->nDataID = static_cast<uint16_t>(id);
        ch->nDir = static_cast<uint8_t>(dir);
        return ch;
    }
    void Devils(const std::vector<DevilRow>& rows) {
        devils.reset();  // the sample table back before it is copied again
        devils = std::make_unique<TableCopy>(&DARKDEVILBASE_pData, &DARKDEVILBASE_nRecordCount,
                                             &DARKDEVILBASE_nRecordSize, static_cast<int>(rows.size()), 9);
        for (size_t i = 0; i < rows.size(); ++i) {
            uint8_t* r = devils->Row(static_cast<int>(i));
            const DevilRow& d = rows[i];
            r[0] = static_cast<uint8_t>(d.define);
            r[1] = static_cast<uint8_t>(d.define >> 8);
            r[2] = static_cast<uint8_t>(d.pack);
            r[3] = static_cast<uint8_t>(d.animation);
            r[4] = static_cast<uint8_t>(d.animation >> 8);
            r[5] = static_cast<uint8_t>(d.value);
            r[6] = static_cast<uint8_t>(d.mirror);
            r[7] = static_cast<uint8_t>(d.shade);
            r[8] = static_cast<uint8_t>(d.func);
        }
    }
    Screen Shot() const { return Screen(Pixels(), Pixels() + Width() * Height()); }
    template <typename F>
    Screen Draw(F&& draw) {
        Fill(kGround);
        draw();
        Screen s = Shot();
        Fill(kGround);
        return s;
    }
    // An animation step drawn plainly, under a gamma tone when one is given.
    Screen Plain(int animation, int frame, int x, int y, int mirror, bool toned = false, int gamma = 0) {
        return Draw([&] {
            if (toned) GRP_SetGamma(gamma);
            SNASYS_DrawAnimationEx(3, animation, frame, x, y, mirror);
            if (toned) GRP_RemoveColorTone();
        });
    }
    static int Drawn(const Screen& s) {
        int n = 0;
        for (uint16_t p : s) n += p != kGround;
        return n;
    }
    static int FreeActs() {
        int n = 0;
        for (const ACT* a = ACTPOOL_pListPool; a != nullptr; a = a->pNext) ++n;
        return n;
    }
    void ExpectClean() const {
        EXPECT_EQ(GRP_nColorToneCount, 0);
        EXPECT_EQ(GRP_nColorToneAddFailCount, 0);
        EXPECT_EQ(GRP_nFilterCount, 0);
        EXPECT_EQ(GRP_nFilterFailureCount, 0);
    }
    std::unique_ptr<TableCopy> monsters, devils;
};

// ---- The filter list ----

std::vector<int> gApplied;
void ApplyA(uint32_t p) { gApplied.push_back(static_cast<int>(p)); }
void RemoveA() { gApplied.push_back(-1); }
void RemoveB() { gApplied.push_back(-2); }

TEST_F(BossDraw, TheFilterListHoldsFiveUsedAsAPrefix) {
    gApplied.clear();
    CHARBOSS_PopFilter();  // an empty list ignores a pop
    CHARBOSS_PushFilter(nullptr, 9, RemoveA);  // a push without an apply routine is no push
    for (uint32_t p = 1; p <= 6; ++p) CHARBOSS_PushFilter(ApplyA, p, p % 2 == 0 ? RemoveB : RemoveA);
    CHARBOSS_AddFilter();
    CHARBOSS_RemoveFilter();
    // The sixth push found the list full; removes run from the last slot down.
    EXPECT_EQ(gApplied, (std::vector<int>{1, 2, 3, 4, 5, -1, -2, -1, -2, -1}));
    gApplied.clear();
    CHARBOSS_PopFilter();
    CHARBOSS_PopFilter();
    CHARBOSS_PushFilter(ApplyA, 7, nullptr);  // fills the first free slot, the fourth
    CHARBOSS_AddFilter();
    CHARBOSS_RemoveFilter();
    EXPECT_EQ(gApplied, (std::vector<int>{1, 2, 3, 7, -1, -2, -1}));
    for (int i = 0; i < 8; ++i) CHARBOSS_PopFilter();
    gApplied.clear();
    CHARBOSS_AddFilter();
    CHARBOSS_RemoveFilter();
    EXPECT_TRUE(gApplied.empty());
    // The game start empties the list.
    CHARBOSS_PushFilter(ApplyA, 1, RemoveA);
    ASSERT_EQ(ACTGROUPSYS_Create(), 1);
    CHARBOSS_AddFilter();
    EXPECT_TRUE(gApplied.empty());
}

TEST_F(BossDraw, TheGammaCallbacksPushAndPopTheRecordsValue) {
    NOTIFIER record{};
    const uint32_t value = 150;
    std::memcpy(record.userData, &value, sizeof value);
    CHARBOSS_AddGammaFilter(&record);
    EXPECT_EQ(fpFilterFuncList[0].nParam, 150u);
    CHARBOSS_AddFilter();
    ASSERT_EQ(GRP_nColorToneCount, 1);
    EXPECT_EQ(GRP_pColorToneList[0], 3);
    EXPECT_EQ(static_cast<int32_t>(GRP_pColorToneParam[0]), 50 * 256 / 100);
    CHARBOSS_RemoveFilter();
    EXPECT_EQ(GRP_nColorToneCount, 0);
    CHARBOSS_DeleteGammaFilter(&record);
    EXPECT_EQ(fpFilterFuncList[0].fpApply, nullptr);
}

// ---- Families ----

TEST_F(BossDraw, FamiliesDrawPlainMirroredOrNotAtAll) {
    struct Case {
        int id, dir, animation, mirror;  // animation -1: nothing drawn
    } cases[] = {
        {kTroll, UTIL_DIR_DOWN, kStand, 0},  {kTroll, UTIL_DIR_LEFT, kStand + 1, 1},
        {kTroll, UTIL_DIR_RIGHT, kStand + 1, 0}, {kTroll, UTIL_DIR_UP, kStand + 2, 0},
        {135, UTIL_DIR_LEFT, kStand + 1, 1},  // the Medusa turns round
        {186, UTIL_DIR_LEFT, kStand, 0},      // the dragon never does, nor takes a direction frame
        {186, UTIL_DIR_UP, kStand, 0},        {316, UTIL_DIR_LEFT, kStand + 1, 1},
        {2, UTIL_DIR_DOWN, -1, 0},            // not a boss of a drawn family
        {297, UTIL_DIR_DOWN, -1, 0},          // a Dark Devil without groups
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.dir);
        CHARACTER* boss = Boss(c.id, c.dir);
        const Screen drawn = Draw([&] { CHARBOSS_DrawEx(boss, 200, 160, c.dir, kStandDefine, 5); });
        if (c.animation < 0) {
            EXPECT_EQ(Drawn(drawn), 0);
        } else {
            EXPECT_GT(Drawn(drawn), 200);
            EXPECT_EQ(drawn, Plain(c.animation, 5, 200, 160, c.mirror));
        }
        ExpectClean();
    }
    // A define row outside the table draws nothing.
    EXPECT_EQ(Drawn(Draw([&] { CHARBOSS_DrawEx(Boss(kTroll), 200, 160, 0, 5000, 0); })), 0);
}

TEST_F(BossDraw, AFlashShowsOnEveryFilteredBossButNotTheSnakeOrTheSpirits) {
    CHARBOSS_PushFilter(CHARBOSS_SetGamma, 150, GRP_RemoveColorTone);  // gamma +50 while pushed
    struct Case {
        int id, animation;
        bool flashes;
    } cases[] = {{kTroll, kStand + 1, true}, {10, kStand + 1, true}, {186, kStand, true},
                 {316, kStand + 1, false},   {314, kStand + 1, false}, {317, kStand + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CHARACTER* boss = Boss(c.id, UTIL_DIR_RIGHT);
        const Screen drawn = Draw([&] { CHARBOSS_DrawEx(boss, 120, 200, UTIL_DIR_RIGHT, kStandDefine, 0); });
        if (c.flashes) {
            EXPECT_EQ(drawn, Plain(c.animation, 0, 120, 200, 0, true, 50));
            EXPECT_NE(drawn, Plain(c.animation, 0, 120, 200, 0));
        } else if (c.id == 316) {
            EXPECT_EQ(drawn, Plain(c.animation, 0, 120, 200, 0));
        } else {
            // The spirits stay translucent and untoned.
            const Screen spirit = Draw([&] {
                GRP_AddFilter(12);
                GRP_AddAlpha(75);
                SNASYS_DrawAnimationEx(3, c.animation, 0, 120, 200, 0);
                GRP_RemoveFilterEx(2);
            });
            EXPECT_EQ(drawn, spirit);
        }
        ExpectClean();
    }
    CHARBOSS_PopFilter();
}

TEST_F(BossDraw, ASpiritStandsOverItsHeroAndAtItsOwnPlaceOnceReleased) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->x = 300;
    hero->y = 180;
    CHARACTER* spirit = Boss(314, UTIL_DIR_LEFT);
    CHARSTATE* hold = CHARSTATEPOOL_Allocate();
    ASSERT_NE(hold, nullptr);
    hold->nID = 18;
    hold->nDuration = 100;
    hold->pLinked = hero;
    CHARSTATELIST_AddHead(&spirit->pStateList, hold);
    spirit->nStateMask |= 1u << 18;
    auto translucent = [&](int x, int y) {
        return Draw([&] {
            GRP_AddFilter(12);
            GRP_AddAlpha(75);
            SNASYS_DrawAnimationEx(3, kStand + 1, 3, x, y, 1);
            GRP_RemoveFilterEx(2);
        });
    };
    const Screen held = Draw([&] { CHARBOSS_DrawEx(spirit, 80, 90, UTIL_DIR_LEFT, kStandDefine, 3); });
    EXPECT_EQ(held, translucent(300, 184));
    CHAR_RemoveState(spirit, 18);
    const Screen released = Draw([&] { CHARBOSS_DrawEx(spirit, 80, 90, UTIL_DIR_LEFT, kStandDefine, 3); });
    EXPECT_EQ(released, translucent(80, 90));
    ExpectClean();
}

// ---- Layered acts ----

TEST_F(BossDraw, LayeredGroupsStopAtTwelveLayersAndAtAMissingAnimation) {
    std::vector<DevilRow> rows;
    rows.push_back({kStandDefine, 3, kStand, 0, 0, 1, -1});  // another act's layer
    for (int i = 0; i < 14; ++i) rows.push_back({kAttackDefine, 3, kAttack, i, i % 2, 1, i == 3 ? 100 : -1});
    Devils(rows);
    CHARACTER* devil = Boss(297);
    CHARACTER* twin = Boss(297);
    const int free = FreeActs();
    ACTGROUP* attack = ACTGROUP_AddGroupbyActID(devil, 2);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->nAniDefine, static_cast<uint32_t>(kAttackDefine));
    ASSERT_EQ(attack->nLayerCount, 12);
    for (int i = 0; i < 12; ++i) {
        const ACTGROUPLAYER* layer = attack->pLayers[i];
        EXPECT_EQ(layer->nValue, i);
        EXPECT_EQ(layer->bMirror, i % 2);
        EXPECT_EQ(layer->fpFunc, nullptr);  // index 100 lies outside the routine table
        EXPECT_EQ(layer->pAct->nID, 2);
        EXPECT_EQ(layer->pAct->nLevel, 1);
        EXPECT_EQ(layer->pAct->nAniDefine, kAttackDefine);
        EXPECT_EQ(layer->pAct->nFrameCount, 6);
    }
    EXPECT_EQ(FreeActs(), free - 12);
    // The same act again is the same group; a second act is appended.
    EXPECT_EQ(ACTGROUP_AddGroupbyActID(devil, 2), attack);
    ACTGROUP* stand = ACTGROUP_AddGroupbyActID(devil, 0);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->nLayerCount, 1);
    EXPECT_EQ(attack->pNext, stand);
    // A devil of the same data id shares the entry; another record is not the entry's to remove.
    EXPECT_EQ(ACTGROUPSYS_FindChar(twin), ACTGROUPSYS_FindChar(devil));
    ACTGROUPSYS_Remove(twin);
    EXPECT_NE(ACTGROUPSYS_FindChar(devil), nullptr);
    // Removed after its death: every action record comes back and the entry is free again.
    NOTIFIER record{};
    std::memcpy(record.userData, &devil, sizeof devil);
    CHARBOSS_RemoveActGroupSys(&record);
    EXPECT_EQ(ACTGROUPSYS_FindChar(devil), nullptr);
    EXPECT_EQ(FreeActs(), free);

    // The fourth matching row names an animation the pack lacks: three layers are kept.
    rows = {{kAttackDefine, 3, kAttack, 0, 0, 1, -1}, {kAttackDefine, 3, kAttack, 1, 0, 1, -1},
            {kAttackDefine, 3, kStand, 2, 0, 1, -1},  {kAttackDefine, 3, 4000, 3, 0, 1, -1},
            {kAttackDefine, 3, kAttack, 4, 0, 1, -1}};
    Devils(rows);
    ACTGROUP* cut = ACTGROUP_AddGroupbyActID(devil, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->nLayerCount, 3);
    EXPECT_EQ(cut->pLayers[2]->pAct->nFrameCount, 8);
    EXPECT_EQ(FreeActs(), free - 3);
    // An act the boss has no define row for gets no group.
    EXPECT_EQ(ACTGROUP_AddGroupbyActID(devil, 77), nullptr);
    ACTGROUPSYS_Destroy();
    EXPECT_EQ(FreeActs(), free);
}

TEST_F(BossDraw, OnlyFiveBossesHoldGroups) {
    Devils({{kAttackDefine, 3, kAttack, 0, 0, 1, -1}});
    for (int id : {297, 313, 436, 447, 10}) ASSERT_NE(ACTGROUP_AddGroupbyActID(Boss(id), 2), nullptr) << id;
    CHARACTER* sixth = Boss(135);
    EXPECT_EQ(ACTGROUP_AddGroupbyActID(sixth, 2), nullptr);
    EXPECT_EQ(ACTGROUPSYS_FindChar(sixth), nullptr);
    EXPECT_EQ(ACTGROUPSYS_GetEmptyCharSlot(), nullptr);
}

TEST_F(BossDraw, AGameStartFreesTheGroupsAnEarlierGameLeft) {
    Devils({{kAttackDefine, 3, kAttack, 0, 0, 1, -1}, {kStandDefine, 3, kStand, 0, 0, 1, -1}});
    CHARACTER* devil = Boss(436);
    const uint32_t used = MEM_nUsedPoolSize;
    ASSERT_NE(ACTGROUP_AddGroupbyActID(devil, 2), nullptr);
    ASSERT_NE(ACTGROUP_AddGroupbyActID(devil, 0), nullptr);
    EXPECT_GT(MEM_nUsedPoolSize, used);
    ACTPOOL_Initialize();  // the game start empties the action pool first
    ASSERT_EQ(ACTGROUPSYS_Create(), 1);
    EXPECT_EQ(MEM_nUsedPoolSize, used);
    EXPECT_EQ(ACTGROUPSYS_FindChar(devil), nullptr);
    EXPECT_EQ(FreeActs(), ACTPOOL_SIZE);
}

TEST_F(BossDraw, ALayeredActDrawsEachLayerAtItsFrame) {
    // Layer 0 darkened (shade 0), layer 1 plain and mirrored, over the attack of six steps.
    Devils({{kAttackDefine, 3, kAttack, 0, 0, 0, -1}, {kAttackDefine, 3, kAttack, 0, 1, 1, -1}});
    CHARACTER* devil = Boss(313);
    ASSERT_NE(ACTGROUP_AddGroupbyActID(devil, 2), nullptr);
    auto layered = [&](int frame) {
        return Draw([&] {
            GRP_SetGamma(-50);
            SNASYS_DrawAnimationEx(3, kAttack, frame, 200, 150, 0);
            GRP_RemoveColorTone();
            SNASYS_DrawAnimationEx(3, kAttack, frame, 200, 150, 1);
        });
    };
    // Frame 14 of six shows step 2.
    const Screen fourteen = Draw([&] { CHARBOSS_DrawEx(devil, 200, 150, UTIL_DIR_DOWN, kAttackDefine, 14); });
    EXPECT_EQ(fourteen, layered(2));
    EXPECT_NE(fourteen, layered(0));
    EXPECT_GT(Drawn(fourteen), 200);  // step 14 itself lies past the animation and would show nothing
    ExpectClean();
    // Under a flash the shade gives way: both layers carry the flash tone alone.
    CHARBOSS_PushFilter(CHARBOSS_SetGamma, 130, GRP_RemoveColorTone);
    const Screen flashed = Draw([&] { CHARBOSS_DrawEx(devil, 200, 150, UTIL_DIR_DOWN, kAttackDefine, 2); });
    const Screen expected = Draw([&] {
        GRP_SetGamma(30);
        SNASYS_DrawAnimationEx(3, kAttack, 2, 200, 150, 0);
        SNASYS_DrawAnimationEx(3, kAttack, 2, 200, 150, 1);
        GRP_RemoveColorTone();
    });
    EXPECT_EQ(flashed, expected);
    CHARBOSS_PopFilter();
    ExpectClean();
    // An act without a group is not drawn.
    EXPECT_EQ(Drawn(Draw([&] { CHARBOSS_DrawEx(devil, 200, 150, UTIL_DIR_DOWN, kStandDefine, 0); })), 0);
}

// ---- Decorations ----

TEST_F(BossDraw, DarknessLinesFlickerBetweenACloneAndItsHero) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->x = 300;
    hero->y = 200;
    CHARACTER* clone = Boss(kTroll);
    clone->x = 100;
    clone->y = 100;
    const Screen off = Draw([&] { CHARBOSS_DrawInternalDarkness(clone); });
    EXPECT_EQ(Drawn(off), 0);
    CHARSTATE* link = CHARSTATEPOOL_Allocate();
    link->nID = 20;
    link->pLinked = hero;
    CHARSTATELIST_AddHead(&clone->pStateList, link);
    clone->nStateMask |= 1u << 20;
    auto lines = [&](uint64_t seed) {
        MATH_SetRandom(seed);
        return Draw([&] { CHARBOSS_DrawInternalDarkness(clone); });
    };
    const Screen a = lines(7);
    EXPECT_EQ(a, lines(7));
    EXPECT_NE(a, lines(8));  // another frame, other lines
    // Three lines of gray, each end within two pixels of its character.
    MATH_SetRandom(7);
    const Screen expected = Draw([&] {
        GRP_nColor = GRP_GetPixelFromRGB(64, 64, 64);
        for (int i = 0; i < 3; ++i) {
            const int x0 = 100 + MATH_GetRandom(-2, 2), y0 = 100 + MATH_GetRandom(-2, 2);
            const int x1 = 300 + MATH_GetRandom(-2, 2), y1 = 200 + MATH_GetRandom(-2, 2);
            GRP_DrawLine(x0, y0, x1, y1);
        }
    });
    EXPECT_EQ(a, expected);
    const uint16_t gray = static_cast<uint16_t>(GRP_GetPixelFromRGB(64, 64, 64));
    int near = 0;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const uint16_t p = a[static_cast<size_t>(y) * Width() + x];
            if (p == kGround) continue;
            EXPECT_EQ(p, gray);
            near += (std::abs(x - 100) <= 2 && std::abs(y - 100) <= 2) || (std::abs(x - 300) <= 2 && std::abs(y - 200) <= 2);
        }
    }
    EXPECT_GE(near, 2);
    // Without its hero the link draws nothing.
    link->pLinked = nullptr;
    EXPECT_EQ(Drawn(Draw([&] { CHARBOSS_DrawInternalDarkness(clone); })), 0);
}

class Tails : public BossDraw {
protected:
    void SetUp() override {
        BossDraw::SetUp();
        effects = std::make_unique<TableCopy>(&EFFECTINFOBASE_pData, &EFFECTINFOBASE_nRecordCount,
                                              &EFFECTINFOBASE_nRecordSize, 100, 5);
        for (int id : {28, 61, 93, 96, 97}) effects->Row(id)[4] = 2;  // the heroes' pack holds sprites 98 and 118
    }
    void TearDown() override {
        INSTANTEFFECT_RemoveAll();
        effects.reset();
        BossDraw::TearDown();
    }
    ACTTRANS Flight(int act, int effect) {
        ACTTRANS slot{};
        slot.nActID = static_cast<uint16_t>(act);
        slot.nEffectID = static_cast<uint16_t>(effect);
        return slot;
    }
    std::unique_ptr<TableCopy> effects;
};

TEST_F(Tails, ATailShrinksToNothingOverTenFrames) {
    struct Case {
        int act, effect, sprite, scale;
    } cases[] = {{94, 28, 118, 50}, {129, 61, 118, 200}, {113, 28, 118, 100}, {120, 93, 98, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        ACTTRANS slot = Flight(c.act, c.effect);
        CHARBOSS_AddEffectTail(&slot, 150, 120);
        const SPRITE* sprite = SNASYS_GetSprite(2, c.sprite);
        ASSERT_NE(sprite, nullptr);
        // The view scrolls on after the tail is laid: it stays at its map point.
        MAP_nDisplayBX = -16;
        for (int age = 0; age < 10; ++age) {
            const int scale = (10 - age) * c.scale / 10;
            const Screen drawn = Draw([&] { EXPECT_EQ(INSTANTEFFECT_ProcessAndDraw(), 1); });
            const Screen expected = Draw([&] {
                GRP_AddFilter(5);
                SPR_DrawEx(sprite, 134, 120, 0, 0, scale);
                GRP_RemoveFilter();
            });
            EXPECT_EQ(drawn, expected) << age;
            if (c.scale == 50) {
                EXPECT_EQ(scale, 50 - 5 * age);
            }
        }
        EXPECT_EQ(Drawn(Draw([&] { INSTANTEFFECT_ProcessAndDraw(); })), 0);
        INSTANTEFFECT_ProcessAndDraw();
        EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
        MAP_nDisplayBX = 0;
        ExpectClean();
    }
}

TEST_F(Tails, OnlyTheTailEffectsLeaveOneAndAMissingSpriteStillAgesOut) {
    ACTTRANS plain = Flight(94, 97);
    CHARBOSS_AddEffectTail(&plain, 150, 120);
    EXPECT_TRUE(INSTANTEFFECT_IsEmpty());
    ACTTRANS missing = Flight(94, 96);  // sprite 401 is not in the pack
    CHARBOSS_AddEffectTail(&missing, 150, 120);
    ASSERT_FALSE(INSTANTEFFECT_IsEmpty());
    int frames = 0;
    while (!INSTANTEFFECT_IsEmpty() && frames < 200) {
        EXPECT_EQ(Drawn(Draw([&] { INSTANTEFFECT_ProcessAndDraw(); })), 0);
        ++frames;
    }
    EXPECT_EQ(frames, 12);  // ten frames of scale, the frame that ends it, and its removal
}

TEST_F(BossDraw, TheHolyBlessSparklesAroundItsPointAndFreesItsCopy) {
    EFFECTSYSTEM_Create();
    ASSERT_NE(SNASYS_GetAnimation(1, 1437), nullptr);  // loaded before the memory is counted
    const uint32_t used = MEM_nUsedPoolSize;
    auto* copy = static_cast<ACTTRANS*>(MEM_Malloc(sizeof(ACTTRANS)));
    ASSERT_NE(copy, nullptr);
    *copy = ACTTRANS{};
    copy->nActID = 129;
    copy->x = 200;
    copy->y = 150;
    NOTIFIER record{};
    std::memcpy(record.userData, &copy, sizeof copy);
    std::vector<int> counts;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        EFFECTSYSTEM_RemoveAll();
        MATH_SetRandom(seed);
        CHARBOSS_ActiveHolyBless(&record);
        int n = 0;
        for (const EFFECT* e = EFFECTSYSTEM_pTopList; e != nullptr; e = e->pNext, ++n) {
            EXPECT_EQ(e->nGroup, 1);
            EXPECT_EQ(e->nAnimation, 1437);
            EXPECT_LE(std::abs(e->x - 200), 60);
            EXPECT_LE(std::abs(e->y - 150), 30);
        }
        EXPECT_EQ(EFFECTSYSTEM_pGroundList, nullptr);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        counts.push_back(n);
    }
    EXPECT_NE(std::count(counts.begin(), counts.end(), counts[0]), 8);  // a random number of sparkles
    EFFECTSYSTEM_RemoveAll();
    CHARBOSS_DeleteHolyBless(&record);
    EXPECT_EQ(MEM_nUsedPoolSize, used);
}

TEST_F(BossDraw, TheHolyBlessLeavesNoCopyBehind) {
    EFFECTSYSTEM_Create();
    const uint32_t used = MEM_nUsedPoolSize;
    ACTTRANS other{};
    other.nActID = 127;
    CHARBOSS_AddEffectHolyBless(&other);
    EXPECT_EQ(MEM_nUsedPoolSize, used);  // not an act of the bless: nothing copied
    ACTTRANS bless{};
    bless.nActID = 128;
    bless.x = 100;
    bless.y = 100;
    // A first bless loads what its sparkles draw and grows the notifier's array.
    CHARBOSS_AddEffectHolyBless(&bless);
    for (int tick = 0; tick < 12; ++tick) SIMPLENOTIFIER_Process();
    EFFECTSYSTEM_RemoveAll();
    const uint32_t warm = MEM_nUsedPoolSize;
    CHARBOSS_AddEffectHolyBless(&bless);
    EXPECT_GT(MEM_nUsedPoolSize, warm);  // the copy
    for (int tick = 0; tick < 12; ++tick) SIMPLENOTIFIER_Process();
    EXPECT_TRUE(SIMPLENOTIFIER_IsEmpty());  // the last callback has run and freed the copy
    EFFECTSYSTEM_RemoveAll();
    EXPECT_EQ(MEM_nUsedPoolSize, warm);
    SIMPLENOTIFIER_Destroy();
}

// ---- A picture for people ----

TEST_F(BossDraw, WritesTheTrollThroughATenTickCastingFlash) {
    // The flash of a casting boss: a value pushed per tick, popped at the tenth.
    const int values[10] = {66, 49, 32, 15, 0, 0, 15, 32, 49, -1};
    CHARACTER* troll = Boss(kTroll, UTIL_DIR_DOWN);
    const int steps = SNASYS_GetFrameSize(3, kCast);
    ASSERT_EQ(steps, 8);
    Fill(kGround);
    std::vector<int> shown;
    for (int tick = 0; tick < 10; ++tick) {
        if (values[tick] >= 0) CHARBOSS_PushFilter(CHARBOSS_SetGamma, static_cast<uint32_t>(values[tick]), GRP_RemoveColorTone);
        CHARBOSS_DrawEx(troll, 24 + 48 * tick, 200, UTIL_DIR_DOWN, kCastDefine, tick % steps);
        if (values[tick] >= 0) CHARBOSS_PopFilter();
    }
    ExpectClean();
    WritePng("boss_casting_flash.png");
    // The last tick, with the flash popped, is the casting animation as it is (away from its
    // neighbour's picture).
    const Screen strip = Shot();
    const Screen last = Plain(kCast, 9 % steps, 24 + 48 * 9, 200, 0);
    const Screen before = Plain(kCast, 8 % steps, 24 + 48 * 8, 200, 0);
    int compared = 0;
    for (size_t i = 0; i < last.size(); ++i) {
        if (last[i] == kGround || before[i] != kGround) continue;
        ++compared;
        EXPECT_EQ(strip[i], last[i]);
    }
    EXPECT_GT(compared, 200);
}

}  // namespace
