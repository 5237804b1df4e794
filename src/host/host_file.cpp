/*
 * Replaces and renames files so that a crash leaves either the old or the new content: bytes go to
 * a sibling path with ".tmp" appended, are synced, renamed over the target, and then the
 * containing folder is synced so the rename itself lasts. file_replace and file_replace_private
 * share that sequence, the private one starting from a fresh temporary with mode 0600; file_rename
 * does only the rename and the folder sync. A process-wide flag lets tests make every folder sync
 * fail.
 */
#include "host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace host {

namespace {

std::atomic<bool> g_fail_folder_sync{false};

// Forces the folder's entries to disk. A file system that cannot sync folders (EINVAL) or is
// read-only has nothing to force; any other failure is one.
bool sync_folder(const std::string& folder) {
    // errno is set so callers that report it see a disk error rather than a stale value.
    if (g_fail_folder_sync.load()) {
        errno = EIO;
        return false;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    // errno is read before close can change it.
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
    ::close(dir);
    return ok;
}

// The folder that holds path: a rename reaches the disk with that folder's entries.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Examples: "save.dat" gives ".", "/save.dat" gives "/", "a/b/save.dat" gives "a/b".
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

void file_fail_folder_sync_for_test(bool fail) { g_fail_folder_sync.store(fail); }

bool file_replace(const std::string& path, const void* data, size_t size) {
    // A null buffer is accepted only with size zero, which writes an empty file.
    if (path.empty() || (data == nullptr && size != 0)) return false;
    // The temporary sits beside path so the rename stays within one file system, where rename
    // replaces in one step.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    // Short writes continue where they stopped and interrupted ones retry; a zero-byte write or
    // any other error fails.
    while (ok && done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
    if (::close(fd) != 0) ok = false;
    // A failed close also aborts, since it can report a lost write; the temporary is removed so no
    // partial file lingers.
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return sync_folder(folder_of(path));
}

bool file_replace_private(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (data == nullptr && size != 0)) return false;
    const std::string temp = path + ".tmp";
    // A temporary left by a crash may carry another mode: start from a new file.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
    // O_EXCL fails when another file appears at the temporary path in between, so the bytes never
    // land in a file made with another mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Sets 0600 even when the umask stripped owner bits from the create mode.
    bool ok = ::fchmod(fd, 0600) == 0;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR) continue;
        else ok = false;
    }
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return sync_folder(folder_of(path));
}

bool file_rename(const std::string& from, const std::string& to) {
    // A failed rename touches neither file; a folder sync failure still reports false after the
    // rename.
    if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0) return false;
    return sync_folder(folder_of(to));
}

}  // namespace host
