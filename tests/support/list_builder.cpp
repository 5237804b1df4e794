/*
 * Links nodes into engine lists by hand and builds pool-allocated controls attached to a parent's
 * child list or to the root list.
 */
#include "support/list_builder.h"

#include "engine/i_mem.h"

namespace testsupport {

// The previous tail becomes the item's predecessor; in an empty list the item also becomes the
// head. The caller owns the item's storage.
void AppendItem(LINKEDLIST* list, LINKEDLISTITEM* item, void* data) {
    *item = LINKEDLISTITEM{list, data, nullptr, list->pTail};
    if (list->pTail != nullptr) list->pTail->pNext = item;
    else list->pHead = item;
    list->pTail = item;
    ++list->nCount;
}

// Returns null when the pool gives no block. The parent's `nChildCount` is refreshed from its list
// size after linking.
CONTROL2* AddControl(CONTROL2* parent, bool group, CONTROL2_KEYPROC handler, int32_t kind) {
    auto* c = static_cast<CONTROL2*>(MEM_Malloc(sizeof(CONTROL2)));
    if (c == nullptr) return nullptr;
    *c = CONTROL2{};
    c->nKind = kind;
    c->bGroup = group ? 1 : 0;
    c->fpKeyProc = handler;
    c->pParent = parent;
    LINKEDLIST_reset(&c->childList, nullptr, CONTROL2LINK_deleteChild);
    AppendItem(parent != nullptr ? &parent->childList : CONTROL2_getInstance(), &c->sibling, c);
    if (parent != nullptr) parent->nChildCount = static_cast<int32_t>(LINKEDLIST_size(&parent->childList));
    return c;
}

}  // namespace testsupport
