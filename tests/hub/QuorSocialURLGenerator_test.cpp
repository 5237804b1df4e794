/*
 * Tests QuorSocialURLGenerator and the shared QuorSocialURLConfiguration it reads. The fixture
 * stores a hub domain and a main domain in host settings, resets the shared configuration, and
 * points its generator at it. Use sets the protocol, server and domain types on that shared
 * instance. Every generated URL is then built from those three integers plus the kind of path. The
 * tests cover the base URL table, friend-host routing by path prefix, the cookie URL, out-of-range
 * values giving an empty string, all-or-nothing server changes, and a concurrent reader that must
 * never see a half-applied change.
 */
#include "hub/QuorSocialURLGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "hub_fixture.h"

namespace {

class HubURL : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // Domain type 0 picks the hub domain setting and type 1 picks the main domain setting, as
        // the cases below show.
        ASSERT_TRUE(host::settings_set(host::kSettingHubDomain, "hub.test"));
        ASSERT_TRUE(host::settings_set(host::kSettingHubMainDomain, "hubmain.test"));
        // The shared instance persists across tests, so it is reset before the generator is
        // pointed at it; otherwise types set by an earlier test would leak in.
        QuorSocialURLConfiguration::resetSharedInstance();
        generator.setConfiguration(&config());
    }
    static QuorSocialURLConfiguration& config() { return QuorSocialURLConfiguration::sharedInstance(); }
    void Use(int64_t protocol, int64_t server, int64_t domain) {
        config().setProtocolType(protocol);
        config().setServerType(server);
        config().setDomainType(domain);
    }
    // The generator reads the configuration through the pointer given in SetUp; a generator never
    // given one produces "".
    QuorSocialURLGenerator generator;
};

