// Files by storage area. A handle is an opaque value the caller must close; results from
// -65,536 to -1 are codes, never handles. The short forms work on the Documents area.
#pragma once
#include <cstdint>

// Open modes.
enum { RZ_FS_READ = 1, RZ_FS_APPEND = 2, RZ_FS_WRITE = 4, RZ_FS_UPDATE = 8 };

// Flags of RZ_FsFileInfo.
enum { RZ_FS_ATTR_DIRECTORY = 0x01, RZ_FS_ATTR_READABLE = 0x10, RZ_FS_ATTR_WRITABLE = 0x20 };

// What RZ_fsFileAttribute reports about a file.
struct RZ_FsFileInfo {
    uint32_t flags;       // RZ_FS_ATTR_*
    uint64_t createTime;  // seconds since 1970, 0 when the system gives none
    uint64_t size;        // bytes
};

// RZ_fsOpenEx in the Documents area.
intptr_t RZ_fsOpen(const char* name, int32_t mode, int32_t access);
// Opens a file of an area; a handle, or -24 access, -9 bad mode, -2 cannot be opened.
intptr_t RZ_fsOpenEx(const char* name, int32_t mode, int32_t area, int32_t access);
// Reads up to length bytes; the count (0 at the end), -2 bad handle, -9 bad argument, -1 failure.
int32_t RZ_fsRead(intptr_t handle, void* buffer, int32_t length);
// Writes at the current position and forces the bytes to disk; the count written (less than
// length when the device took no more), -2 bad handle, -9 bad argument, -1 nothing written or not synced.
int32_t RZ_fsWrite(intptr_t handle, const void* buffer, int32_t length);
// Closes and releases the handle; 0, or -2.
int32_t RZ_fsClose(intptr_t handle);
// Moves to offset (whence 0), current + offset (1) or end - offset (2); the new position
// (a negative position is returned without moving), -2 bad handle, -9 bad whence.
int32_t RZ_fsSeek(intptr_t handle, int32_t offset, int32_t whence);
// RZ_fsFileAttributeEx in the Documents area.
int32_t RZ_fsFileAttribute(const char* name, RZ_FsFileInfo* info, int32_t access);
// Fills the record; 0, or -1 null record, -24 access, -3 no such file.
int32_t RZ_fsFileAttributeEx(const char* name, RZ_FsFileInfo* info, int32_t area, int32_t access);
// RZ_fsRemoveEx in the Documents area.
int32_t RZ_fsRemove(const char* name, int32_t access);
// Removes a file (or an empty folder); 0, or -12 removal failed, -24 access.
int32_t RZ_fsRemoveEx(const char* name, int32_t area, int32_t access);
// RZ_fsMkDirEx in the Documents area.
int32_t RZ_fsMkDir(const char* name, int32_t access);
// Creates the last folder of the path; 0, or -1 failed, -3 null name, -24 access.
int32_t RZ_fsMkDirEx(const char* name, int32_t area, int32_t access);
// RZ_fsIsExistEx in the Documents area.
int32_t RZ_fsIsExist(const char* name, int32_t access);
// 0 when the file or folder exists, -12 when not, -24 access.
int32_t RZ_fsIsExistEx(const char* name, int32_t area, int32_t access);
