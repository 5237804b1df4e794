#include "host/host_device.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>

#include "host/host_log.h"

namespace host {
namespace {
DeviceProfile g_profile;

// A whole number setting with the range it must lie in.
struct NumberKey {
    const char* name;
    int DeviceProfile::*field;
    int low, high;
    const char* why_high;  // why the upper bound, or null
};
// The screen's sides in points and the scale are bounded so that the largest screen is still
// drawn at the frame rate (the bound's reason is said with it); the network kind is 1 none, 2
// mobile data, 3 Wi-Fi; other audio playing is 0 or 1.
constexpr const char* kFrameRate = "a larger screen is not drawn at the game's frame rate";
const NumberKey kNumberKeys[] = {
    {"screen_width", &DeviceProfile::screen_width, 1, kDeviceMaxWidth, kFrameRate},
    {"screen_height", &DeviceProfile::screen_height, 1, kDeviceMaxHeight, kFrameRate},
    {"scale", &DeviceProfile::scale, 1, kDeviceMaxProfileScale, kFrameRate},
    {"network_kind", &DeviceProfile::network_kind, 1, 3, nullptr},
    {"other_audio_playing", &DeviceProfile::other_audio_playing, 0, 1, nullptr},
};

// A text setting, taken as it stands; some may not be empty.
struct TextKey {
    const char* name;
    std::string DeviceProfile::*field;
    const char* when_empty;  // why an empty value is refused, or null when it is taken
};
const TextKey kTextKeys[] = {
    {"model", &DeviceProfile::model, nullptr},
    {"machine", &DeviceProfile::machine, nullptr},
    {"system_version", &DeviceProfile::system_version, nullptr},
    {"system_name", &DeviceProfile::system_name, nullptr},
    // The platform layer cannot start on a device without a preferred language or a region.
    {"preferred_language", &DeviceProfile::preferred_language, "a device needs a preferred language to start"},
    {"country", &DeviceProfile::country, "a device without a region cannot start the game"},
    {"mac_interface", &DeviceProfile::mac_interface, nullptr},
    {"mac_address", &DeviceProfile::mac_address, nullptr},
    {"vendor_id", &DeviceProfile::vendor_id, nullptr},
    {"advertising_id", &DeviceProfile::advertising_id, nullptr},
    {"phone_number", &DeviceProfile::phone_number, nullptr},
    {"mcc", &DeviceProfile::mcc, nullptr},
    {"mnc", &DeviceProfile::mnc, nullptr},
};

// A UTF-8 byte order mark, which some editors put at the start of a text file, is no part of the
// first line.
void skip_byte_order_mark(std::string& line) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The value as a whole number within the key's range; false and the reason otherwise. A whole
// number too large or too small even for a long is out of range like any other.
bool parse_number(const NumberKey& key, const std::string& v, int& out, std::string& why) {
    char* end = nullptr;
    const long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0') {
        why = "is not a whole number";
        return false;
    }
    if (n < key.low || n > key.high) {
        why = "is outside " + std::to_string(key.low) + " to " + std::to_string(key.high);
        if (n > key.high && key.why_high != nullptr) why += std::string(": ") + key.why_high;
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// Takes one "key = value" line into p; false and the reason otherwise.
bool take(DeviceProfile& p, const std::string& key, const std::string& value, std::string& why) {
    for (const NumberKey& k : kNumberKeys) {
        if (key != k.name) continue;
        if (parse_number(k, value, p.*k.field, why)) return true;
        why = key + " = " + log_printable(value) + " " + why;
        return false;
    }
    for (const TextKey& k : kTextKeys) {
        if (key != k.name) continue;
        if (value.empty() && k.when_empty != nullptr) {
            why = key + " is empty: " + k.when_empty;
            return false;
        }
        p.*k.field = value;
        return true;
    }
    why = "unknown key '" + log_printable(key) + "'";
    return false;
}
}  // namespace

const DeviceProfile& device_profile() { return g_profile; }
DeviceProfile& device_profile_mut() { return g_profile; }

bool device_profile_load(const std::string& path, std::string* error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // no file: the defaults stand
    std::ifstream in(path);
    if (!in || !S_ISREG(st.st_mode)) {
        if (error != nullptr) *error = "cannot read '" + path + "'";
        return false;
    }
    DeviceProfile p = g_profile;
    std::map<std::string, int> seen;  // key: the line that set it
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1) skip_byte_order_mark(line);
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            if (error != nullptr) *error = at + "'" + log_printable(line) + "' is not a key = value line";
            return false;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        std::string why;
        if (!take(p, key, value, why)) {
            if (error != nullptr) *error = at + why;
            return false;
        }
        const auto [first, fresh] = seen.emplace(key, number);
        if (!fresh) {
            if (error != nullptr)
                *error = at + "'" + key + "' is set again (first on line " + std::to_string(first->second) + ")";
            return false;
        }
    }
    if (in.bad()) {
        if (error != nullptr) *error = "cannot read '" + path + "'";
        return false;
    }
    // The screen is landscape: a width shorter than the height would draw every frame squashed.
    // The later of the two lines is named, and a side the file leaves at its default says so.
    const auto line_of = [&seen](const char* key) {
        const auto it = seen.find(key);
        return it == seen.end() ? 0 : it->second;
    };
    const int at = std::max(line_of("screen_width"), line_of("screen_height"));
    if (at > 0 && p.screen_width < p.screen_height) {
        const auto shown = [&line_of](const char* key, int value) {
            return std::string(key) + " = " + std::to_string(value) + (line_of(key) == 0 ? " (the default)" : "");
        };
        if (error != nullptr)
            *error = path + ":" + std::to_string(at) + ": " + shown("screen_width", p.screen_width) + " is less than " +
                     shown("screen_height", p.screen_height) +
                     ": the screen is landscape, screen_width is its longer side";
        return false;
    }
    g_profile = p;
    return true;
}

void device_profile_reset() { g_profile = DeviceProfile{}; }

}  // namespace host
