/*
 * Tests the promo network client against the fixture's fake server. Most tests build a
 * PacketInitialize, hand it to TindralNetwork, and then check either the request the server
 * recorded or the events a delegate or completion received. NetworkTest::Send drives the run loop
 * until the Listener logs its first event and then settles. The assertions after it therefore see
 * a finished exchange. The cookie test works differently: it sets fields on the Tindral singleton,
 * then checks what syncCookie returns and what ends up in the host cookie store.
 */
#include "purchase/TindralNetwork.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "promo_fixture.h"
#include "purchase/PacketInitialize.h"
#include "purchase/Tindral.h"

namespace tindral_network_test {

namespace {

using testsupport::FakePromoServer;

// Records each delegate callback as one string, so a test can compare the whole sequence with one
// vector. A reply becomes "finish " plus its compact, key-sorted JSON, so the key order of the
// server's body does not matter. A failure records only whether an error came with it.
class Listener : public TindralNetworkDelegate {
public:
    void tindralNetworkDidFinishLoading(json_t* reply) override {
        // json_dumps returns a malloc'd string, or null. A null result is logged as "?", and the
        // buffer is released with std::free.
        char* text = json_dumps(reply, JSON_COMPACT | JSON_SORT_KEYS);
        events.push_back(std::string("finish ") + (text ? text : "?"));
        std::free(text);
    }
    void tindralNetworkDidFail(const std::optional<TindralError>& error) override {
        events.push_back(error ? "fail with error" : "fail");
    }
    std::vector<std::string> events;
};

class NetworkTest : public PromoTest {
protected:
    // Sends the packet to the test host's init path and waits for the delegate to hear of it.
    std::vector<std::string> Send(const PacketInitialize& packet, const std::string& path = "/init") {
        // The test holds the listener by shared_ptr while the network gets only a weak_ptr, so the
        // listener stays alive through the wait below.
        auto listener = std::make_shared<Listener>();
        TindralNetwork::create()->requestInitialize(&packet, plain.url(path), std::weak_ptr<TindralNetworkDelegate>(listener));
        // If no callback ever arrives, RunUntil fails the expectation but the helper still
        // returns, so the test reports whatever events exist.
        EXPECT_TRUE(RunUntil([&] { return !listener->events.empty(); }));
        Settle();
        return listener->events;
    }
    // A later cookie with the same name overwrites an earlier one here. The cookie test therefore
    // checks the raw count of 17 separately.
    static std::map<std::string, std::string> CookieValues(const std::vector<host::HttpCookie>& cookies) {
        std::map<std::string, std::string> out;
        for (const host::HttpCookie& c : cookies) out[c.name] = c.value;
        return out;
    }
};

TEST_F(NetworkTest, ThePacketGoesOutAsOneCompactJsonPostWithTheDeviceData) {
    // The MAC is set in lowercase but expected uppercase in the body, so the request upper-cases
    // it.
    host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
    host::device_profile_mut().mcc = "450";
    host::device_profile_mut().mnc = "05";
    PacketInitialize packet;
    packet.uid = "user-7";
    packet.did = "100000000042";
    packet.vid = "hub-9";
    packet.additionalInfo = "extra";
    packet.action = "button";
    // A negative showType goes out as a plain JSON integer, so -13 appears as showtype -13.
    packet.showType = -13;
    Send(packet);
    ASSERT_EQ(plain.requests_of("/init").size(), 1u);
    const FakePromoServer::Request sent = plain.requests_of("/init")[0];
    EXPECT_EQ(sent.exchange.method, "POST");
    EXPECT_EQ(sent.exchange.header("Content-Type"), "text/xml");
    // A compact body holds no spaces or newlines, and find_first_of checks for both at once.
    EXPECT_EQ(sent.exchange.body.find_first_of(" \n"), std::string::npos) << "compact";
    // rfind with start position 0 acts as a starts-with check: the body must open with the appid
    // key.
    EXPECT_EQ(sent.exchange.body.rfind("{\"appid\":", 0), 0u) << "in the order of its fields";
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    auto common_field = [&](const char* key) {
        char* v = json_dumps(json_object_get(common, key), JSON_COMPACT | JSON_ENCODE_ANY);
        std::string out = v ? v : "<none>";
        std::free(v);
        return out;
    };
    const std::pair<const char*, std::string> expected[] = {
        {"lan", common_field("language")},  {"con", common_field("country")},   {"devicetype", common_field("device")},
        {"appver", common_field("appversion")}, {"osver", common_field("osversion")}, {"libver", "\"2.10.6\""},
        {"mac", "\"0A:1B:2C:3D:4E:5F\""},  {"mcc", "\"450\""},               {"mnc", "\"05\""},
        {"act", "\"button\""},             {"additionalInfo", "\"extra\""},  {"uid", "\"user-7\""},
        {"vid", "\"hub-9\""},              {"did", "\"100000000042\""},      {"showtype", "-13"},
    };
    // Released only after every expected string has been built from it.
    json_decref(common);
    for (const auto& [key, value] : expected) EXPECT_EQ(sent.field(key), value) << key;
    EXPECT_EQ(sent.field("appid"), "\"" + NRVCommonData::getAppID() + "\"");
}

// Both nullopt and an empty string go out as JSON null; only a non-empty text becomes a JSON
// string. A default showType is sent as 0.
TEST_F(NetworkTest, EmptyAndMissingTextsGoOutAsNull) {
    struct Case {
        std::optional<std::string> value;
        const char* sent;
    };
    for (const Case& c : {Case{std::nullopt, "null"}, Case{std::string(), "null"}, Case{std::string("x"), "\"x\""}}) {
        SCOPED_TRACE(c.sent);
        // Clearing the recorded requests makes index 0 this iteration's request.
        plain.reset();
        PacketInitialize packet;
        // Chained assignment gives all five text fields the same case value.
        packet.uid = packet.did = packet.vid = packet.additionalInfo = packet.action = c.value;
        Send(packet);
        ASSERT_EQ(plain.requests_of("/init").size(), 1u);
        for (const char* key : {"uid", "did", "vid", "additionalInfo", "act"})
            EXPECT_EQ(plain.requests_of("/init")[0].field(key), c.sent) << key;
        EXPECT_EQ(plain.requests_of("/init")[0].field("showtype"), "0");
    }
}

// Orientations 3 and 4 put the larger side in width, so 320x480 is sent as 480 by 320. With 1 or 2
// the reported bounds pass through unchanged, so 1024x768 stays as it is.
TEST_F(NetworkTest, WidthAndHeightFollowTheStatusBarOrientation) {
    struct Case {
        int screen_width, screen_height, orientation;
        const char* width;
        const char* height;
    };
    // A landscape device whose bounds are reported in portrait sends the larger side as width.
    for (const Case& c : {Case{320, 480, 3, "480", "320"}, Case{320, 480, 4, "480", "320"}, Case{320, 480, 1, "320", "480"},
                          Case{480, 320, 3, "480", "320"}, Case{1024, 768, 2, "1024", "768"}}) {
        SCOPED_TRACE(std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height) + " " + std::to_string(c.orientation));
        host::device_profile_mut().screen_width = c.screen_width;
        host::device_profile_mut().screen_height = c.screen_height;
        host::set_status_bar_orientation(c.orientation);
        // makeURLRequest builds the request without sending it, so its body and its 15-second
        // timeout can be read directly.
        const auto request = TindralNetwork::create()->makeURLRequest(PacketInitialize{}, "http://x/init");
        ASSERT_TRUE(request);
        // If the body does not parse, json_loads returns null and the lookups below yield 0, so
        // the comparisons fail instead of crashing.
        json_t* body = json_loads(request->body.c_str(), 0, nullptr);
        EXPECT_EQ(json_integer_value(json_object_get(body, "width")), std::stoi(c.width));
        EXPECT_EQ(json_integer_value(json_object_get(body, "height")), std::stoi(c.height));
        EXPECT_EQ(request->timeout, 15.0);
        json_decref(body);
    }
}

// A JSON object reaches the delegate even with HTTP status 500. An array, a bare number, or
// garbage fails with no error. A closed connection fails with an error.
TEST_F(NetworkTest, OnlyAJsonObjectReachesTheDelegateAsAReply) {
    struct Case {
        std::function<void()> arrange;
        const char* event;
    };
    const Case cases[] = {
        {[&] { plain.set_handler("/init", [](const auto&) { return FakePromoServer::Json("{\"error\":0,\"a\":[1]}"); }); },
         "finish {\"a\":[1],\"error\":0}"},
        {[&] { plain.set_handler("/init", [](const auto&) { return FakePromoServer::Json("{\"error\":3}", 500); }); },
         "finish {\"error\":3}"},
        {[&] { plain.set_handler("/init", [](const auto&) { return FakePromoServer::Json("[1,2]"); }); }, "fail"},
        {[&] { plain.set_handler("/init", [](const auto&) { return FakePromoServer::Json("7"); }); }, "fail"},
        {[&] { plain.set_failure("/init", FakePromoServer::Failure::kGarbage); }, "fail"},
        {[&] { plain.set_failure("/init", FakePromoServer::Failure::kClose); }, "fail with error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        plain.reset();
        c.arrange();
        // Each send must produce exactly one event and nothing more.
        EXPECT_EQ(Send(PacketInitialize{}), std::vector<std::string>{c.event});
    }
}

// With a completion instead of a delegate: an object gives a reply and no error, garbage gives
// neither, and a closed connection gives an error and no reply.
TEST_F(NetworkTest, TheCompletionGetsTheObjectOrNoneAndTheError) {
    struct Outcome {
        bool called = false, reply = false, error = false;
    };
    // o is captured by reference; this is valid because RunUntil waits inside the lambda before o
    // is returned.
    auto send = [&] {
        Outcome o;
        PacketInitialize packet;
        TindralNetwork::create()->requestInitialize(&packet, plain.url("/init/badge"),
                                                    TindralNetwork::Completion([&](json_t* reply, const std::optional<TindralError>& e) {
                                                        o.called = true;
                                                        o.reply = reply != nullptr;
                                                        o.error = e.has_value();
                                                    }));
        EXPECT_TRUE(RunUntil([&] { return o.called; }));
        return o;
    };
    Outcome o = send();
    EXPECT_TRUE(o.reply);
    EXPECT_FALSE(o.error);
    plain.set_failure("/init/badge", FakePromoServer::Failure::kGarbage);
    o = send();
    EXPECT_FALSE(o.reply);
    EXPECT_FALSE(o.error);
    plain.set_failure("/init/badge", FakePromoServer::Failure::kClose);
    o = send();
    EXPECT_FALSE(o.reply);
    EXPECT_TRUE(o.error);
    // Nothing goes out without a packet or a completion.
    const size_t before = plain.request_count();
    // A null packet or an empty Completion sends nothing, which the request count taken before and
    // after proves.
    TindralNetwork::create()->requestInitialize(nullptr, plain.url("/init/badge"), TindralNetwork::Completion([](json_t*, const auto&) {}));
    PacketInitialize packet;
    TindralNetwork::create()->requestInitialize(&packet, plain.url("/init/badge"), TindralNetwork::Completion());
    Settle();
    EXPECT_EQ(plain.request_count(), before);
}

// syncCookie makes 17 cookies. The five text cookies carry the singleton's fields, with nullopt
// and empty both becoming "". Among these cases mq_forced is "on" only for showType -17, -15 and
// -14. mq_orient is "2" for orientations 3 and 4 and "1" otherwise. The domain follows the staging
// flag.
TEST_F(NetworkTest, CookiesCarryTheControllersWordsForTheirDomain) {
    auto t = Tindral::getInstance();
    struct Case {
        std::optional<std::string> text;
        int64_t showType;
        bool staging;
        int orientation;
        const char* value;
        const char* forced;
        const char* domain;
        const char* orient;
    };
    const Case cases[] = {
        {std::string("word"), -17, false, 3, "word", "on", ".promo.test", "2"},
        {std::string(), -15, false, 4, "", "on", ".promo.test", "2"},
        {std::nullopt, -14, true, 1, "", "on", ".promo-test.test", "1"},
        {std::string("w"), -16, true, 2, "w", "off", ".promo-test.test", "1"},
        {std::string("w"), 100000, false, 3, "w", "off", ".promo.test", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + std::string(" ") + std::to_string(c.showType));
        // Clearing first keeps the previous case's cookies out of the store comparison.
        host::http_clear_cookies();
        t->didString = t->userid = t->type = t->additionalInfo = t->vid = c.text;
        t->showType = c.showType;
        t->isUsingStagingURL = c.staging;
        host::set_status_bar_orientation(c.orientation);
        // Static: reads the singleton's fields set above and returns the cookies it made.
        const std::vector<host::HttpCookie> made = TindralNetwork::syncCookie();
        ASSERT_EQ(made.size(), 17u);
        const auto values = CookieValues(made);
        for (const char* name : {"mq_did", "mq_uid", "mq_type", "mq_additionalInfo", "mq_vid"}) EXPECT_EQ(values.at(name), c.value) << name;
        EXPECT_EQ(values.at("mq_forced"), c.forced);
        EXPECT_EQ(values.at("mq_orient"), c.orient);
        EXPECT_EQ(values.at("mq_libver"), "2.10.6");
        EXPECT_EQ(values.at("mq_appid"), NRVCommonData::getAppID());
        for (const host::HttpCookie& cookie : made) {
            EXPECT_EQ(cookie.domain, c.domain);
            EXPECT_EQ(cookie.path, "/");
            EXPECT_FALSE(cookie.secure);
        }
        // The store holds them, and sends them to the pages of that domain.
        std::map<std::string, std::string> stored;
        // Only cookies of this case's domain are compared, so cookies under any other domain do
        // not affect the check.
        for (const host::HttpCookie& cookie : host::http_cookies())
            if (cookie.domain == c.domain) stored[cookie.name] = cookie.value;
        EXPECT_EQ(stored, values);
    }
}

}  // namespace

}  // namespace tindral_network_test
