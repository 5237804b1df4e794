/*
 * Checks the cookies the hub puts on its domain and the login cookie it keeps between launches.
 * The fixture reads the cookie store filtered to the hub domain and reads the saved login straight
 * from the user defaults file. Restart clears the store, the defaults, the facade and the active
 * user, as a new process would. The tests cover the cookie set for each device and identity, a
 * device id that is missing or late, saving, restoring and removing the login, single cookie
 * updates, numeric version order, and a login write cut off at any point.
 */
#include "hub/QuorSocialCookie.h"

#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/stat.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "host/host_defaults.h"
#include "host/host_plist.h"
#include "hub_facade_fixture.h"
#include "support/crash_point.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

// Its host is ".hub.test" as written, so cookies created through it carry that domain, the one
// OnHubDomain keeps.
constexpr const char* kCookieURL = "http://.hub.test/";

class HubCookie : public HubFacadeTest {
protected:
    // The stored cookies of the hub domain, name to value.
    static std::map<std::string, std::string> OnHubDomain() {
        std::map<std::string, std::string> out;
        for (const host::HttpCookie& c : host::http_cookies()) {
            // Cookies of other domains are ignored; each hub cookie must use path "/" and carry no
            // expiry.
            if (c.domain != ".hub.test") continue;
            EXPECT_EQ(c.path, "/");
            EXPECT_EQ(c.expires, 0) << "kept for the process only";
            out[c.name] = c.value;
        }
        return out;
    }
    // A new process: the cookie store empty, the user defaults read again from the file.
    static void Restart() {
        host::http_reset();
        host::defaults_reset();
        QuorSocial::reset();
        RZ_ActiveUserReset();
    }
    // Reads the defaults file from disk rather than the in-memory defaults, so it shows what a new
    // process would load; a missing entry or a non-string value gives "".
    static std::string SavedOnDisk() {
        json_t* all = host::plist_load_file(host::defaults_file());
        const json_t* v = json_object_get(json_object_get(all, kQuorAuthCookieStroageName), kQuorAuthCookieName);
        std::string out = json_is_string(v) ? json_string_value(v) : "";
        json_decref(all);
        return out;
    }
};

