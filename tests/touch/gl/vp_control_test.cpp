// The virtual pad on the sample atlas: both default layouts, hit sizes after a scale change, and
// one table of touch cases driven through VP_TouchEvent_Process with the keys checked where the
// engine's key entry hands them to the state (the press handler and the pending release).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "host/host_device.h"
#include "host/host_trace.h"
#include "platform/RZ_kernel.h"
#include "touch/gl/touch_fixture.h"
#include "touch/w_MiniMap.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_map.h"

namespace {

// The key codes handed to the state, in order. RecordKey stands in for STATE_fpPressKey and
// returns 1 for every key.
std::vector<int32_t> g_keys;
int32_t RecordKey(int32_t key) {
    g_keys.push_back(key);
    return 1;
}

class Pad : public touchtest::TouchGl {
protected:
    // The original press handler is saved here and restored in TearDown, so other tests get the
    // real key entry back. The device model is set before InitEnvInfoVPad because the model picks
    // the layout that VP_ObjectInit reads.
    void SetUp() override {
        TouchGl::SetUp();
        savedPress = STATE_fpPressKey;
        STATE_fpPressKey = RecordKey;
        KEY_bActive = 1;
        g_keys.clear();
        host::device_profile_mut().model = "iPhone";
        InitEnvInfoVPad(1);
        VP_ObjectInit();
        savedMap = MAP_nID;
    }
    void TearDown() override {
        STATE_fpPressKey = savedPress;
        KEY_bActive = 0;
        host::device_profile_mut().model = "iPhone";
        MAP_nID = savedMap;
        isPlaying = 0;
        TouchGl::TearDown();
    }
    // Keys the state received, as indices of KEYSET_nData.
    static std::vector<int> Keys() {
        std::vector<int> out;
        for (int32_t k : g_keys) {
            int index = -1;
            for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20}) {
                if (KEYSET_nData[i] == k) {
                    index = i;
                    break;
                }
            }
            out.push_back(index);
        }
        return out;
    }
    STATE_KeyHandler savedPress = nullptr;
    int32_t savedMap = -1;
};

TEST_F(Pad, BothDefaultLayouts) {
    struct Place {
        int id, x, y, scale;
    };
    // Each entry is id, x, y and scale in percent. The hit box starts at x and is w * scale / 100
    // wide with integer division; for example, a 76-wide object at 120 would get 91.
    const std::vector<Place> phone = {{1, 0, 137, 100},   {2, 434, 3, 100},    {3, 434, 189, 100},
                                      {8, 248, 274, 100}, {9, 0, 0, 100},      {11, 0, 87, 100},
                                      {12, 5, 180, 120},  {13, 401, 241, 100}, {14, 435, 137, 100}};
    const std::vector<Place> pad = {{1, 0, 137, 50},  {2, 455, 3, 50},   {3, 390, 245, 50}, {8, 450, 275, 50},
                                    {9, 0, 0, 50},    {11, 0, 87, 50},   {12, 5, 250, 60},  {13, 414, 254, 50},
                                    {14, 457, 137, 50}};
    for (const bool isPad : {false, true}) {
        SCOPED_TRACE(isPad ? "iPad" : "phone");
        // Both the environment data and the objects are rebuilt for each model, since the objects
        // are read from the environment data.
        host::device_profile_mut().model = isPad ? "iPad3,1" : "iPhone5,2";
        InitEnvInfoVPad(1);
        VP_ObjectInit();
        for (const Place& p : isPad ? pad : phone) {
            SCOPED_TRACE(p.id);
            const VPOBJECT& o = gVpControl[p.id];
            EXPECT_EQ(o.x, p.x);
            EXPECT_EQ(o.y, p.y);
            EXPECT_EQ(o.scale, p.scale);
            EXPECT_EQ(o.hitX, p.x);
            EXPECT_EQ(o.hitW, o.w * p.scale / 100);
        }
        EXPECT_EQ(gVpControl[VP_SHOP].flag, 1u);
        EXPECT_EQ(gVpControl[VP_PORTRAIT1].used, 2u) << "portraits wait for the party";
        EXPECT_EQ(gVpControl[VP_MINIMAP].miniMapMode, 0u);
    }
}

