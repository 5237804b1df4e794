/*
 * Wraps the platform's file calls for the Documents area and moves bundle resources into heap
 * blocks, engine-pool blocks or Documents files. Resource loading is layered: RES_LoadToHeap reads
 * a resource into a zeroed kernel block and returns its error codes as small negative pointer
 * values, RES_LoadToPool copies that block into the pool, and RES_MoveToFilePack appends its data,
 * raw, stripped of a flag byte or LZMA-decoded, to an open handle. Rename, remove and
 * resource-copy calls check every name with is_local_name first. Handles and error codes share one
 * intptr_t, told apart by the -1 to -999 range that FILE_IsError tests.
 */
#include "engine/i_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "host/host_file.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"

namespace {

// Reads n bytes (up to 4) as a little-endian value; bytes the file does not give count as 0.
uint32_t read_le(intptr_t handle, int32_t n) {
    // The zero fill makes a short read yield a smaller value: if a 3-byte read gets only 0x34
    // 0x12, the result is 0x1234.
    uint8_t b[4] = {0, 0, 0, 0};
    FILE_Read(handle, b, n);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}


// A name from data that stays inside its storage area: not empty, not absolute, and with no
// ".." part that would climb out of it.
bool is_local_name(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '/') return false;
    const char* part = name;
    // part marks where the current segment starts; a segment is refused only when it is exactly
    // "..", so "a/../b" fails at the second '/' while "..x" or "a..b" pass.
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') break;
            part = p + 1;
        }
    }
    return true;
}

}  // namespace

intptr_t FILE_Open(const char* name, int32_t mode, int32_t access) {
    intptr_t h = RZ_fsOpen(name, mode, access);
    // Only results in the error-code range are printed; a null name prints as "(null)".
    if (h >= -999 && h <= -1)
        RZ_knlPrintk("file: %ld %p / %s\n", static_cast<long>(h), reinterpret_cast<void*>(h),
                     name != nullptr ? name : "(null)");
    return h;
}

int32_t FILE_Read(intptr_t handle, void* buffer, int32_t n) { return RZ_fsRead(handle, buffer, n); }

uint32_t FILE_ReadUint8(intptr_t handle) { return read_le(handle, 1); }
uint32_t FILE_ReadUint24(intptr_t handle) { return read_le(handle, 3); }
uint32_t FILE_ReadUint32(intptr_t handle) { return read_le(handle, 4); }

int32_t FILE_Write(intptr_t handle, const void* buffer, int32_t n) { return RZ_fsWrite(handle, buffer, n); }

int32_t FILE_WriteAll(intptr_t handle, const void* buffer, int32_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    // The body runs once before the test, so n of 0 still issues one write and returns 0 if that
    // write moves nothing; RES_MoveToFilePack skips the call for empty data.
    do {
        int32_t w = FILE_Write(handle, p + done, n - done);
        if (w < 1) return 0;
        done += w;
    } while (done < n);
    return 1;
}

int32_t FILE_Close(intptr_t handle) { return RZ_fsClose(handle); }

int32_t FILE_Seek(intptr_t handle, int32_t offset, int32_t whence) { return RZ_fsSeek(handle, offset, whence); }

uint32_t FILE_GetSizeFromHandle(intptr_t handle) {
    // The position is saved, then start and end are sought and the position restored; each seek's
    // result is taken as the new offset, so a 1200-byte file gives 1200 - 0.
    int32_t pos = FILE_Seek(handle, 0, 1);
    if (pos < 0) return 0;
    int32_t start = FILE_Seek(handle, 0, 0);
    if (start < 0) return 0;
    int32_t end = FILE_Seek(handle, 0, 2);
    if (end < 0) return 0;
    if (FILE_Seek(handle, pos, 0) < 0) return 0;
    return static_cast<uint32_t>(end - start);
}

uint32_t FILE_GetFreeSpace() { return 102400000u; }

bool FILE_IsExist(const char* name) { return RZ_fsIsExist(name, 1) == 0; }

bool FILE_Replace(const char* name, const void* data, int32_t n) {
    // Null data is accepted only with n of 0.
    if (name == nullptr || name[0] == '\0' || n < 0 || (data == nullptr && n > 0)) return false;
    const std::string path = GetFullPathName(name, RZ_AREA_DOCUMENTS);
    return !path.empty() && host::file_replace(path, data, static_cast<size_t>(n));
}

