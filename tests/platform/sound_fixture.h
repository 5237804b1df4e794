// The platform layer started over a bundle of the test's own that holds a small sound project
// named like the game's, on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_paths.h"
#include "host/host_sound.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_media.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/sound_fixture.h"
#include "support/temp_dir.h"

class SoundPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        WriteProject("Velmar_Dresk.fev", {"SE", "BGM"});
    }
    void TearDown() override {
        testsupport::ResetEngine();
        host::paths_reset();
    }
    // A project of the name with the test's effects and music in the two groups named.
    void WriteProject(const std::string& name, const std::vector<std::string>& groups) {
        std::vector<testsupport::TestEvent> events = {
            {groups[0], "click", 2205, false, 4},          // 100 ms
            {groups[0], "hit", 4410, false, 2},            // 200 ms
            {groups[0], "wind", 2205, true, 1},            // an ambient loop
            {groups[1], "theme", 22050, true, 1, true, 2000},
            {groups[1], "other", 22050, true, 1, true, 3000},
        };
        testsupport::WriteSoundProject(tmp.path() + "/bundle", name, events);
    }
    int Start() { return testsupport::StartPlatform(); }
    uint64_t Create(const char* name, int32_t streaming = 0) {
        uint64_t handle = 99;
        EXPECT_EQ(RZ_mdaSoundCreate(&handle, name, nullptr, nullptr, streaming), 0) << name;
        return handle;
    }
    std::vector<std::string> Playing() { return testsupport::PlayingEvents(); }
    // Volume of the playing instances of an event, in per cent.
    std::vector<int> Volumes(const std::string& event) {
        std::vector<int> out;
        for (const host::SoundInstanceInfo& i : host::sound_system_instances(testsupport::RunningSoundSystem()))
            if (i.playing && i.event == event) out.push_back(static_cast<int>(i.volume * 100 + 0.5f));
        return out;
    }

    testsupport::TempDir tmp;
};
