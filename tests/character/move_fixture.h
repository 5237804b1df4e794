// Small maps drawn as text, map features and characters for the movement, path and AI tests:
// the character fixture plus the search, path, effect and ripple pools, with monster, feature and
// area tables of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "character_fixture.h"
#include "engine/i_math.h"
#include "graphics/i_graphic.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mapview.h"

namespace movetest {

// Monster rows of the tests: the id is the move speed (0 to 4); 5 is fixed in place (speed 2).
enum { kFixedMonster = 5, kMonsterRows = 6 };

// A layer-0 feature at a pixel with its extents left, right, up and down.
struct FeatureSpec {
    int x, y, left, right, up, down;
};

class MoveTest : public chartest::CharacterTest {
protected:
    void SetUp() override {
        chartest::CharacterTest::SetUp();
        ASSYSTEM_Create();
        PATHPOOL_Create();
        EFFECTSYSTEM_Create();
        GOBJPOOL_Initialize();
        MAPFEATURESYSTEM_Destroy();
        GAMESTATE_nState = 2;
        EVTSYSTEM_nState = 0;
        EVTSYSTEM_pFocusChar = nullptr;
        MATH_SetRandom(1);
        monsters_.assign(kMonsterRows * 37, 0);
        for (int id = 0; id < kMonsterRows; ++id) {
            monsters_[id * 37 + 6] = static_cast<uint8_t>(id == kFixedMonster ? 2 : id);
            monsters_[id * 37 + 23] = 2;  // an animation with its area type's rectangle
            monsters_[id * 37 + 35] = monsters_[id * 37 + 36] = 0xFF;
        }
        monsters_[kFixedMonster * 37 + 27] = 2;
        MONDATABASE_pData = monsters_.data();
        MONDATABASE_nRecordCount = kMonsterRows;
        MONDATABASE_nRecordSize = 37;
        // Heroes step 4 pixels a frame.
        attr_init_ = {37, 1, 4, 0};
        ATTRINITBASE_pData = attr_init_.data();
        ATTRINITBASE_nRecordCount = 1;
        ATTRINITBASE_nRecordSize = 4;
        Map({"....", "....", "...."});
        host::trace_take();
    }
    void TearDown() override {
        MAPFEATURESYSTEM_Destroy();
        ASSYSTEM_Reset();
        EFFECTSYSTEM_Reset();
        GAMESTATE_nState = 0;
        GRP_nDisplayW = 0;
        ANIMATIONTYPEBASE_pData = nullptr;
        ANIMATIONTYPEBASE_nRecordCount = 0;
        MAP_nW = MAP_nH = 0;
        MAP_nID = -1;
        chartest::CharacterTest::TearDown();
    }

