/*
 * Prepares and clears a sprite test screen. SetUp resets the engine memory pool, sprite system and
 * file pack, and points host paths at a temporary home and bundle before the base screen starts.
 * TearDown destroys every sprite made here before resetting the same state.
 */
#include "sprite_fixture.h"

#include <fstream>

#include "engine/i_filepack.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "ui/s_ui_control.h"

namespace sprtest {

void SpriteScreen::SetUp() {
    MEM_Reset();
    MEM_Create();
    SNASYS_Reset();
    FILEPACK_Reset();
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    GrpScreen::SetUp();
    COLOR_Initialize();
}

void SpriteScreen::TearDown() {
    // The deque is cleared after destroying, so a later tear-down finds nothing to destroy again.
    for (SPRITE& s : sprites_) SPR_Destroy(&s);
    sprites_.clear();
    SNASYS_Reset();
    FILEPACK_Reset();
    host::paths_reset();
    GrpScreen::TearDown();
}

SPRITE* SpriteScreen::make(const Bytes& entry) {
    // A deque keeps earlier elements in place when appending at the end, so pointers returned by
    // earlier calls stay valid.
    sprites_.emplace_back();
    SPRITE* s = &sprites_.back();
    SPR_Initialize(s);
    EXPECT_EQ(SPR_Create(s, entry.data(), static_cast<uint32_t>(entry.size())), 1);
    return s;
}

void SpriteScreen::install(const std::vector<Bytes>& packs) {
    // The pack must be on disk before FILEPACK_LoadMemory reads it. If the load fails, ASSERT
    // leaves install and skips CreateSpriteSystem.
    write_doc("i_pack.dat", build_file_pack(packs));
    ASSERT_TRUE(FILEPACK_LoadMemory());
    ASSERT_EQ(CreateSpriteSystem(), 1);
}

std::string SpriteScreen::doc(const std::string& name) const { return host::app_paths().documents + "/" + name; }

void SpriteScreen::write_doc(const std::string& name, const Bytes& bytes) const {
    // trunc drops any earlier content of the same file.
    std::ofstream f(doc(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}


}  // namespace sprtest