TEST_F(HubCookie, TheSetFollowsTheDeviceAndTheIdentity) {
    // Each row sets the OS version, how the facade is initialised, the vendor id and whether a
    // device id is stored; the expected cookie set is built from the same flags.
    struct Case {
        const char* version;
        bool mac;
        bool gameIndex;  // initialised with a game index (else by server type)
        const char* vendor;
        bool did;  // a device id is stored
    } cases[] = {
        {"7.0", true, true, "V-1", true},
        {"7.0.1", false, true, "V-1", true},
        {"8.0", false, false, "", false},
        {"6.1", true, false, "V-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Restart();
        host::device_profile_reset();
        host::device_profile_mut().system_version = c.version;
        host::device_profile_mut().mac_address = "00:1A:2b:3c:4d:5e";
        host::device_profile_mut().vendor_id = c.vendor;
        testsupport::StoreDid(c.did ? "31415926535" : "");
        host::settings_set(host::kSettingHubDomain, testsupport::kFakeHubDomain);
        QuorSocialURLConfiguration::resetSharedInstance();
        if (c.gameIndex) ASSERT_EQ(Init(), kQuorResultOK);
        else ASSERT_EQ(QuorSocial::initializeAppIdServerType(std::string(kAppId), 0), kQuorResultOK);
        std::map<std::string, std::string> want = {
            {"native_version", "Hub v.2.5.0"},
            {"appid", kAppId},
            {"device", host::device_profile().machine},
            {"platform", "ios"},
            {"osversion", c.version},
            {"advertising_id", host::device_profile().advertising_id},
        };
        if (c.gameIndex) want["gameindex"] = kGameIndex;
        // The MAC address is sent in lowercase without colons, so 00:1A:2b:3c:4d:5e becomes
        // 001a2b3c4d5e; the rows expect it only at versions 7.0 and 6.1, not at 7.0.1 or 8.0.
        if (c.mac) want["hub_ck1"] = "001a2b3c4d5e";
        // An empty vendor id adds no cookie, as in the 8.0 row.
        if (*c.vendor) want["vendor_id"] = c.vendor;
        if (c.did) want["did"] = "31415926535";
        EXPECT_EQ(OnHubDomain(), want);
    }
    // No facade: no app id.
    Restart();
    EXPECT_EQ(QuorSocialCookie::cookieData().count("appid"), 0u);
}

TEST_F(HubCookie, ARefusedOrMissingDeviceIdIsLeftOut) {
    EXPECT_EQ(QuorSocialCookie::didWaitSeconds(), 10.0);
    // Before the account module's start sequence it answers -105.
    testsupport::StoreDid("");
    EXPECT_EQ(QuorSocialCookie::cookieData().count("did"), 0u);
    // A hung exchange: the account module's queue does not answer in time.
    testsupport::StoreDid("31415926535");
    // The wait is cut to 0.2 s, and the task below keeps the account module's download queue busy
    // until it is released, so the id does not arrive within the wait.
    QuorSocialCookie::setDidWaitSeconds(0.2);
    std::atomic<bool> release{false};
    ActiveUser::shared().downloadQueue().async([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Only did is dropped; the other cookies are still built, and the timeout is logged once.
    const auto data = QuorSocialCookie::cookieData();
    EXPECT_EQ(data.count("did"), 0u);
    EXPECT_EQ(data.count("native_version"), 1u);
    EXPECT_EQ(LogCount("QuorSDKLog: device id: no answer in time"), 1);
    release = true;
    ActiveUser::shared().downloadQueue().drain();  // the late answer lands nowhere
    EXPECT_EQ(QuorSocialCookie::cookieData().at("did"), "31415926535");
    // No cookie value reaches the log.
    EXPECT_EQ(log.find("31415926535"), std::string::npos);
}

TEST_F(HubCookie, TheLoginCookieOutlivesARestartUntilALogout) {
    FakeHubServer& fake = StartHub();
    // The fake's auth reply sets the cookie that the rest of the test follows as the saved login.
    fake.on("auth", [](const HubExchange&) { return HubReply::json("{}").set_cookie("sorrelwick", "LOGIN-1"); });
    ASSERT_EQ(Init(), kQuorResultOK);
    ASSERT_TRUE(WaitDone(calls.Start([](QuorSocial::Completion d) {
        return QuorSocial::asyncRequest(std::string("auth"), std::nullopt, d);
    })));
    QuorSocialCookie::saveAuthCookieWithURL(kCookieURL);
    EXPECT_EQ(SavedOnDisk(), "LOGIN-1");
    struct stat st;
    ASSERT_EQ(::stat(host::defaults_file().c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits; they must be exactly 0600, read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Restart();
    fake.route();
    QuorSocialURLConfiguration::resetSharedInstance();
    // After the restart the store holds nothing until Init brings the saved login back.
    EXPECT_TRUE(OnHubDomain().empty());
    ASSERT_EQ(Init(), kQuorResultOK);
    EXPECT_EQ(OnHubDomain().at("sorrelwick"), "LOGIN-1");
    ASSERT_TRUE(WaitDone(calls.Start([](QuorSocial::Completion d) {
        return QuorSocial::asyncRequest(std::string("user/me"), std::nullopt, d);
    })));
    EXPECT_EQ(fake.requests("user/me").back().cookies.at("sorrelwick"), "LOGIN-1");

    // Without the cookie in the store the saved value stays.
    host::http_clear_cookies();
    QuorSocialCookie::saveAuthCookieWithURL(kCookieURL);
    EXPECT_EQ(SavedOnDisk(), "LOGIN-1");
    QuorSocialCookie::setQuorCookie();

    // Removing clears the value on disk, the cookie in the store and the cookie on later requests.
    QuorSocialCookie::removeAuthCookie();
    EXPECT_EQ(SavedOnDisk(), "");
    EXPECT_EQ(OnHubDomain().count("sorrelwick"), 0u);
    ASSERT_TRUE(WaitDone(calls.Start([](QuorSocial::Completion d) {
        return QuorSocial::asyncRequest(std::string("user/me"), std::nullopt, d);
    })));
    EXPECT_EQ(fake.requests("user/me").back().cookies.count("sorrelwick"), 0u);

    // A further restart restores nothing, and the login value was never written to the log.
    Restart();
    ASSERT_EQ(Init(), kQuorResultOK);
    EXPECT_EQ(OnHubDomain().count("sorrelwick"), 0u);
    EXPECT_EQ(log.find("LOGIN-1"), std::string::npos);
}

TEST_F(HubCookie, UpdateSetsReplacesAndDeletes) {
    // A value stores or replaces the cookie, an empty value deletes it, and deleting twice in a
    // row is harmless; the unrelated "keep" cookie must survive every step.
    struct Step {
        const char* value;
        const char* stored;  // nullptr: none
    } steps[] = {{"a", "a"}, {"b", "b"}, {"", nullptr}, {"", nullptr}, {"c", "c"}};
    host::HttpCookie other{".hub.test", "/", false, 0, "keep", "1"};
    host::http_set_cookie(other);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        QuorSocialCookie::updateCookie(kCookieURL, "login_center_vid", s.value);
        const auto all = OnHubDomain();
        if (s.stored) EXPECT_EQ(all.at("login_center_vid"), s.stored);
        else EXPECT_EQ(all.count("login_center_vid"), 0u);
        EXPECT_EQ(all.at("keep"), "1");
    }
    // createCookie gives nothing for an empty URL or for one whose host is only ".".
    EXPECT_FALSE(QuorSocialCookie::createCookie("", "x", "y"));
    EXPECT_FALSE(QuorSocialCookie::createCookie("http://./", "x", "y"));
    EXPECT_EQ(QuorSocialCookie::createCookie(kCookieURL, "x", "y")->domain, ".hub.test");
}

TEST_F(HubCookie, VersionsCompareNumberByNumber) {
    // QuorCompareVersionNumeric returns -1, 0 or 1 and compares component by component as numbers.
    // So "10.0" follows "9.0", although a text comparison would order them the other way, and
    // "07.0" equals "7.0". "7" sorts before "7.0", and "" sorts before "7.0". Each pair is also
    // checked swapped and must give the opposite sign.
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {{"7.0", "7.0", 0},  {"7.0.1", "7.0", 1}, {"8.0", "7.0", 1},   {"6.1", "7.0", -1},
                 {"10.0", "9.0", 1}, {"7", "7.0", -1},    {"07.0", "7.0", 0}, {"", "7.0", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(QuorCompareVersionNumeric(c.a, c.b), c.order);
        EXPECT_EQ(QuorCompareVersionNumeric(c.b, c.a), -c.order);
    }
}

// The user defaults at login and logout: a kill at any point leaves the old or the new login.
TEST_F(HubCookie, TheSavedLoginSurvivesAKillAtEveryPoint) {
    const host::HttpCookie fresh{".hub.test", "/", false, 0, kQuorAuthCookieName, "NEW"};
    struct Case {
        const char* name;
        std::function<void()> op;
        const char* after;
    } cases[] = {
        {"login", [&] { QuorSocialCookie::saveAuthCookieWithURL(kCookieURL); }, "NEW"},
        {"logout", [] { QuorSocialCookie::removeAuthCookie(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before each run the disk holds OLD for the login and an unrelated integer 7, and the
        // store holds NEW.
        const auto prepare = [&] {
            host::defaults_reset();
            json_t* saved = json_pack("{ss}", kQuorAuthCookieName, "OLD");
            host::defaults_set(kQuorAuthCookieStroageName, saved);
            host::defaults_set_integer("other", 7);
            ASSERT_TRUE(host::defaults_synchronize());
            host::http_set_cookie(fresh);
        };
        // The check runs once for each labelled point. At every point the disk must show OLD or
        // the case's result and must still hold the unrelated key. The returned count must be
        // positive, so at least one point was exercised.
        const int points = testsupport::KillAtEveryPoint(prepare, c.op, [&](const std::string& label) {
            SCOPED_TRACE(label);
            const std::string saved = SavedOnDisk();
            EXPECT_TRUE(saved == "OLD" || saved == c.after) << saved;
            json_t* all = host::plist_load_file(host::defaults_file());
            EXPECT_EQ(json_integer_value(json_object_get(all, "other")), 7);
            json_decref(all);
        });
        EXPECT_GT(points, 0);
        // A run with no interruption must end at the case's result: NEW after login, "" after
        // logout.
        prepare();
        c.op();
        EXPECT_EQ(SavedOnDisk(), c.after);
    }
}

}  // namespace