    // The current map from rows of cells: '.' open, '#' blocked, '~' water, 'E' event area.
    static void Map(const std::vector<std::string>& rows) {
        MAP_nH = static_cast<uint32_t>(rows.size());
        MAP_nW = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
        MAP_nID = 1;
        for (auto& row : MAP_nBaseInfo)
            for (uint8_t& cell : row) cell = 0;
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                const char c = rows[y][x];
                MAP_nBaseInfo[y][x] = c == '#' ? MAP_CELL_BLOCKED : c == '~' ? MAP_CELL_WATER : c == 'E' ? MAP_CELL_EVENT : 0;
            }
        }
    }
    // An open map of w x h cells.
    static void OpenMap(int w, int h) { Map(std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'))); }

    // The layer-0 features of the map (feature id i has the extents of the i-th spec).
    void Features(const std::vector<FeatureSpec>& specs) {
        features_.assign(specs.size() * 4, 0);
        for (size_t i = 0; i < specs.size(); ++i) {
            features_[i * 4 + 0] = static_cast<uint8_t>(specs[i].left);
            features_[i * 4 + 1] = static_cast<uint8_t>(specs[i].right);
            features_[i * 4 + 2] = static_cast<uint8_t>(specs[i].up);
            features_[i * 4 + 3] = static_cast<uint8_t>(specs[i].down);
        }
        MAPFEATUREINFOBASE_pData = features_.data();
        MAPFEATUREINFOBASE_nRecordCount = static_cast<uint16_t>(specs.size());
        MAPFEATUREINFOBASE_nRecordSize = 4;
        MAPFEATURESYSTEM_Create(static_cast<int32_t>(specs.size()));
        MAPFEATURESYSTEM_AddLayer(0, static_cast<int32_t>(specs.size()));
        for (size_t i = 0; i < specs.size(); ++i) MAPFEATURESYSTEM_Add(0, specs[i].x, specs[i].y, static_cast<int32_t>(i), 0);
        host::trace_take();
    }

    // The animation-type table the figures' areas and faces come from: rows of 9 bytes (the face's
    // offset up at +4; the area's reaches left, right, up and down at +5 to +8).
    void AnimationTypes(std::vector<uint8_t> rows) {
        animation_types_ = std::move(rows);
        ANIMATIONTYPEBASE_pData = animation_types_.data();
        ANIMATIONTYPEBASE_nRecordCount = static_cast<uint16_t>(animation_types_.size() / 9);
        ANIMATIONTYPEBASE_nRecordSize = 9;
    }

    // Gives each the hero's figure: animation type 0's room, the gauges drawn over its head.
    static void HeroFigures(std::initializer_list<CHARACTER*> figures) {
        for (CHARACTER* ch : figures) {
            ch->nAreaType = 0;
            ch->nDisplayType = 2;
        }
    }

    // An active character at a pixel, standing: a monster whose id is its speed, or a hero (speed
    // 4). It knows the stand and walk acts.
    CHARACTER* Spawn(int kind, int id, int x, int y, int side = CHAR_SIDE_HOSTILE) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        EXPECT_NE(ch, nullptr);
        if (ch == nullptr) return nullptr;
        ch->nKind = static_cast<int8_t>(kind);
        ch->nDataID = static_cast<uint16_t>(id);
        ch->nSide = static_cast<uint8_t>(side);
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        Learn(ch, 0);
        Learn(ch, 1);
        ch->pAction = ch->pActList;
        return ch;
    }
    // Adds a learned act with an animation of six frames.
    static void Learn(CHARACTER* ch, int id) {
        ACT* node = ACTPOOL_Allocate();
        ASSERT_NE(node, nullptr);
        node->nID = static_cast<uint16_t>(id);
        node->nLevel = 1;
        node->nAniDefine = 0;
        node->nFrameCount = 6;
        ACTPOOL_AddTail(&ch->pActList, node);
    }
    // Makes the character's current act the learned act of the id.
    static void Act(CHARACTER* ch, int id) {
        for (ACT* a = ch->pActList; a != nullptr; a = a->pNext)
            if (a->nID == id) ch->pAction = a;
    }
    // The id of the current act; -1 without one.
    static int ActOf(const CHARACTER* ch) { return ch->pAction != nullptr ? ch->pAction->nID : -1; }

    // The path tiles of a character, first step first.
    static std::vector<std::pair<int, int>> Path(const CHARACTER* ch) {
        std::vector<std::pair<int, int>> tiles;
        for (const PATH* p = ch->pPathList; p != nullptr; p = p->pNext) tiles.emplace_back(p->x, p->y);
        return tiles;
    }
    // A path of tiles, first step first.
    static void GivePath(CHARACTER* ch, const std::vector<std::pair<int, int>>& tiles) {
        CHAR_RemovePath(ch);
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
            PATH* p = PATHPOOL_Allocate();
            ASSERT_NE(p, nullptr);
            p->x = static_cast<int16_t>(it->first);
            p->y = static_cast<int16_t>(it->second);
            PATHLIST_AddHead(&ch->pPathList, p);
        }
    }

    template <typename T>
    static int Length(const T* list) {
        int n = 0;
        for (; list != nullptr; list = list->pNext) ++n;
        return n;
    }
    static int FreeSearchNodes() { return Length(ASPOOL_pListPool); }
    static int FreeStackEntries() { return Length(ASSTACKPOOL_pListPool); }
    static int FreePathSteps() { return Length(PATHPOOL_pListPool); }

    // The recorded calls of one name since the last look.
    static std::vector<host::TraceEntry> Recorded(const std::string& name) {
        std::vector<host::TraceEntry> found;
        for (const host::TraceEntry& e : host::trace_take())
            if (e.name == name) found.push_back(e);
        return found;
    }

    std::vector<uint8_t> monsters_, features_, attr_init_, animation_types_;
};

}  // namespace movetest
