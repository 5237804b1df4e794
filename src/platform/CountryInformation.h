// Where and on what the application runs: the user's country and language, chosen once from the
// locale and the preferred language, and the application's version words and OS version.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct CountryRow {
    uint32_t index;        // row number
    uint32_t sortedIndex;  // position of the row in alpha-2 order
    uint32_t numeric;      // ISO 3166-1 numeric code
    char name[50];         // English short name, ASCII
    char alpha2[3];
    char alpha3[4];
};

struct LanguageRow {
    uint32_t index;
    char code[8];   // ISO 639-1 code, "--" for a language without one, or a regional code
    char alpha3[4]; // ISO 639-2 code
    char name[40];  // English name, ASCII
};

enum { COUNTRY_COUNT = 246, LANGUAGE_COUNT = 492, COUNTRY_DEFAULT = 232, LANGUAGE_DEFAULT = 121 };
extern const CountryRow theCountries[COUNTRY_COUNT];
extern const LanguageRow theLanguages[LANGUAGE_COUNT];

class CountryInformation {
public:
    CountryInformation() = default;
    // From the locale's country and the first preferred language (the United States and English
    // when the tables lack them); false when the locale has no country or there is no preferred
    // language.
    bool initialize();
    // From given codes: country type 0 alpha-2, 1 alpha-3, 2 numeric; language type 0 code,
    // 1 three-letter code. False for a bad argument, an unknown country or an unknown language.
    bool initializeWithCountryCode(const char* country, int32_t countryType, const char* language, int32_t languageType);
    void uninitialize() {}
    // The chosen country's name, or nothing.
    std::optional<std::string> getCountryName() const;
    // 0 alpha-2, 1 alpha-3, 2 numeric as decimal text; nothing for another type or no country.
    std::optional<std::string> getCountryCode(int32_t type) const;
    std::optional<std::string> getLanguageName() const;
    // 0 the row's code, 1 its three-letter code; nothing for another type or no language.
    std::optional<std::string> getLanguageCode(int32_t type) const;
    int32_t index() const { return index_; }
    int32_t languageIndex() const { return indexLanguage_; }

private:
    void chooseLanguage(int32_t row);
    int32_t index_ = -1;
    int32_t indexLanguage_ = -1;
    char language_[260] = {};
};

class ApplicationVersion {
public:
    ApplicationVersion();
    // The word of a slot (0 to 3), or 0.
    uint64_t getVersion(uint32_t slot) const;
    // 0, or -1 for a slot above 3.
    int32_t setVersion(uint32_t slot, uint64_t version);
    // The OS version text at construction.
    const std::string& getOsVersion() const { return osVersion_; }

private:
    uint64_t versions_[4];
    std::string osVersion_;
};

// The country code of the user into dest: type 0 alpha-2 and type 1 alpha-3 as text, type 2 the
// numeric code as a signed 64-bit integer. 0; -9 bad type, null dest or size below 1; -18 a
// buffer too small for the type; -1 no country chosen.
int32_t RZ_hlpGetCountryCodeEx(int32_t type, void* dest, int64_t size);
