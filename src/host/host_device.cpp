#include "host/host_device.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace host {
namespace {
DeviceProfile g_profile;

// A whole number setting with the range it must lie in.
struct NumberKey {
    const char* name;
    int DeviceProfile::*field;
    int low, high;
};
// The screen's sides in points and the scale are bounded so that every size derived from them
// (pixel sides, a frame's bytes) fits a 32-bit int; the network kind is any positive number.
const NumberKey kNumberKeys[] = {
    {"screen_width", &DeviceProfile::screen_width, 1, kDeviceMaxSide},
    {"screen_height", &DeviceProfile::screen_height, 1, kDeviceMaxSide},
    {"scale", &DeviceProfile::scale, 1, kDeviceMaxScale},
    {"network_kind", &DeviceProfile::network_kind, 1, 100000},
};

// A text setting, taken as it stands.
struct TextKey {
    const char* name;
    std::string DeviceProfile::*field;
};
const TextKey kTextKeys[] = {
    {"model", &DeviceProfile::model},
    {"machine", &DeviceProfile::machine},
    {"system_version", &DeviceProfile::system_version},
    {"preferred_language", &DeviceProfile::preferred_language},
    {"country", &DeviceProfile::country},
    {"mac_interface", &DeviceProfile::mac_interface},
    {"mac_address", &DeviceProfile::mac_address},
    {"vendor_id", &DeviceProfile::vendor_id},
    {"advertising_id", &DeviceProfile::advertising_id},
    {"phone_number", &DeviceProfile::phone_number},
};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The value as a whole number within the key's range; false and the reason otherwise.
bool parse_number(const NumberKey& key, const std::string& v, int& out, std::string& why) {
    char* end = nullptr;
    errno = 0;
    const long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0) {
        why = "is not a whole number";
        return false;
    }
    if (n < key.low || n > key.high) {
        why = "is outside " + std::to_string(key.low) + " to " + std::to_string(key.high);
        return false;
    }
    out = static_cast<int>(n);
    return true;
}
}  // namespace

const DeviceProfile& device_profile() { return g_profile; }
DeviceProfile& device_profile_mut() { return g_profile; }

bool device_profile_load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) return true;  // no file: the defaults stand
    DeviceProfile p = g_profile;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        for (const NumberKey& k : kNumberKeys) {
            std::string why;
            if (key == k.name && !parse_number(k, value, p.*k.field, why)) {
                if (error != nullptr) *error = path + ": " + key + " = " + value + " " + why;
                return false;
            }
        }
        for (const TextKey& k : kTextKeys)
            if (key == k.name) p.*k.field = value;
    }
    if (in.bad()) {
        if (error != nullptr) *error = path + ": cannot be read";
        return false;
    }
    g_profile = p;
    return true;
}

void device_profile_reset() { g_profile = DeviceProfile{}; }

}  // namespace host
