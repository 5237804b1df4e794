// The promotion module's controller. Until its flows land it holds the class load hook, which
// installs the promotion image cache, and the version probe.
#pragma once
#include <string>

class Tindral {
public:
    // Installs the promotion image cache as the process's URL cache; called once at start-up,
    // before the application object starts.
    static void load();
    static std::string getVersion();
};
