/*
 * Keeps a tree of controls held in linked lists: a root list made on first use, and in each group
 * control a list of children whose callback is CONTROL2LINK_deleteChild. Keys walk the root list
 * in order and go depth-first into a control's children before its own handler. Deletion runs
 * through CONTROL2_delete and CONTROL2_deleteChild, which call each other. A group's child list is
 * cleared first. The control then leaves its own list with that list's callbacks switched off.
 * Finally it is zeroed, marked deleted, freed and counted in g_nFreeControlCount.
 */
#include "ui/s_ui_control2.h"

#include <cstring>

#include "engine/i_mem.h"

LINKEDLIST CONTROL2_base;
uint8_t CONTROL2_bInit = 0;
int32_t g_nFreeControlCount = 0;

namespace {

// Takes an item out of its list without running the list's free callbacks: the control that is
// being deleted must not be freed a second time by its own list.
void Unlink(LINKEDLISTITEM* item) {
    // An item that sits in no list has nothing to leave, so nothing changes.
    LINKEDLIST* list = item->pList;
    if (list == nullptr) return;
    // Both callbacks are saved and put back around the removal, so the list still frees its other
    // items normally afterwards.
    const LINKEDLIST_FREEFUNC freeItem = list->pfnFreeItem, freeData = list->pfnFreeData;
    list->pfnFreeItem = nullptr;
    list->pfnFreeData = nullptr;
    LINKEDLIST_remove(item);
    list->pfnFreeItem = freeItem;
    list->pfnFreeData = freeData;
}

// Only a group counts as having children, so a non-group's childList is never looked at.
bool HasChildren(const CONTROL2* c) { return c->bGroup && LINKEDLIST_size(&c->childList) > 0; }

}  // namespace

void CONTROL2_createInstance() {
    // The root list gets the same free callback as the child lists, so top-level controls are
    // deleted the same way children are.
    LINKEDLIST_reset(&CONTROL2_base, nullptr, CONTROL2LINK_deleteChild);
    CONTROL2_bInit = 1;
}

LINKEDLIST* CONTROL2_getInstance() {
    // Callers never need to call CONTROL2_createInstance first, because the root list is made here
    // on first use.
    if (!CONTROL2_bInit) CONTROL2_createInstance();
    return &CONTROL2_base;
}

int32_t CONTROL2_navigateKeyProc(int32_t key, int32_t value1, int32_t value2) {
    LINKEDLIST* root = CONTROL2_getInstance();
    for (LINKEDLISTITEM* item = LINKEDLIST_getHead(root); item != nullptr; item = LINKEDLISTITEM_getNext(item)) {
        const int32_t result =
            CONTROL2_keyProc(static_cast<CONTROL2*>(LINKEDLISTITEM_getData(item)), key, value1, value2);
        // Any non-zero result stops this walk, including values other than 1 or 2 that
        // CONTROL2_keyProc would pass over among children.
        if (result != 0) return result;
    }
    return 0;
}

int32_t CONTROL2_keyProc(CONTROL2* control, int32_t key, int32_t value1, int32_t value2) {
    // Controls of any other kind, deleted ones included, neither handle keys nor pass them to
    // their children.
    if (control == nullptr || control->nKind != CONTROL2_KIND_KEYS) return 0;
    if (HasChildren(control)) {
        for (LINKEDLISTITEM* item = LINKEDLIST_getHead(&control->childList); item != nullptr;
             item = LINKEDLISTITEM_getNext(item)) {
            const int32_t result =
                CONTROL2_keyProc(static_cast<CONTROL2*>(LINKEDLISTITEM_getData(item)), key, value1, value2);
            // Only 1 and 2 end the walk. For example, a child returning 3 is ignored, and the next
            // child and then the parent still get the key.
            if (result == 1 || result == 2) return result;
        }
    }
    return control->fpKeyProc != nullptr ? control->fpKeyProc(control, key, value1, value2) : 0;
}

void CONTROL2_delete(CONTROL2** control) {
    if (control == nullptr || *control == nullptr) return;
    CONTROL2* c = *control;
    if (HasChildren(c)) {
        // Emptying the children first means the CONTROL2_deleteChild call below sees no children
        // and frees this control instead of calling back here.
        LINKEDLIST_clear(&c->childList);
        // Items that do not name the list as theirs cannot be freed through it; forget them.
        if (LINKEDLIST_size(&c->childList) > 0) LINKEDLIST_reset(&c->childList, nullptr, CONTROL2LINK_deleteChild);
    }
    Unlink(&c->sibling);
    CONTROL2_deleteChild(control);
}

int32_t CONTROL2_deleteChild(CONTROL2** control) {
    if (control == nullptr || *control == nullptr) return 0;
    CONTROL2* c = *control;
    if (HasChildren(c)) {
        // A group with children is sent to CONTROL2_delete, which clears them and then returns
        // here once the group is empty.
        CONTROL2_delete(control);
        return 1;
    }
    Unlink(&c->sibling);
    if (CONTROL2* parent = c->pParent; parent != nullptr) {
        // The cached count follows the list size after this control's removal. An emptied child
        // list is then reset with its usual callback.
        parent->nChildCount = static_cast<int32_t>(LINKEDLIST_size(&parent->childList));
        if (parent->nChildCount == 0) LINKEDLIST_reset(&parent->childList, nullptr, CONTROL2LINK_deleteChild);
    }
    // The block is left marked CONTROL2_KIND_DELETED, a kind that CONTROL2_keyProc ignores.
    std::memset(c, 0, sizeof(*c));
    c->nKind = CONTROL2_KIND_DELETED;
    c->nChildCount = 0;
    c->nCount2 = 0;
    MEM_Free(c);
    *control = nullptr;
    ++g_nFreeControlCount;
    return 1;
}

void CONTROL2LINK_deleteChild(void* control) {
    // The copy of the pointer is local, so the nulling done by CONTROL2_deleteChild touches only
    // this copy.
    CONTROL2* c = static_cast<CONTROL2*>(control);
    CONTROL2_deleteChild(&c);
}

void CONTROL2_destroyChild(CONTROL2** control) {
    if (control == nullptr || *control == nullptr || !(*control)->bGroup) return;
    // Only the children go; the group, its nChildCount and its place in its parent's list stay.
    LINKEDLIST_clear(&(*control)->childList);
}

LINKEDLISTITEM* CONTROLBASE2_getSibling(CONTROL2* control) { return control != nullptr ? &control->sibling : nullptr; }
LINKEDLIST* CONTROL2_getChildList(CONTROL2* control) { return control != nullptr ? &control->childList : nullptr; }
int32_t CONTROL2_isGroup(const CONTROL2* control) { return control != nullptr ? control->bGroup : 0; }
int32_t CONTROL2_getCount(const CONTROL2* control) { return control != nullptr ? control->nChildCount : 0; }
CONTROL2* CONTROL2_getParent(const CONTROL2* control) { return control != nullptr ? control->pParent : nullptr; }

void CONTROL2_Reset() {
    // With both callbacks null, nothing is freed from the root until CONTROL2_getInstance
    // recreates it, because CONTROL2_bInit is now 0.
    LINKEDLIST_reset(&CONTROL2_base, nullptr, nullptr);
    CONTROL2_bInit = 0;
    g_nFreeControlCount = 0;
}
