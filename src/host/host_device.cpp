#include "host/host_device.h"

#include <cstdlib>
#include <fstream>

namespace host {
namespace {
DeviceProfile g_profile;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool parse_int(const std::string& v, int& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || n < 1 || n > 100000) return false;
    out = static_cast<int>(n);
    return true;
}
}  // namespace

const DeviceProfile& device_profile() { return g_profile; }
DeviceProfile& device_profile_mut() { return g_profile; }

bool device_profile_load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return true;  // no file: the defaults stand
    DeviceProfile p = g_profile;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key == "screen_width") { if (!parse_int(value, p.screen_width)) return false; }
        else if (key == "screen_height") { if (!parse_int(value, p.screen_height)) return false; }
        else if (key == "scale") { if (!parse_int(value, p.scale)) return false; }
        else if (key == "model") p.model = value;
        else if (key == "machine") p.machine = value;
        else if (key == "system_version") p.system_version = value;
        else if (key == "preferred_language") p.preferred_language = value;
        else if (key == "country") p.country = value;
        else if (key == "mac_interface") p.mac_interface = value;
        else if (key == "mac_address") p.mac_address = value;
        else if (key == "vendor_id") p.vendor_id = value;
        else if (key == "advertising_id") p.advertising_id = value;
        else if (key == "phone_number") p.phone_number = value;
        else if (key == "network_kind") { if (!parse_int(value, p.network_kind)) return false; }
    }
    g_profile = p;
    return true;
}

void device_profile_reset() { g_profile = DeviceProfile{}; }

}  // namespace host
