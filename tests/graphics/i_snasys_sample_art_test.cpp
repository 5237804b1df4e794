// The sample art of the built bundle, installed the way the game installs it at start and drawn
// by the sprite system: what the bundle builder writes is what the engine reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_memorytext.h"
#include "engine/i_mem.h"
#include "graphics/i_sgrp.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "grp_fixture.h"
#include "sprite_fixture.h"
#include "host/host_paths.h"
#include "host/host_png.h"
#include "support/engine_reset.h"
#include "support/sample_bundle.h"
#include "support/temp_dir.h"
#include "ui/s_ui_control.h"

namespace {

using testsupport::BuildDir;

class SampleArt : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        InstallPacks();
    }
};

struct Art {
    int pack, animation;
    const char* what;
};

const Art kArt[] = {
    {2, 1000, "warrior"}, {2, 1010, "archer"},  {2, 1020, "rogue"},   {2, 1030, "mage"},
    {2, 1040, "priest"},  {2, 1050, "lancer"},  {3, 1000, "slime"},   {3, 1010, "wolf"},
    {4, 1000, "villager"}, {1, 1400, "hit"},    {1, 1404, "magic"},   {1, 1546, "quest mark"},
};

TEST_F(SampleArt, EveryPackOfTheBundleInstallsAndItsAnimationsDraw) {
    const uint16_t background = grptest::rgb(40, 48, 72);
    fill_all(background);
    int x = 30, y = 50;
    for (const Art& a : kArt) {
        SCOPED_TRACE(a.what);
        ASSERT_NE(SNASYS_GetAnimation(a.pack, a.animation), nullptr);
        int before = count(background);
        SNASYS_DrawAnimationEx(a.pack, a.animation, 0, x, y, 0);
        EXPECT_LT(count(background), before) << "nothing was drawn";
        x += 60;
        if (x > width() - 30) {
            x = 30;
            y += 70;
        }
    }
    // Walking and attacking, facing each way, for the first hero.
    for (int facing = 0; facing < 3; ++facing) {
        for (int anim : {1003, 1006}) {
            ASSERT_NE(SNASYS_GetAnimation(2, anim + facing), nullptr) << anim + facing;
            SNASYS_DrawAnimationEx(2, anim + facing, 1, x, y, 0);
            x += 40;
        }
    }
    host::png_write_rgb565(BuildDir() + "/graphics_sample_art.png", pixels(), width(), height(), width());
}

TEST_F(SampleArt, IdsPastThePacksAreMissing) {
    EXPECT_EQ(SNASYS_GetAnimation(2, 60000), nullptr);
    EXPECT_EQ(SNASYS_GetSprite(3, -1), nullptr);
    EXPECT_EQ(SNASYS_GetAnimation(0, 0), nullptr);  // pack 0 holds no art yet
}

}  // namespace
