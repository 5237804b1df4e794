// The item form: read from the input; a form that loads is written again to the same bytes, a
// refused one takes no item or option node.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/s_save.h"
#include "support/fuzz_save.h"
#include "world/s_item.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshSaveWorld();
    const std::vector<uint8_t> input(data, data + size);  // a block of its own, so reads past it show
    const int items = fuzzsupport::UsedItems();
    ITEM* item = nullptr;
    int32_t bytes = 0;
    if (SAVE_LoadItem(input.data(), input.data() + input.size(), &item, &bytes) == 0) {
        if (item != nullptr || fuzzsupport::UsedItems() != items) {
            std::fprintf(stderr, "save_item: a refused form kept an item\n");
            std::abort();
        }
        return 0;
    }
    std::vector<uint8_t> out(static_cast<size_t>(bytes) + 1);
    if (SAVE_SaveItem(out.data(), out.data() + out.size(), item) != bytes ||
        std::memcmp(out.data(), input.data(), static_cast<size_t>(bytes)) != 0) {
        std::fprintf(stderr, "save_item: a form does not write back to its bytes\n");
        std::abort();
    }
    if (item != nullptr) ITEMPOOL_Free(item);
    return 0;
}