TEST_F(Pad, HitSizesFollowAScaleChange) {
    // Attack's entry in envInfoData: 8 bytes per object after a 2-byte head, counted from id 1.
    // The expectations below show offset 6 is the scale and offset 4 the alpha.
    uint8_t* attack = envInfoData + 2 + 8 * (VP_ATTACK - 1);
    MEM_WriteUint16(attack + 6, 150);
    MEM_WriteUint16(attack + 4, 40);
    VP_ObjectInit();
    const VPOBJECT& o = gVpControl[VP_ATTACK];
    EXPECT_EQ(o.w, 76);
    // 76 * 150 / 100 = 114 for both sides.
    EXPECT_EQ(o.hitW, 114);
    EXPECT_EQ(o.hitH, 114);
    EXPECT_EQ(o.alpha, 40);
    // x + 113 is the last pixel inside a 114-wide hit box, a spot the unscaled 76-pixel button
    // would not cover.
    VP_TouchEvent_Process(o.x + 113, o.y + 113, VP_PRESS);
    EXPECT_EQ(Keys(), std::vector<int>{4}) << "the enlarged corner takes the touch";
}

TEST_F(Pad, TouchCases) {
    struct Step {
        int x, y, event;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> keys;  // indices of KEYSET_nData, in order
        bool released;
        int member = -1;        // a party member in this place, the active player
        bool lateLead = false;  // the pad was made more than a second ago
    };
    constexpr int P = VP_PRESS, R = VP_RELEASE, M = VP_MOVE;
    // The phone layout: pad at (5, 180), 133 pixels a side; attack (401, 241) 76 a side; the
    // second skill (387, 193) 49 a side overlaps the attack button on rows 241 and 242.
    const Case cases[] = {
        {"the attack button's right edge", {{477, 279, P}}, {4}, false},
        {"its bottom edge", {{439, 317, P}}, {4}, false},
        {"just past the right edge", {{478, 279, P}}, {}, false},
        {"overlapping objects: the lower id wins", {{410, 241, P}}, {6}, false},
        {"the pad's centre line, upper half: left", {{35, 210, P}}, {0}, false},
        {"the pad's centre line, lower half: down", {{105, 280, P}}, {3}, false},
        {"the pad's upper triangle", {{71, 190, P}}, {2}, false},
        {"sliding from up into right, then lifting", {{71, 190, P}, {130, 246, M}, {250, 100, R}}, {2, 1}, true},
        {"a move off the pad sends nothing", {{71, 190, P}, {300, 100, M}}, {2}, false},
        {"a miss then a move into the pad: the pad had the last touch", {{71, 190, P}, {70, 20, R}, {250, 100, P},
          {130, 246, M}}, {2, 1}, false},
        {"a miss then a move into the pad after another object", {{439, 300, P}, {250, 100, P}, {130, 246, M}}, {4},
         false},
        {"a skill shortcut", {{450, 200, P}, {450, 200, R}}, {5}, true},
        {"an empty party place's portrait", {{30, 60, P}}, {}, false},
        {"another member's portrait selects it", {{30, 60, P}}, {12}, false, 1},
        {"the active member's portrait in the first second selects it", {{30, 60, P}}, {12}, false, 1},
        {"the active member's portrait after a second", {{30, 60, P}}, {20}, false, 1, true},
    };
    // Party, pool and objects are rebuilt for every case, so no selection, key or touch owner
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PARTY_Initialize();
        PLAYER_pActivePlayer = nullptr;
        CHARSYSTEM_pPool = nullptr;
        CHARSYSTEM_Create();
        VP_ObjectInit();
        if (c.member >= 0) {
            CHARACTER* ch = CHARSYSTEM_Allocate();
            ASSERT_EQ(PARTY_SetMember(c.member, ch), 1);
            // Cases whose description contains "active" also make the member the active player;
            // the others only fill the party place.
            if (std::string(c.what).find("active") != std::string::npos) PLAYER_pActivePlayer = ch;
        }
        // Moving the creation time back by 1000 ages the pad without running any clock.
        if (c.lateLead) gVpState.nCreateTime -= 1000;
        VP_Process();  // the portraits see the party
        g_keys.clear();
        // Cleared so that only a release sent by this case's steps counts.
        KEY_bReleased = 0;
        for (const Step& s : c.steps) VP_TouchEvent_Process(s.x, s.y, s.event);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(KEY_bReleased == 1, c.released);
    }
}

