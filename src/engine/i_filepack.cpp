#include "engine/i_filepack.h"

#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "platform/RZ_fs.h"

uint8_t FILEPACK_bInstalled = 0;
uint16_t FILEPACK_nCount = 0;
uint32_t* FILEPACK_pOffset = nullptr;
intptr_t FILEPACK_hFile = -1;
uint8_t* FILEPACK_pMem = nullptr;
uint32_t FILEPACK_nSize = 0;

namespace {

constexpr const char* kPackFile = "i_pack.dat";
// The pack is written under this name and renamed over kPackFile once complete, so a start
// stopped during the install leaves the last complete pack.
constexpr const char* kPackTemp = "i_pack.dat.tmp";
constexpr uint32_t kHeaderSize = 3;  // complete flag and entry count



// Writes the entry count and the offsets (little-endian) at file offset 1.
bool write_table(intptr_t handle, uint16_t count, const uint32_t* offsets) {
    const uint32_t size = 2 + 4 * static_cast<uint32_t>(count);
    uint8_t* bytes = static_cast<uint8_t*>(MEM_Malloc(size));
    if (bytes == nullptr) return false;
    uint8_t* cursor = bytes;
    MEM_WriteUint16_S(&cursor, count);
    for (uint32_t i = 0; i < count; ++i) MEM_WriteUint32_S(&cursor, offsets != nullptr ? offsets[i] : 0);
    const bool ok = FILE_Seek(handle, 1, 0) == 1 && FILE_WriteAll(handle, bytes, static_cast<int32_t>(size)) == 1;
    MEM_Free(bytes);
    return ok;
}

bool write_flag(intptr_t handle, uint8_t flag) {
    return FILE_Seek(handle, 0, 0) == 0 && FILE_WriteAll(handle, &flag, 1) == 1;
}

}  // namespace

bool FILEPACK_Create() {
    FILEPACK_Destroy();
    // One entry per IMAGEFILEBASE row but the last; an empty table makes an empty pack.
    const uint16_t count = IMAGEFILEBASE_nRecordCount > 0 ? static_cast<uint16_t>(IMAGEFILEBASE_nRecordCount - 1) : 0;
    uint32_t* offsets = nullptr;
    if (count > 0) {
        offsets = static_cast<uint32_t*>(MEM_Malloc(4 * static_cast<uint32_t>(count)));
        if (offsets == nullptr) return false;
        std::memset(offsets, 0, 4 * static_cast<size_t>(count));
    }
    intptr_t h = FILE_Open(kPackTemp, RZ_FS_WRITE, 1);
    if (FILE_IsError(h)) {
        if (offsets != nullptr) MEM_Free(offsets);
        return false;
    }
    if (!write_flag(h, 0) || !write_table(h, count, offsets)) {
        // A full Documents folder: the start of a pack is no pack, and the last one stays.
        FILE_Close(h);
        FILE_Remove(kPackTemp);
        if (offsets != nullptr) MEM_Free(offsets);
        return false;
    }
    FILEPACK_hFile = h;
    FILEPACK_pOffset = offsets;
    FILEPACK_bInstalled = 0;
    FILEPACK_nCount = count;
    return true;
}

bool FILEPACK_Install(int32_t index) {
    if (index < 0 || index >= FILEPACK_nCount || FILE_IsError(FILEPACK_hFile) || FILEPACK_pOffset == nullptr) return false;
    const uint8_t* entry = EXCELDATA_GetRow(EXCELDATA_IMAGEFILEBASE, index);
    if (entry == nullptr || IMAGEFILEBASE_nRecordSize < 3) return false;
    const uint8_t* install = EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, MEM_ReadUint8(entry + 2));
    if (install == nullptr || INSTALLBASE_nRecordSize < 7) return false;
    const char* name = MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(install)));
    if (name == nullptr) return false;
    // The entry starts where the file ends now; the header is there, so 0 means the size is unknown.
    const uint32_t start = FILE_GetSizeFromHandle(FILEPACK_hFile);
    if (start < kHeaderSize) return false;
    if (!RES_MoveToFilePack(FILEPACK_hFile, name, MEM_ReadUint8(install + 6) & 1)) return false;
    FILEPACK_pOffset[index] = start;
    return true;
}

