/*
 * Tests NRVCommonData, the shared object that maps language identifiers to platform codes, keeps
 * the first server state, builds the common request dictionary from the device profile and the app
 * bundle, merges it into requests, and passes interwork URLs to a delegate. The fixture resets the
 * shared object, the device profile and the paths around each test. It also writes an Info.plist
 * into a temporary directory that the paths point at, so the dictionary reads a known identifier
 * and version. The helpers flatten a JSON object into key/value pairs in iteration order.
 */
#include "account/NRVCommonData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_paths.h"
#include "support/temp_dir.h"

namespace {

class CommonData : public ::testing::Test {
protected:
    // The resets come first so nothing from an earlier test carries over; the plist is written
    // before paths_init, which must succeed for the test to go on.
    void SetUp() override {
        NRVCommonData::reset();
        host::device_profile_reset();
        // Given in lowercase; the dictionary is expected to carry it uppercased.
        host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
        dir_.write("bundle/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>CFBundleIdentifier</key><string>com.example.game</string>"
                   "<key>CFBundleVersion</key><string>4.5.6</string></dict></plist>");
        ASSERT_TRUE(host::paths_init(dir_.path()));
    }
    void TearDown() override {
        NRVCommonData::reset();
        host::device_profile_reset();
        host::paths_reset();
    }

    testsupport::TempDir dir_;

    // Takes ownership: the object is released after reading, so callers pass a fresh result
    // straight in. Values that are not strings show as "?". The pairs keep the order the object
    // iterates in, which the order tests compare against.
    static std::vector<std::pair<std::string, std::string>> Entries(json_t* object) {
        std::vector<std::pair<std::string, std::string>> out;
        const char* key;
        json_t* value;
        json_object_foreach(object, key, value) out.emplace_back(key, json_string_value(value) ? json_string_value(value) : "?");
        json_decref(object);
        return out;
    }
    static std::vector<std::string> Keys(json_t* object) {
        std::vector<std::string> out;
        for (auto& [k, v] : Entries(object)) out.push_back(k);
        return out;
    }
};

TEST_F(CommonData, LanguageIdentifiersMapToPlatformCodes) {
    // For Chinese, Hant, HK, TW, MO and a bare "zh" give "zh-hant", while Hans, CN and SG give
    // "zh-hans". Underscores work like hyphens, case is ignored ("DE-de" gives "de"), and a
    // language outside the table such as "nl" falls back to "en".
    const struct {
        const char* identifier;
        const char* code;
    } cases[] = {
        {"en-US", "en"},        {"pt-BR", "pt"},         {"zh-Hans-CN", "zh-hans"}, {"zh-Hant", "zh-hant"},
        {"zh-HK", "zh-hant"},   {"zh-TW", "zh-hant"},    {"zh-CN", "zh-hans"},      {"zh-SG", "zh-hans"},
        {"zh", "zh-hant"},      {"nl", "en"},            {"zh-Hant-TW", "zh-hant"}, {"zh-Hans", "zh-hans"},
        {"ko", "ko"},           {"ja_JP", "ja"},         {"zh_MO", "zh-hant"},      {"DE-de", "de"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NRVCommonData::getPlatformLanguageCode(std::string(c.identifier)), std::optional<std::string>(c.code))
            << c.identifier;
    }
    // A Chinese script the table does not know has no code at all.
    EXPECT_EQ(NRVCommonData::getPlatformLanguageCode(std::string("zh-Latn")), std::nullopt);
    // getCurrentLanguage runs the device's preferred language through the same mapping.
    host::device_profile_mut().preferred_language = "zh-Hant-TW";
    EXPECT_EQ(NRVCommonData::getCurrentLanguage(), std::optional<std::string>("zh-hant"));
}

TEST_F(CommonData, FirstServerStateWins) {
    struct Recorder : NRVCommonDataDelegate {
        std::vector<int64_t> told;
        void serverStateDidSet(int64_t state) override { told.push_back(state); }
    };
    auto recorder = std::make_shared<Recorder>();
    NRVCommonData::sharedInstance().delegate = recorder;
    // -1 means no state has been set yet.
    EXPECT_EQ(NRVCommonData::getServerState(), -1);
    // Both calls report success, but only the first value is kept and only it reaches the
    // delegate.
    EXPECT_TRUE(NRVCommonData::setServerState(7));  // any value is taken
    EXPECT_TRUE(NRVCommonData::setServerState(0));
    EXPECT_EQ(NRVCommonData::getServerState(), 7);
    EXPECT_EQ(recorder->told, std::vector<int64_t>{7});
}

TEST_F(CommonData, DictionaryHoldsTheDeviceInOrder) {
    host::device_profile_mut().mcc = "450";
    host::device_profile_mut().mnc = "05";
    // The key order is fixed. "mac" is the profile's lowercase address uppercased. Country and
    // language come from the reset profile, since this test does not set them.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"market", "apple"},
        {"appid", "com.example.game"},
        {"appversion", "4.5.6"},
        {"device", host::device_profile().machine},
        {"osversion", host::device_profile().system_version},
        {"country", "US"},
        {"language", "en"},
        {"mac", "0A:1B:2C:3D:4E:5F"},
        {"mcc", "450"},
        {"mnc", "05"},
    };
    EXPECT_EQ(Entries(NRVCommonData::getNRVCommonDictionary()), want);
    EXPECT_EQ(NRVCommonData::getAppID(), "com.example.game");
}

