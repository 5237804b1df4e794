// Small pieces the online modules' fixtures share: the main bundle's Info.plist in a test home, and
// a value of a JSON object as the tests compare it.
#pragma once
#include <jansson.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace testsupport {

// Writes the main bundle's Info.plist (bundle/Info.plist) into a test home: its identifier and
// the application version it reports.
inline void WriteBundleInfo(const TempDir& home, const std::string& id = "com.example.velmar",
                            const std::string& version = "1.0.0") {
    home.write("bundle/Info.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>" + id + "</string>"
               "<key>CFBundleVersion</key><string>" + version + "</string></dict></plist>");
}

// A value of an object as compact JSON; a text without quotes; "<none>" when missing.
inline std::string JsonText(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    if (v == nullptr) return "<none>";
    if (json_is_string(v)) return json_string_value(v);
    char* dumped = json_dumps(v, JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out = dumped ? dumped : "?";
    std::free(dumped);
    return out;
}

}  // namespace testsupport
