// The hub platform's version probe for the account module's version collector.
#pragma once
#include <string>

class Sorrelwick {
public:
    // The hub platform's SDK version text.
    static std::string getVersion();
};
