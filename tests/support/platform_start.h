// Starts the flat platform layer the way the game view does (renderer type 6, event sound) so
// that theApp and its version, country, settings and sound objects exist.
#pragma once
#include <cstdint>

#include "platform/RZ_types.h"
#include "shell/startup_records.h"

namespace testsupport {

// InitializeAppEx with the shell's records; its result (1 on success). The sound system needs
// its event project: where the bundle has none, a small one of the process's own (an effect "a"
// in group SE, a music "b" in group BGM) is named by its full path instead.
int StartPlatform(uint64_t version1 = 0x1020003, uint64_t version2 = 0);
// The same with records of the test's own making; the sound record may take the spare project.
int StartPlatformWith(StartupRecords& records);
// InitializeAppEx with the shell's graphic and application records and this sound record, over
// the bundle as it is. Sound plays nowhere.
int StartPlatformWithSound(RZ_SoundConf* sound);
// The shell's sound record, naming another project.
RZ_SoundConf GameSoundConf(const char* project = "Velmar_Dresk.fev");

}  // namespace testsupport
