// fvector: a growable array of pointers to fixed-size elements on the system heap.
#pragma once
#include <cstdint>

// A vector record, owned by its user. Each element is its own heap block owned by the vector.
struct fvector {
    uint32_t nElementSize;  // bytes per element
    uint32_t nCapacity;     // number of slots
    uint32_t nCount;        // slots in use, from slot 0
    uint32_t nGrowStep;     // slots added when full
    void** pElements;       // the slots; null for an empty slot
};

// Sets up an empty vector with capacity zeroed slots; 1, or 0 when the heap fails (vector unchanged).
int32_t fvector_createex(fvector* v, uint32_t elementSize, uint32_t capacity, uint32_t growStep);
// Enlarges the slot array by the grow step (one slot when the step is 0); 1, or 0 when the heap fails.
int32_t fvector_grow(fvector* v);
// Inserts a copy of the element at index 0..count, shifting later slots up; 1, or 0 on failure.
int32_t fvector_insert(fvector* v, uint32_t index, const void* element);
// Appends a copy of the element; 1, or 0 on failure.
int32_t fvector_push_back(fvector* v, const void* element);
// The element in slot index, or null for an index at or past the count.
void* fvector_getelement(const fvector* v, uint32_t index);
// Frees every element and the slot array and zeroes the record; a vector without slots is left alone.
void fvector_clear(fvector* v);
// Zeroes n slots.
void fvector_init_elementaddr(void** slots, uint32_t n);
// Copies n slot pointers from source to destination (the ranges may overlap).
void fvecotr_copy_elementaddr(void** destination, void* const* source, uint32_t n);
