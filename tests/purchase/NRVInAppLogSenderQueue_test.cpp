/*
 * Tests NRVInAppLogSenderQueue. It holds finished purchase records in inAppLogArray, saves them to
 * the logs file with saveTransactionLogs and sends each one to a billing log server. A record
 * leaves both the list and the file only when the server's reply is acknowledged. The fixture's
 * FakeBillingServer answers the sends and records each request. Host settings and NRVCommonData's
 * server state choose the server URL. Drain waits until the queue has no operations left.
 */
#include "purchase/NRVInAppLogSenderQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_log.h"
#include "iap_fixture.h"
#include "support/crash_point.h"

namespace {

using testsupport::FakeBillingServer;

// Leaves state unset, so these records reach the server without a state field.
std::shared_ptr<InAppData> Purchase(const std::string& pid, const std::string& receipt = "UkVDRUlQVA==") {
    auto r = InAppData::create();
    r->pid = pid;
    r->quantity = 1;
    r->uid = 12345;
    r->currency = "USD";
    r->price = "1.99";
    r->transaction = receipt;
    return r;
}

class LogQueueTest : public IapTest {
protected:
    std::shared_ptr<NRVInAppLogSenderQueue> Queue(const std::optional<std::string>& did = "100000000042") {
        auto q = NRVInAppLogSenderQueue::create(false, did);
        // A short time-out lets the stall cases end quickly.
        q->timeoutInterval = 1.0;
        return q;
    }
    static void Drain(const std::shared_ptr<NRVInAppLogSenderQueue>& q) {
        ASSERT_TRUE(RunUntil([&] { return q->operationCount() == 0; }));
    }
    // The pids of the saved list ("<no file>" without the file).
    std::vector<std::string> SavedPids() {
        if (!Exists(InAppData::kLogsFileName)) return {"<no file>"};
        const auto list = InAppData::listOfArchive(*InAppData::readDocument(InAppData::kLogsFileName));
        std::vector<std::string> out;
        for (const auto& r : *list) out.push_back(r->pid.value_or("<none>"));
        return out;
    }
};

TEST_F(LogQueueTest, OfflinePurchasesWaitInTheFileAndGoAtTheNextStart) {
    // No server: every send fails at once and the records stay.
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, ""));
    {
        auto q = Queue();
        // An empty live host gives no URL, so every send fails without making a request.
        EXPECT_EQ(q->logServerURL(), std::nullopt);
        q->addFinishedLog(Purchase("a"));
        ASSERT_TRUE(q->saveTransactionLogs());
        q->addFinishedLog(Purchase("b"));
        ASSERT_TRUE(q->saveTransactionLogs());
        Drain(q);
        EXPECT_EQ(q->inAppLogArray.size(), 2u);
    }
    EXPECT_EQ(SavedPids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(billing.request_count(), 0u);

    // The next run reads the list back and sends both when the store starts.
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, billing.host_port()));
    auto q = Queue();
    ASSERT_EQ(q->inAppLogArray.size(), 2u);
    q->startQueue();
    Drain(q);
    // Records are sent in list order.
    EXPECT_EQ(billing.pids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(q->inAppLogArray.empty());
    // The last acknowledgement deletes the file.
    EXPECT_EQ(SavedPids(), std::vector<std::string>{"<no file>"});
}