void FILEPACK_CreateComplete() {
    if (FILE_IsError(FILEPACK_hFile)) {
        FILEPACK_Destroy();
        return;
    }
    // The flag goes last, so a pack whose table could not be written never reads as complete.
    const bool complete = write_table(FILEPACK_hFile, FILEPACK_nCount, FILEPACK_pOffset) && write_flag(FILEPACK_hFile, 1);
    const bool closed = FILE_Close(FILEPACK_hFile) == 0;
    FILEPACK_hFile = -1;
    FILEPACK_Destroy();
    if (complete && closed && FILE_Rename(kPackTemp, kPackFile)) {
        FILEPACK_bInstalled = 1;
    } else {
        FILE_Remove(kPackTemp);
    }
}

bool FILEPACK_LoadMemory() {
    intptr_t h = FILE_Open(kPackFile, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return false;
    const uint32_t size = FILE_GetSizeFromHandle(h);
    if (size < kHeaderSize) {
        FILE_Close(h);
        return false;
    }
    uint8_t* mem = static_cast<uint8_t*>(MEM_Malloc(size));
    if (mem == nullptr) {
        FILE_Close(h);
        return false;
    }
    const bool read = FILE_ReadFully(h, mem, size);
    FILE_Close(h);
    if (!read || MEM_ReadUint8(mem) == 0) {
        MEM_Free(mem);
        return false;
    }
    const uint16_t count = static_cast<uint16_t>(MEM_ReadUint16(mem + 1));
    const uint64_t entries_start = kHeaderSize + 4 * static_cast<uint64_t>(count);
    if (entries_start > size) {
        MEM_Free(mem);
        return false;
    }
    uint32_t* offsets = nullptr;
    if (count > 0) {
        offsets = static_cast<uint32_t*>(MEM_Malloc(4 * static_cast<uint32_t>(count)));
        if (offsets == nullptr) {
            MEM_Free(mem);
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t start = MEM_ReadUint32(mem + kHeaderSize + 4 * i);
            // 0 marks an entry not installed; any other start lies among the entries.
            if (start != 0 && (start < entries_start || start > size)) {
                MEM_Free(offsets);
                MEM_Free(mem);
                return false;
            }
            offsets[i] = start;
        }
    }
    FILEPACK_Destroy();
    FILEPACK_bInstalled = 1;
    FILEPACK_nCount = count;
    FILEPACK_pMem = mem;
    FILEPACK_nSize = size;
    FILEPACK_pOffset = offsets;
    return true;
}

void FILEPACK_Destroy() {
    if (!FILE_IsError(FILEPACK_hFile)) {
        // A pack still being written is unfinished: it goes, and the last complete pack stays.
        FILE_Close(FILEPACK_hFile);
        FILE_Remove(kPackTemp);
    }
    FILEPACK_hFile = -1;
    if (FILEPACK_pOffset != nullptr) MEM_Free(FILEPACK_pOffset);
    FILEPACK_pOffset = nullptr;
    if (FILEPACK_pMem != nullptr) MEM_Free(FILEPACK_pMem);
    FILEPACK_pMem = nullptr;
    FILEPACK_nSize = 0;
    FILEPACK_nCount = 0;
}

uint32_t FILEPACK_SeekFromMemory(int32_t index, uint32_t offset, int32_t raw) {
    if (raw != 0) return offset;
    uint32_t start = 0;
    if (FILEPACK_pOffset != nullptr && index >= 0 && index < FILEPACK_nCount) start = FILEPACK_pOffset[index];
    return start + offset;
}

void FILEPACK_Reset() {
    if (!FILE_IsError(FILEPACK_hFile)) FILE_Close(FILEPACK_hFile);
    FILEPACK_hFile = -1;
    FILEPACK_bInstalled = 0;
    FILEPACK_nCount = 0;
    FILEPACK_pOffset = nullptr;
    FILEPACK_pMem = nullptr;
    FILEPACK_nSize = 0;
}
