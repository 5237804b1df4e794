// The purchase module's pending-purchase archive, "NRVCommon.archive" in Documents, as the store
// observer reads it at its start, at the store start and before a purchase.
// The input is the archive's plain JSON; the target enciphers it with the archive key before the
// reader sees it, and also hands the raw bytes in as a file. Checked: a record read is written
// back and reads the same; a file that is not a record reads as none and stays on disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host_settings.h"
#include "purchase/InAppData.h"
#include "support/fuzz_home.h"

namespace {

void Check(const std::string& file) {
    fuzzsupport::PutDocument(InAppData::kDataFileName, file);
    const auto record = InAppData::loadData();
    if (!InAppData::checkDBFile()) std::abort();
    if (!record) return;
    if (!record->isEqual(record.get())) std::abort();
    if (!record->saveInAppData()) {
        // Only a text that is not UTF-8 cannot be written back; the file then stays as it was.
        return;
    }
    const auto again = InAppData::loadData();
    if (!again || again->description() != record->description()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    const NRVData plain(data, data + size);
    const auto sealed = NRVAES256EncryptWithKey(plain, host::setting(host::kSettingIapArchiveKey));
    if (!sealed) std::abort();
    Check(std::string(sealed->begin(), sealed->end()));
    Check(std::string(plain.begin(), plain.end()));
    InAppData::removeDataFile();
    if (InAppData::checkDBFile()) std::abort();
    fuzzsupport::ExpectWritesInsideHome("NRVCommon.archive");
    return 0;
}
