// The engine's fixed memory pool and little-endian byte readers and writers.
//
// All game data lives in one static pool of 16,384,000 bytes handed out first fit in address
// order. Blocks start on 8-byte boundaries so that records holding pointers may live in them.
// Every multi-byte value in the data files is read and written byte by byte through the
// readers below, at any alignment.
#pragma once
#include <cstdint>

// One block descriptor of the pool: where a block starts, its requested size, the next index.
struct MEM_CHAIN {
    uint64_t nStart;   // start address of the block; 0 while the descriptor is free
    uint32_t nSize;    // requested size in bytes
    int32_t nNext;     // index of the next descriptor on its list, -1 at the end
};

enum {
    MEM_POOL_SIZE = 16384000,  // bytes in the pool
    MEM_CHAIN_COUNT = 16384,   // block descriptors
    MEM_ALIGNMENT = 8,         // blocks start on multiples of this from the pool start
};

// The pool's bytes.
extern uint8_t MEM_pCurrentPool[MEM_POOL_SIZE];
// Start address of the pool (set by MEM_Create).
extern uint8_t* MEM_pBasePtr;
// The block descriptors.
extern MEM_CHAIN MEM_pChainPool[MEM_CHAIN_COUNT];
// Number of descriptors (16384 once created).
extern uint32_t MEM_nChainsCount;
// Size of the pool in bytes (16,384,000 once created).
extern uint32_t MEM_nTotalPoolSize;
// Head of the list of blocks in use, in ascending address order; -1 when empty.
extern int32_t MEM_nChainUsed;
// Head of the list of free descriptors; -1 when none.
extern int32_t MEM_nChainEmpty;
// Sum of the requested sizes of the blocks in use.
extern uint32_t MEM_nUsedPoolSize;
// Number of blocks in use.
extern int32_t MEM_nCurChainCnt;

// Prepares the pool: every descriptor on the free list. Called once at boot.
void MEM_Create();
// Does nothing; the pool lives for the whole run.
void MEM_Destroy();
// Start of a new block of size bytes (not cleared), or null when the pool cannot give one.
void* MEM_Malloc(uint32_t size);
// Frees the block that starts at address; an address that starts no block is ignored. Returns address.
void* MEM_Free(void* address);
// Bytes not taken by blocks in use (0 when none).
uint32_t MEM_GetFreeMemory();
// Size of the pool.
uint32_t MEM_GetTotalPoolSize();
// Sum of the requested sizes of the blocks in use.
uint32_t MEM_GetUsedPoolSize();
// Index of the first free descriptor, -1 when all are in use.
int32_t MEM_GetChainEmpty();
// Returns the pool to its state at process start, before MEM_Create (tests).
void MEM_Reset();

// Readers at a byte address (any alignment, little-endian).
int32_t MEM_ReadInt8(const void* address);
uint32_t MEM_ReadUint8(const void* address);
int32_t MEM_ReadInt16(const void* address);
uint32_t MEM_ReadUint16(const void* address);
uint32_t MEM_ReadUint24(const void* address);
uint32_t MEM_ReadUint32(const void* address);
uint64_t MEM_ReadUint64(const void* address);

// Cursor readers: read at *cursor and advance it by the width.
int32_t MEM_ReadInt8_S(const uint8_t** cursor);
uint32_t MEM_ReadUint8_S(const uint8_t** cursor);
int32_t MEM_ReadInt16_S(const uint8_t** cursor);
uint32_t MEM_ReadUint16_S(const uint8_t** cursor);
uint32_t MEM_ReadUint24_S(const uint8_t** cursor);
uint32_t MEM_ReadUint32_S(const uint8_t** cursor);
uint64_t MEM_ReadUint64_S(const uint8_t** cursor);
// Copies n bytes from *cursor into dest and advances the cursor; returns dest. n below 1 copies nothing.
void* MEM_Read_S(void* dest, const uint8_t** cursor, int32_t n);
// Advances the cursor by n bytes.
void MEM_Skip_S(const uint8_t** cursor, int32_t n);

// The same cursor readers over a writable cursor.
inline int32_t MEM_ReadInt8_S(uint8_t** cursor) { return MEM_ReadInt8_S(const_cast<const uint8_t**>(cursor)); }
inline uint32_t MEM_ReadUint8_S(uint8_t** cursor) { return MEM_ReadUint8_S(const_cast<const uint8_t**>(cursor)); }
inline int32_t MEM_ReadInt16_S(uint8_t** cursor) { return MEM_ReadInt16_S(const_cast<const uint8_t**>(cursor)); }
inline uint32_t MEM_ReadUint16_S(uint8_t** cursor) { return MEM_ReadUint16_S(const_cast<const uint8_t**>(cursor)); }
inline uint32_t MEM_ReadUint24_S(uint8_t** cursor) { return MEM_ReadUint24_S(const_cast<const uint8_t**>(cursor)); }
inline uint32_t MEM_ReadUint32_S(uint8_t** cursor) { return MEM_ReadUint32_S(const_cast<const uint8_t**>(cursor)); }
inline uint64_t MEM_ReadUint64_S(uint8_t** cursor) { return MEM_ReadUint64_S(const_cast<const uint8_t**>(cursor)); }
inline void* MEM_Read_S(void* dest, uint8_t** cursor, int32_t n) { return MEM_Read_S(dest, const_cast<const uint8_t**>(cursor), n); }
inline void MEM_Skip_S(uint8_t** cursor, int32_t n) { MEM_Skip_S(const_cast<const uint8_t**>(cursor), n); }

// Writers at a byte address: store the low bytes of value little-endian; return address.
void* MEM_WriteInt8(void* address, int32_t value);
void* MEM_WriteUint8(void* address, uint32_t value);
void* MEM_WriteInt16(void* address, int32_t value);
void* MEM_WriteUint16(void* address, uint32_t value);
void* MEM_WriteUint32(void* address, uint32_t value);
void* MEM_WriteUint64(void* address, uint64_t value);

// Cursor writers: write at *cursor and advance it by the width.
void MEM_WriteInt8_S(uint8_t** cursor, int32_t value);
void MEM_WriteUint8_S(uint8_t** cursor, uint32_t value);
void MEM_WriteInt16_S(uint8_t** cursor, int32_t value);
void MEM_WriteUint16_S(uint8_t** cursor, uint32_t value);
void MEM_WriteUint32_S(uint8_t** cursor, uint32_t value);
void MEM_WriteUint64_S(uint8_t** cursor, uint64_t value);
// Copies n bytes from source to *cursor and advances the cursor. n below 1 copies nothing.
void MEM_Write_S(uint8_t** cursor, const void* source, int32_t n);
