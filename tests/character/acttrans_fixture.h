// The combat tables with travelling effects and the special skills on top: ways of travelling
// (ACTTRANSMITBASE and its add rows) of every kind, the acts that use them, hit frames of
// animations, and a small effect pack whose animations have known frame counts (2 has 6 frames,
// 3 has 2, 4 has 3, the rain arrow 1551 one; 5000 is missing).
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "character/s_acttrans.h"
#include "character/s_character_skillproc.h"
#include "combat_fixture.h"
#include "engine/i_filepack.h"
#include "graphics/i_snasys.h"
#include "host/host_paths.h"
#include "support/sample_bundle.h"
#include "support/sprite_pack.h"

namespace transtest {

using combattest::CombatTest;

// Effects (EFFECTINFOBASE rows).
enum { kEffectSix = 6, kEffectTwo = 7, kEffectMissing = 8, kEffectImpact = 9 };
// Animations of effect group 1.
enum { kAnimSix = 2, kAnimTwo = 3, kAnimImpact = 4, kAnimRain = 1551 };
// Ways of travelling (ACTTRANSMITBASE rows).
enum {
    kWayAtTarget = 0,     // kind 0, 6 frames, hit frame 3
    kWayHoming = 1,       // kind 1, a turning sprite (0-3), speed 12, impact effect 9
    kWayHomingBare = 2,   // kind 1, animation missing, no add row
    kWayToPoint = 3,      // kind 2, to where the target stood, speed 10, 2 frames
    kWayRadiate = 4,      // kind 2, type 4: 6 copies 40 px out, 2 variants of sprite 4
    kWayLateHit = 5,      // kind 0, 2 frames, hit frame 3
    kWayNoAdd = 6,        // kind 2 without an add row
    kWayBadType = 7,      // kind 2, destination type 5
    kWaySpread = 8,       // kind 0 for act 140, reach 4
};
// Acts (ACTDATABASE rows) travelling those ways; each hits its target with one blow.
enum {
    kActAtTarget = 40,
    kActHoming = 41,
    kActToPoint = 44,     // its blow catches whoever stands around the point (target kind 11)
    kActRadiate = 43,
    kActLateHit = 45,
    kActNoAdd = 46,
    kActBadType = 47,
    kActNoWay = 48,       // delivery 2 but no way of travelling
    kActBareFlight = 94,  // a boss's flight, drawn with a trail
    kActSpreading = 140,
    kActPoisonSpread = 49,
    kActPoisonKill = 52,
    kActMultiShot = 62,
    kActArrowRain = 68,
    kActMissileStorm = 99,
};
// Animation-define rows: 0 hit frame 3 (the default attack's), 1 hit frame 4.
enum { kDefineHit3 = 0, kDefineHit4 = 1, kAttrShots = 81, kBuffSpreading = 46 };

class TransTest : public CombatTest {
protected:
    void AddTables(testsupport::GameTables& t) override {
        CombatTest::AddTables(t);
        t.Size(EXCELDATA_ACTTRANSMITBASE, 8).Size(EXCELDATA_ACTTRANSMIT_ADDBASE, 13);
        t.Size(EXCELDATA_ANIMATIONDEFINEBASE, 10).Size(EXCELDATA_ACTIVEANIMATIONBASE, 7);
        // Ways: kind, flags, effect id, hit frame, impact effect, reach, add row.
        const int ways[][7] = {
            {0, 0, kEffectSix, 3, -1, 2, -1}, {1, 3, 0, 0, kEffectImpact, 2, 0}, {1, 0, kEffectMissing, 0, -1, 2, -1},
            {2, 0, kEffectTwo, 0, -1, 2, 1},  {2, 1, 4, 0, -1, 2, 2},            {0, 0, kEffectTwo, 3, -1, 2, -1},
            {2, 0, kEffectTwo, 0, -1, 2, -1}, {2, 0, kEffectTwo, 0, -1, 2, 3},    {0, 0, kEffectSix, 0, -1, 4, -1},
        };
        for (int r = 0; r < 9; ++r) {
            const int* w = ways[r];
            t.At(EXCELDATA_ACTTRANSMITBASE, r).u8(0, w[0]).u8(1, w[1]).u16(2, w[2]).u8(4, w[3])
                .u8(5, static_cast<uint8_t>(w[4])).u8(6, w[5]).u8(7, static_cast<uint8_t>(w[6]));
        }
        // Add rows: start x, y, destination type, destination x, y, speed, copies, variants.
        const int adds[][8] = {{0, 0, 0, 0, 0, 12, 0, 0}, {0, 0, 0, 0, 0, 10, 0, 0}, {0, 0, 4, 40, 0, 12, 6, 2},
                               {0, 0, 5, 10, 10, 12, 0, 0}};
        for (int r = 0; r < 4; ++r) {
            const int* a = adds[r];
            t.At(EXCELDATA_ACTTRANSMIT_ADDBASE, r).u16(1, a[0]).u16(3, a[1]).u8(5, a[2]).u16(6, a[3]).u16(8, a[4])
                .u8(10, a[5]).u8(11, a[6]).u8(12, a[7]);
        }
        // Acts: id, way, first unit, unit count, target kind, reach.
        const int acts[][6] = {
            {kActAtTarget, kWayAtTarget, 0, 1, 2, 8},   {kActHoming, kWayHoming, 0, 1, 2, 8},
            {kActToPoint, kWayToPoint, 9, 1, 2, 8},     {kActRadiate, kWayRadiate, 0, 1, 2, 8},
            {kActLateHit, kWayLateHit, 0, 1, 2, 8},     {kActNoAdd, kWayNoAdd, 0, 1, 2, 8},
            {kActBadType, kWayBadType, 0, 1, 2, 8},     {kActNoWay, -1, 0, 1, 2, 8},
            {kActBareFlight, kWayHomingBare, 0, 1, 2, 8}, {kActSpreading, kWaySpread, 8, 1, 2, 8},
            {kActPoisonSpread, -1, 0, 1, 2, 2},         {kActPoisonKill, -1, 0, 1, 2, 2},
            {kActMultiShot, kWayHoming, 0, 1, 3, 8},    {kActArrowRain, -1, 0, 1, 3, 8},
            {kActMissileStorm, kWayHoming, 0, 1, 2, 8},
        };
        for (const auto& a : acts) {
            t.At(EXCELDATA_ACTDATABASE, a[0]).u8(2, a[4]).u8(4, 0).u8(5, a[5]).u8(7, a[1] >= 0 ? 2 : 1)
                .u8(8, static_cast<uint8_t>(a[1])).u8(10, 1).u16(16, a[2]).u8(18, a[3]).u8(22, 0xFF).u8(23, 0xFF)
                .u8(24, 0xFF).u16(26, 0xFFFF).u16(28, 0xFFFF);
        }
        // Unit 8: a blow whose first value (the renewed buff's level) is 2; unit 9: a blow on whoever
        // stands around the point.
        t.At(EXCELDATA_ACTUNITBASE, 8).u8(0, 0).u8(1, 2).u8(4, 2).u16(5, 56).u16(7, 50).u8(9, 0xFF);
        t.At(EXCELDATA_ACTUNITBASE, 9).u8(0, 0).u8(1, 11).u8(4, 2).u16(5, 50).u16(7, 50).u8(9, 0xFF);
        t.At(EXCELDATA_BUFFDATABASE, kBuffSpreading).u8(0, 1 << 2).u16(2, 58).u8(6, 0xFF).u8(7, 0xFF).u8(8, 0xFF);
        // Effects: 6 frames, 2 frames, a missing animation, and the impact (on the ground layer).
        const int effects[][2] = {{kEffectSix, kAnimSix}, {kEffectTwo, kAnimTwo}, {kEffectMissing, 5000},
                                  {kEffectImpact, kAnimImpact}};
        for (const auto& e : effects) t.At(EXCELDATA_EFFECTINFOBASE, e[0]).u16(0, e[1]).u8(3, 3).u8(4, 1);
        // Hit frames: define rows name active rows 0 (frame 3) and 1 (frame 4); no act effects.
        for (int r = 0; r < 2; ++r) {
            t.At(EXCELDATA_ANIMATIONDEFINEBASE, r).u16(8, r);
            t.At(EXCELDATA_ACTIVEANIMATIONBASE, r).u8(0, 3 + r).u16(1, 0xFFFF).u16(4, 0xFFFF);
        }
    }

