/*
 * Checks which URLs host::can_open_url hands to the system and how host::url_scheme reads a
 * scheme. http and https open in any letter case, and further schemes open only once the open-URL
 * setting lists them. TearDown resets the settings and the app window so no setting carries into
 * the next test.
 */
#include "host/host_window.h"

#include <gtest/gtest.h>

#include "host/host_settings.h"

namespace {

class SystemUrls : public ::testing::Test {
protected:
    void TearDown() override {
        host::settings_reset();
        host::app_window_reset();
    }
};

TEST_F(SystemUrls, TheSystemOpensWebAddressesAndTheSchemesOfItsSetting) {
    struct Case {
        const char* url;
        bool plain;   // with the setting empty
        bool listed;  // with "market, Maps" listed
    } cases[] = {
        {"http://example.com/", true, true},
        {"HTTPS://example.com/", true, true},
        {"market://details?id=1", false, true},
        {"maps:q=1", false, true},
        {"tel:123", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"mar ket://x", false, false},
        {"://x", false, false},
        {"example.com", false, false},
        {"", false, false},
        {"1http://x", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::can_open_url(c.url), c.plain) << c.url;
    // The list is comma separated, spaces around names are dropped and case is ignored, so "Maps"
    // admits "maps:q=1".
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "market, Maps"));
    for (const Case& c : cases) EXPECT_EQ(host::can_open_url(c.url), c.listed) << c.url;
}

TEST_F(SystemUrls, SchemesAreLowerCasedAndMustBeNames) {
    EXPECT_EQ(host::url_scheme("My+App-1.x://a"), "my+app-1.x");
    // A '/' before the colon means there is no scheme, and so does a leading '+' or a non-ASCII
    // byte.
    EXPECT_EQ(host::url_scheme("a/b:c"), "");
    EXPECT_EQ(host::url_scheme("+a:b"), "");
    EXPECT_EQ(host::url_scheme("\xc3\xa9:x"), "");
}

}  // namespace
