// Least form of the purchase module's class until the purchase module lands: only its version probe.
#pragma once
#include <string>

class InAppData {
public:
    static std::string getVersion();
};
