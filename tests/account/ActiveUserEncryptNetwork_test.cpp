/*
 * Drives the enciphering gateway client against a fake gateway over HTTPS or plain HTTP. Each
 * request is POSTed as cipher text keyed by the current whole-second timestamp, with the MD5 of
 * the plain JSON in a header. The reply is checked and deciphered back into a JSON object, or null
 * when anything fails. The fixture clears the shared server state, settings, HTTP layer and run
 * loop before and after each test, so every test sets its own state and gateway address, through
 * Use or by hand. A last test checks that the fake also serves plain pages.
 */
#include "account/ActiveUserEncryptNetwork.h"

#include <gtest/gtest.h>

#include <string>

#include "account/NRVCommonData.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "support/fake_gateway.h"

namespace {

using testsupport::FakeGateway;
using Misbehaviour = FakeGateway::Misbehaviour;

class Gateway : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs in both SetUp and TearDown, so no server state, setting, connection or virtual clock
    // carries into the next test.
    static void Reset() {
        NRVCommonData::reset();
        host::settings_reset();
        host::http_reset();
        host::loop_reset();
    }

    // Points the setting of a server state at the gateway and trusts its authority.
    static void Use(const FakeGateway& gateway, int64_t state, const char* setting) {
        // The server state decides which gateway setting the client reads. The CA file is needed
        // because the fake's certificate comes from a test authority, which
        // UntrustedCertificateGivesNoReply shows is otherwise refused.
        NRVCommonData::setServerState(state);
        ASSERT_TRUE(host::settings_set(setting, gateway.host_port()));
        ASSERT_TRUE(host::settings_set(host::kSettingCaFile, gateway.ca_file()));
    }

    static std::string Field(const json_t* reply, const char* key) {
        const json_t* v = json_object_get(reply, key);
        if (json_is_integer(v)) return std::to_string(json_integer_value(v));
        return json_string_value(v) ? json_string_value(v) : "<none>";
    }
};

TEST_F(Gateway, EmptyObjectTravelsEncipheredUnderItsTimestampsKey) {
    FakeGateway gateway(true);
    Use(gateway, NRVServerStateLive, host::kSettingGatewayLive);
    // Answers with the same body whatever api and request arrive.
    gateway.set_handler([](const std::string&, const std::string&) { return R"({"errno":0,"error":"success","did":"4711"})"; });
    // The virtual clock counts microseconds, so 1700000000123456 gives the timestamp 1700000000
    // with the fraction dropped.
    host::clock_set_virtual(true, 1700000000123456);

    ActiveUserEncryptNetwork network;
    EXPECT_EQ(network.serverURL(), "https://" + gateway.host_port() + "/gateway.php");
    // The reply is a new reference that the test releases after reading it.
    json_t* reply = network.getDataFromServerWithNSData("{}");
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(Field(reply, "errno"), "0");
    EXPECT_EQ(Field(reply, "did"), "4711");
    json_decref(reply);

    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 1u);
    const FakeGateway::Request& r = requests[0];
    EXPECT_EQ(r.exchange.method, "POST");
    EXPECT_EQ(r.exchange.path(), "/gateway.php");
    EXPECT_EQ(r.exchange.header("Content-Type"), "text/html");
    EXPECT_EQ(r.exchange.header("Content-Length"), std::to_string(r.exchange.body.size()));
    EXPECT_EQ(r.timestamp, "1700000000");
    EXPECT_EQ(r.exchange.header("REQ-AUTHKEY"), "992fa2c0df999376106aa6289b1e2900");  // MD5 of "{}"
    // Encipher rebuilds the cipher text from the plain text and the timestamp, so this equality
    // pins the exact bytes on the wire, not just a round trip.
    EXPECT_EQ(r.exchange.body, FakeGateway::Encipher("{}", "1700000000"));
    EXPECT_EQ(r.json, "{}");
    EXPECT_TRUE(r.authkey_ok);
}

