/*
 * Tests the flat RZ_hub C-style API against a fake hub server: the return code of each call, the
 * cookies sent over verified TLS, and how results reach the caller's callback. Record appends each
 * callback's text to the Received passed as user data and notes whether it ran off the main thread
 * or during a call. HubFlat::Call raises g_inside around a call, so a callback delivered
 * synchronously is caught. Results are read back after Pump turns the main loop until a condition
 * holds.
 */
#include "hub/NRVHub2.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <map>
#include <string>
#include <vector>

#include "hub_facade_fixture.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

// What the flat callbacks received.
struct Received {
    std::vector<std::string> texts;
    std::vector<void*> userData;
    // offMain and inside flag a callback run off the main thread, or run before the API call that
    // caused it had returned.
    bool offMain = false;
    bool inside = false;
};
bool g_inside = false;

void Record(const char* text, void* userData) {
    auto* r = static_cast<Received*>(userData);
    r->texts.push_back(text);
    r->userData.push_back(userData);
    if (!host::is_main_thread()) r->offMain = true;
    if (g_inside) r->inside = true;
}

class HubFlat : public HubFacadeTest {
protected:
    template <typename F>
    int32_t Call(F call) {
        g_inside = true;
        // g_inside is true only while call runs, so Record flags any callback that arrives
        // synchronously.
        const int32_t code = call();
        g_inside = false;
        return code;
    }
};

// The game's first request over verified HTTPS: every cookie of the device, the device id
// included, goes with it, and the result comes back as JSON on the main loop.
TEST_F(HubFlat, TheFirstRequestOverVerifiedHttpsCarriesEveryCookie) {
    testsupport::TestCa ca;
    FakeHubServer& fake = StartHub(&ca);
    fake.on("user/me", [](const HubExchange&) { return HubReply::json("{\"id\":\"H-1\"}"); });
    // The device id is stored before initialisation so it goes out as the "did" cookie; the test
    // then checks it never reaches the log.
    testsupport::StoreDid("27182818284");
    host::device_profile_mut().system_version = "7.0";
    host::device_profile_mut().mac_address = "0a0b0c0d0e0f";
    host::settings_reset();
    fake.route();  // https by default
    ASSERT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 0), 0);
    Received got;
    ASSERT_EQ(Call([&] { return RZ_hubAsyncRequest("user/me", nullptr, Record, &got); }), 0);
    // The result never arrives during the call; it needs loop turns.
    EXPECT_TRUE(got.texts.empty());
    ASSERT_TRUE(Pump([&] { return !got.texts.empty(); }));
    ASSERT_EQ(got.texts.size(), 1u);
    // The reply gains error_code 0 and the request name as "type"; SortedJson orders the keys so
    // the comparison does not depend on key order.
    EXPECT_EQ(SortedJson(got.texts[0]), "{\"error_code\":0,\"id\":\"H-1\",\"type\":\"user/me\"}");
    EXPECT_EQ(got.userData[0], &got);
    EXPECT_FALSE(got.offMain);
    EXPECT_FALSE(got.inside);
    const auto seen = fake.requests("user/me");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].host, "api.hub.test");
    const std::map<std::string, std::string> want = {
        {"native_version", "Hub v.2.5.0"},
        {"appid", kAppId},
        {"gameindex", kGameIndex},
        {"device", host::device_profile().machine},
        {"platform", "ios"},
        {"osversion", "7.0"},
        {"hub_ck1", "0a0b0c0d0e0f"},
        {"vendor_id", host::device_profile().vendor_id},
        {"advertising_id", host::device_profile().advertising_id},
        {"did", "27182818284"},
    };
    // The cookies are compared as a whole map, so an extra or a missing cookie fails the test.
    EXPECT_EQ(seen[0].cookies, want);
    EXPECT_EQ(log.find("27182818284"), std::string::npos);
}

