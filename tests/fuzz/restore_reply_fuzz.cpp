// The carrier restore's list and download replies as the packet client hands them to it (the
// parameters received, without the terminator). The input is cut at "@part@": the first part is
// the list (SLC); when the restore accepts it, each further part is the next download (DNC),
// whose sound slots are written to the home's Documents.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "online/s_network.h"
#include "online/state_restore.h"
#include "support/engine_reset.h"
#include "support/fuzz_home.h"

namespace {

void Hand(int32_t type, std::string_view part) {
    std::vector<uint8_t> bytes(part.begin(), part.end());
    NETBUFFER b{0, static_cast<uint32_t>(bytes.size()), 0, 0, static_cast<uint32_t>(bytes.size()),
                bytes.empty() ? nullptr : bytes.data()};
    RESTORE_NetReceive(type, &b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::ResetEngine();
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    RESTORE_Reset();
    const std::vector<std::string_view> parts = fuzzsupport::SplitParts(data, size, 12);
    if (!parts.empty()) {
        Hand(SKTDSP_SLC, parts[0]);
        if (RESTORE_pFileList != nullptr) {
            RESTORE_StartDownload(0);
            for (size_t i = 1; i < parts.size() && RESTORE_pData != nullptr; ++i) Hand(SKTDSP_DNC, parts[i]);
        }
    }
    RESTORE_Reset();
    fuzzsupport::ExpectWritesInsideHome("the restore");
    fuzzsupport::ExpectPoolEmpty("the restore");
    MEM_Reset();
    return 0;
}
