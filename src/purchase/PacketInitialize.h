// One promotion or badge request: who asks, with which words and show type.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct PacketInitialize {
    std::optional<std::string> uid;             // user id
    std::optional<std::string> did;             // device id
    std::optional<std::string> vid;             // hub user id
    std::optional<std::string> additionalInfo;  // free text from the host
    std::optional<std::string> action;          // "init", "button", "notice", "custom", "custom_view"
    int64_t showType = 0;                       // show type, or the badge value of a badge request
};
