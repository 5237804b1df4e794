// Least form of the promotion module's class until the promotion module lands: only its version probe.
#pragma once
#include <string>

class Tindral {
public:
    static std::string getVersion();
};
