// LINKEDLIST: a doubly linked list whose items know their list and are freed through callbacks.
#include "engine/i_linkedlist.h"

// Drops the links without removing or freeing any item still on the list.
void LINKEDLIST_reset(LINKEDLIST* list, LINKEDLIST_FREEFUNC freeItem, LINKEDLIST_FREEFUNC freeData) {
    list->pHead = nullptr;
    list->pTail = nullptr;
    list->nCount = 0;
    list->pfnFreeItem = freeItem;
    list->pfnFreeData = freeData;
}

LINKEDLISTITEM* LINKEDLIST_getHead(const LINKEDLIST* list) { return list->pHead; }
uint32_t LINKEDLIST_size(const LINKEDLIST* list) { return list->nCount; }
void* LINKEDLISTITEM_getData(const LINKEDLISTITEM* item) { return item->pData; }
LINKEDLISTITEM* LINKEDLISTITEM_getNext(const LINKEDLISTITEM* item) { return item->pNext; }

void LINKEDLIST_remove(LINKEDLISTITEM* item) {
    if (item == nullptr) return;
    LINKEDLIST* list = item->pList;
    // An item outside any list only has its fields cleared; neither callback runs, so its data is
    // not freed.
    if (list == nullptr) {
        item->pData = nullptr;
        item->pNext = nullptr;
        item->pPrev = nullptr;
        return;
    }
    --list->nCount;
    if (list->pHead == item) list->pHead = item->pNext;
    if (list->pTail == item) list->pTail = item->pPrev;
    if (item->pPrev != nullptr) item->pPrev->pNext = item->pNext;
    if (item->pNext != nullptr) item->pNext->pPrev = item->pPrev;
    item->pList = nullptr;
    item->pNext = nullptr;
    item->pPrev = nullptr;
    // The data pointer is cleared before its callback runs, and the item callback comes last
    // because it may release the item itself.
    if (list->pfnFreeData != nullptr) {
        void* data = item->pData;
        item->pData = nullptr;
        list->pfnFreeData(data);
    }
    if (list->pfnFreeItem != nullptr) list->pfnFreeItem(item);
}

void LINKEDLIST_clear(LINKEDLIST* list) {
    // Each pass removes the head through LINKEDLIST_remove, so every datum and item goes through
    // the list's callbacks.
    while (list->pHead != nullptr) {
        LINKEDLISTITEM* head = list->pHead;
        LINKEDLIST_remove(head);
        if (list->pHead == head) break;  // an item that does not name this list as its owner
    }
}
