// Saving and loading a slot of a full game: a party of three and the parked mercenaries of every
// roster slot, each fully equipped with optioned items, and all five bags full. Goal: under 1 ms
// for a save (image built, scrambled, the file replaced) and for a load (file read, unscrambled,
// checked and applied, the party rebuilt); and the three slot previews of the save-slot screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "character/s_character.h"
#include "engine/i_game.h"
#include "frontend/s_save.h"
#include "support/save_world.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

namespace {

// The world, once: the sample bundle's tables and a full game in a fresh home.
bool FullGame() {
    static const bool ready = [] {
        const std::string home = std::filesystem::temp_directory_path().string() + "/velmar-bench-save";
        std::filesystem::remove_all(home);
        if (!testsupport::OpenSaveWorld(home, VELMAR_BUNDLE_DIR)) return false;
        testsupport::BuildSaveWorld();
        for (int s = 3; s < 16; ++s) testsupport::SaveWorldMember(s, -1, CHAR_KIND_NPC, 1, 1, 9);
        for (int b = 0; b < INVEN_BAG_COUNT; ++b) {
            if (INVEN_pBagSlot[b] == nullptr) INVEN_pBagSlot[b] = ITEMSYSTEM_CreateItem(4);
            for (ITEM*& place : INVEN_pItem[b]) {
                if (place == nullptr) place = testsupport::SaveWorldItem(15, 3);
            }
        }
        return SAVE_Save() == 1;
    }();
    return ready;
}

void BM_SaveSlot(benchmark::State& state) {
    if (!FullGame()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(SAVE_Save());
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot(benchmark::State& state) {
    if (!FullGame()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        GAME_Initialize();
        GAMEINFO_nActiveSlot = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(SAVE_LoadFile());
        benchmark::DoNotOptimize(SAVE_LoadCharacterAll(0));
    }
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMicrosecond);

void BM_ThreePreviews(benchmark::State& state) {
    if (!FullGame()) {
        state.SkipWithError("the sample game could not be made");
        return;
    }
    for (auto _ : state) {
        SAVE_CreateSaveSlot();
        SAVE_DestroySaveSlot();
    }
}
BENCHMARK(BM_ThreePreviews)->Unit(benchmark::kMicrosecond);

}  // namespace
