// Least form of the hub platform's class until the hub lands: only its version probe.
#pragma once
#include <string>

class Sorrelwick {
public:
    // The hub platform's SDK version text.
    static std::string getVersion();
};
