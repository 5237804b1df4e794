// The character record: defaults, destruction, situations, equipment, shortcuts and names.
#include "character_fixture.h"

#include <cstring>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "support/sound_fixture.h"
#include "world/s_item.h"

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
    ACT walk{1, 1, -2, -2, 1, 0, nullptr};
    ch->pActList = &walk;
    ch->pAction = &walk;
    ch->pDefaultAttack = &walk;
    CHARSTATELIST_AddHead(&ch->pStateList, CHARSTATEPOOL_Allocate());
    BUFFPOOL_AddHead(&ch->pBuffList, BUFFPOOL_Allocate());
    ASSERT_NE(ch->pBuffList, nullptr);
    ITEM* helmet = ITEMSYSTEM_CreateItem(1);
    ITEM* sword = ITEMSYSTEM_CreateItem(7);
    ASSERT_NE(helmet, nullptr);
    ASSERT_NE(sword, nullptr);
    ch->pEquip[0] = helmet;
    ch->pEquip[6] = sword;
    host::trace_take();
    CHAR_Destroy(ch);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ACTPOOL_FreeList", "PATHPOOL_FreeList", "EFFECTPOOL_FreeList"}));
    EXPECT_EQ(ch->pBuffList, nullptr);
    EXPECT_EQ(BUFFPOOL_Allocate(), &BUFFPOOL_pPool[BUFFPOOL_SIZE - 1]);  // the buff went back first
    EXPECT_EQ(ch->pActList, nullptr);
    EXPECT_EQ(ch->pAction, nullptr);  // it pointed into the returned list
    EXPECT_EQ(ch->pDefaultAttack, nullptr);
    EXPECT_EQ(ch->pStateList, nullptr);
    for (ITEM* item : ch->pEquip) EXPECT_EQ(item, nullptr);
    EXPECT_EQ(helmet->nPoolFlag & 1, 0);  // both items went back to their pool
    EXPECT_EQ(sword->nPoolFlag & 1, 0);
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);  // destroying leaves the situation
}

TEST_F(CharacterTest, DyingAddsTheGroundEffectAndTheMonstersDeathSound) {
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
        {CHAR_KIND_MONSTER, 2, {"EFFECTSYSTEM_AddEffect"}, {"SE/e1"}},
        {CHAR_KIND_MONSTER, 1, {"EFFECTSYSTEM_AddEffect"}, {}},
        {CHAR_KIND_MONSTER, 257, {}, {"SE/e9"}},
        {CHAR_KIND_NPC, 257, {"EFFECTSYSTEM_AddEffect"}, {}},
        {CHAR_KIND_MONSTER, 300, {"EFFECTSYSTEM_AddEffect"}, {}},  // no row: no sound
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
        for (const host::TraceEntry& e : calls) {
            if (e.name == "EFFECTSYSTEM_AddEffect") {
                EXPECT_EQ(e.a, 1400);  // the animation of the death effect row
                EXPECT_EQ(e.b, 100);
                EXPECT_EQ(e.c, 120);
                EXPECT_EQ(e.d, 3);     // on the ground
            }
        }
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

}  // namespace
