// A fresh engine pool with the character and status pools, and the sample bundle's tables and
// English texts loaded.
#pragma once
#include <gtest/gtest.h>

#include "character/s_buff.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/gamedata_fixture.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_item.h"
#include "world/s_player.h"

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
        BUFFPOOL_Create();
        ASSERT_NE(BUFFPOOL_pPool, nullptr);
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
        CHARSTATEPOOL_pPool = nullptr;
        CHARSTATEPOOL_pListPool = nullptr;
        BUFFPOOL_pPool = BUFFPOOL_pListPool = nullptr;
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

}  // namespace chartest
