/*
 * Picks the user's country row and language row from the country and language tables, either from
 * the device profile's locale and preferred language or from codes the caller gives, and answers
 * names and codes of the chosen rows. index_ and indexLanguage_ stay -1 until a row is chosen, and
 * each getter answers nothing while its index is negative. ApplicationVersion keeps four version
 * words and the OS version text read at construction. RZ_hlpGetCountryCodeEx copies the chosen
 * country's code from the application's CountryInformation into a caller's buffer.
 */
#include "platform/CountryInformation.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "host/host_device.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_types.h"
#include "shell/ApplicationHelper.h"

#include "platform/CountryInformation_tables.inc"

namespace {

// At most 127 bytes of a text, as the lookups read it.
std::string clipped(const std::string& s) { return s.substr(0, 127); }

// The first row whose code is a prefix of text, ignoring case; -1 for none.
int32_t language_by_prefix(const std::string& text) {
    // Rows are tried in table order and the first whose code is a prefix of the text wins, so a
    // text "pt-BR" matches a row "pt" if that row comes before any row "pt-BR".
    for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) {
        const size_t n = std::strlen(theLanguages[i].code);
        if (text.size() >= n && strncasecmp(text.c_str(), theLanguages[i].code, n) == 0) return i;
    }
    return -1;
}

}  // namespace

void CountryInformation::chooseLanguage(int32_t row) {
    indexLanguage_ = row;
    // strncpy pads the rest of language_ with zeros, so a shorter name after a longer one leaves
    // no tail; the last byte is never written and stays zero from the initializer.
    std::strncpy(language_, theLanguages[row].name, sizeof language_ - 1);
}

bool CountryInformation::initialize() {
    const host::DeviceProfile& dev = host::device_profile();
    // Returns before anything is chosen, so both indexes keep their earlier values.
    if (dev.country.empty()) return false;
    const std::string country = clipped(dev.country);
    for (int32_t i = 0; i < COUNTRY_COUNT; ++i) {
        // Only the first two letters are compared, so a locale country "usa" reads as "us".
        if (country.size() >= 2 && strncasecmp(country.c_str(), theCountries[i].alpha2, 2) == 0) {
            index_ = i;
            break;
        }
    }
    // The default row is taken only when no row was ever chosen; an earlier choice survives an
    // unknown country.
    if (index_ == -1) index_ = COUNTRY_DEFAULT;

    // The country is already chosen here, so a false result still leaves index_ set.
    if (dev.preferred_language.empty()) return false;
    const int32_t row = language_by_prefix(clipped(dev.preferred_language));
    // An unknown language falls back to the default row only when none was chosen before; an
    // earlier choice is kept.
    if (row >= 0) chooseLanguage(row);
    else if (indexLanguage_ == -1) chooseLanguage(LANGUAGE_DEFAULT);
    return true;
}

bool CountryInformation::initializeWithCountryCode(const char* country, int32_t countryType, const char* language,
                                                   int32_t languageType) {
    if (country == nullptr || language == nullptr || countryType < 0 || countryType > 2 || languageType < 0 ||
        languageType > 1)
        return false;
    // strtol reads "840" as 840; text that is not a number reads as 0 and then matches only a row
    // whose numeric code is 0.
    const long numeric = countryType == 2 ? std::strtol(country, nullptr, 10) : 0;
    for (int32_t i = 0; i < COUNTRY_COUNT; ++i) {
        const CountryRow& r = theCountries[i];
        // strncasecmp stops at the given text's end, so type 0 with "USA" matches alpha-2 "US",
        // while "U" alone matches nothing.
        const bool match = countryType == 0   ? strncasecmp(country, r.alpha2, 2) == 0
                           : countryType == 1 ? strncasecmp(country, r.alpha3, 3) == 0
                                              : numeric == static_cast<long>(r.numeric);
        if (match) {
            index_ = i;
            break;
        }
    }
    if (index_ == -1) return false;
    // The given text must be a prefix of the row's code, the reverse of language_by_prefix: "en"
    // matches the first row whose code begins with "en".
    const size_t length = std::strlen(language);
    for (int32_t i = 0; i < LANGUAGE_COUNT; ++i) {
        const LanguageRow& r = theLanguages[i];
        const bool match = languageType == 0 ? strncasecmp(language, r.code, length) == 0
                                             : strncasecmp(language, r.alpha3, 3) == 0;
        if (match) {
            chooseLanguage(i);
            break;
        }
    }
    // True whenever a language row is chosen, now or by an earlier call.
    return indexLanguage_ != -1;
}

std::optional<std::string> CountryInformation::getCountryName() const {
    if (index_ < 0) return std::nullopt;
    return std::string(theCountries[index_].name);
}

std::optional<std::string> CountryInformation::getCountryCode(int32_t type) const {
    if (index_ < 0 || type < 0 || type > 2) return std::nullopt;
    const CountryRow& r = theCountries[index_];
    if (type == 0) return std::string(r.alpha2);
    if (type == 1) return std::string(r.alpha3);
    // No zero padding: a numeric code 36 gives "36", not "036".
    return std::to_string(r.numeric);
}

std::optional<std::string> CountryInformation::getLanguageName() const {
    if (indexLanguage_ < 0) return std::nullopt;
    return std::string(language_);
}

std::optional<std::string> CountryInformation::getLanguageCode(int32_t type) const {
    if (indexLanguage_ < 0 || type < 0 || type > 1) return std::nullopt;
    return std::string(type == 0 ? theLanguages[indexLanguage_].code : theLanguages[indexLanguage_].alpha3);
}

// Slots 0 and 3 start with fixed words and slots 1 and 2 with zero.
ApplicationVersion::ApplicationVersion()
    : versions_{0x1030040u, 0, 0, 0x109000Cu}, osVersion_(host::device_profile().system_version) {}

uint64_t ApplicationVersion::getVersion(uint32_t slot) const { return slot > 3 ? 0 : versions_[slot]; }

int32_t ApplicationVersion::setVersion(uint32_t slot, uint64_t version) {
    if (slot > 3) return -1;
    versions_[slot] = version;
    return 0;
}

int32_t RZ_hlpGetCountryCodeEx(int32_t type, void* dest, int64_t size) {
    if (type < 0 || type > 2 || dest == nullptr || size < 1) return RZ_ERR_BAD_PARAM;
    // Bytes each type needs: two letters and a zero, three letters and a zero, or an 8-byte
    // integer.
    static const int64_t kNeeded[3] = {3, 4, 8};
    if (size < kNeeded[type]) return RZ_ERR_BUFFER_TOO_SMALL;
    const CountryInformation* info = theApp ? theApp->countryInformation() : nullptr;
    if (info == nullptr || info->index() < 0) return RZ_ERR_GENERIC;
    const CountryRow& r = theCountries[info->index()];
    if (type == 2) {
        const int64_t numeric = r.numeric;
        // memcpy writes the integer in the machine's byte order and needs no alignment of dest.
        std::memcpy(dest, &numeric, sizeof numeric);
        return 0;
    }
    const char* code = type == 0 ? r.alpha2 : r.alpha3;
    const size_t n = std::strlen(code);
    // Checked again against the code's real length, so a shorter code still fits a buffer sized
    // for its type.
    if (static_cast<int64_t>(n) >= size) return RZ_ERR_BUFFER_TOO_SMALL;
    std::memcpy(dest, code, n + 1);
    return 0;
}
