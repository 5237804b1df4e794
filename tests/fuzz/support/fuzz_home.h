// The fuzz targets' surroundings: one temporary home folder per process (its bundle folder is
// HOME/bundle), made on first use and removed at exit, emptied before every input where the
// target asks; the engine pool; and the software screen that drawing readers draw into.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzsupport {

// Makes the folder when needed and sets it as the application's home (bundle: HOME/bundle);
// returns its path.
const std::string& UseFuzzHome();
// Writes bytes to a file of the home folder (relative path), replacing it.
void WriteHomeFile(const std::string& relative, const uint8_t* data, size_t size);

// UseFuzzHome, then empties the home's Documents, tmp and bundle folders.
void FreshHome();
// Writes a file of the bundle or of Documents; names are plain file names chosen by the target.
void PutBundle(const std::string& name, std::string_view bytes);
void PutDocument(const std::string& name, std::string_view bytes);
// Full path of a Documents file.
std::string DocumentPath(const std::string& name);
// Stops the run (abort) when a file stands anywhere but in the home's Documents, Library, tmp
// and bundle folders: the reader let its input choose where to write.
void ExpectWritesInsideHome(const char* reader);

// A newly created, empty engine pool.
void FreshPool();
// Stops the run (abort) when pool blocks are still in use after the target freed what it took:
// the reader lost pool memory, which would exhaust the game's pool over time.
void ExpectPoolEmpty(const char* reader);

// The pool's blocks in use (start and size of each, in address order), for targets whose pool
// holds long-lived blocks when the read starts.
using PoolBlocks = std::vector<std::pair<uint64_t, uint32_t>>;
PoolBlocks PoolInUse();
// Stops the run (abort) when the blocks in use differ from before: a read that failed, or
// whose result was given back, kept or freed pool memory that was not its own.
void ExpectPoolAsBefore(const PoolBlocks& before, const char* reader);

// Frees both text tables and forgets them and the language, as at process start.
void FreeTextTables();

// The software renderer on the CPU frame buffer (384 x 256), as the game's sprite screens use it.
void OpenScreen();
void CloseScreen();

// The input cut at every "@part@" into at most max_parts pieces (the last takes the rest).
std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t max_parts);

}  // namespace fuzzsupport
