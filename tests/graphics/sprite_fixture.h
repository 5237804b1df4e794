// A screen on the CPU frame buffer with a fresh engine pool, the sprite system forgotten, and a
// home folder whose Documents can hold an installed file pack of test-built sprite packs.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "graphics/i_snasys.h"
#include "grp_fixture.h"
#include "support/sample_bundle.h"
#include "support/sprite_pack.h"
#include "support/temp_dir.h"

namespace sprtest {

using testsupport::CreateSpriteSystem;

class SpriteScreen : public grptest::GrpScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sprite record built from an entry (asserts success); destroyed at tear-down.
    SPRITE* make(const Bytes& entry);
    // Writes packs as i_pack.dat into Documents, loads it and creates the pools and tables as
    // the staged loader does.
    void install(const std::vector<Bytes>& packs);
    // Path of a Documents file.
    std::string doc(const std::string& name) const;
    // Writes a Documents file.
    void write_doc(const std::string& name, const Bytes& bytes) const;

    testsupport::TempDir tmp;
    std::deque<SPRITE> sprites_;
};

}  // namespace sprtest
