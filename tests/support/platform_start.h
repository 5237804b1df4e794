// Starts the flat platform layer the way the game view does (renderer type 6, event sound) so
// that theApp and its version, country and settings objects exist.
#pragma once
#include <cstdint>

namespace testsupport {

// InitializeAppEx with the shell's records; its result (1 on success).
int StartPlatform(uint64_t version1 = 0x1020003, uint64_t version2 = 0);

}  // namespace testsupport