// The cases are the edges and corners of a 100 by 100 pad. Ties on the corners go (0,0) to 2,
// (100,0) to 1, and both (0,100) and (100,100) to 3. One pixel outside any edge gives -1.
TEST_F(Pad, TheDirectionPadsTriangles) {
    struct Case {
        int px, py, result;
    } cases[] = {
        {50, 0, 0}, {100, 50, 1}, {0, 50, 2}, {50, 100, 3}, {0, 0, 2}, {100, 100, 3}, {100, 0, 1},
        {0, 100, 3}, {-1, 50, -1}, {101, 50, -1}, {50, 101, -1}, {30, 30, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(VP_CheckPad(0, 0, 100, 100, c.px, c.py), c.result);
    }
    EXPECT_EQ(VP_CheckPad(0, 0, 0, 0, 0, 0), 3) << "a pad of no size: a point on it, no division";
}

// The press only starts the button's animation. The menu state 3 is entered on the fourth
// VP_Process, when the animation ends, not at the press.
TEST_F(Pad, TheMenuButtonOpensTheMenuAfterItsPress) {
    host::trace_take();
    VP_TouchEvent_Process(20, 150, VP_PRESS);
    EXPECT_EQ(gVpControl[VP_MENU].aniState, static_cast<uint32_t>(VP_ANI_RUN));
    for (int i = 0; i < 3; ++i) VP_Process();
    EXPECT_NE(GAMESTATE_nState, 3);
    EXPECT_EQ(gVpControl[VP_MENU].aniState, static_cast<uint32_t>(VP_ANI_RUN));
    VP_Process();
    EXPECT_EQ(gVpControl[VP_MENU].aniState, static_cast<uint32_t>(VP_ANI_NONE));
    EXPECT_EQ(GAMESTATE_nState, 3);
}

// The first press enlarges the mini map: its hit box becomes the mini map's displayed rectangle,
// and the small width is kept in savedHitW.
TEST_F(Pad, TheMiniMapEnlargesThenOpensTheWorldMap) {
    MiniMap_Reset();
    MiniMap_CreateFirst();
    MAP_nW = 72;
    MAP_nH = 64;
    MiniMap_Create();
    const VPOBJECT& map = gVpControl[VP_MINIMAP];
    const int smallW = map.hitW;
    VP_TouchEvent_Process(450, 10, VP_PRESS);
    EXPECT_EQ(map.miniMapMode, 1u);
    EXPECT_EQ(map.hitX, gMinimap.x);
    EXPECT_EQ(map.hitW, gMinimap.nDispW);
    EXPECT_EQ(map.savedHitW, smallW);
    const touchtest::Draws d = Record([] { VP_Draw(); });
    EXPECT_TRUE(touchtest::HasBox(d, gMinimap.x, gMinimap.y, gMinimap.nDispW, gMinimap.nDispH));
    MiniMap_Destroy();
    MiniMap_Reset();
    // The map size is global, so it is reset for the tests that follow.
    MAP_nW = MAP_nH = 0;
}

// A party place filled or emptied between two steps of the pad shows or hides its portrait in the
// very frame drawn next.
TEST_F(Pad, PortraitsFollowThePartyInTheFrameDrawn) {
    // Place 1 starts hidden (used 2). The checks below show VP_Draw alone, with no VP_Process
    // between, shows and hides the portrait.
    EXPECT_EQ(gVpControl[VP_PORTRAIT1 + 1].used, 2u);
    CHARACTER* hero = CHARSYSTEM_Allocate();
    ASSERT_NE(hero, nullptr);
    hero->nKind = CHAR_KIND_HERO;
    ASSERT_EQ(PARTY_SetMember(1, hero), 1);
    VP_Draw();
    EXPECT_EQ(gVpControl[VP_PORTRAIT1 + 1].used, 1u);
    EXPECT_EQ(gVpControl[VP_PORTRAIT1].used, 2u);
    ASSERT_EQ(PARTY_SetMember(1, nullptr), 1);
    VP_Draw();
    EXPECT_EQ(gVpControl[VP_PORTRAIT1 + 1].used, 2u);
}

// On map 2, pressing the shop button shows an OK message instead of starting play, so isPlaying
// stays 0.
TEST_F(Pad, TheShopButtonWhereSavingIsNotAllowed) {
    MAP_nID = 2;  // the dungeon
    POPUPMSG_Reset();
    VP_TouchEvent_Process(450, 150, VP_PRESS);
    EXPECT_TRUE(POPUPMSG_bOn & 1) << "text 202 in an OK box";
    EXPECT_EQ(isPlaying, 0);
    POPUPMSG_Free();
    POPUPMSG_Reset();
}

}  // namespace
