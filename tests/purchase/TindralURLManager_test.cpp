/*
 * Checks how TindralURLManager picks its host. Live and staging states use the secure host, or the
 * plain fixture host when the flag is set. The sandbox state ignores the flag and uses the sandbox
 * setting. Every path is appended to that one host.
 */
#include "purchase/TindralURLManager.h"

#include <gtest/gtest.h>

#include <string>

#include "promo_fixture.h"

namespace {

using EndpointTest = PromoTest;

TEST_F(EndpointTest, TheHostFollowsTheServerStateAndTheStagingFlag) {
    struct Case {
        int64_t state;
        bool staging;
        std::string init;
    };
    const std::string live = "https://" + secure.host_port();
    const std::string test = "http://" + plain.host_port();
    ASSERT_TRUE(host::settings_set(host::kSettingPromoHostSandbox, "sandbox.promo.test:8443"));
    const std::string sandbox = "https://sandbox.promo.test:8443";
    for (const Case& c : {Case{NRVServerStateLive, false, live}, Case{NRVServerStateLive, true, test},
                          Case{NRVServerStateStaging, false, live}, Case{NRVServerStateStaging, true, test},
                          Case{NRVServerStateSandbox, false, sandbox}, Case{NRVServerStateSandbox, true, sandbox},
                          Case{NRVServerStateUnset, true, test}}) {
        SCOPED_TRACE(std::to_string(c.state) + (c.staging ? " with the flag" : ""));
        // Resetting before each case keeps the previous state from leaking; the Unset case relies
        // on this.
        NRVCommonData::reset();
        if (c.state != NRVServerStateUnset) NRVCommonData::setServerState(c.state);
        EXPECT_EQ(TindralURLManager::getInitServerURL(c.staging), c.init + "/init");
        EXPECT_EQ(TindralURLManager::getBadgeServerURL(c.staging), c.init + "/init/badge");
        EXPECT_EQ(TindralURLManager::getReviewServerURL(c.staging), c.init + "/api/review");
        EXPECT_EQ(TindralURLManager::getReviewLogServerURL(c.staging), c.init + "/logging/review");
        // The test cookie domain is used only with the flag set and a state other than sandbox.
        const bool testDomain = c.state != NRVServerStateSandbox && c.staging;
        EXPECT_EQ(TindralURLManager::getCookieDomain(c.staging).url, testDomain ? "http://promo-test.test/" : "https://promo.test/");
    }
    // No host set: no address, so nothing is sent anywhere.
    ASSERT_TRUE(host::settings_set(host::kSettingPromoHostTest, ""));
    EXPECT_EQ(TindralURLManager::getInitServerURL(true), "");
}

}  // namespace
