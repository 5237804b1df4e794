// What characters do with items: using them, picking them up, springs, treasure boxes and the
// cost of a revival.
#include <cstdint>

#include "character/s_character.h"
#include "host/host_trace.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

// Least forms until item use lands.
bool CHAR_PickItemAll(CHARACTER* ch) {
    host::trace("CHAR_PickItemAll", ch != nullptr);
    return false;
}

bool CHAR_UseItem(CHARACTER* user, ITEM* item) {
    host::trace("CHAR_UseItem", user != nullptr, item != nullptr ? static_cast<long>(ITEM_GetItemData(item)) : -1);
    return item != nullptr;
}

void CHAR_DrinkSpring(CHARACTER* drinker, CHARACTER* spring) {
    host::trace("CHAR_DrinkSpring", drinker != nullptr, spring != nullptr);
}

void CHAR_OpenTreasureBox(CHARACTER* opener, CHARACTER* box) {
    host::trace("CHAR_OpenTreasureBox", opener != nullptr, box != nullptr);
}

int32_t CHAR_GetReviveCost(CHARACTER* ch) {
    if (ch == nullptr || ch->nSituation != CHAR_SITUATION_DEAD_MEMBER || ch->nMercenarySlot < 0) return 0;
    if (INVEN_HaveDeadMercenary(ch->nMercenarySlot) != 0) return 0;
    return 20 * static_cast<int32_t>(ch->nLevel);
}
