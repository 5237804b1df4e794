// Country and language lookups over arbitrary locale texts: the country up to the first zero
// byte, the language after it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host_device.h"
#include "platform/CountryInformation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string country = input.substr(0, cut);
    const std::string language = cut == std::string::npos ? "" : input.substr(cut + 1);
    host::device_profile_mut().country = country;
    host::device_profile_mut().preferred_language = language;
    CountryInformation info;
    if (info.initialize()) {
        info.getCountryName();
        info.getLanguageName();
    }
    for (int32_t type = 0; type < 3; ++type) {
        CountryInformation given;
        given.initializeWithCountryCode(country.c_str(), type, language.c_str(), type & 1);
        given.getCountryCode(type);
        given.getLanguageCode(type & 1);
    }
    host::device_profile_reset();
    return 0;
}
