#include "host/host_defaults.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "host/host_file.h"
#include "host/host_paths.h"
#include "host/host_plist.h"

namespace host {
namespace {

std::mutex g_mutex;
json_t* g_values = nullptr;    // the dictionary in memory

// The file it was read from; never destroyed, as background queues may still read the defaults
// while the program exits.
std::string& loaded_from() {
    static std::string* const file = new std::string;
    return *file;
}

std::string file_of_home() {
    const std::string& library = app_paths().library;
    return library.empty() ? "" : library + "/Preferences/UserDefaults.plist";
}

// The dictionary of the current home, read on first use (caller holds the lock). A file that
// does not read as a dictionary starts an empty one.
json_t* values() {
    const std::string file = file_of_home();
    if (g_values != nullptr && file == loaded_from()) return g_values;
    json_decref(g_values);
    g_values = plist_load_file(file);
    if (!json_is_object(g_values)) {
        json_decref(g_values);
        g_values = json_object();
    }
    loaded_from() = file;
    return g_values;
}

const json_t* lookup(const char* key) { return key == nullptr ? nullptr : json_object_get(values(), key); }

}  // namespace

std::string defaults_file() { return file_of_home(); }

json_t* defaults_object(const char* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const json_t* v = lookup(key);
    return v == nullptr ? nullptr : json_deep_copy(v);
}

std::optional<std::string> defaults_string(const char* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const json_t* v = lookup(key);
    if (!json_is_string(v)) return std::nullopt;
    return std::string(json_string_value(v), json_string_length(v));
}

std::optional<double> defaults_number(const char* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const json_t* v = lookup(key);
    if (!json_is_number(v)) return std::nullopt;
    return json_number_value(v);
}

std::optional<int64_t> defaults_integer(const char* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const json_t* v = lookup(key);
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        if (d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);  // toward zero, inside 64 bits
    }
    return std::nullopt;
}

bool defaults_bool(const char* key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const json_t* v = lookup(key);
    if (json_is_boolean(v)) return json_is_true(v);
    if (json_is_number(v)) return json_number_value(v) != 0;
    return false;
}

void defaults_set(const char* key, json_t* value) {
    if (key == nullptr) {
        json_decref(value);
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (value == nullptr) json_object_del(values(), key);
    else json_object_set_new(values(), key, value);
}

void defaults_set_string(const char* key, const std::string& value) {
    json_t* v = json_stringn(value.data(), value.size());
    if (v != nullptr) defaults_set(key, v);  // a text that is not UTF-8 is not stored
}
void defaults_set_integer(const char* key, int64_t value) { defaults_set(key, json_integer(value)); }
void defaults_set_real(const char* key, double value) {
    json_t* v = json_real(value);
    if (v != nullptr) defaults_set(key, v);
}
void defaults_set_bool(const char* key, bool value) { defaults_set(key, json_boolean(value)); }
void defaults_remove(const char* key) { defaults_set(key, nullptr); }

bool defaults_synchronize() {
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string file = file_of_home();
    if (file.empty()) return false;
    json_t* v = values();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // Owner-only: the hub's login cookie and the account module's device id live here.
    const std::optional<std::string> text = plist_serialize(v);
    return text && file_replace_private(file, text->data(), text->size());
}

void defaults_reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    json_decref(g_values);
    g_values = nullptr;
    loaded_from().clear();
}

}  // namespace host