TEST_F(Gateway, RequestsInOneSecondShareKeyAndHeader) {
    FakeGateway gateway(true);
    Use(gateway, NRVServerStateLive, host::kSettingGatewayLive);
    // Starting on an exact second keeps the later 999999 µs step inside that same second.
    host::clock_set_virtual(true, 1800000000000000);
    const std::string request = R"({"api":"get_notice","platform":"I"})";
    ActiveUserEncryptNetwork network;
    // The second argument is the time-out in seconds.
    json_decref(network.getDataFromServerWithNSData(request, 5));
    host::clock_advance_us(999999);
    // A fresh client gives identical cipher text, so the key depends only on the timestamp and not
    // on any state kept by the client.
    json_decref(ActiveUserEncryptNetwork().getDataFromServerWithNSData(request, 5));
    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].timestamp, "1800000000");
    EXPECT_EQ(requests[1].timestamp, requests[0].timestamp);
    EXPECT_EQ(requests[1].exchange.body, requests[0].exchange.body);  // same key, same cipher text
    EXPECT_EQ(requests[0].api, "get_notice");
    // encrypt alone exposes the interval string that its key came from; the clock is still in the
    // same second, so it matches both requests.
    const auto sealed = network.encrypt(request);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->intervalString, "1800000000");
}

TEST_F(Gateway, RepliesAreCheckedRowByRow) {
    FakeGateway gateway(true);
    Use(gateway, NRVServerStateLive, host::kSettingGatewayLive);
    // Echoing the api back lets each row show that the request body was deciphered and read.
    gateway.set_handler([](const std::string& api, const std::string&) {
        return R"({"errno":0,"error":"success","api":")" + api + "\"}";
    });
    // ServerError still yields errno 0 with the echoed api. NotFound becomes a reply with errno
    // -104 built by the client. An upper-case digest, a missing timestamp or auth key, a wrong
    // digest, a garbage or non-JSON body, and a connection cut mid-body each give null.
    const struct {
        Misbehaviour misbehaviour;
        const char* errno_text;  // nullptr: no reply
    } rows[] = {
        {Misbehaviour::None, "0"},
        {Misbehaviour::MixedCaseHeaders, "0"},
        {Misbehaviour::ServerError, "0"},
        {Misbehaviour::NotFound, "-104"},
        {Misbehaviour::UpperCaseDigest, nullptr},
        {Misbehaviour::NoTimestamp, nullptr},
        {Misbehaviour::NoAuthKey, nullptr},
        {Misbehaviour::WrongDigest, nullptr},
        {Misbehaviour::GarbageBody, nullptr},
        {Misbehaviour::NotJson, nullptr},
        {Misbehaviour::CloseMidBody, nullptr},
    };
    // One gateway serves every row; only its misbehaviour changes, and a fresh client is made for
    // each row.
    for (const auto& row : rows) {
        gateway.set_misbehaviour(row.misbehaviour);
        json_t* reply = ActiveUserEncryptNetwork().getDataFromServerWithNSData(R"({"api":"get_config"})", 5);
        // The pointer difference gives the row's index for failure messages.
        const int index = static_cast<int>(&row - rows);
        if (row.errno_text == nullptr) {
            EXPECT_EQ(reply, nullptr) << "row " << index;
        } else {
            ASSERT_NE(reply, nullptr) << "row " << index;
            EXPECT_EQ(Field(reply, "errno"), row.errno_text) << "row " << index;
            // For a 404 the client builds the reply itself, so its error text comes from the
            // client.
            if (row.misbehaviour == Misbehaviour::NotFound) {
                EXPECT_EQ(Field(reply, "error"), "Module server URL is incorrect");
                EXPECT_EQ(Field(reply, "api"), "<none>");  // the body was never deciphered
            } else {
                EXPECT_EQ(Field(reply, "api"), "get_config");
            }
        }
        // json_decref does nothing on null, so rows without a reply need no separate branch.
        json_decref(reply);
    }
    // A reply under another timestamp is deciphered with that timestamp's key.
    gateway.set_misbehaviour(Misbehaviour::None);
    // From here the fake stamps its replies with this fixed value instead of the request's
    // timestamp.
    gateway.set_reply_timestamp("1234567890");
    json_t* reply = ActiveUserEncryptNetwork().getDataFromServerWithNSData("{}", 5);
    EXPECT_EQ(Field(reply, "errno"), "0");
    json_decref(reply);
}

