// fvector: a growable array of pointers to fixed-size elements on the system heap.
#include "engine/i_fvector.h"

#include <cstdlib>
#include <cstring>

namespace {

// A zeroed slot array of n slots; never asks the heap for 0 bytes.
void** fvector_allocslots(uint32_t n) {
    // calloc leaves every slot null, which fvector_clear relies on when it frees all capacity
    // slots; a request for 0 slots still gets one, so a zero-capacity vector has a non-null array.
    return static_cast<void**>(std::calloc(n > 0 ? n : 1, sizeof(void*)));
}

}  // namespace

int32_t fvector_createex(fvector* v, uint32_t elementSize, uint32_t capacity, uint32_t growStep) {
    if (v == nullptr) return 0;
    void** slots = fvector_allocslots(capacity);
    if (slots == nullptr) return 0;
    v->nElementSize = elementSize;
    v->nCapacity = capacity;
    v->nCount = 0;
    v->nGrowStep = growStep;
    v->pElements = slots;
    return 1;
}

int32_t fvector_grow(fvector* v) {
    // A step of 0 would never make room, so such a vector grows one slot at a time.
    const uint32_t step = v->nGrowStep > 0 ? v->nGrowStep : 1;
    // Refuses a capacity that would wrap: with 0xFFFFFFF0 slots and a step of 32 the sum passes
    // UINT32_MAX, so 0 is returned and the old array stays.
    if (v->nCapacity > UINT32_MAX - step) return 0;
    const uint32_t capacity = v->nCapacity + step;
    void** slots = fvector_allocslots(capacity);
    if (slots == nullptr) return 0;
    if (v->pElements != nullptr) {
        // Only the slot pointers move; the element blocks stay where they are, so addresses from
        // fvector_getelement remain valid across a grow.
        fvecotr_copy_elementaddr(slots, v->pElements, v->nCapacity);
        std::free(v->pElements);
    }
    v->pElements = slots;
    v->nCapacity = capacity;
    return 1;
}

int32_t fvector_insert(fvector* v, uint32_t index, const void* element) {
    if (v == nullptr || index > v->nCount) return 0;
    while (v->nCapacity <= v->nCount) {
        if (!fvector_grow(v)) return 0;
    }
    // Each element gets its own copy; a size of 0 still allocates a byte, so the stored slot is
    // never null.
    void* block = std::malloc(v->nElementSize > 0 ? v->nElementSize : 1);
    if (block == nullptr) return 0;
    if (v->nElementSize > 0) std::memcpy(block, element, v->nElementSize);
    // The shift is safe because the grow above left a null slot at count: with count 3 and index
    // 1, slots 1 and 2 move to 2 and 3, and slot 1 is then overwritten.
    fvecotr_copy_elementaddr(v->pElements + index + 1, v->pElements + index, v->nCount - index);
    v->pElements[index] = block;
    ++v->nCount;
    return 1;
}

int32_t fvector_push_back(fvector* v, const void* element) {
    if (v == nullptr) return 0;
    return fvector_insert(v, v->nCount, element);
}

void* fvector_getelement(const fvector* v, uint32_t index) {
    if (v == nullptr || v->pElements == nullptr || index >= v->nCount) return nullptr;
    return v->pElements[index];
}

void fvector_clear(fvector* v) {
    if (v == nullptr || v->pElements == nullptr) return;
    for (uint32_t i = 0; i < v->nCapacity; ++i) std::free(v->pElements[i]);
    std::free(v->pElements);
    v->pElements = nullptr;
    v->nElementSize = 0;
    v->nCapacity = 0;
    v->nCount = 0;
    v->nGrowStep = 0;
}

void fvector_init_elementaddr(void** slots, uint32_t n) {
    if (n > 0) std::memset(slots, 0, n * sizeof(void*));
}

void fvecotr_copy_elementaddr(void** destination, void* const* source, uint32_t n) {
    if (n > 0) std::memmove(destination, source, n * sizeof(void*));
}