TEST_F(LogQueueTest, OnlyResultZeroOrTwoAcknowledges) {
    const struct {
        const char* name;
        std::function<void(FakeBillingServer&)> answer;
        bool removed;
    } cases[] = {
        {"result 0", [](FakeBillingServer& s) { s.answer_result(0); }, true},
        {"result 2", [](FakeBillingServer& s) { s.answer_result(2); }, true},
        {"result 1", [](FakeBillingServer& s) { s.answer_result(1); }, false},
        {"result -1", [](FakeBillingServer& s) { s.answer_result(-1); }, false},
        {"garbage", [](FakeBillingServer& s) { s.answer(FakeBillingServer::Mode::kGarbage); }, false},
        {"stall past the time-out", [](FakeBillingServer& s) { s.answer(FakeBillingServer::Mode::kStall, 3000); }, false},
        {"dropped line", [](FakeBillingServer& s) { s.answer(FakeBillingServer::Mode::kDrop); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        billing.reset();
        c.answer(billing);
        // Removing the file stops the previous case's record from being loaded into this case's
        // queue.
        std::filesystem::remove(home.path() + "/Documents/" + InAppData::kLogsFileName);
        auto q = Queue();
        q->addFinishedLog(Purchase("p"));
        ASSERT_TRUE(q->saveTransactionLogs());
        Drain(q);
        // Exactly one request is made whatever the answer, and only results 0 and 2 remove the
        // record from memory and from the file.
        EXPECT_EQ(billing.request_count(), 1u);
        EXPECT_EQ(q->inAppLogArray.empty(), c.removed);
        EXPECT_EQ(SavedPids(), c.removed ? std::vector<std::string>{"<no file>"} : std::vector<std::string>{"p"});
    }
}

TEST_F(LogQueueTest, TheReplyRule) {
    const struct {
        const char* reply;
        bool acknowledged;
    } cases[] = {
        {"{\"result\": 0}", true},       {"{\"result\": 2}", true},     {"{\"result\": 2.7}", true},
        {"{\"result\": 1}", false},      {"{\"result\": \"0\"}", false}, {"{\"result\": null}", false},
        {"{\"result\": false}", false},  {"{}", false},                  {"[0]", false},
        {"0", false},                    {"", false},                    {"{\"result\": 0", false},
    };
    // An acknowledgement needs a JSON object whose "result" is the number 0 or 2; 2.7 is accepted
    // as well, while the string "0", null, false, a missing key, a non-object root and truncated
    // JSON are not.
    for (const auto& c : cases) EXPECT_EQ(NRVInAppLogSender::isAcknowledged(c.reply), c.acknowledged) << c.reply;
}

TEST_F(LogQueueTest, TheBodyCarriesTheRecordTheDeviceAndTheCommonDictionary) {
    auto q = Queue();
    auto record = Purchase("com.example.gems.wood");
    record->state.reset();
    q->addFinishedLog(record);
    Drain(q);
    ASSERT_EQ(billing.request_count(), 1u);
    const auto request = billing.requests()[0];
    // The body is JSON but is sent as text/xml, and its declared length matches its real size.
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    json_t* body = billing.body(0);
    ASSERT_NE(body, nullptr);
    // The absent state is left out of the body, not sent as null.
    EXPECT_EQ(json_object_get(body, "state"), nullptr);
    EXPECT_STREQ(json_string_value(json_object_get(body, "pid")), "com.example.gems.wood");
    EXPECT_EQ(json_integer_value(json_object_get(body, "quantity")), 1);
    EXPECT_EQ(json_integer_value(json_object_get(body, "uid")), 12345);
    EXPECT_STREQ(json_string_value(json_object_get(body, "price")), "1.99");
    EXPECT_STREQ(json_string_value(json_object_get(body, "transaction")), "UkVDRUlQVA==");
    // libver, did and appid are added to the record's own fields.
    EXPECT_STREQ(json_string_value(json_object_get(body, "libver")), "2.12.3");
    EXPECT_STREQ(json_string_value(json_object_get(body, "did")), "100000000042");
    EXPECT_STREQ(json_string_value(json_object_get(body, "appid")), "com.example.velmar");
    // Each body returned by billing.body is released by the test.
    json_decref(body);

    // Without a device id the body has no "did".
    auto anonymous = Queue(std::nullopt);
    anonymous->addFinishedLog(Purchase("x"));
    Drain(anonymous);
    body = billing.body(1);
    EXPECT_EQ(json_object_get(body, "did"), nullptr);
    json_decref(body);
}

TEST_F(LogQueueTest, RecordsWithoutPidOrAlreadyHeldOrInFlightAreNotQueuedAgain) {
    // The stall keeps the first send in flight, so repeated startQueue calls can be seen not to
    // start a second one.
    billing.answer(FakeBillingServer::Mode::kStall, 600);
    auto q = Queue();
    auto nopid = Purchase("x");
    nopid->pid.reset();
    q->addFinishedLog(nopid);
    // A record without a pid is dropped at once: it is neither listed nor sent.
    EXPECT_TRUE(q->inAppLogArray.empty());
    EXPECT_EQ(q->operationCount(), 0u);

    auto record = Purchase("p");
    q->addFinishedLog(record);
    q->addFinishedLog(record);  // the same record
    // Adding the same record object twice keeps one entry.
    EXPECT_EQ(q->inAppLogArray.size(), 1u);
    q->startQueue();  // it is being sent already
    q->startQueue();
    EXPECT_EQ(q->operationCount(), 1u);
    Drain(q);
    EXPECT_EQ(billing.request_count(), 1u);
    EXPECT_TRUE(q->inAppLogArray.empty());
}

TEST_F(LogQueueTest, TheServerFollowsTheServerState) {
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostSandbox, "sandbox.example:8443"));
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostTest, "dev.example:8080"));
    auto q = Queue();
    // The live host is reached over https, the test host (when isTest is set) over plain http, and
    // the sandbox host over https, all with the same path.
    EXPECT_EQ(q->logServerURL(), "https://" + billing.host_port() + "/common/billing/log.nrv");
    q->isTest = true;
    EXPECT_EQ(q->logServerURL(), "http://dev.example:8080/common/billing/log.nrv");
    // Resets the common data before switching its server state to sandbox.
    NRVCommonData::reset();
    NRVCommonData::setServerState(NRVServerStateSandbox);
    EXPECT_EQ(q->logServerURL(), "https://sandbox.example:8443/common/billing/log.nrv");
    // The store observer never picks the development server.
    EXPECT_FALSE(StoreObserver::create()->senderQueue()->isTest);
}

