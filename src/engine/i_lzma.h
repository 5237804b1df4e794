// The engine's LZMA container: one unread byte, the standard 13-byte LZMA header
// (5 property bytes, 64-bit uncompressed size of which the low 32 bits count), the stream.
#pragma once
#include <cstdint>

// The uncompressed size: the u32 at offset 6.
uint32_t LZMA_GetDecodeSize(const void* container);
// Decodes into dest; dest_size on success, 0xFFFFFFFF when the container is bad, the pool has
// no room for the decoder's tables or the stream gives fewer than dest_size bytes.
uint32_t LZMA_DecodeEx(const void* container, uint32_t length, void* dest, uint32_t dest_size);
// Decodes into a new engine-pool block; 1 and the block (and its size when out_size is given), or 0.
int32_t LZMA_Decode(const void* container, uint32_t length, void** out, uint32_t* out_size);
// The largest size the heap form decodes: a header that declares more is refused before any
// block is taken, so a hostile file cannot reserve gigabytes.
enum : uint32_t { LZMA_HEAP_LIMIT = 64u << 20 };
// As LZMA_Decode, with a zero-filled system-heap block (free with RZ_knlFree); 0 for a size
// above LZMA_HEAP_LIMIT.
int32_t LZMA_DecodeToHeap(const void* container, uint32_t length, void** out, uint32_t* out_size);
