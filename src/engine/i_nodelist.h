// Intrusive singly linked lists of pooled nodes: a node's pNext links it into one list at a time
// (its pool's free list or a user's list). The pools of the game (paths, search nodes, effects...)
// give their list operations these bodies.
#pragma once
#include <cstdint>

// Pushes a node at the head of a list; a null list or node is ignored.
template <typename T>
void NODELIST_AddHead(T** list, T* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

// Unlinks and returns the head with its link cleared; null for an empty list.
template <typename T>
T* NODELIST_PopHead(T** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    T* head = *list;
    *list = head->pNext;
    head->pNext = nullptr;
    return head;
}

// Unlinks node (previous null: node is the head) and returns the node after it; null when the
// list is empty or node is null. The caller frees the node.
template <typename T>
T* NODELIST_Unlink(T** list, T* previous, T* node) {
    if (list == nullptr || *list == nullptr || node == nullptr) return nullptr;
    T* next = node->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    return next;
}

// Hands every node of a list to free, head first.
template <typename T>
void NODELIST_FreeAll(T* head, void (*free)(T*)) {
    while (head != nullptr) {
        T* next = head->pNext;
        free(head);
        head = next;
    }
}

// Clears the count nodes of a block and links them as a free list, the first node at its head.
template <typename T>
void NODEPOOL_Link(T* block, int32_t count, T** freeList) {
    *freeList = nullptr;
    if (block == nullptr) return;
    for (int32_t i = count - 1; i >= 0; --i) {
        block[i] = T{};
        NODELIST_AddHead(freeList, &block[i]);
    }
}
