/*
 * Gives callers file access through integer handles that are pointers to heap FsFile records. Each
 * open record is kept in g_open, so lookup refuses handles that were never returned or were
 * already closed. Names pass an ASCII check and are turned into paths in an area by
 * GetFullPathName. Relative names in the bundle area can only be opened for reading or inspected.
 * Every public call needs access equal to 1, and a handle goes from open through reads, writes and
 * seeks to close, which frees the record.
 */
#include "platform/RZ_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/RZ_helper.h"
#include "platform/RZ_types.h"

namespace {

struct FsFile {
    int fd;
};

// Handles that are open; anything else passed as a handle is refused with -2.
std::unordered_set<FsFile*> g_open;

// Zero and unknown values give nullptr, and the pointer is dereferenced only after it is found in
// g_open.
FsFile* lookup(intptr_t handle) {
    if (handle == 0) return nullptr;
    FsFile* f = reinterpret_cast<FsFile*>(handle);
    return g_open.count(f) != 0 ? f : nullptr;
}

// Refuses any byte above 0x7F; an empty name passes.
bool is_ascii(const char* s) {
    for (; *s != '\0'; ++s)
        if (static_cast<unsigned char>(*s) > 0x7F) return false;
    return true;
}

// The path of a name in an area; "" when the name is null, not ASCII or has no path there.
std::string resolve(const char* name, int32_t area) {
    if (name == nullptr || !is_ascii(name)) return "";
    return GetFullPathName(name, area);
}

// The bundle is read-only: relative names in its area are never written or removed.
bool in_bundle(const char* name, int32_t area) { return area == RZ_AREA_BUNDLE && name[0] != '/'; }

}  // namespace

// The forms without Ex use the documents area.
intptr_t RZ_fsOpen(const char* name, int32_t mode, int32_t access) {
    return RZ_fsOpenEx(name, mode, RZ_AREA_DOCUMENTS, access);
}

intptr_t RZ_fsOpenEx(const char* name, int32_t mode, int32_t area, int32_t access) {
    // Any access other than 1 is refused before the mode is looked at.
    if (access != 1) return RZ_ERR_ACCESS;
    int flags;
    switch (mode) {
        case RZ_FS_READ: flags = O_RDONLY; break;
        // Append opens without O_APPEND and seeks to the end once, below, so a later seek moves
        // where writes land.
        case RZ_FS_APPEND: flags = O_WRONLY | O_CREAT; break;
        case RZ_FS_WRITE: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
        case RZ_FS_UPDATE: flags = O_RDWR | O_CREAT; break;
        default: return RZ_ERR_BAD_PARAM;
    }
    std::string path = resolve(name, area);
    if (path.empty()) return RZ_ERR_BAD_HANDLE;
    // Reading is allowed in the bundle; every writing mode is refused there for relative names.
    if (mode != RZ_FS_READ && in_bundle(name, area)) return RZ_ERR_BAD_HANDLE;
    int fd;
    do {
        // Retried when a signal interrupts. New files get mode 0644, and O_CLOEXEC keeps the
        // descriptor out of child programs.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return RZ_ERR_BAD_HANDLE;
    struct stat st;
    // A read-only open of a directory succeeds, so fstat is needed to refuse it.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return RZ_ERR_BAD_HANDLE;
    }
    if (mode == RZ_FS_APPEND) ::lseek(fd, 0, SEEK_END);
    FsFile* f = new FsFile{fd};
    g_open.insert(f);
    return reinterpret_cast<intptr_t>(f);
}