void* RES_LoadToHeap(const char* name, uint32_t* size) {
    uint32_t len = 0;
    intptr_t id = RZ_knlGetResourceID(name, &len);
    // An id of 0 counts as not found, like a negative one.
    if (id < 0 || id == 0) return reinterpret_cast<void*>(intptr_t{-1});
    // An empty resource still gets a block of its own, so success is never a null pointer.
    void* block = RZ_knlCalloc(len == 0 ? 1 : len);
    if (block == nullptr) {
        RZ_knlGetResource(id, nullptr, 0);  // releases the id
        return reinterpret_cast<void*>(intptr_t{-3});
    }
    // Any nonzero result is a failed read; the block is freed before -2 is returned.
    if (RZ_knlGetResource(id, block, static_cast<int32_t>(len)) != 0) {
        RZ_knlFree(block);
        return reinterpret_cast<void*>(intptr_t{-2});
    }
    if (size != nullptr) *size = len;
    return block;
}

int32_t RES_LoadToPool(const char* name, void** out, uint32_t* size) {
    uint32_t len = 0;
    void* heap = RES_LoadToHeap(name, &len);
    intptr_t code = reinterpret_cast<intptr_t>(heap);
    // The three codes pass through unchanged; any other value is a real block that this function
    // must free.
    if (code >= -3 && code <= -1) return static_cast<int32_t>(code);
    if (len == 0) {  // the pool has no empty blocks: nothing could be read into one
        RZ_knlFree(heap);
        return -2;
    }
    void* block = MEM_Malloc(len);
    if (block == nullptr) {
        RZ_knlFree(heap);
        return -3;
    }
    std::memcpy(block, heap, len);
    RZ_knlFree(heap);
    if (out == nullptr) {
        MEM_Free(block);  // nowhere to hand the block to
        return 0;
    }
    *out = block;
    if (size != nullptr) *size = len;
    return 0;
}

bool RES_MoveToFilePack(intptr_t handle, const char* name, int32_t decompress) {
    if (!is_local_name(name)) return false;
    uint32_t size = 0;
    void* heap = RES_LoadToHeap(name, &size);
    const intptr_t code = reinterpret_cast<intptr_t>(heap);
    if (code >= -3 && code <= -1) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(heap);
    const uint8_t* data = bytes;
    uint32_t length = size;
    void* decoded = nullptr;
    bool ok = true;
    if (decompress != 0) {
        if (size < 1) {
            ok = false;
        } else if (bytes[0] != 1) {
            data = bytes + 1;
            length = size - 1;
        } else if (LZMA_Decode(bytes + 1, size - 1, &decoded, &length) == 1) {
            data = static_cast<const uint8_t*>(decoded);
        } else {
            ok = false;
        }
    }
    // Empty data appends nothing and succeeds: an empty bundle file installs as an empty file.
    if (ok) ok = length <= 0x7FFFFFFFu && FILE_Seek(handle, 0, 2) >= 0 &&
                 (length == 0 || FILE_WriteAll(handle, data, static_cast<int32_t>(length)) == 1);
    // Both buffers are freed on every path, whether or not the write succeeded.
    if (decoded != nullptr) MEM_Free(decoded);
    RZ_knlFree(heap);
    return ok;
}

bool RES_MoveToFileEx(const char* name, int32_t decompress) { return RES_MoveToFileAs(name, name, decompress); }

bool RES_MoveToFileAs(const char* file, const char* name, int32_t decompress) {
    if (!is_local_name(file) || !is_local_name(name)) return false;
    intptr_t h = FILE_Open(file, 4, 1);
    if (FILE_IsError(h)) return false;
    // The handle is closed whatever the copy returns.
    const bool ok = RES_MoveToFilePack(h, name, decompress);
    FILE_Close(h);
    return ok;
}

bool FILE_Rename(const char* from, const char* to) {
    if (!is_local_name(from) || !is_local_name(to)) return false;
    const std::string source = GetFullPathName(from, RZ_AREA_DOCUMENTS);
    const std::string target = GetFullPathName(to, RZ_AREA_DOCUMENTS);
    // An empty path from GetFullPathName fails the rename before host::file_rename is called.
    return !source.empty() && !target.empty() && host::file_rename(source, target);
}

// The name is checked first, so a refused name never reaches RZ_fsRemove.
bool FILE_Remove(const char* name) { return is_local_name(name) && RZ_fsRemove(name, 1) == 0; }

bool FILE_IsError(intptr_t result) { return result >= -999 && result <= -1; }

bool FILE_ReadFully(intptr_t handle, uint8_t* buffer, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        int32_t r = FILE_Read(handle, buffer + done, static_cast<int32_t>(n - done));
        // A result of 0 as well as a negative one stops the loop, so a file ending early returns
        // false; n of 0 returns true without reading.
        if (r < 1) return false;
        done += static_cast<uint32_t>(r);
    }
    return true;
}
