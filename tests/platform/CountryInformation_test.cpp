/*
 * Checks the country and language tables and how CountryInformation picks rows from them, first
 * from the host device profile's locale through initialize() and then from codes passed to
 * initializeWithCountryCode(). The fixture resets the fake device profile around each test and
 * tears down any started application, so a test may edit the profile's country, language or system
 * version freely. The flat query RZ_hlpGetCountryCodeEx and the version words of the started
 * application come last. Both run after testsupport::StartPlatform, which succeeds only when the
 * profile has a country.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "host/host_device.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"
#include "support/platform_start.h"

namespace {

class Country : public ::testing::Test {
protected:
    void SetUp() override { host::device_profile_reset(); }
    void TearDown() override {
        UninitializeApp();
        host::device_profile_reset();
    }
    // Writes the locale into the profile before initialize() reads it. The expectation sits inside
    // the helper, so a failing row still returns an object, and the caller's checks report which
    // country and language were given.
    static CountryInformation From(const std::string& country, const std::string& language) {
        host::device_profile_mut().country = country;
        host::device_profile_mut().preferred_language = language;
        CountryInformation info;
        EXPECT_TRUE(info.initialize()) << country << " " << language;
        return info;
    }
};

TEST_F(Country, TablesHoldTheirRowsInOrder) {
    std::set<std::string> codes;
    for (int i = 0; i < COUNTRY_COUNT; ++i) {
        // Each row's index field must equal its position, so theCountries[i] can be reached by
        // index directly.
        EXPECT_EQ(theCountries[i].index, static_cast<uint32_t>(i));
        EXPECT_EQ(std::strlen(theCountries[i].alpha2), 2u);
        EXPECT_EQ(std::strlen(theCountries[i].alpha3), 3u);
        codes.insert(theCountries[i].alpha2);
        // The alpha-2 positions are a permutation that orders the codes.
        for (int j = 0; j < COUNTRY_COUNT; ++j) {
            // Only the row whose sorted position is one higher is compared. If every such
            // neighbour sorts strictly later, walking sortedIndex upward visits the codes in
            // ascending order with no repeats.
            if (theCountries[j].sortedIndex == theCountries[i].sortedIndex + 1) {
                EXPECT_LT(std::strcmp(theCountries[i].alpha2, theCountries[j].alpha2), 0);
            }
        }
    }
    // The set drops repeats, so 246 here means 246 distinct two-letter codes.
    EXPECT_EQ(codes.size(), 246u);
    struct Row {
        int index;
        const char* name;
        const char* alpha2;
        const char* alpha3;
        uint32_t numeric;
    } rows[] = {{0, "Afghanistan", "AF", "AFG", 4},          {1, "Aland Islands", "AX", "ALA", 248},
                {53, "Cote D'Ivoire", "CI", "CIV", 384},      {116, "Korea, Republic of", "KR", "KOR", 410},
                {195, "Serbia", "RS", "SCG", 891},            {232, "United States", "US", "USA", 840},
                {245, "Zimbabwe", "ZW", "ZWE", 716}};
    // Rows are matched by position, so inserting or removing a row shifts every later index
    // checked here.
    for (const Row& r : rows) {
        const CountryRow& c = theCountries[r.index];
        EXPECT_STREQ(c.name, r.name);
        EXPECT_STREQ(c.alpha2, r.alpha2);
        EXPECT_STREQ(c.alpha3, r.alpha3);
        EXPECT_EQ(c.numeric, r.numeric);
    }
    struct Lang {
        int index;
        const char* code;
        const char* alpha3;
        const char* name;
    } langs[] = {{121, "en", "eng", "English"},  {138, "fr", "fra", "French"},
                 {201, "ja", "jpn", "Japanese"}, {228, "ko", "kor", "Korean"},
                 {355, "pt", "por", "Portuguese(Brazil)"}, {483, "zh", "zho", "Chinese"},
                 {489, "pt-PT", "por", "Portuguese(Portugal)"}, {490, "zh-Hans", "zho", "Chinese Simplified"},
                 {491, "zh-Hant", "chi", "Chinese Traditional"}};
    // Language rows are likewise fixed by position; the regional rows 489 to 491 come after the
    // plain 'pt' and 'zh' rows.
    for (const Lang& l : langs) {
        const LanguageRow& r = theLanguages[l.index];
        EXPECT_EQ(r.index, static_cast<uint32_t>(l.index));
        EXPECT_STREQ(r.code, l.code);
        EXPECT_STREQ(r.alpha3, l.alpha3);
        EXPECT_STREQ(r.name, l.name);
    }
}

TEST_F(Country, LocaleAndLanguageChooseTheirRows) {
    struct Case {
        const char* country;
        const char* language;
        const char* alpha2;
        const char* alpha3;
        const char* numeric;
        int language_row;
        const char* language_name;
    } cases[] = {
        {"kr", "ko", "KR", "KOR", "410", 228, "Korean"},
        {"SS", "en-GB", "US", "USA", "840", 121, "English"},  // not in the table: the defaults
        {"CW", "xx", "US", "USA", "840", 121, "English"},
        {"RS", "sr", "RS", "SCG", "891", -1, nullptr},
        {"Br", "pt-BR", "BR", "BRA", "76", 355, "Portuguese(Brazil)"},
        {"TW", "zh-Hant", "TW", "TWN", "158", 483, "Chinese"},  // "zh" comes before the regional rows
        {"J", "ja", "US", "USA", "840", 201, "Japanese"},       // one letter matches no code
    };
    // Country codes match without regard to case ('kr', 'Br'), and a code that is unknown or not
    // two letters falls back to the US row. getCountryCode takes 0, 1 or 2 for the two-letter,
    // three-letter and numeric forms, and gives nothing for 3.
    for (const Case& c : cases) {
        CountryInformation info = From(c.country, c.language);
        EXPECT_EQ(info.getCountryCode(0), c.alpha2) << c.country;
        EXPECT_EQ(info.getCountryCode(1), c.alpha3) << c.country;
        EXPECT_EQ(info.getCountryCode(2), c.numeric) << c.country;
        EXPECT_EQ(info.getCountryCode(3), std::nullopt);
        // A row of -1 skips the language checks, as for 'sr'. From the locale, 'zh-Hant' lands on
        // the plain row 483, while initializeWithCountryCode below reaches the regional row 490
        // for 'ZH-HANS'.
        if (c.language_row >= 0) {
            EXPECT_EQ(info.languageIndex(), c.language_row) << c.language;
            EXPECT_EQ(info.getLanguageName(), c.language_name);
        }
    }
    // A default-constructed object holds index -1 and answers every query with nothing until an
    // initialize call succeeds.
    CountryInformation none;
    EXPECT_EQ(none.index(), -1);
    EXPECT_EQ(none.getCountryName(), std::nullopt);
    EXPECT_EQ(none.getCountryCode(0), std::nullopt);
    EXPECT_EQ(none.getLanguageCode(0), std::nullopt);
    // initialize() fails when either the profile's country or its preferred language is empty.
    host::device_profile_mut().country = "";
    EXPECT_FALSE(none.initialize());
    host::device_profile_mut().country = "US";
    host::device_profile_mut().preferred_language = "";
    EXPECT_FALSE(none.initialize());

    CountryInformation given;
    // The second and fourth arguments choose the form of each code. With 1, 'kor' is read as a
    // three-letter country code and 'fra' as a three-letter language code; with 2, '840' is read
    // as numeric.
    EXPECT_TRUE(given.initializeWithCountryCode("kor", 1, "fra", 1));
    EXPECT_EQ(given.getCountryName(), "Korea, Republic of");
    EXPECT_EQ(given.getLanguageCode(0), "fr");
    EXPECT_EQ(given.getLanguageCode(1), "fra");
    // Language codes here also match without regard to case. Compared over the seven characters of
    // 'ZH-HANS', only the row 'zh-Hans' fits, not the shorter 'zh'.
    EXPECT_TRUE(given.initializeWithCountryCode("840", 2, "ZH-HANS", 0));
    EXPECT_EQ(given.getCountryCode(0), "US");
    EXPECT_EQ(given.getLanguageName(), "Chinese Simplified");
    CountryInformation unknown;
    // Unknown codes, a form number of 3 and a null code all fail, as does an unknown language
    // paired with a known country.
    EXPECT_FALSE(unknown.initializeWithCountryCode("QQ", 0, "en", 0));
    EXPECT_FALSE(unknown.initializeWithCountryCode("US", 3, "en", 0));
    EXPECT_FALSE(unknown.initializeWithCountryCode(nullptr, 0, "en", 0));
    EXPECT_FALSE(CountryInformation().initializeWithCountryCode("US", 0, "qq", 0));
    CountryInformation prefix;
    EXPECT_TRUE(prefix.initializeWithCountryCode("US", 0, "E", 0));  // compared over the text's own length
    // Compared over one character, 'E' is satisfied by a language row whose code starts with 'e',
    // so only that letter is checked.
    EXPECT_EQ(prefix.getLanguageCode(0).value().substr(0, 1), "e");
}

TEST_F(Country, FlatCodeQueryAndBuffers) {
    int64_t numeric = 0;
    char buf[8];
    // Kind 0 needs three bytes, two letters and a terminator, and one byte less gives -18. Kind 1
    // needs four bytes in the same way, and kind 2 writes the numeric code as an int64_t, which
    // needs eight.
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(0, buf, 3), -1);  // before the platform starts: no country
    ASSERT_EQ(testsupport::StartPlatform(), 1);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(0, buf, 3), 0);
    EXPECT_STREQ(buf, "US");
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(0, buf, 2), -18);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(1, buf, 4), 0);
    EXPECT_STREQ(buf, "USA");
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(1, buf, 3), -18);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(2, &numeric, 8), 0);
    EXPECT_EQ(numeric, 840);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(2, buf, 4), -18);
    // A kind outside 0 to 2, a null buffer and a zero size each give -9.
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(3, buf, 8), -9);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(-1, buf, 8), -9);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(0, nullptr, 8), -9);
    EXPECT_EQ(RZ_hlpGetCountryCodeEx(0, buf, 0), -9);

    // A locale without a country fails the platform's start.
    UninitializeApp();
    host::device_profile_mut().country = "";
    EXPECT_EQ(testsupport::StartPlatform(), 0);
    // A failed start leaves no application object behind.
    EXPECT_EQ(theApp, nullptr);
}

TEST_F(Country, VersionWordsAndTheOsVersion) {
    host::device_profile_mut().system_version = "7.1.2";
    // The two arguments come back unchanged as version words 1 and 2; words 0 and 3 are filled in
    // by the platform.
    ASSERT_EQ(testsupport::StartPlatform(0x1020003, 0x77), 1);
    ApplicationVersion* v = theApp->applicationVersion();
    EXPECT_EQ(v->getVersion(0), 0x1030040u);
    EXPECT_EQ(v->getVersion(1), 0x1020003u);
    EXPECT_EQ(v->getVersion(2), 0x77u);
    EXPECT_EQ(v->getVersion(3), 0x109000Cu);
    // Word 4 lies past the end: it reads as 0 and cannot be written, while word 3 accepts a new
    // value.
    EXPECT_EQ(v->getVersion(4), 0u);
    EXPECT_EQ(v->setVersion(4, 1), -1);
    EXPECT_EQ(v->setVersion(3, 9), 0);
    EXPECT_EQ(v->getVersion(3), 9u);
    host::device_profile_mut().system_version = "8.0";  // kept from the start
    EXPECT_EQ(v->getOsVersion(), "7.1.2");
    char buf[16];
    // The property answers with the same string captured at start; a 16-byte buffer holds it with
    // its terminator.
    EXPECT_EQ(RZ_knlGetSystemProperty("SYSTEMVERSION", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "7.1.2");
}

}  // namespace
