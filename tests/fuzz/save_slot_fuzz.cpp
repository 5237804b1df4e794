// The slot reader: the input is a save image; the target scrambles it with the user's key so
// that the trailer holds and the block readers are reached. A refused image changes nothing of
// the world; an image that loads is saved again, and the saved image loads again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/s_save.h"
#include "support/fuzz_save.h"
#include "support/save_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    fuzzsupport::PutSlotImage(0, data, size);
    const std::string before = testsupport::DescribeWorld();
    const int characters = fuzzsupport::UsedCharacters(), items = fuzzsupport::UsedItems();
    const bool checked = SAVE_CheckImage(data, static_cast<int32_t>(size), 0) == 1;
    if (SAVE_LoadFile() == 0) {
        // The checked image can still fail while applying (a pool runs out); a refused one
        // must leave everything as it was.
        if (!checked && (testsupport::DescribeWorld() != before || fuzzsupport::UsedCharacters() != characters ||
                         fuzzsupport::UsedItems() != items)) {
            std::fprintf(stderr, "save_slot: a refused image changed the world\n");
            std::abort();
        }
        return 0;
    }
    if (!checked) {
        std::fprintf(stderr, "save_slot: an image that fails the check loaded\n");
        std::abort();
    }
    SAVE_LoadCharacterAll(0);
    std::vector<uint8_t> again(SAVE_BUFFER_SIZE);
    const int32_t length = SAVE_MakeImage(again.data(), SAVE_MAX_IMAGE);
    if (length > 0 && SAVE_CheckImage(again.data(), length, 0) != 1) {
        std::fprintf(stderr, "save_slot: a written image does not read back\n");
        std::abort();
    }
    return 0;
}
