// Whole-file replacement that a crash cannot tear: the old file or the new one stands.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Writes the bytes to a temporary file beside path, forces them to disk, renames it over path
// and forces the folder entry to disk. False when any step fails: path untouched when the
// failure comes before the rename; when only the folder cannot be forced to disk the new file
// stands but a power cut could still bring the old one back, so the caller hears of it.
bool file_replace(const std::string& path, const void* data, size_t size);
// The same for a file only its owner may read and write (mode 0600 whatever the umask or an
// older file's mode): the bytes never stand in a file others can read, not even the temporary.
bool file_replace_private(const std::string& path, const void* data, size_t size);
// Renames the file from over the file to (written whole beforehand) and forces the folder entry
// to disk. False, with both untouched, when the rename fails; false with the rename made when the
// folder cannot be opened or forced to disk.
bool file_rename(const std::string& from, const std::string& to);

// Tests only: while set, forcing a folder to disk fails as a failing disk would make it.
void file_fail_folder_sync_for_test(bool fail);

}  // namespace host
