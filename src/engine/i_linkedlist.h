// LINKEDLIST: a doubly linked list whose items know their list and are freed through callbacks.
#pragma once
#include <cstdint>

struct LINKEDLIST;

// Frees an item or a datum of a list.
typedef void (*LINKEDLIST_FREEFUNC)(void* p);

// One item: its owning list (null when it belongs to none), its data and its neighbours.
struct LINKEDLISTITEM {
    LINKEDLIST* pList;
    void* pData;
    LINKEDLISTITEM* pNext;
    LINKEDLISTITEM* pPrev;
};

// A list record, owned by its user; either callback may be null.
struct LINKEDLIST {
    LINKEDLISTITEM* pHead;
    LINKEDLISTITEM* pTail;
    uint32_t nCount;
    LINKEDLIST_FREEFUNC pfnFreeItem;  // called with a removed item
    LINKEDLIST_FREEFUNC pfnFreeData;  // called with a removed item's data
};

// Makes the list empty with the two free callbacks.
void LINKEDLIST_reset(LINKEDLIST* list, LINKEDLIST_FREEFUNC freeItem, LINKEDLIST_FREEFUNC freeData);
// The first item, or null.
LINKEDLISTITEM* LINKEDLIST_getHead(const LINKEDLIST* list);
// The number of items.
uint32_t LINKEDLIST_size(const LINKEDLIST* list);
// An item's data.
void* LINKEDLISTITEM_getData(const LINKEDLISTITEM* item);
// The item after this one, or null.
LINKEDLISTITEM* LINKEDLISTITEM_getNext(const LINKEDLISTITEM* item);
// Unlinks an item and passes its data and itself to the list's free callbacks.
void LINKEDLIST_remove(LINKEDLISTITEM* item);
// Removes every item from the head on.
void LINKEDLIST_clear(LINKEDLIST* list);
