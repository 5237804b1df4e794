// Shared set-up of the touch GL tests: the UI fixture with the in-game image units loaded as play
// has them, the character pool, and helpers that find recorded draws by place, size and source.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/s_character_system.h"
#include "gamestate/state_game.h"
#include "graphics/sgl/SGL.h"
#include "graphics/w_ImageSystem.h"
#include "support/ui_fixture.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "ui/s_ui_control.h"
#include "world/s_mixture.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace touchtest {

using glrec::Draw;
using Draws = std::vector<Draw>;

// The source corner of a draw's unit-0 texture coordinates in texels of the unit's texture.
struct Source {
    int x, y, w, h;
};
inline Source SourceOf(const Draw& d, int unit) {
    const SGL_Texture* t = IMGSYS_GetGroup(unit);
    const double gw = t->GetGLWidth(), gh = t->GetGLHeight();
    double s0 = d.coord0[0], t0 = d.coord0[1], s1 = s0, t1 = t0;
    for (int i = 1; i < 4; ++i) {
        s0 = std::min<double>(s0, d.coord0[2 * i]);
        s1 = std::max<double>(s1, d.coord0[2 * i]);
        t0 = std::min<double>(t0, d.coord0[2 * i + 1]);
        t1 = std::max<double>(t1, d.coord0[2 * i + 1]);
    }
    const int x = static_cast<int>(std::floor(s0 * gw / 65536 + 0.01)), y = static_cast<int>(std::floor(t0 * gh / 65536 + 0.01));
    return {x, y, static_cast<int>(std::lround(s1 * gw / 65536)) - x, static_cast<int>(std::lround(t1 * gh / 65536)) - y};
}
inline uitest::Quad Box(const Draw& d) { return uitest::QuadOf(d); }
// Draws whose box is at (x, y) with size w x h.
inline bool HasBox(const Draws& draws, double x, double y, double w, double h) {
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) {
        const uitest::Quad b = Box(d);
        return std::abs(b.x - x) < 0.6 && std::abs(b.y - y) < 0.6 && std::abs(b.w - w) < 0.6 && std::abs(b.h - h) < 0.6;
    });
}

class TouchGl : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The pool is new: the recipe book an earlier test's pages had it hold is gone.
        MIXSYSTEM_Reset();
        IMGSYS_ExternalUnload();
        VP_Reset();
        VP_Create();
        ASSERT_NE(IMGSYS_GetGroup(0), nullptr);
        ASSERT_NE(IMGSYS_GetGroup(3), nullptr);
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        ASSERT_NE(CHARSYSTEM_pPool, nullptr);
        PARTY_Initialize();
        PLAYER_Initialize();
    }
    // The game menu's state from scratch: sub-states, the list-box pool and the menu lists.
    static void ResetGameMenu() {
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        MENULIST_Reset();
    }
    void TearDown() override {
        PARTY_Initialize();
        PLAYER_Initialize();
        VP_Reset();
        CHARSYSTEM_pPool = nullptr;
        UiTest::TearDown();
    }
};

}  // namespace touchtest
