/*
 * Tests of how a local user is built from a login dictionary and how its address-book sync works,
 * run against a fake hub server and a defaults store that is kept on disk. Login parses a JSON
 * text and passes the result to the user factory, so every case takes the same path as a real
 * login. The login counter is shared across each test's steps, so every expected count depends on
 * the successful logins before it. The sync tests send requests to the fake server and pump the
 * main loop until the HTTP layer is idle before checking what the callbacks received.
 */
#include "hub/QuorSocialLocalUser.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/host_contacts.h"
#include "hub/Sorrelwick.h"
#include "hub_facade_fixture.h"

namespace {

using testsupport::FakeHubServer;
using testsupport::HubExchange;
using testsupport::HubReply;

// The count path is asked first, and its reply decides whether an upload to the sync path follows.
constexpr const char* kCountPath = "api/addressbook/addressbooksynccount";
constexpr const char* kSyncPath = "api/addressbook/addressbooksync";

class HubLocalUser : public HubFacadeTest {
protected:
    // The parsed dictionary is released as soon as the factory returns, so the factory may only
    // borrow it during the call; a text that does not parse reaches the factory as null.
    static std::shared_ptr<QuorSocialLocalUser> Login(const char* json) {
        json_t* args = json_loads(json, 0, nullptr);
        auto user = QuorSocialLocalUser::localUserWithDictionary(args);
        json_decref(args);
        return user;
    }
    // Empty until a successful login has written the counter.
    static std::optional<int64_t> StoredCount() { return host::defaults_integer(kQuorSocialLocalUserLoginCount); }
};

TEST_F(HubLocalUser, ALoginNeedsUidDidAndSessionKeyAndCountsOnce) {
    // The cases run in order. The three rejected dictionaries lack did, lack did, or give a
    // non-string session key, and they leave the counter unset. The first complete login stores 1
    // and the second stores 2, whether or not auth_by is present.
    struct Case {
        const char* args;
        bool made;
        std::optional<int64_t> count;
    } cases[] = {
        {"{\"uid\":\"u\",\"did\":\"d\"}", false, std::nullopt},
        {"{\"uid\":\"u\",\"sessionkey\":\"k\"}", false, std::nullopt},
        {"{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":7}", false, std::nullopt},
        {"{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\"}", true, 1},
        {"{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\",\"auth_by\":\"fb\"}", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto user = Login(c.args);
        EXPECT_EQ(user != nullptr, c.made);
        EXPECT_EQ(StoredCount(), c.count);
    }
    // This is the third successful login, so the count reaches 3, and authBy is empty because the
    // dictionary has no auth_by.
    auto user = Login("{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\"}");
    EXPECT_EQ(user->authBy(), std::nullopt);
    EXPECT_EQ(user->loginCount(), 3);
    // This fourth login adds auth_by, and authBy returns it unchanged.
    EXPECT_EQ(Login("{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\",\"auth_by\":\"fb\"}")->authBy(), "fb");
    // The count outlives the process.
    host::defaults_reset();
    // The in-memory defaults were cleared, so the 4 here can only come from storage.
    EXPECT_EQ(QuorSocialLocalUser::loadLoginCount(), 4);
    EXPECT_EQ(Sorrelwick::getVersion(), "2.5.0");
}

TEST_F(HubLocalUser, TheSyncCountRepliesCallAsTheyShould) {
    struct Case {
        const char* reply;
        // Each pair records the ok flag and the count passed to one callback invocation, in order;
        // an empty list means the callback must not run.
        std::vector<std::pair<bool, int64_t>> answers;
    } cases[] = {
        {"{\"data\":{\"is_mdn\":false,\"sync_count\":5}}", {}},
        {"{\"data\":{\"is_mdn\":true}}", {{false, 0}, {true, 0}}},
        {"{\"data\":{\"is_mdn\":true,\"sync_count\":2}}", {{true, 2}}},
        {"{\"data\":{\"is_mdn\":1,\"sync_count\":\"3\"}}", {{true, 3}}},
        {"{\"data\":{\"is_mdn\":true,\"sync_count\":123456789012345678901234567890}}",
         {{true, std::numeric_limits<int64_t>::max()}}},
        {"{\"data\":{\"sync_count\":2}}", {{false, 0}}},
        {"{\"data\":\"none\"}", {{false, 0}}},
        {"{}", {{false, 0}}},
        {"[1]", {}},
        {"not json", {}},
    };
    FakeHubServer& fake = StartHub();
    auto user = Login("{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\"}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The handler captures the current case by reference, which is valid because the exchange
        // finishes inside this iteration.
        fake.on(kCountPath, [&](const HubExchange&) { return HubReply::json(c.reply); });
        const size_t before = fake.requests(kCountPath).size();
        std::vector<std::pair<bool, int64_t>> answers;
        user->requestAddressbookSyncCount([&](bool ok, int64_t n) {
            EXPECT_TRUE(host::is_main_thread());
            answers.emplace_back(ok, n);
        });
        // Each pass drains the global queue so that callbacks posted to the main thread run. The
        // wait ends once this case's request has reached the server and no transfer is pending.
        ASSERT_TRUE(Pump([&] {
            host::global_drain();
            return fake.requests(kCountPath).size() > before && host::http_pending() == 0;
        }));
        // The extra turns give a late second invocation, or an unwanted one, the chance to show up
        // before the comparison.
        Turns(20);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(fake.requests(kCountPath).back().host, "friend-api.hub.test");
    }
    // A failure calls nothing.
    fake.on(kCountPath, [](const HubExchange&) { return HubReply::json("{}", 500); });
    int called = 0;
    user->requestAddressbookSyncCount([&](bool, int64_t) { ++called; });
    ASSERT_TRUE(Pump([&] {
        host::global_drain();
        // The server has seen one request per case plus this one.
        return fake.requests(kCountPath).size() == std::size(cases) + 1 && host::http_pending() == 0;
    }));
    Turns(20);
    EXPECT_EQ(called, 0);
}

// Logins against the friends host: with a sync count of 2 the numbers go up at the second login,
// and a success starts the count again.
TEST_F(HubLocalUser, TheAddressBookGoesUpEverySoManyLogins) {
    // The contacts fixture is copied from the source tree, so the test needs the source directory
    // in the environment.
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy_file(std::filesystem::path(source) / "tests/hub/fixtures/contacts.json", host::contacts_file());
    ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, "authorized"));
    FakeHubServer& fake = StartHub();
    // With a sync count of 2, an upload is due on every second login.
    fake.on(kCountPath, [](const HubExchange&) { return HubReply::json("{\"data\":{\"is_mdn\":true,\"sync_count\":2}}"); });
    ASSERT_EQ(Init(), kQuorResultOK);
    struct Step {
        int64_t countAfterLogin;
        size_t uploads;
        int64_t countAfter;
    } steps[] = {{1, 0, 1}, {2, 1, 0}, {1, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.countAfterLogin);
        const size_t asked = fake.requests(kCountPath).size();
        HubCall& login = calls.Start([](QuorSocial::Completion d) { return QuorSocial::auth(d); });
        ASSERT_EQ(login.code, 0);
        // The navigation delivers the login parameters the way a page would, and the auth call
        // completes from it.
        ASSERT_TRUE(PageNavigates("nrvhub://login?uid=u&did=d&sessionkey=SECRET-KEY"));
        EXPECT_EQ(QuorSocialLocalUser::loadLoginCount(), s.countAfterLogin);
        ASSERT_TRUE(WaitDone(login));
        // Every login asks for the sync count again, even when no upload follows.
        ASSERT_TRUE(Pump([&] { return fake.requests(kCountPath).size() > asked; }));
        ASSERT_TRUE(Pump([&] {
            host::global_drain();
            // Every answer handled before the next login.
            return host::http_pending() == 0 && fake.requests(kSyncPath).size() == s.uploads &&
                   QuorSocialLocalUser::loadLoginCount() == s.countAfter;
        }));
        Turns(20);
    }
    const auto uploads = fake.requests(kSyncPath);
    ASSERT_EQ(uploads.size(), 1u);
    // The single upload carries the fixture's contacts as one address string.
    EXPECT_EQ(uploads[0].body, "{\"address\":\"+789,456,01012345678\"}");
    // The session key passed in the login URL must never appear in the log.
    EXPECT_EQ(log.find("SECRET-KEY"), std::string::npos);
}