// The server's certificate is checked: one the trusted certificates do not vouch for gets nothing.
TEST_F(LogQueueTest, AnUntrustedServerGetsNoRecord) {
    testsupport::FakeBillingServer stranger(true);  // its own test authority
    ASSERT_TRUE(host::settings_set(host::kSettingBillingHostLive, stranger.host_port()));
    auto q = Queue();
    q->addFinishedLog(Purchase("p"));
    ASSERT_TRUE(q->saveTransactionLogs());
    Drain(q);
    // The certificate check fails before any request is made, so the record stays in the file.
    EXPECT_EQ(stranger.request_count(), 0u);
    EXPECT_EQ(SavedPids(), std::vector<std::string>{"p"});
}

TEST_F(LogQueueTest, AnUnreadableLogFileGivesAnEmptyList) {
    home.write(std::string("Documents/") + InAppData::kLogsFileName, "not an archive");
    auto q = Queue();
    // A logs file that cannot be read gives an empty list with no error, and starting the queue
    // sends nothing.
    EXPECT_TRUE(q->inAppLogArray.empty());
    q->startQueue();
    Drain(q);
    EXPECT_EQ(billing.request_count(), 0u);
}

TEST_F(LogQueueTest, TheLogFileSurvivesACrashWhileItIsReplaced) {
    auto q = Queue();
    // Same crash harness as for the data archive: after each interruption the file holds the old
    // list or the new one, never a mix or nothing.
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            q->inAppLogArray = {Purchase("old")};
            ASSERT_TRUE(q->saveTransactionLogs());
        },
        [&] {
            q->inAppLogArray = {Purchase("old"), Purchase("new")};
            q->saveTransactionLogs();
        },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            const auto now = SavedPids();
            EXPECT_TRUE(now == std::vector<std::string>{"old"} || now == (std::vector<std::string>{"old", "new"}));
        });
    EXPECT_GT(points, 0);
    q->inAppLogArray.clear();
}

}  // namespace
