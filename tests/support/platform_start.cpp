#include "support/platform_start.h"

#include "platform/RZ_kernel.h"
#include "shell/startup_records.h"

namespace testsupport {

int StartPlatform(uint64_t version1, uint64_t version2) {
    StartupRecords r = MakeStartupRecords(nullptr, 960, 640, version1, version2);
    return InitializeAppEx(nullptr, &r.graphic, &r.sound, &r.app);
}

}  // namespace testsupport
