// Least form of the push module's class until the push module lands: only its version probe.
#pragma once
#include <string>

class TokenSenderDelegate {
public:
    static std::string getVersion();
};
