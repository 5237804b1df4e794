// "StoreConFirm.sav", the pending gem order in Documents, as a shop visit and the gem purchase
// read it. The input is the plain record: an input of the record's size is scrambled with the
// device text (its trailer then matches) before the reader sees it, and the raw bytes are also
// handed in as the file. Checked: a record read is written back and reads the same; a text longer
// than a confirmation carries never reads; the file stays where it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/i_encrypt.h"
#include "engine/i_util.h"
#include "online/Network.h"
#include "support/fuzz_home.h"

namespace {

void Check(const std::string& file) {
    fuzzsupport::PutDocument(kStoreConfirmFile, file);
    const NETSTORECONFIRM* record = NetworkStoreConfirm_Load();
    if (record != &g_NetstoreConfirm) std::abort();
    if (NetworkStoreConfirm_Check() != 1) std::abort();
    NETSTORECONFIRM read{};
    const char* device = UTIL_GetUDID();
    const int32_t used = NetworkStoreConfirm_Read(reinterpret_cast<const uint8_t*>(file.data()),
                                                  static_cast<uint32_t>(file.size()), device, &read);
    if (std::memcmp(&read, record, sizeof read) != 0) std::abort();
    if (!used) {
        if (read.state != 0 || read.orderId != 0 || read.textLength != 0) std::abort();
        return;
    }
    if (read.textLength > NETSTORECONFIRM_SENDABLE) std::abort();
    std::vector<uint8_t> again(NETSTORECONFIRM_FILE);
    NetworkStoreConfirm_Write(read, device, again.data());
    NETSTORECONFIRM back{};
    if (NetworkStoreConfirm_Read(again.data(), static_cast<uint32_t>(again.size()), device, &back) != 1) std::abort();
    if (back.state != read.state || back.kind != read.kind || back.orderId != read.orderId ||
        back.textLength != read.textLength || std::memcmp(back.text, read.text, read.textLength) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::FreshHome();
    if (size > 4 * NETSTORECONFIRM_FILE) return 0;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (size >= NETSTORECONFIRM_RECORD) {
        std::string sealed = raw.substr(0, NETSTORECONFIRM_RECORD);
        sealed.resize(NETSTORECONFIRM_FILE);
        ENCRYPT_Process2(reinterpret_cast<uint8_t*>(sealed.data()), NETSTORECONFIRM_RECORD, 0, UTIL_GetUDID());
        Check(sealed);
    }
    Check(raw);
    NetworkStoreConfirm_Remove();
    if (NetworkStoreConfirm_Check() != 0) std::abort();
    fuzzsupport::ExpectWritesInsideHome("StoreConFirm.sav");
    return 0;
}
