// A fresh engine pool with the character and node pools, and the sample bundle's tables and
// English texts loaded; and the same over the whole sample game (installed packs, sprite pools,
// a 480 x 320 frame buffer) for the tests that draw characters.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "engine/gamedata_fixture.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "engine/main.h"
#include "support/sample_game.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_item.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace chartest {

class CharacterTest : public gamedata::GameDataTest {
protected:
    void SetUp() override {
        gamedata::GameDataTest::SetUp();
        ASSERT_TRUE(EXCELDATA_Create());
        ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        CHARSTATEPOOL_Create();
        ASSERT_NE(CHARSTATEPOOL_pPool, nullptr);
        ACTPOOL_Create();
        ASSERT_NE(ACTPOOL_pPool, nullptr);
        BUFFSYSTEM_Create();
        EFFECTPOOL_Create();
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
        NAMEHIDESYSTEM_Initialize();
        CHARSYSTEM_nHeroMercenarySlot = 0;
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        host::trace_take();
    }
    void TearDown() override {
        CHARSYSTEM_pPool = nullptr;
        CHARSTATEPOOL_Reset();
        ACTPOOL_Reset();
        BUFFPOOL_Reset();
        EFFECTPOOL_Reset();
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = nullptr;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        NAMEHIDESYSTEM_Initialize();
        gamedata::GameDataTest::TearDown();
    }
    // Names of the recorded calls since the last look, oldest first.
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
};

class SampleCharacterTest : public testsupport::SampleGameTest {
protected:
    void SetUp() override {
        testsupport::SampleGameTest::SetUp();
        ASSERT_TRUE(MEMORYTEXT_Create("memorytext_en.dat"));
        ASSERT_TRUE(MEMORYTEXT_Create_E("memorytext_e.dat"));
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        ITEMSYSTEM_Create();
        ASSERT_NE(ITEMPOOL_pPool, nullptr);
        CHARSTATEPOOL_Create();
        ACTPOOL_Create();
        BUFFSYSTEM_Create();
        EFFECTPOOL_Create();
        QUESTSYSTEM_Create();
        CHARSYSTEM_nHeroMercenarySlot = 0;
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        g_nGlobalFrame = 0;
        g_nGlobalCoolTimeCount = 0;
        host::trace_take();
    }
    void TearDown() override {
        for (CHARACTER*& c : PARTY_pChar) c = nullptr;
        NAMEHIDESYSTEM_Initialize();
        g_nGlobalFrame = 0;
        g_nGlobalCoolTimeCount = 0;
        testsupport::SampleGameTest::TearDown();
    }
    // Names of the recorded calls since the last look, oldest first.
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
    // The ids of a character's learned acts in list order.
    static std::vector<int> Acts(const CHARACTER* ch) {
        std::vector<int> ids;
        for (const ACT* a = ch->pActList; a != nullptr; a = a->pNext) ids.push_back(a->nID);
        return ids;
    }
};

}  // namespace chartest