TEST_F(Gateway, StallPastTheTimeOutGivesNoReply) {
    FakeGateway gateway(true);
    Use(gateway, NRVServerStateLive, host::kSettingGatewayLive);
    // Stall holds the connection open past the 5-second time-out. The request still arrives, so
    // the null reply comes from waiting and not from a refused connection.
    gateway.set_misbehaviour(Misbehaviour::Stall);
    EXPECT_EQ(ActiveUserEncryptNetwork().getDataFromServerWithNSData("{}", 5.0), nullptr);
    EXPECT_EQ(gateway.requests().size(), 1u);
}

TEST_F(Gateway, EachServerStateHasItsEndpointAndScheme) {
    // true makes an HTTPS fake and false a plain HTTP one, as the schemes expected below show.
    FakeGateway secure(true);
    FakeGateway plain(false);
    ASSERT_TRUE(host::settings_set(host::kSettingCaFile, secure.ca_file()));
    ASSERT_TRUE(host::settings_set(host::kSettingGatewayLive, secure.host_port()));
    ASSERT_TRUE(host::settings_set(host::kSettingGatewaySandbox, secure.host_port()));
    ASSERT_TRUE(host::settings_set(host::kSettingGatewayStaging, plain.host_port()));
    // Only state 1 reads the staging setting, so it goes to the plain fake over http. Unset, 0, 2
    // and the unknown 7 all end on the secure fake over https.
    const struct {
        int64_t state;
        std::string url;
    } cases[] = {
        {-1, "https://" + secure.host_port() + "/gateway.php"},
        {0, "https://" + secure.host_port() + "/gateway.php"},
        {1, "http://" + plain.host_port() + "/gateway.php"},
        {2, "https://" + secure.host_port() + "/gateway.php"},
        {7, "https://" + secure.host_port() + "/gateway.php"},
    };
    for (const auto& c : cases) {
        // Resetting on each row stops an earlier row's state from sticking; -1 leaves the state
        // unset.
        NRVCommonData::reset();
        if (c.state != -1) NRVCommonData::setServerState(c.state);
        ActiveUserEncryptNetwork network;
        EXPECT_EQ(network.serverURL(), c.url) << c.state;
        json_t* reply = network.getDataFromServerWithNSData("{}", 5);
        EXPECT_EQ(Field(reply, "errno"), "0") << c.state;
        json_decref(reply);
    }
    // Four rows over HTTPS and one over HTTP, counted per fake.
    EXPECT_EQ(plain.requests().size(), 1u);
    EXPECT_EQ(secure.requests().size(), 4u);
    // The sandbox has a gateway of its own.
    NRVCommonData::reset();
    NRVCommonData::setServerState(NRVServerStateSandbox);
    // This address only has to differ from the live one to show that the sandbox reads its own
    // setting. Only serverURL is read, so no connection is made.
    ASSERT_TRUE(host::settings_set(host::kSettingGatewaySandbox, "127.0.0.1:1"));
    EXPECT_EQ(ActiveUserEncryptNetwork().serverURL(), "https://127.0.0.1:1/gateway.php");
}