TEST_F(HubURL, BaseURLsFollowKindPathServerProtocolAndDomain) {
    struct Case {
        bool api;
        const char* path;
        int64_t protocol, server, domain;
        const char* want;
    } cases[] = {
        {true, "user/me", 1, 0, 1, "https://api.hubmain.test/"},
        {true, "user/me", 0, 0, 0, "http://api.hub.test/"},
        {true, "savedata/upload", 0, 1, 0, "http://sandbox-api.hub.test/"},
        {true, "savedata/upload", 0, 2, 0, "http://test-api.hub.test/"},
        {true, "savedata/upload", 0, 3, 1, "http://staging-api.hubmain.test/"},
        {true, "addressbook/addressbooksync", 0, 0, 0, "http://friend-api.hub.test/api/"},
        {true, "friends", 0, 3, 0, "http://staging-friend-api.hub.test/api/"},
        {true, "message", 1, 1, 1, "https://sandbox-friend-api.hubmain.test/api/"},
        {false, "friends", 0, 3, 0, "http://staging-friend-hub.hub.test/"},
        {false, "auth", 0, 1, 0, "http://sandbox-hub.hub.test/"},
        {false, "home", 1, 0, 1, "https://hub.hubmain.test/"},
        {false, "addressbook", 0, 0, 0, "http://friend-hub.hub.test/"},
        {false, "game", 0, 2, 1, "http://test-hub.hubmain.test/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        Use(c.protocol, c.server, c.domain);
        // API paths use the "api" host, or "friend-api" with an extra "api/" segment for friend
        // paths. Web paths use "hub" or "friend-hub" with no extra segment.
        EXPECT_EQ(c.api ? generator.generateRequestPath(c.path) : generator.generateWebPath(c.path), c.want);
    }
}

// Only a case-sensitive prefix counts: "friendship/x" and "messages/list" match, while
// "user/friends" and "Friends" do not.
TEST_F(HubURL, OnlyAPrefixChoosesTheFriendHost) {
    struct Case {
        const char* path;
        bool friends;
    } cases[] = {
        {"friends", true},      {"friendship/x", true}, {"messages/list", true}, {"message", true},
        {"addressbook/x", true}, {"user/friends", false}, {"Friends", false},     {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(QuorSocialURLGenerator::serverOfFriends(c.path), c.friends);
        EXPECT_EQ(generator.generateRequestPath(c.path),
                  c.friends ? "http://friend-api.hub.test/api/" : "http://api.hub.test/");
    }
    EXPECT_EQ(QuorSocialURLGenerator::serverNameOfFriends(), "friend");
}

TEST_F(HubURL, TheCookieURLFollowsTheDomainType) {
    // A fresh configuration has domain type 0, so the cookie URL starts on the plain hub domain.
    EXPECT_EQ(config().cookieURL(), "http://.hub.test/");
    struct Case {
        int64_t domain;
        const char* want;
    } cases[] = {{1, "http://.hubmain.test/"}, {0, "http://.hub.test/"}, {7, "http://.hub.test/"}, {-1, "http://.hub.test/"}};
    for (const Case& c : cases) {
        config().setDomainType(c.domain);
        EXPECT_EQ(config().cookieURL(), c.want) << c.domain;
    }
}

// Protocol 2, server 4 and domain 2 each lie just past their tables, and each alone empties the
// URL; an empty main-domain setting empties it too.
TEST_F(HubURL, AValueOutsideItsTableOrAnUnsetDomainGivesNoURL) {
    Use(2, 0, 0);
    EXPECT_EQ(generator.generateRequestPath("user/me"), "");
    Use(0, 4, 0);
    EXPECT_EQ(generator.generateWebPath("auth"), "");
    Use(0, 0, 2);
    EXPECT_EQ(generator.generateRequestPath("user/me"), "");
    Use(0, 0, 1);
    ASSERT_TRUE(host::settings_set(host::kSettingHubMainDomain, ""));
    EXPECT_EQ(generator.generateRequestPath("user/me"), "");
    QuorSocialURLGenerator unset;
    EXPECT_EQ(unset.generateRequestPath("user/me"), "");
}

TEST_F(HubURL, AServerChangeWritesAllThreeFieldsOrNone) {
    using Info = std::map<std::string, int64_t>;
    struct Case {
        const char* name;
        std::optional<Info> info;
        bool applied;
        int64_t protocol, server, domain;
    } cases[] = {
        {"only the domain", Info{{kQuorServerChangeParamToDomain, 1}}, true, 0, 0, 1},
        {"all three", Info{{"__to_protocol", 1}, {"__to_server", 2}, {"__to_domain", 0}}, true, 1, 2, 0},
        {"none of the keys", Info{{"other", 1}}, false, 1, 3, 0},
        {"no user information", std::nullopt, false, 1, 3, 0},
        {"a server outside the table", Info{{"__to_server", 9}, {"__to_domain", 1}}, false, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(1, 3, 0);
        // The log is cleared on every pass, so the check after the loop sees only the last case:
        // the refused server 9.
        log.clear();
        EXPECT_EQ(config().applyServerChange(c.info), c.applied);
        EXPECT_EQ(config().protocolType(), c.protocol);
        EXPECT_EQ(config().serverType(), c.server);
        EXPECT_EQ(config().domainType(), c.domain);
        EXPECT_EQ(config().cookieURL(), c.domain == 1 ? "http://.hubmain.test/" : "http://.hub.test/");
    }
    EXPECT_NE(log.find("__to_server"), std::string::npos) << "the refused change names its key";
}

// The fields are written by the server change on one thread while the address-book requests
// read them on another: every read sees one whole configuration.
TEST_F(HubURL, ConcurrentChangesAndReadsSeeWholeConfigurations) {
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        QuorSocialURLGenerator g;
        g.setConfiguration(&config());
        while (!done) {
            const std::string url = g.generateRequestPath("user/me");
            const std::string cookie = config().cookieURL();
            // The writer alternates between (0, 0, 0) and (1, 2, 1), so a whole configuration
            // yields only these two request URLs; any mix of fields counts as torn.
            if (url != "http://api.hub.test/" && url != "https://test-api.hubmain.test/") ++torn;
            // The cookie depends only on the domain, so either domain is whole. The URL and the
            // cookie are read separately and may come from different changes.
            if (cookie != "http://.hub.test/" && cookie != "http://.hubmain.test/") ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        if (i % 2) config().applyServerChange(std::map<std::string, int64_t>{{"__to_protocol", 1}, {"__to_server", 2}, {"__to_domain", 1}});
        else config().applyServerChange(std::map<std::string, int64_t>{{"__to_domain", 0}});
    }
    // The reader is stopped and joined only after all 20000 changes, so the count is read once no
    // thread writes it.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