// The contacts setting is still unauthorized here, so the first sync fails at once without any
// request.
TEST_F(HubLocalUser, AnInaccessibleBookIsLoggedAndAnEmptyOneUploadsNothing) {
    FakeHubServer& fake = StartHub();
    auto user = Login("{\"uid\":\"u\",\"did\":\"d\",\"sessionkey\":\"k\"}");
    std::vector<bool> answers;
    user->sendAddressbookSync([&](bool ok) {
        EXPECT_TRUE(host::is_main_thread());
        answers.push_back(ok);
    });
    ASSERT_TRUE(Pump([&] {
        host::global_drain();
        return !answers.empty();
    }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(LogCount("QuorSDKLog: CANNOT access the address book."), 1);
    // A refused read leaves the login counter as it was.
    EXPECT_EQ(QuorSocialLocalUser::loadLoginCount(), 1);

    ASSERT_TRUE(host::settings_set(host::kSettingContactsAccess, "authorized"));
    fake.on(kSyncPath, [](const HubExchange&) { return HubReply::json("{}", 500); });
    // A null callback is allowed. No fixture was copied, so the book is empty and the body carries
    // an empty address.
    user->sendAddressbookSync(nullptr);
    ASSERT_TRUE(Pump([&] {
        host::global_drain();
        return fake.requests(kSyncPath).size() == 1 && host::http_pending() == 0;
    }));
    EXPECT_EQ(fake.requests(kSyncPath)[0].body, "{\"address\":\"\"}");
    Turns(20);
    // The first callback was not invoked a second time by this upload.
    EXPECT_EQ(QuorSocialLocalUser::loadLoginCount(), 1) << "a failed upload keeps the count";
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
