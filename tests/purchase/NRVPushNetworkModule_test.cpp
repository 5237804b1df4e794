/*
 * Tests the push network module: its static body digest, its reply acceptance rule, and one
 * request sent to a fake push server. The request checks that the module keeps itself alive after
 * its last outside reference is dropped, sends the body by POST with a digest header, and calls
 * its delegate only when the reply is accepted.
 */
#include "purchase/NRVPushNetworkModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "push_fixture.h"

namespace {

using testsupport::FakePushServer;

// The digest is compared with fixed values and with the fixture's own SHA-1 helper for the same
// body.
TEST(PushDigest, IsTheSha1OfTheBodyInLowerCaseHex) {
    EXPECT_EQ(NRVPushNetworkModule::digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(NRVPushNetworkModule::digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(NRVPushNetworkModule::digest("{\"os\":\"I\"}"), FakePushServer::Sha1Hex("{\"os\":\"I\"}"));
}

TEST(PushReply, IsAcceptedOnlyForAnObjectWhoseErrnoIsTheNumberZero) {
    struct Case {
        const char* body;
        bool accepted;
    };
    // Only a JSON object whose errno is the number zero passes, 0.0 included. A string "0", null,
    // a missing errno, non-objects, an empty body and truncated JSON are refused.
    for (const Case& c : {Case{"{\"errno\":0}", true}, Case{"{\"errno\":0.0,\"x\":[1]}", true},
                          Case{"{\"errno\":\"0\"}", false}, Case{"{\"errno\":1}", false}, Case{"{}", false},
                          Case{"{\"errno\":null}", false}, Case{"0", false}, Case{"[0]", false}, Case{"", false},
                          Case{"{\"errno\":0", false}}) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(NRVPushNetworkModule::isAccepted(c.body), c.accepted);
    }
    // Padding the body past kMaxReplyBytes makes an otherwise valid reply refused.
    EXPECT_FALSE(NRVPushNetworkModule::isAccepted("{\"errno\":0,\"pad\":\"" +
                                                  std::string(NRVPushNetworkModule::kMaxReplyBytes, 'a') + "\"}"));
}

class Listener : public NRVPushNetworkModuleDelegate {
public:
    // Counts each finish and keeps the status code the module held at that moment.
    void NRVPushNetworkModuleFinished(NRVPushNetworkModule* module) override {
        ++finished;
        status = module->statusCode;
    }
    int finished = 0;
    int64_t status = 0;
};

TEST_F(PushTest, TheModuleTellsItsDelegateOnlyOfAnAcceptedRequest) {
    struct Case {
        const char* path;
        int finished;
    };
    // The fake accepts the token path and answers 404 elsewhere.
    for (const Case& c : {Case{FakePushServer::kTokenReg, 1}, Case{"/api/other.php", 0}}) {
        SCOPED_TRACE(c.path);
        auto listener = std::make_shared<Listener>();
        auto module = NRVPushNetworkModule::create();
        module->delegate = listener;
        const size_t before = plain.request_count();
        module->request("http://" + plain.host_port() + c.path, "{\"apns_token\":\"t\"}");
        // The last outside reference is dropped at once; the request must still complete.
        module.reset();  // the module keeps itself alive until the reply
        // Waits until the server has one more request and no host HTTP request is outstanding.
        ASSERT_TRUE(RunUntil([&] { return plain.request_count() == before + 1 && host::http_pending() == 0; }));
        const auto sent = plain.requests().back();
        EXPECT_EQ(sent.exchange.method, "POST");
        EXPECT_TRUE(sent.digest_ok);
        // The header holds the digest of the exact body that was sent.
        EXPECT_EQ(sent.exchange.header("NRV_DATA_VERIFY"), NRVPushNetworkModule::digest("{\"apns_token\":\"t\"}"));
        EXPECT_EQ(listener->finished, c.finished);
    }
}

}  // namespace
