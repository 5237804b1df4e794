// The billing log's archive, "NRVCommonLogs.archive" in Documents, as the log queue reads it when
// it is made.
// The input is the archive's plain JSON; the target enciphers it with the archive key before the
// queue reads it. Checked: a list read is written back and reads the same; a file that is not a
// list gives an empty list; an empty list removes the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_settings.h"
#include "purchase/NRVInAppLogSenderQueue.h"
#include "support/fuzz_home.h"

namespace {

std::string Describe(const std::vector<std::shared_ptr<InAppData>>& list) {
    std::string out;
    for (const auto& r : list) out += r->description() + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    const NRVData plain(data, data + size);
    const auto sealed = NRVAES256EncryptWithKey(plain, host::setting(host::kSettingIapArchiveKey));
    if (!sealed) std::abort();
    fuzzsupport::PutDocument(InAppData::kLogsFileName, std::string(sealed->begin(), sealed->end()));

    auto queue = NRVInAppLogSenderQueue::create(false, std::nullopt);
    const auto direct = InAppData::listOfArchive(*sealed);
    if (direct ? Describe(*direct) != Describe(queue->inAppLogArray) : !queue->inAppLogArray.empty()) std::abort();
    if (queue->saveTransactionLogs()) {
        auto again = NRVInAppLogSenderQueue::create(false, std::nullopt);
        if (Describe(again->inAppLogArray) != Describe(queue->inAppLogArray)) std::abort();
    }
    queue->inAppLogArray.clear();
    if (!queue->saveTransactionLogs()) std::abort();
    if (InAppData::readDocument(InAppData::kLogsFileName)) std::abort();
    fuzzsupport::ExpectWritesInsideHome("NRVCommonLogs.archive");
    return 0;
}
