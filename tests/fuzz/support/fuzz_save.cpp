/*
 * Prepares the save fuzz targets' world and inspects it after each input. FreshSaveWorld opens the
 * save world in a temporary folder once per process and restarts the game for every input.
 * PutSlotImage stores an input as a slot's save data, and the two counters tally the used records
 * of the character and item pools.
 */
#include "support/fuzz_save.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "character/s_character_system.h"
#include "engine/i_game.h"
#include "frontend/s_save.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/save_world.h"
#include "support/temp_dir.h"
#include "world/s_item.h"

namespace fuzzsupport {

void FreshSaveWorld() {
    // Kept for the process's lifetime, so the folder and the opened world are shared by all
    // inputs.
    static testsupport::TempDir* root = nullptr;
    if (root == nullptr) {
        root = new testsupport::TempDir();
        testsupport::ResetEngine();
        if (!testsupport::OpenSaveWorld(root->path() + "/home", testsupport::SampleBundle())) {
            std::fprintf(stderr, "fuzz: the save world cannot be opened\n");
            std::abort();
        }
    }
    GAME_Initialize();
    GAMEINFO_nActiveSlot = 0;
}

void PutSlotImage(int slot, const uint8_t* data, size_t size) {
    // An empty or oversized image deletes the save file instead of writing one.
    if (size == 0 || size > SAVE_MAX_IMAGE) {
        SAVE_FileDelete();
        return;
    }
    std::vector<uint8_t> image(data, data + size);
    // Three zero bytes are appended to the buffer, but only `size` is passed as the data length.
    image.resize(size + 3);
    if (SAVE_SaveData(slot, image.data(), static_cast<int32_t>(size)) != 1) {
        std::fprintf(stderr, "fuzz: the slot file cannot be written\n");
        std::abort();
    }
}

int UsedCharacters() {
    int n = 0;
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) n += CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE ? 1 : 0;
    return n;
}

int UsedItems() {
    int n = 0;
    // Bit 0 of the pool flag marks an item record as used.
    for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
    return n;
}

}  // namespace fuzzsupport
