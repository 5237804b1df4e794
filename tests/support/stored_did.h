// Stores a device id the way the account module keeps it (enciphered in the user defaults) and
// makes the module read it again; "" removes it.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "account/ActiveUserModuleManager.h"
#include "account/NRVDownloadCheck.h"
#include "host/host_defaults.h"

namespace testsupport {

inline void StoreDid(const std::string& did) {
    RZ_ActiveUserReset();
    const std::string key = NRVDownloadCheck::getDIDValueKey();
    if (did.empty()) {
        host::defaults_remove(key.c_str());
        return;
    }
    const std::optional<std::string> stored = NRVDownloadCheck::storedValueOfDid(did);
    ASSERT_TRUE(stored.has_value());
    host::defaults_set_string(key.c_str(), *stored);
}

}  // namespace testsupport
