// Fixed pools of list nodes and the intrusive singly linked lists made of them: a block of nodes
// taken once from the engine pool, a free list, and the head, pop and unlink operations. Every
// node type has a pNext link; reset puts a node back to its cleared state.
#pragma once
#include <cstdint>

#include "engine/i_mem.h"

namespace nodelist {

// Puts every node of the block, reset, on the free list; the last node is handed out first.
template <typename T>
void Fill(T* block, int32_t count, T** freeList, void (*reset)(T*)) {
    *freeList = nullptr;
    if (block == nullptr) return;
    for (int32_t i = 0; i < count; ++i) {
        T* node = &block[i];
        reset(node);
        node->pNext = *freeList;
        *freeList = node;
    }
}

// Takes count nodes from the engine pool and fills the free list; the block, or null.
template <typename T>
T* Create(int32_t count, T** freeList, void (*reset)(T*)) {
    T* block = static_cast<T*>(MEM_Malloc(static_cast<uint32_t>(sizeof(T) * count)));
    Fill(block, count, freeList, reset);
    return block;
}

// Pushes a node at the head of a list; a null list or node is ignored.
template <typename T>
void AddHead(T** list, T* node) {
    if (list == nullptr || node == nullptr) return;
    node->pNext = *list;
    *list = node;
}

// Unlinks and returns the head with its link cleared; null for an empty list.
template <typename T>
T* PopHead(T** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    T* head = *list;
    *list = head->pNext;
    head->pNext = nullptr;
    return head;
}

// A reset node off the free list; null when it is empty.
template <typename T>
T* Allocate(T** freeList, void (*reset)(T*)) {
    T* node = PopHead(freeList);
    if (node != nullptr) reset(node);
    return node;
}

// Resets a node and pushes it on the free list; null is ignored.
template <typename T>
void Free(T** freeList, T* node, void (*reset)(T*)) {
    if (node == nullptr) return;
    reset(node);
    AddHead(freeList, node);
}

// Frees every node of a list through free.
template <typename T>
void FreeList(T* head, void (*free)(T*)) {
    while (head != nullptr) {
        T* next = head->pNext;
        free(head);
        head = next;
    }
}

// Unlinks node (previous null: node is the head), frees it through free and returns the node
// after it; null when the list is empty or node is null.
template <typename T>
T* RemoveNode(T** list, T* previous, T* node, void (*free)(T*)) {
    if (list == nullptr || *list == nullptr || node == nullptr) return nullptr;
    T* next = node->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    free(node);
    return next;
}

}  // namespace nodelist