TEST_F(HubFlat, CodesAndCallbacks) {
    FakeHubServer& fake = StartHub();
    // Uninitialising before any initialisation returns 0, while other calls report
    // kQuorResultNotInitialized.
    EXPECT_EQ(RZ_hubUninitialize(), 0);
    Received got;
    EXPECT_EQ(Call([&] { return RZ_hubAuth(Record, &got); }), kQuorResultNotInitialized);
    EXPECT_EQ(RZ_hubInitialize(kAppId, nullptr, 0), kQuorResultInvalidArgument);
    // A game index that is not valid UTF-8 is refused like a null one.
    EXPECT_EQ(RZ_hubInitialize(kAppId, "\xff\xfe", 0), kQuorResultInvalidArgument);
    host::settings_set(host::kSettingHubProtocolType, "0");
    // Flags 2 has its lowest bit clear, so with the protocol setting "0" the instance does not use
    // the test server.
    ASSERT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 2), 0);  // only the lowest bit counts
    EXPECT_FALSE(QuorSocial::sharedInstance()->isTestServer());
    EXPECT_EQ(Call([&] { return RZ_hubShowDialog(nullptr, Record, &got); }), kQuorResultInvalidArgument);
    // "x" is not JSON, so the parameters are refused with kQuorResultInvalidParams, a code apart
    // from the invalid-argument code an empty request name gets.
    EXPECT_EQ(Call([&] { return RZ_hubAsyncRequest("user/me", "x", Record, &got); }), kQuorResultInvalidParams);
    EXPECT_EQ(Call([&] { return RZ_hubAsyncRequest("", nullptr, Record, &got); }), kQuorResultInvalidArgument);
    // A null callback: the call is made, its outcome dropped.
    EXPECT_EQ(RZ_hubAsyncRequest("device/registered", "{\"a\":[1]}", nullptr, nullptr), 0);
    ASSERT_TRUE(Pump([&] { return fake.requests("device/registered").size() == 1; }));
    EXPECT_EQ(fake.requests("device/registered")[0].body, "{\"a\":[1]}");
    // A page: reported on a later turn than the dialog's report.
    ASSERT_EQ(Call([&] { return RZ_hubLogout(Record, &got); }), 0);
    // While the logout dialog is open, uninitialising is refused with kQuorResultDialogOpen.
    EXPECT_EQ(RZ_hubUninitialize(), kQuorResultDialogOpen);
    // The dialog's report reaches the facade through a relay that looks at the callbacks as it
    // passes: none may come inside the report.
    struct Relay : QuorSocialDialogDelegate {
        QuorSocialDialogDelegate* to = nullptr;
        const Received* got = nullptr;
        int reports = 0;
        bool calledInside = false;
        void didLogoutDialog(QuorSocialDialog* d) override { to->didLogoutDialog(d); }
        void dialogDidDismiss(QuorSocialDialog* d, const json_t* r, const QuorSocialError* e) override {
            ++reports;
            to->dialogDidDismiss(d, r, e);
            // calledInside is set if the caller's callback had already run by the time the
            // dismissal report returned.
            calledInside |= !got->texts.empty();
        }
    } relay;
    relay.to = QuorSocial::sharedInstance().get();
    relay.got = &got;
    OpenDialog()->setDelegate(&relay);
    ASSERT_TRUE(PageNavigates("nrvhub://logout?done=1"));
    ASSERT_TRUE(Pump([&] { return !got.texts.empty(); }));
    EXPECT_EQ(relay.reports, 1);
    EXPECT_FALSE(relay.calledInside);
    EXPECT_EQ(SortedJson(got.texts[0]), "{\"done\":\"1\",\"error_code\":0,\"type\":\"logout\"}");
    EXPECT_EQ(RZ_hubUninitialize(), 0);
    Turns();
    // Further turns after uninitialising bring no second report.
    EXPECT_EQ(got.texts.size(), 1u);
    EXPECT_FALSE(got.inside);
    // Malformed UTF-8 converts to nullopt; valid UTF-8 comes back unchanged.
    EXPECT_EQ(CStringToNSString("\xc3\x28"), std::nullopt);
    EXPECT_EQ(CStringToNSString("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST_F(HubFlat, AFailedResourceCheckMakesNothing) {
    // Deleting the resource bundle from the home directory and dropping the cached resources makes
    // the resource check at initialisation fail.
    std::filesystem::remove_all(std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName);
    QuorSocialResources::reset();
    // A refused initialisation returns kQuorResultNotMade, leaves no shared instance, logs one
    // refusal line and sets no cookies.
    EXPECT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 0), kQuorResultNotMade);
    EXPECT_EQ(QuorSocial::sharedInstance(), nullptr);
    EXPECT_EQ(LogCount("QuorSDKLog: initialisation refused: "), 1);
    EXPECT_TRUE(host::http_cookies().empty());
}

TEST_F(HubFlat, LifecycleCallsWorkBeforeInitialisation) {
    RZ_hubApplicationDidBecomeActive();
    // Opening a URL before initialisation is answered false.
    EXPECT_FALSE(RZ_hubApplicationOpenURL("fb1://x", "com.example", nullptr));
    EXPECT_EQ(RZ_hubUninitialize(), 0);
}

// With default settings nothing leaves the machine: no hub domain, so every request fails at
// once with 2000.
TEST_F(HubFlat, WithDefaultSettingsNothingIsSent) {
    host::settings_reset();
    ASSERT_EQ(RZ_hubInitialize(kAppId, kGameIndex, 0), 0);
    EXPECT_TRUE(host::http_cookies().empty());
    Received got;
    ASSERT_EQ(RZ_hubAsyncRequest("user/me", nullptr, Record, &got), 0);
    ASSERT_TRUE(Pump([&] { return !got.texts.empty(); }));
    json_t* r = json_loads(got.texts[0].c_str(), 0, nullptr);
    // The failure comes back through the callback as error_code 2000, and http_pending confirms no
    // request is left waiting.
    EXPECT_EQ(json_integer_value(json_object_get(r, "error_code")), 2000);
    json_decref(r);
    EXPECT_EQ(host::http_pending(), 0);
}

}  // namespace
