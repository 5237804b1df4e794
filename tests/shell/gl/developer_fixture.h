// The developer screens over the sample game: a new game started in the town on the virtual
// clock, the hero active, and helpers that load a screen as the menu does and read the world.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "gamestate/state_game.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_player.h"

namespace devtest {

class DeveloperScreens : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        std::string error;
        ASSERT_TRUE(RunScript_Parse("50 newgame 0\n58 key hash\n", &script, &error)) << error;
        DelegateCall_startClet();
        RunUntil(75);
        ASSERT_EQ(GAMESTATE_nState, 2);
        ASSERT_EQ(MAP_nID, 0);
        hero = PLAYER_pActivePlayer;
        ASSERT_NE(hero, nullptr);
    }
    // A screen made as the menu makes it, its view loaded and shown.
    template <typename T>
    static std::shared_ptr<T> Open() {
        auto screen = std::make_shared<T>();
        screen->view();
        screen->begin_appearance_transition(true, true);
        screen->end_appearance_transition();
        return screen;
    }
    // Characters in the pool.
    static int Characters() {
        int n = 0;
        for (int i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i)
            n += CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE;
        return n;
    }
    // Items in the bags.
    static int BagItems() {
        int n = 0;
        for (auto& bag : INVEN_pItem)
            for (ITEM* item : bag) n += item != nullptr;
        return n;
    }
    void Frames(uint32_t n) { RunUntil(g_nGlobalFrame + n); }
    // A key pressed and released on the next frames, then frames run for the game to answer.
    void Key(const std::string& name, uint32_t frames = 20) {
        std::vector<RunScriptEvent> more;
        std::string error;
        ASSERT_TRUE(RunScript_Parse(std::to_string(g_nGlobalFrame + 1) + " key " + name + "\n", &more, &error)) << error;
        script.insert(script.end(), more.begin(), more.end());
        Frames(frames);
    }

    CHARACTER* hero = nullptr;
};

}  // namespace devtest
