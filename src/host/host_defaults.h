// The user defaults: one property-list dictionary of texts, numbers, booleans, dictionaries and
// arrays, kept in memory and written to HOME/Library/Preferences/UserDefaults.plist when
// synchronised (replaced atomically, readable by the owner only). Safe from any thread; readers get copies.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The file of the current home folder ("" before the folders are set).
std::string defaults_file();

// A copy of the value under key (new reference), or null when there is none.
json_t* defaults_object(const char* key);
// The value when it is a text.
std::optional<std::string> defaults_string(const char* key);
// The value when it is a number (integer or real).
std::optional<double> defaults_number(const char* key);
std::optional<int64_t> defaults_integer(const char* key);
// True for a true boolean or a non-zero number; false for anything else or nothing.
bool defaults_bool(const char* key);

// Stores the value (the reference is taken; null removes the key).
void defaults_set(const char* key, json_t* value);
void defaults_set_string(const char* key, const std::string& value);
void defaults_set_integer(const char* key, int64_t value);
void defaults_set_real(const char* key, double value);
void defaults_set_bool(const char* key, bool value);
void defaults_remove(const char* key);

// Writes the dictionary to the file; false, with the old file standing, when it cannot.
bool defaults_synchronize();
// Forgets what is in memory: the next access reads the file again (tests, a new home folder).
void defaults_reset();

}  // namespace host