// Keeps reading until length bytes or end of file, so asking for 100 with 30 left gives 30. An
// error after some bytes returns the count read so far.
int32_t RZ_fsRead(intptr_t handle, void* buffer, int32_t length) {
    FsFile* f = lookup(handle);
    if (f == nullptr) return RZ_ERR_BAD_HANDLE;
    if (length < 0 || (buffer == nullptr && length > 0)) return RZ_ERR_BAD_PARAM;
    char* p = static_cast<char*>(buffer);
    int32_t got = 0;
    while (got < length) {
        ssize_t n = ::read(f->fd, p + got, static_cast<size_t>(length - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return got > 0 ? got : RZ_ERR_GENERIC;
        if (n == 0) break;
        got += static_cast<int32_t>(n);
    }
    return got;
}

int32_t RZ_fsWrite(intptr_t handle, const void* buffer, int32_t length) {
    FsFile* f = lookup(handle);
    if (f == nullptr) return RZ_ERR_BAD_HANDLE;
    if (length < 0 || (buffer == nullptr && length > 0)) return RZ_ERR_BAD_PARAM;
    // Zero length writes nothing and skips the sync.
    if (length == 0) return 0;
    const char* p = static_cast<const char*>(buffer);
    int32_t put = 0;
    while (put < length) {
        ssize_t n = ::write(f->fd, p + put, static_cast<size_t>(length - put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // full device, size limit or I/O error: report what got through
        put += static_cast<int32_t>(n);
    }
    // Only a failure before any byte is an error. After some bytes the count is returned, once the
    // data is synced.
    if (put == 0) return RZ_ERR_GENERIC;
    // Files that cannot be synchronised (devices, pipes) answer EINVAL; that is not a loss.
    if (::fsync(f->fd) != 0 && errno != EINVAL && errno != EROFS) return RZ_ERR_GENERIC;
    return put;
}

// The record leaves g_open before it is deleted, so a second close with the same handle gets the
// bad-handle error.
int32_t RZ_fsClose(intptr_t handle) {
    FsFile* f = lookup(handle);
    if (f == nullptr) return RZ_ERR_BAD_HANDLE;
    g_open.erase(f);
    ::close(f->fd);
    delete f;
    return 0;
}

int32_t RZ_fsSeek(intptr_t handle, int32_t offset, int32_t whence) {
    FsFile* f = lookup(handle);
    if (f == nullptr) return RZ_ERR_BAD_HANDLE;
    int64_t target;
    switch (whence) {
        // Whence 0 counts from the start and 1 from the current position. With 2 the offset counts
        // back from the end: size 100 and offset 10 give 90.
        case 0: target = offset; break;
        case 1: {
            off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
            if (cur < 0) return RZ_ERR_GENERIC;
            target = static_cast<int64_t>(cur) + offset;
            break;
        }
        case 2: {
            struct stat st;
            if (::fstat(f->fd, &st) != 0) return RZ_ERR_GENERIC;
            target = static_cast<int64_t>(st.st_size) - offset;
            break;
        }
        default: return RZ_ERR_BAD_PARAM;
    }
    // A target before the start moves nothing and is returned as that negative value, clamped to
    // INT32_MIN.
    if (target < 0) return static_cast<int32_t>(target < INT32_MIN ? INT32_MIN : target);
    // Positions that an int32_t result cannot hold are refused.
    if (target > INT32_MAX) return RZ_ERR_BAD_PARAM;
    if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return RZ_ERR_GENERIC;
    return static_cast<int32_t>(target);
}

int32_t RZ_fsFileAttribute(const char* name, RZ_FsFileInfo* info, int32_t access) {
    return RZ_fsFileAttributeEx(name, info, RZ_AREA_DOCUMENTS, access);
}

int32_t RZ_fsFileAttributeEx(const char* name, RZ_FsFileInfo* info, int32_t area, int32_t access) {
    if (access != 1) return RZ_ERR_ACCESS;
    if (info == nullptr) return RZ_ERR_GENERIC;
    // Cleared first, so every later failure leaves zeros in info.
    std::memset(info, 0, sizeof *info);
    std::string path = resolve(name, area);
    if (path.empty()) return RZ_ERR_MISSING;
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_SIZE | STATX_BTIME, &sx) != 0) return RZ_ERR_MISSING;
    bool dir = S_ISDIR(sx.stx_mode);
    // Writable is dropped only when the file system reports the append-only attribute and it is
    // set; readable is always given.
    bool append_only = (sx.stx_attributes_mask & STATX_ATTR_APPEND) != 0 && (sx.stx_attributes & STATX_ATTR_APPEND) != 0;
    if (dir) info->flags |= RZ_FS_ATTR_DIRECTORY;
    info->flags |= append_only ? RZ_FS_ATTR_READABLE : (RZ_FS_ATTR_READABLE | RZ_FS_ATTR_WRITABLE);
    // Birth time is used only when the file system returned it and it is after the epoch;
    // otherwise createTime stays 0.
    if ((sx.stx_mask & STATX_BTIME) != 0 && sx.stx_btime.tv_sec > 0)
        info->createTime = static_cast<uint64_t>(sx.stx_btime.tv_sec);
    info->size = sx.stx_size;
    return 0;
}

int32_t RZ_fsRemove(const char* name, int32_t access) { return RZ_fsRemoveEx(name, RZ_AREA_DOCUMENTS, access); }

// std::remove also removes an empty directory. Any failure, a bundle name included, reads as not
// found.
int32_t RZ_fsRemoveEx(const char* name, int32_t area, int32_t access) {
    if (access != 1) return RZ_ERR_ACCESS;
    std::string path = resolve(name, area);
    if (path.empty() || in_bundle(name, area)) return RZ_ERR_NOT_FOUND;
    return std::remove(path.c_str()) == 0 ? 0 : RZ_ERR_NOT_FOUND;
}

int32_t RZ_fsMkDir(const char* name, int32_t access) { return RZ_fsMkDirEx(name, RZ_AREA_DOCUMENTS, access); }

int32_t RZ_fsMkDirEx(const char* name, int32_t area, int32_t access) {
    if (access != 1) return RZ_ERR_ACCESS;
    if (name == nullptr) return RZ_ERR_MISSING;
    if (!is_ascii(name)) return RZ_ERR_GENERIC;
    // Absolute names are used as they stand, without resolve or the bundle check. Only the last
    // component is created, with mode 0755, so an existing name or a missing parent fails.
    std::string path = name[0] == '/' ? std::string(name) : GetFullPathName(name, area);
    if (path.empty()) return RZ_ERR_GENERIC;
    return ::mkdir(path.c_str(), 0755) == 0 ? 0 : RZ_ERR_GENERIC;
}

int32_t RZ_fsIsExist(const char* name, int32_t access) { return RZ_fsIsExistEx(name, RZ_AREA_DOCUMENTS, access); }

// Directories count as existing too.
int32_t RZ_fsIsExistEx(const char* name, int32_t area, int32_t access) {
    if (access != 1) return RZ_ERR_ACCESS;
    std::string path = resolve(name, area);
    struct stat st;
    if (path.empty()) return RZ_ERR_NOT_FOUND;
    // A link that leads nowhere (to itself, say) still stands under its name: it exists, and
    // opening it fails as a damaged file does.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return RZ_ERR_NOT_FOUND;
    return 0;
}