TEST_F(Gateway, UntrustedCertificateGivesNoReply) {
    FakeGateway gateway(true);
    // No CA file is set, so only the system's authorities apply.
    NRVCommonData::setServerState(NRVServerStateLive);
    ASSERT_TRUE(host::settings_set(host::kSettingGatewayLive, gateway.host_port()));
    // The system's authorities do not know the test authority.
    EXPECT_EQ(ActiveUserEncryptNetwork().getDataFromServerWithNSData("{}", 5), nullptr);
    // The handshake fails before any request reaches the fake's handler.
    EXPECT_TRUE(gateway.requests().empty());
    // Nor does another test authority.
    FakeGateway other(true);
    // The second fake has its own test authority, which did not sign the first fake's certificate.
    ASSERT_TRUE(host::settings_set(host::kSettingCaFile, other.ca_file()));
    EXPECT_EQ(ActiveUserEncryptNetwork().getDataFromServerWithNSData("{}", 5), nullptr);
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(Gateway, NoServerNamedMeansNoRequestLeaves) {
    // No gateway setting ever points at this fake, so every state resolves to an empty URL.
    FakeGateway gateway(false);
    for (int64_t state : {-1, 0, 1, 2}) {
        NRVCommonData::reset();
        if (state != -1) NRVCommonData::setServerState(state);
        ActiveUserEncryptNetwork network;
        EXPECT_EQ(network.serverURL(), "") << state;
        // With an empty URL the client returns null without connecting.
        EXPECT_EQ(network.getDataFromServerWithNSData("{}", 5), nullptr) << state;
    }
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(Gateway, NothingSecretIsLogged) {
    FakeGateway gateway(true);
    Use(gateway, NRVServerStateLive, host::kSettingGatewayLive);
    // Neither the MAC address nor the DID, from the request or the reply, may appear in the log.
    const std::string secret = R"({"api":"get_did","mac":"0A:1B:2C:3D:4E:5F","did":"98765432"})";
    gateway.set_handler([](const std::string&, const std::string&) { return R"({"errno":0,"did":"98765432"})"; });
    std::string log;
    host::log_capture(&log);
    host::clock_set_virtual(true, 1700000000000000);
    json_decref(ActiveUserEncryptNetwork().getDataFromServerWithNSData(secret, 5));
    // The second request takes the path of a rejected reply, so the logging on that path is
    // checked too.
    gateway.set_misbehaviour(Misbehaviour::WrongDigest);
    json_decref(ActiveUserEncryptNetwork().getDataFromServerWithNSData(secret, 5));
    host::log_capture(nullptr);
    // A prefix of the timestamp's MD5 must not appear either, because the test treats that digest
    // as secret.
    for (const std::string& s : {std::string("0A:1B:2C:3D:4E:5F"), std::string("98765432"),
                                 FakeGateway::Md5Hex("1700000000").substr(0, 16)})
        EXPECT_EQ(log.find(s), std::string::npos) << s;
}

TEST_F(Gateway, RequestsBecomeCompactJsonAndBadTextIsRefused) {
    // json_pack builds the object from the format: one string, one integer and an array of two
    // integers.
    json_t* request = json_pack("{s:s, s:i, s:[i,i]}", "api", "agreement", "count", 2, "list", 1, 2);
    // The result is compact JSON with no spaces between tokens.
    EXPECT_EQ(ActiveUserEncryptNetwork::convertDictionaryToJsonString(request),
              std::optional<std::string>(R"({"api":"agreement","count":2,"list":[1,2]})"));
    json_decref(request);
    EXPECT_EQ(ActiveUserEncryptNetwork::convertDictionaryToJsonString(nullptr), std::nullopt);
    EXPECT_EQ(ActiveUserEncryptNetwork::md5(""), "d41d8cd98f00b204e9800998ecf8427e");

    // A plain HTTP fake on staging, so any request that did leave would be counted.
    FakeGateway gateway(false);
    NRVCommonData::setServerState(NRVServerStateStaging);
    ASSERT_TRUE(host::settings_set(host::kSettingGatewayStaging, gateway.host_port()));
    // Byte 0xFF cannot appear in UTF-8, so the client refuses the text before enciphering and
    // sends no request.
    EXPECT_EQ(ActiveUserEncryptNetwork().getDataFromServerWithNSData("{\"a\":\"\xff\"}", 5), nullptr);  // not UTF-8
    EXPECT_TRUE(gateway.requests().empty());
}

}  // namespace

namespace {

// Apart from its gateway handler, the fake also serves fixed pages by GET.
TEST(FakeGatewayPages, PlainPagesAreServedByGet) {
    FakeGateway gateway(true);
    gateway.serve_page("/terms.html", "<html>terms</html>");
    // The CA file goes straight to the HTTP layer because no gateway client is involved.
    host::http_set_ca_file(gateway.ca_file());
    const host::HttpResponse page = host::http_exchange({.url = gateway.url("/terms.html")});
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<html>terms</html>");
    EXPECT_EQ(host::http_exchange({.url = gateway.url("/missing.html")}).status, 404);
    EXPECT_TRUE(gateway.requests().empty());  // pages are not gateway requests
    // This test has no fixture, so it resets the HTTP layer itself to clear the CA file.
    host::http_reset();
}

}  // namespace
