// The application's folders: everything lives under one home folder chosen at start-up.
#pragma once
#include <string>

namespace host {

struct AppPaths {
    std::string home;       // the application's home folder (storage area 0)
    std::string bundle;     // read-only bundle resources (storage area 1)
    std::string documents;  // home/Documents (storage area 2)
    std::string library;    // home/Library (user defaults, caches)
    std::string tmp;        // home/tmp (storage area 3)
};

// Sets the home folder and the bundle folder (empty bundle: home/bundle) and creates
// Documents, Library and tmp when missing. Returns false when a folder cannot be made, with the
// folder and the system's reason in *error ("'/h/Documents': Permission denied").
bool paths_init(const std::string& home, const std::string& bundle = "", std::string* error = nullptr);
const AppPaths& app_paths();
// Forgets the folders (tests).
void paths_reset();

}  // namespace host
