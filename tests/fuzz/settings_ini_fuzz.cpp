// The application's settings file over arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_settings.h"
#include "support/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::WriteHomeFile("settings.ini", data, size);
    std::string error;
    // The text just written is loaded as the settings file; the lookups after it run whether or
    // not the load succeeded.
    host::settings_load(fuzzsupport::UseFuzzHome() + "/settings.ini", &error);
    host::setting_bytes(host::kSettingScramblerKeyTable);
    std::string address;
    int port = 0;
    host::setting_host_remap("api.hub.test", &address, &port);
    // Reset after every run so that one input's settings do not carry into the next run.
    host::settings_reset();
    return 0;
}