TEST_F(CommonData, DictionaryEndsAtTheFirstMissingValue) {
    // The dictionary stops at the first missing value: with no country it ends after "osversion",
    // and with a language that has no code it ends after "country", so later keys are dropped even
    // though they have values.
    host::device_profile_mut().country = "";
    EXPECT_EQ(Keys(NRVCommonData::getNRVCommonDictionary()),
              (std::vector<std::string>{"market", "appid", "appversion", "device", "osversion"}));
    host::device_profile_mut().country = "TW";
    host::device_profile_mut().preferred_language = "zh-Latn";
    EXPECT_EQ(Keys(NRVCommonData::getNRVCommonDictionary()),
              (std::vector<std::string>{"market", "appid", "appversion", "device", "osversion", "country"}));
    // Both the shared object and the paths are reset, so the dictionary is built with no bundle
    // and keeps only "market", which needs none.
    NRVCommonData::reset();
    host::paths_reset();  // no bundle: no application identifier
    EXPECT_EQ(Keys(NRVCommonData::getNRVCommonDictionary()), std::vector<std::string>{"market"});
}

TEST_F(CommonData, NoCarrierAndNoInterfaceGiveEmptyCodes) {
    // An empty address, an unknown interface and no carrier codes still give all ten keys, with
    // empty strings rather than an early end.
    host::device_profile_mut().mac_address = "";
    host::device_profile_mut().mac_interface = "no-such-interface0";
    auto entries = Entries(NRVCommonData::getNRVCommonDictionary());
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[7], (std::pair<std::string, std::string>{"mac", ""}));
    EXPECT_EQ(entries[8], (std::pair<std::string, std::string>{"mcc", ""}));
    EXPECT_EQ(entries[9], (std::pair<std::string, std::string>{"mnc", ""}));
}

TEST_F(CommonData, RequestKeysLoseToTheCommonOnes) {
    json_t* request = json_pack("{s:s, s:s, s:i}", "api", "get_notice", "market", "other", "count", 3);
    // The result is a new object. On a clash the common value wins, so "market" becomes "apple",
    // while other request keys keep their values and types. The request itself is unchanged, so
    // both objects must be released.
    json_t* merged = NRVCommonData::appendNRVCommonDictionary(request);
    ASSERT_NE(merged, nullptr);
    EXPECT_STREQ(json_string_value(json_object_get(merged, "market")), "apple");
    EXPECT_STREQ(json_string_value(json_object_get(merged, "api")), "get_notice");
    EXPECT_EQ(json_integer_value(json_object_get(merged, "count")), 3);
    EXPECT_STREQ(json_string_value(json_object_get(request, "market")), "other");  // the request stays
    json_decref(merged);
    json_decref(request);
}

TEST_F(CommonData, OnlyInterworkUrlsReachTheDelegate) {
    struct Recorder : NRVInterworkDelegate {
        std::vector<std::string> urls;
        void NRVInterworkDidLoad(const std::string& url, void*) override { urls.push_back(url); }
    };
    auto recorder = std::make_shared<Recorder>();
    NRVCommonData::sharedInstance().interworkDelegate = recorder;
    // Only the "interwork" scheme is handled: it returns true and the delegate gets the URL
    // unchanged; the https URL returns false and is not passed on.
    EXPECT_TRUE(NRVCommonData::processQuorInterwork("interwork://open?x=1", nullptr));
    EXPECT_FALSE(NRVCommonData::processQuorInterwork("https://example.invalid/", nullptr));
    EXPECT_EQ(recorder->urls, std::vector<std::string>{"interwork://open?x=1"});
}

}  // namespace
