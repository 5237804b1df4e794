/*
 * Tests QuorSocialSessionCache, which saves a login session to the file at path() and loads it
 * back with token, permissions, app id and expiry intact. The file must not hold the token in
 * plain bytes and must have no group or other permission bits, and clear() makes load() return
 * nothing. The static write and read pair is tested on raw bytes: empty, bit-flipped, truncated or
 * foreign input, a changed pass phrase and an empty token all read as nullopt. A kill at each
 * write or rename of a save must leave one of the two sessions loadable.
 */
#include "social/QuorSocialSessionCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "signin_fixture.h"
#include "support/crash_point.h"

namespace {

class SessionCache : public SignInTest {
protected:
    // A session with fixed permissions and app id "555"; expires defaults to 0.
    static host::LoginSession Session(const std::string& token, int64_t expires = 0) {
        host::LoginSession s;
        s.token = token;
        s.permissions = {"public_profile", "email"};
        s.app_id = "555";
        s.expires = expires;
        return s;
    }
    static std::string FileBytes() {
        std::ifstream in(QuorSocialSessionCache::path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SessionCache, WhatIsSavedReadsBackEncipheredAndPrivate) {
    QuorSocialSessionCache cache;
    EXPECT_EQ(cache.load(), std::nullopt);
    cache.save(Session("secret-token", 1700003600));
    const std::optional<host::LoginSession> back = cache.load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->token, "secret-token");
    EXPECT_EQ(back->permissions, (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_EQ(back->app_id, "555");
    EXPECT_EQ(back->expires, 1700003600);
    // The token's plain text must not appear anywhere in the saved bytes.
    EXPECT_EQ(FileBytes().find("secret-token"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(QuorSocialSessionCache::path().c_str(), &st), 0);
    // Masking with 077 keeps only the group and other bits, so for example mode 0600 gives 0.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(log.find("secret-token"), std::string::npos);
    cache.clear();
    EXPECT_EQ(cache.load(), std::nullopt);
}

TEST_F(SessionCache, DamagedOrForeignBytesReadAsNoSession) {
    const std::vector<uint8_t> good = QuorSocialSessionCache::write(Session("t"));
    ASSERT_FALSE(good.empty());
    std::vector<uint8_t> flipped = good;
    // Flips one bit of the middle byte.
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    const std::vector<std::vector<uint8_t>> cases = {{}, flipped, cut, std::vector<uint8_t>(100, 'x')};
    for (const auto& bytes : cases) EXPECT_EQ(QuorSocialSessionCache::read(bytes), std::nullopt);
    // Another pass phrase cannot read it.
    host::settings_set(host::kSettingSocial1CacheKey, "another phrase");
    // The pass phrase comes from the kSettingSocial1CacheKey setting, so bytes written under the
    // old phrase no longer read.
    EXPECT_EQ(QuorSocialSessionCache::read(good), std::nullopt);
    // An empty token is no session.
    EXPECT_EQ(QuorSocialSessionCache::read(QuorSocialSessionCache::write(Session(""))), std::nullopt);
}

// Killed at any write or rename of a save, the cache holds the old session or the new one.
TEST_F(SessionCache, SaveSurvivesAKillAtEveryPoint) {
    QuorSocialSessionCache cache;
    auto prepare = [&] {
        // A leftover ".tmp" from an earlier kill is removed, so each kill point starts from the
        // same files.
        std::filesystem::remove(QuorSocialSessionCache::path() + ".tmp");
        cache.save(Session("old-token"));
    };
    auto check = [&](const std::string& label) {
        SCOPED_TRACE(label);
        const std::optional<host::LoginSession> stands = cache.load();
        ASSERT_TRUE(stands);
        EXPECT_TRUE(stands->token == "old-token" || stands->token == "new-token") << stands->token;
    };
    // KillAtEveryPoint runs prepare, kills the new save at successive points, runs check, and
    // returns how many points it found.
    const int points = testsupport::KillAtEveryPoint(prepare, [&] { cache.save(Session("new-token")); }, check);
    EXPECT_GE(points, 2);
}

}  // namespace
