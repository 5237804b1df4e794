// Whole-file replacement that a crash cannot tear: the old file or the new one stands.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Writes the bytes to a temporary file beside path, forces them to disk, renames it over path
// and forces the folder entry to disk. False (and path untouched) when any step fails.
bool file_replace(const std::string& path, const void* data, size_t size);
// Renames the file from over the file to (written whole beforehand) and forces the folder entry
// to disk; false, with both untouched, when the rename fails.
bool file_rename(const std::string& from, const std::string& to);

}  // namespace host
