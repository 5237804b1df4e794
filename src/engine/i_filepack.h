// The installed file pack i_pack.dat: the data files that IMAGEFILEBASE lists, written one
// after the other into one Documents file at every start and then held whole in the pool. The
// pack is written as i_pack.dat.tmp and renamed to i_pack.dat once complete.
//
// Layout: u8 complete flag (0 while written, 1 when complete), u16 entry count C, C u32 start
// offsets (0 for an entry not installed), then the entries. The pack stores no entry lengths.
#pragma once
#include <cstdint>

// The complete flag of the loaded pack (1 once FILEPACK_LoadMemory succeeded).
extern uint8_t FILEPACK_bInstalled;
// Number of pack entries C.
extern uint16_t FILEPACK_nCount;
// Pool block of C u32 entry start offsets; null when there is none.
extern uint32_t* FILEPACK_pOffset;
// Handle of i_pack.dat while it is written; -1 otherwise.
extern intptr_t FILEPACK_hFile;
// The whole pack file loaded into the pool; null until FILEPACK_LoadMemory succeeds.
extern uint8_t* FILEPACK_pMem;
// Bytes in FILEPACK_pMem; every entry start lies at or below it.
extern uint32_t FILEPACK_nSize;

// Starts a new i_pack.dat with one zero offset per IMAGEFILEBASE row but the last; true on success.
bool FILEPACK_Create();
// Appends pack entry index (the INSTALLBASE row that IMAGEFILEBASE row index names); true on success.
bool FILEPACK_Install(int32_t index);
// Writes the offsets and the complete flag, closes the pack, frees its table and puts it in
// the place of i_pack.dat; FILEPACK_bInstalled is 1 when that succeeded.
void FILEPACK_CreateComplete();
// Loads the complete pack into the pool, checking its count and offsets against its size; true on success.
bool FILEPACK_LoadMemory();
// Closes the pack file if open (removing the unfinished pack) and frees the offset table and the
// loaded pack.
void FILEPACK_Destroy();
// Position in FILEPACK_pMem: the entry's start plus offset, or with raw set the offset alone
// (an entry that is outside the pack or not installed starts at 0).
uint32_t FILEPACK_SeekFromMemory(int32_t index, uint32_t offset, int32_t raw);

// Closes the pack file if open and forgets the pack without touching the pool (tests).
void FILEPACK_Reset();
