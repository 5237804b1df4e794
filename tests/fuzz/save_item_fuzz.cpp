// The item form: read from the input; a refused one takes no item or option node. A form that
// loads is written again as its options are added back (one node per ordinary id, one ether
// node, a later option taking the place of the one it matches): the same bytes for a list the game
// writes, a folded list for one no game writes (an id twice, two ethers).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/s_save.h"
#include "support/fuzz_save.h"
#include "world/s_item.h"

namespace {

// The form as the loaded item writes it: the stored options folded by the rules of adding one.
std::vector<uint8_t> Folded(const std::vector<uint8_t>& form) {
    if (form.empty() || form[0] == 0) return {0};
    constexpr size_t kFixed = 1 + 14;  // length, unique id, bits and value
    struct Option {
        uint8_t idKind, lo, hi;
    };
    std::vector<Option> list;
    for (size_t at = kFixed; at + 3 <= static_cast<size_t>(form[0]) + 1; at += 3) {
        const Option o{form[at], form[at + 1], form[at + 2]};
        const int kind = o.idKind >> 6, id = o.idKind & 0x3F;
        Option* same = nullptr;
        for (Option& n : list) {
            if ((kind == 0 && (n.idKind & 0x3F) == id) || (kind == 1 && (n.idKind >> 6) == 1)) {
                same = &n;
                break;
            }
        }
        if (same != nullptr) *same = o;
        else list.push_back(o);
    }
    std::vector<uint8_t> out(form.begin(), form.begin() + kFixed);
    out[0] = static_cast<uint8_t>(14 + 3 * list.size());
    for (const Option& o : list) out.insert(out.end(), {o.idKind, o.lo, o.hi});
    return out;
}

}  // namespace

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
    const std::vector<uint8_t> expected = Folded(std::vector<uint8_t>(input.begin(), input.begin() + bytes));
    std::vector<uint8_t> out(static_cast<size_t>(bytes) + 1);
    const int32_t written = SAVE_SaveItem(out.data(), out.data() + out.size(), item);
    if (written != static_cast<int32_t>(expected.size()) ||
        std::memcmp(out.data(), expected.data(), expected.size()) != 0) {
        std::fprintf(stderr, "save_item: a form does not write back to its bytes, its options folded by the adding\n");
        std::abort();
    }
    if (item != nullptr) ITEMPOOL_Free(item);
    return 0;
}
