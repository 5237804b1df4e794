/*
 * Reads the host's device profile into the object's strings, then answers capability questions
 * from the stored model name. GetDevieceInfo must run before CheckVib or CheckCall can answer for
 * the device.
 */
#include "shell/DeviceInfo.h"

#include "host/host_device.h"

namespace {

struct VibModel {
    const char* model;
    bool vibrates;
};
const VibModel kVibModels[] = {
    {"iPhone", true},      {"iPhone 3G", true},      {"iPhone 3G S", true}, {"iPhone 4G", true},
    {"iPod touch", false}, {"iPod touch 2G", false}, {"iPad", false},
};

}  // namespace

void DeviceInfo::GetDevieceInfo() {
    const host::DeviceProfile& dev = host::device_profile();
    sysModel = dev.model;
    sysName = dev.system_name;
    sysVersion = dev.system_version;
}

bool DeviceInfo::CheckVib() const {
    // Model names must match exactly and the first match wins. A model not in the table, including
    // an empty one, counts as vibrating.
    for (const VibModel& m : kVibModels)
        if (sysModel == m.model) return m.vibrates;
    return true;
}

bool DeviceInfo::CheckCall() const {
    // The first six characters must exist before they are compared.
    static const char kPhone[] = "iPhone";
    constexpr size_t n = sizeof kPhone - 1;
    return sysModel.size() >= n && sysModel.compare(0, n, kPhone) == 0;
}
