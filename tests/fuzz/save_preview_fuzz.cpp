// The slot preview: the input is a save image scrambled with the user's key as slot 0's file.
// A preview that fails keeps no characters; an unloaded preview gives back every one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frontend/s_save.h"
#include "support/fuzz_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    fuzzsupport::PutSlotImage(0, data, size);
    const int characters = fuzzsupport::UsedCharacters(), items = fuzzsupport::UsedItems();
    SAVESLOT preview{};
    const int32_t loaded = SAVE_LoadSaveSlot(0, &preview);
    if (loaded == 0 && (fuzzsupport::UsedCharacters() != characters || fuzzsupport::UsedItems() != items)) {
        std::fprintf(stderr, "save_preview: a failed preview kept characters or items\n");
        std::abort();
    }
    SAVESLOT_Unload(&preview);
    if (fuzzsupport::UsedCharacters() != characters || fuzzsupport::UsedItems() != items) {
        std::fprintf(stderr, "save_preview: an unloaded preview kept characters or items\n");
        std::abort();
    }
    return 0;
}
