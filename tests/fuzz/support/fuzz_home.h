// A home folder for a fuzz target's process: made on first use, removed at exit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Makes the folder when needed and sets it as the application's home (bundle: HOME/bundle);
// returns its path.
const std::string& UseFuzzHome();
// Writes bytes to a file of the home folder (relative path), replacing it.
void WriteHomeFile(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace fuzzsupport
