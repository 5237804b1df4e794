/*
 * Exercises the host settings store through its free functions: setting, setting_bytes,
 * setting_list and setting_host_remap read values, settings_set checks and replaces one value,
 * settings_load applies a "key = value" file, and settings_reset brings values back to their
 * defaults. The store is reached without any object, so the fixture resets it before and after
 * each test to keep one test's values out of the next. Loading is all or nothing: the tests check
 * that a refused file leaves earlier values in place and that its error names the file, the line
 * and the cause. tmp holds the files the tests write; file() gives a path inside it and path() the
 * folder itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/host_settings.h"
#include "support/temp_dir.h"

namespace {

class Settings : public ::testing::Test {
protected:
    // Resetting on both sides matters because the values live outside the fixture; a test that
    // fails midway would otherwise leave its values for the next one.
    void SetUp() override { host::settings_reset(); }
    void TearDown() override { host::settings_reset(); }
    testsupport::TempDir tmp;
};

TEST_F(Settings, DefaultsKeepTheFilesCompatible) {
    // Pins the built-in defaults; the test's name ties them to file compatibility, so changing a
    // default should fail here first.
    EXPECT_EQ(host::setting(host::kSettingScramblerPhrase), "736");
    EXPECT_EQ(host::setting(host::kSettingInitPhrase), "593084");
    EXPECT_EQ(host::setting(host::kSettingStatisticsServer), "");
    for (const char* name : {host::kSettingCaFile, host::kSettingGatewayLive, host::kSettingGatewayStaging,
                             host::kSettingGatewaySandbox, host::kSettingPushHostLive, host::kSettingPushHostSandbox,
                             host::kSettingPushHostTest})
        EXPECT_EQ(host::setting(name), "") << name;  // no server, the system's certificates
    // setting_bytes returns the key table as raw bytes; only its length and its two end bytes are
    // checked here.
    const auto table = host::setting_bytes(host::kSettingScramblerKeyTable);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[0], 0xEC);
    EXPECT_EQ(table[255], 0x09);
    // An unknown name and a null name both read as an empty string instead of failing.
    EXPECT_EQ(host::setting("no_such_setting"), "");
    EXPECT_EQ(host::setting(nullptr), "");
}

TEST_F(Settings, AFileReplacesValuesAndBadFilesChangeNothing) {
    tmp.write("settings.ini", "# test settings\n statistics_server = http://127.0.0.1:8080 \n\ninit_phrase=42\n");
    std::string error;
    ASSERT_TRUE(host::settings_load(tmp.file("settings.ini"), &error)) << error;
    EXPECT_EQ(host::setting(host::kSettingStatisticsServer), "http://127.0.0.1:8080");
    EXPECT_EQ(host::setting(host::kSettingInitPhrase), "42");
    // A key the file does not name keeps its current value, so a file overrides only what it
    // lists.
    EXPECT_EQ(host::setting(host::kSettingScramblerPhrase), "736");
    // A file that is not there counts as success and changes nothing; the error argument may be
    // left out.
    EXPECT_TRUE(host::settings_load(tmp.file("missing.ini")));

    // Each text is refused and the error must contain its reason: an empty value, a key table far
    // shorter than its 256 bytes, a non-http server, a server with a path or a space, an unknown
    // key after a valid line, and a line with no "=".
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"init_phrase =\n", "bad value for 'init_phrase'"},
        {"scrambler_key_table = 00ff\n", "bad value for 'scrambler_key_table'"},
        {"statistics_server = ftp://x\n", "bad value for 'statistics_server'"},
        {"statistics_server = http://host/path\n", "bad value for 'statistics_server'"},
        {"statistics_server = http://a b\n", "bad value for 'statistics_server'"},
        {"scrambler_phrase = 1\ntypo_setting = 1\n", "unknown setting 'typo_setting'"},
        {"just words\n", "1: 'just words' is not a key = value line"},
    };
    for (const Case& c : cases) {
        tmp.write("bad.ini", c.text);
        // Cleared so that the search below can only find this case's message.
        error.clear();
        EXPECT_FALSE(host::settings_load(tmp.file("bad.ini"), &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // In the unknown-key case the valid "scrambler_phrase = 1" line comes first, so "736" here
        // shows that no line of a refused file was applied.
        EXPECT_EQ(host::setting(host::kSettingScramblerPhrase), "736") << c.text;  // nothing applied
    }
    // A folder is refused, unlike a path with nothing at it.
    EXPECT_FALSE(host::settings_load(tmp.path(), &error));  // a folder

    // Endpoint rule for the gateway: empty, a bare host, host:port or a bracketed IPv6 address
    // with a port are taken; a port must be 1 to 65535 and present after a colon, the host must
    // not be empty, and a scheme, path, space or unclosed bracket is refused.
    const struct {
        const char* value;
        bool taken;
    } endpoints[] = {
        {"", true},
        {"gateway.example.com", true},
        {"127.0.0.1:8443", true},
        {"[::1]:443", true},
        {"host:65535", true},
        {"host:0", false},
        {"host:65536", false},
        {"host:", false},
        {":80", false},
        {"https://host", false},
        {"host/path", false},
        {"a b", false},
        {"[::1", false},
    };
    for (const auto& e : endpoints) {
        EXPECT_EQ(host::settings_set(host::kSettingGatewaySandbox, e.value), e.taken) << e.value;
        // Only a taken value is read back; a refused one is not checked against the previous value
        // here.
        if (e.taken) {
            EXPECT_EQ(host::setting(host::kSettingGatewaySandbox), e.value);
        }
    }

    // The table is written as hex text, two characters per byte: 512 'A's become 256 bytes of
    // 0xAA.
    EXPECT_TRUE(host::settings_set(host::kSettingScramblerKeyTable, std::string(512, 'A')));
    EXPECT_EQ(host::setting_bytes(host::kSettingScramblerKeyTable), std::vector<uint8_t>(256, 0xAA));
    // scrambler_phrase refuses an empty value.
    EXPECT_FALSE(host::settings_set(host::kSettingScramblerPhrase, ""));
    // Reset undoes what the file loaded at the start of this test set, bringing init_phrase back
    // from "42".
    host::settings_reset();
    EXPECT_EQ(host::setting(host::kSettingInitPhrase), "593084");
}

// A line that is not "name = value", a name given twice and a certificate file that is not there
// are each refused with the file and the line, and nothing of the file is taken.
TEST_F(Settings, LinesItCannotTakeAreRefusedWithTheirLine) {
    // Writing folder/x makes "folder" an existing directory, which the last case names as ca_file.
    tmp.write("folder/x", "");
    const struct {
        std::string text;
        std::string message;  // after "<file>:"
    } cases[] = {
        {"hub_domain\n", "1: 'hub_domain' is not a key = value line"},
        {"# servers\nhub_domain example.com\x1b\n", "2: 'hub_domain example.com\\x1b' is not a key = value line"},
        {"init_phrase = 1\n\ninit_phrase = 2\n", "3: 'init_phrase' is set again (first on line 1)"},
        {"init_phrase = 1\ninit_phrase = 1\n", "2: 'init_phrase' is set again (first on line 1)"},
        {"ca_file = " + tmp.file("none.pem") + "\n", "1: ca_file '" + tmp.file("none.pem") + "' is not a file that can be read"},
        {"ca_file = " + tmp.file("folder") + "\n", "1: ca_file '" + tmp.file("folder") + "' is not a file that can be read"},
    };
    // Cases show that a control byte in a line is written out as "\x1b", that line numbers count
    // comment and blank lines, and that a repeat is refused even with the same value and names the
    // line of the first setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tmp.write("settings.ini", c.text);
        std::string error;
        EXPECT_FALSE(host::settings_load(tmp.file("settings.ini"), &error));
        EXPECT_EQ(error, tmp.file("settings.ini") + ":" + c.message);
        // Even the valid first init_phrase line of the repeat cases is not taken.
        EXPECT_EQ(host::setting(host::kSettingInitPhrase), "593084");  // nothing taken
    }
    // A certificate file that is there is taken.
    tmp.write("ca.pem", "-----BEGIN CERTIFICATE-----\n");
    // ca_file is checked only for being a readable file; a lone BEGIN line is enough, so its
    // contents are not read as certificates at load.
    tmp.write("settings.ini", "ca_file = " + tmp.file("ca.pem") + "\n");
    std::string error;
    EXPECT_TRUE(host::settings_load(tmp.file("settings.ini"), &error)) << error;
    EXPECT_EQ(host::setting(host::kSettingCaFile), tmp.file("ca.pem"));
}

// A UTF-8 byte order mark that an editor put at the start of the file is no part of the first
// name.
TEST_F(Settings, AByteOrderMarkAtTheStartIsSkipped) {
    // The three leading bytes EF BB BF are dropped, so the first key reads as "init_phrase".
    tmp.write("settings.ini", "\xEF\xBB\xBFinit_phrase = 42\n");
    std::string error;
    ASSERT_TRUE(host::settings_load(tmp.file("settings.ini"), &error)) << error;
    EXPECT_EQ(host::setting(host::kSettingInitPhrase), "42");
    // Only at the start of the file.
    tmp.write("settings.ini", "init_phrase = 43\n\xEF\xBB\xBFscrambler_phrase = 1\n");
    EXPECT_FALSE(host::settings_load(tmp.file("settings.ini"), &error));
    EXPECT_EQ(error, tmp.file("settings.ini") + ":2: unknown setting '\\xef\\xbb\\xbfscrambler_phrase'") << error;
}

// A name that holds a code point that prints nothing is shown with its bytes written out, so that
// it cannot read as the setting it resembles.
TEST_F(Settings, InvisibleCharactersInANameAreShown) {
    // Each case puts an invisible code point before, after or inside a name; its bytes are written
    // out in lowercase hex while the visible letters stay as they are, and the third case shows
    // the line count still holds after a valid line.
    const struct {
        const char* text;
        const char* message;  // after "<file>:"
    } cases[] = {
        {"\xe2\x80\x8bshop_port = 1\n", "1: unknown setting '\\xe2\\x80\\x8bshop_port'"},          // zero-width space
        {"shop_port\xe2\x81\xa0 = 1\n", "1: unknown setting 'shop_port\\xe2\\x81\\xa0'"},          // word joiner
        {"init_phrase = 4\nshop\xc2\xad_port = 1\n", "2: unknown setting 'shop\\xc2\\xad_port'"},  // soft hyphen
    };
    for (const auto& c : cases) {
        tmp.write("settings.ini", c.text);
        std::string error;
        EXPECT_FALSE(host::settings_load(tmp.file("settings.ini"), &error));
        EXPECT_EQ(error, tmp.file("settings.ini") + ":" + c.message);
    }
}

// The hub's domains are bare domain names, empty by default so that no hub request leaves the
// machine; the paths sent only once default to the save uploads and deletions.
TEST_F(Settings, HubDomainsAreBareDomainNames) {
    EXPECT_EQ(host::setting(host::kSettingHubDomain), "");
    EXPECT_EQ(host::setting(host::kSettingHubMainDomain), "");
    EXPECT_EQ(host::setting(host::kSettingHubNoResendPaths), "savedata/upload,savedata/delete");
    // Domain rule: labels of letters, digits and hyphens joined by single dots; a leading or
    // trailing dot, an empty label, a port, a scheme, a space or a slash is refused, and empty is
    // taken.
    const struct {
        const char* value;
        bool taken;
    } domains[] = {
        {"", true},          {"hub.test", true},    {"a-b.c9.example", true}, {".hub.test", false},
        {"hub.test.", false}, {"hub..test", false}, {"hub.test:443", false},  {"http://hub.test", false},
        {"hub test", false}, {"hub/test", false},
    };
    for (const auto& d : domains) {
        // Reset each round so that a refused value can be checked against the empty default below.
        host::settings_reset();
        EXPECT_EQ(host::settings_set(host::kSettingHubDomain, d.value), d.taken) << d.value;
        EXPECT_EQ(host::setting(host::kSettingHubDomain), d.taken ? d.value : "") << d.value;
    }
}

// Host names sent elsewhere: "name=address:port" entries, taken whole or not at all, looked up
// without regard to case.
TEST_F(Settings, ListsAreSplitAtCommasAndTrimmed) {
    // setting_list splits at commas, trims spaces and tabs around each piece, drops empty pieces
    // and keeps letter case, so ",, market ,\tMaps\t, ," gives "market" and "Maps".
    EXPECT_EQ(host::setting_list(host::kSettingHubNoResendPaths),
              (std::vector<std::string>{"savedata/upload", "savedata/delete"}));
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, ",, market ,\tMaps\t, ,"));
    EXPECT_EQ(host::setting_list(host::kSettingOpenUrlSchemes), (std::vector<std::string>{"market", "Maps"}));
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, ""));
    EXPECT_TRUE(host::setting_list(host::kSettingOpenUrlSchemes).empty());
}

TEST_F(Settings, HostRemapsNameAnAddressAndAPortForEachHost) {
    EXPECT_EQ(host::setting(host::kSettingHttpHostRemap), "");
    // With no remap set, a lookup fails; null outputs are passed only where nothing can be found.
    EXPECT_FALSE(host::setting_host_remap("api.hub.test", nullptr, nullptr));
    // Each comma-separated entry is name=address:port with both parts non-empty, a port of digits
    // from 1 to 65535, no space or slash, and IPv6 in brackets; one bad entry, a trailing empty
    // one included, refuses the whole value.
    const struct {
        const char* value;
        bool taken;
    } values[] = {
        {"", true},
        {"api.hub.test=127.0.0.1:8443", true},
        {"api.hub.test=127.0.0.1:8443,HUB.hub.test=localhost:1", true},
        {"v6.test=[::1]:65535", true},
        {"api.hub.test=127.0.0.1", false},         // no port
        {"api.hub.test=127.0.0.1:0", false},
        {"api.hub.test=127.0.0.1:65536", false},
        {"api.hub.test=127.0.0.1:80a", false},
        {"=127.0.0.1:80", false},                  // no name
        {"api.hub.test=:80", false},               // no address
        {"api.hub.test=127.0.0.1:80,", false},     // an empty entry
        {"api hub=127.0.0.1:80", false},
        {"api.hub.test=127.0.0.1/x:80", false},
        {"v6.test=[::1x]:80", false},
    };
    for (const auto& v : values) {
        // Reset so each value is judged on its own, not after a value taken in an earlier round.
        host::settings_reset();
        EXPECT_EQ(host::settings_set(host::kSettingHttpHostRemap, v.value), v.taken) << v.value;
    }

    // A remap loaded from a file follows the same rules as settings_set.
    tmp.write("settings.ini", "http_host_remap = api.hub.test=127.0.0.1:8443,HUB.hub.test=[::1]:9\n");
    ASSERT_TRUE(host::settings_load(tmp.file("settings.ini")));
    std::string address;
    int port = 0;
    // The name is matched without regard to case, and the address comes back without the brackets,
    // "[::1]" giving "::1".
    ASSERT_TRUE(host::setting_host_remap("API.Hub.Test", &address, &port));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, 8443);
    ASSERT_TRUE(host::setting_host_remap("hub.hub.test", &address, &port));
    EXPECT_EQ(address, "::1");
    EXPECT_EQ(port, 9);
    // Only whole names match: "hub.test" ends both entries but finds neither, and an empty name
    // finds nothing.
    EXPECT_FALSE(host::setting_host_remap("hub.test", &address, &port));
    EXPECT_FALSE(host::setting_host_remap("", &address, &port));
}

TEST_F(Settings, TheCarrierServerAndTheSocialButtonsKeys) {
    host::settings_reset();
    EXPECT_EQ(host::setting(host::kSettingGameServer), "");
    EXPECT_EQ(host::setting(host::kSettingCarrierServer), "");
    EXPECT_EQ(host::setting(host::kSettingCarrierPort), "7110");
    // Only the default content id's length, ten characters, is pinned.
    EXPECT_EQ(host::setting(host::kSettingCarrierContentId).size(), 10u);
    // The two social keys have built-in values; the last case below shows that an empty key is
    // refused.
    EXPECT_EQ(host::setting(host::kSettingSnsAppKey), "c4635a5ed3671b9d2be575d739109eb1");
    EXPECT_EQ(host::setting(host::kSettingSnsAppSecret), "7b22bc3a4163290161665c6b8d7b40fb");
    // Carrier server: a bare host or address of at most 29 characters, no port; carrier port:
    // digits only, 1 to 65535; content id: exactly ten digits.
    const struct {
        const char* name;
        std::string value;
        bool taken;
    } cases[] = {
        {host::kSettingCarrierServer, "", true},
        {host::kSettingCarrierServer, "127.0.0.1", true},
        {host::kSettingCarrierServer, "save.carrier.test", true},
        {host::kSettingCarrierServer, std::string(29, 'a'), true},
        {host::kSettingCarrierServer, std::string(30, 'a'), false},  // longer than the client keeps
        {host::kSettingCarrierServer, "host:7110", false},
        {host::kSettingCarrierPort, "1", true},
        {host::kSettingCarrierPort, "65535", true},
        {host::kSettingCarrierPort, "0", false},
        {host::kSettingCarrierPort, "65536", false},
        {host::kSettingCarrierPort, "", false},
        {host::kSettingCarrierPort, "71a0", false},
        {host::kSettingCarrierContentId, "0123456789", true},
        {host::kSettingCarrierContentId, "012345678", false},
        {host::kSettingCarrierContentId, "01234567890", false},
        {host::kSettingCarrierContentId, "01234x6789", false},
        {host::kSettingSnsAppKey, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::settings_set(c.name, c.value), c.taken) << c.name << " = " << c.value;
    }
    host::settings_reset();
}

}  // namespace