    void SetUp() override {
        CombatTest::SetUp();
        if (HasFatalFailure()) return;
        InstallEffectPack();
        ACTTRANSSYSTEM_Create();
        ASSERT_NE(ACTTRANSSYSTEM_pPool, nullptr);
        host::trace_take();
    }
    void TearDown() override {
        ACTTRANSSYSTEM_Reset();
        SNASYS_Reset();
        FILEPACK_Reset();
        CombatTest::TearDown();
    }

    // Pack 1 of the installed file pack: one sprite, one frame, animations 2.. (see above).
    static void InstallEffectPack() {
        using namespace sprtest;
        Pack pack;
        pack.sprites.push_back({sprite_own(2, 2, 0, 0, {0xFFFF}, {0, 0, 0, 0})});
        pack.frames.push_back({frame_entry({Layer{}})});
        for (int id = 2; id <= kAnimRain; ++id) {
            const int steps = id == kAnimSix ? 6 : id == kAnimTwo ? 2 : id == kAnimImpact ? 3 : 1;
            pack.animations.push_back({animation_entry(std::vector<Step>(steps, Step{0, 1, 0, 0}))});
        }
        std::vector<Bytes> packs(10);
        packs[1] = build_pack(pack);
        const Bytes file = build_file_pack(packs);
        std::ofstream out(host::app_paths().documents + "/i_pack.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        out.close();
        ASSERT_TRUE(FILEPACK_LoadMemory());
        ASSERT_EQ(testsupport::CreateSpriteSystem(), 1);
    }

    // A learned act with an animation whose define row gives its hit frame.
    static ACT* LearnWithHit(CHARACTER* ch, int id, int define, int frames = 12) {
        ACT* act = Learn(ch, id);
        act->nAniDefine = static_cast<int16_t>(define);
        act->nFrameCount = static_cast<int8_t>(frames);
        return act;
    }
    // The slots in use, lowest first.
    static std::vector<ACTTRANS*> Used() {
        std::vector<ACTTRANS*> out;
        for (int i = 0; i < ACTTRANSSYSTEM_POOL_SIZE; ++i) {
            if ((ACTTRANSSYSTEM_nUsedInfo >> i) & 1u) out.push_back(ACTTRANSSYSTEM_GetSlot(i));
        }
        return out;
    }
};

}  // namespace transtest
