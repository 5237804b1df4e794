/*
 * Tests the settings store behind RZ_hlpGetAppProperty, RZ_hlpSetAppProperty and
 * RZ_hlpRemoveAppProperty, and the ApplicationSetting and AdditionalInformation classes. The
 * fixture sets the device address, points the home and bundle paths at a temp directory, writes a
 * bundle Info.plist and starts the platform. Settings are kept in home/Documents/app.conf as an
 * XML document, AES-encrypted with a pass phrase taken from the getMD5 text of the address.
 * Document and Sealed use the same scheme to read the file or to plant one. Restart stops and
 * starts the app, so a check sees what a fresh load reads back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_paths.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_crypto.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"
#include "support/platform_start.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The device address whose getMD5 text is the pass phrase, unless a test changes the address or
// sets a key text.
const char kMac[] = "02:00:5e:10:00:01";

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        host::device_profile_reset();
        host::device_profile_mut().mac_address = kMac;
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        // The bundle identifier written here is what the read-only APPLICATIONID key returns.
        tmp.write("bundle/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                  "<string>com.malvik.velmar3</string><key>CFBundleVersion</key><string>1.2.3</string></dict></plist>");
        ASSERT_EQ(testsupport::StartPlatform(), 1);
    }
    void TearDown() override {
        UninitializeApp();
        host::paths_reset();
        host::device_profile_reset();
    }
    static void Restart() {
        UninitializeApp();
        ASSERT_EQ(testsupport::StartPlatform(), 1);
    }
    // Reaches the running app's store, so it is valid only between StartPlatform and
    // UninitializeApp.
    static ApplicationSetting& Store() { return *theApp->applicationSetting(); }
    std::string ConfPath() const { return tmp.path() + "/home/Documents/app.conf"; }
    Bytes ConfFile() const {
        const std::string s = tmp.read("home/Documents/app.conf");
        return Bytes(s.begin(), s.end());
    }
    void PutConf(const Bytes& b) const { tmp.write("home/Documents/app.conf", std::string(b.begin(), b.end())); }
    static Bytes Phrase(const std::string& source) {
        const std::string hex = getMD5(source.c_str());
        return Bytes(hex.begin(), hex.end());
    }
    // The document inside app.conf, deciphered with the pass phrase of an address.
    std::string Document(const std::string& mac = kMac) const {
        auto plain = AESDecryptWithPassphrase(ConfFile(), Phrase(mac));
        return plain ? std::string(plain->begin(), plain->end()) : "(does not decipher)";
    }
    static Bytes Sealed(const std::string& doc, const std::string& mac = kMac) {
        return *AESEncryptWithPassphrase(Bytes(doc.begin(), doc.end()), Phrase(mac));
    }
    // Result codes seen in these tests: 0 found, -12 missing (default used), -18 buffer too small,
    // -9 bad argument, -1 refused or not written. The buffer gets eight spare 'X' bytes and is
    // read with strnlen capped at size, so unterminated output still reads back.
    static std::string Get(const char* key, int64_t size = 64, const char* def = nullptr, int32_t* result = nullptr) {
        std::vector<char> buf(static_cast<size_t>(size) + 8, 'X');
        const int32_t r = RZ_hlpGetAppProperty(key, buf.data(), size, def);
        if (result) *result = r;
        return std::string(buf.data(), strnlen(buf.data(), static_cast<size_t>(size)));
    }

    testsupport::TempDir tmp;
};

TEST_F(SettingsStore, WritesTheDocumentByteForByteAndReadsItBack) {
    EXPECT_EQ(RZ_hlpSetAppProperty("uniqueUserId", "u-1"), 0);
    EXPECT_EQ(RZ_hlpSetAppProperty("sessionKey", "k 2"), 0);
    EXPECT_EQ(RZ_hlpSetAppProperty("userHubID", ""), 0);
    // Keys are written in name order, not the order they were set, one per CRLF line under the
    // root; an empty value still gets its element.
    EXPECT_EQ(Document(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<malvikapp>\r\n<sessionKey>k 2</sessionKey>\r\n"
              "<uniqueUserId>u-1</uniqueUserId>\r\n<userHubID></userHubID>\r\n</malvikapp>");
    EXPECT_EQ(std::memcmp(ConfFile().data(), "RZD2", 4), 0);
    // The file starts with the RZD2 tag, and no .tmp file is left behind after a save.
    EXPECT_FALSE(std::filesystem::exists(ConfPath() + ".tmp"));

    // Every key survives a restart, though each key read saves the file again.
    Restart();
    EXPECT_EQ(Store().size(), 3u);
    EXPECT_EQ(Get("uniqueUserId"), "u-1");
    EXPECT_EQ(Get("sessionKey"), "k 2");
    int32_t r = 0;
    // A stored empty value reads back as empty with result 0 and does not fall back to the
    // default.
    EXPECT_EQ(Get("userHubID", 64, "d", &r), "");
    EXPECT_EQ(r, 0);

    EXPECT_EQ(RZ_hlpRemoveAppProperty("sessionKey"), 0);
    // Removing a key that was never stored still saves the file and returns 0.
    EXPECT_EQ(RZ_hlpRemoveAppProperty("neverStored"), 0);  // still saves
    Restart();
    EXPECT_EQ(Store().size(), 2u);

    ASSERT_TRUE(Store().removeAttribute("uniqueUserId") && Store().removeAttribute("userHubID"));
    EXPECT_EQ(Document(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<malvikapp>\r\n</malvikapp>");
    Restart();
    EXPECT_EQ(Store().size(), 0u);
}

TEST_F(SettingsStore, BuffersDefaultsAndTheApplicationId) {
    int32_t r = 0;
    // A missing key copies the default only if it fits with its terminator; eight characters need
    // nine bytes, so both the too-long default and a null default give empty text, still with -12.
    EXPECT_EQ(Get("missing", 8, "d", &r), "d");
    EXPECT_EQ(r, -12);
    EXPECT_EQ(Get("missing", 8, "12345678", &r), "");
    EXPECT_EQ(r, -12);
    EXPECT_EQ(Get("missing", 8, nullptr, &r), "");
    EXPECT_EQ(r, -12);

    ASSERT_EQ(RZ_hlpSetAppProperty("k", "12345678"), 0);
    // An 8-character value in an 8-byte buffer returns -18 and leaves empty text; with 9 bytes it
    // fits.
    EXPECT_EQ(Get("k", 8, nullptr, &r), "");
    EXPECT_EQ(r, -18);
    char buf[12];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(RZ_hlpGetAppProperty("k", buf, 9, nullptr), 0);
    EXPECT_STREQ(buf, "12345678");
    std::memset(buf, 'X', sizeof buf);
    ASSERT_EQ(RZ_hlpSetAppProperty("k", "ab"), 0);
    EXPECT_EQ(RZ_hlpGetAppProperty("k", buf, 10, nullptr), 0);
    // A shorter value is zero-filled up to the given size, and nothing past that size is written.
    EXPECT_EQ(std::string(buf, 10), std::string("ab\0\0\0\0\0\0\0\0", 10));  // the rest zero-filled
    EXPECT_EQ(buf[10], 'X');

    EXPECT_EQ(Get("APPLICATIONID", 19, nullptr, &r), "com.malvik.velmar3");
    EXPECT_EQ(r, 0);
    std::memset(buf, 'X', sizeof buf);
    // The 18-character identifier needs 19 bytes. Unlike an ordinary key that does not fit, this
    // read leaves the buffer untouched, and the key can be neither set nor removed.
    EXPECT_EQ(RZ_hlpGetAppProperty("APPLICATIONID", buf, 18, nullptr), -18);
    EXPECT_EQ(buf[0], 'X');  // untouched
    EXPECT_EQ(RZ_hlpSetAppProperty("APPLICATIONID", "x"), -9);
    EXPECT_EQ(RZ_hlpRemoveAppProperty("APPLICATIONID"), -9);

    // A null key, buffer or value, or a size of zero or less, is refused with -9 before any
    // lookup.
    EXPECT_EQ(RZ_hlpGetAppProperty(nullptr, buf, 8, nullptr), -9);
    EXPECT_EQ(RZ_hlpGetAppProperty("k", nullptr, 8, nullptr), -9);
    EXPECT_EQ(RZ_hlpGetAppProperty("k", buf, 0, nullptr), -9);
    EXPECT_EQ(RZ_hlpGetAppProperty("k", buf, -5, nullptr), -9);
    EXPECT_EQ(RZ_hlpSetAppProperty(nullptr, "v"), -9);
    EXPECT_EQ(RZ_hlpSetAppProperty("k", nullptr), -9);
    EXPECT_EQ(RZ_hlpRemoveAppProperty(nullptr), -9);
}

TEST_F(SettingsStore, AwkwardValuesSurviveSavesAndLoadsAndBadKeysAreRefused) {
    std::string controls;
    // Every control character from 1 to 0x1F is covered; 0 is left out because it would end the C
    // string.
    for (char c = 1; c < 0x20; ++c) controls += c;
    std::string printable;
    for (int c = 0x20; c < 0x7F; ++c) printable += static_cast<char>(c);
    const std::string values[] = {
        "\v", "\f", " \v\f\t\r\n ", "   ", "\t", "a\r\nb\rc\n", " lead and trail ", controls,  // blanks and controls
        "<tag attr=\"1\">&amp;</tag>", "]]> <!-- --> <?pi?> &#13; &nbsp;", printable,             // markup
        "\xED\x95\x9C\xEA\xB8\x80 text", "\xF0\x9F\x8E\xB2", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xC2\x85\xE2\x80\xA8",  // non-ASCII
    };
    int n = 0;
    for (const std::string& v : values) ASSERT_EQ(RZ_hlpSetAppProperty(("k" + std::to_string(n++)).c_str(), v.c_str()), 0) << v;
    // Each load saves the file again as it reads each key: a second restart reads what the first wrote.
    for (int round = 0; round < 2; ++round) {
        Restart();
        n = 0;
        for (const std::string& v : values) EXPECT_EQ(Get(("k" + std::to_string(n++)).c_str(), 200), v) << round;
    }
    // A vertical tab is written as a character reference, while non-ASCII text stays as raw UTF-8.
    EXPECT_NE(Document().find("<k0>&#11;</k0>"), std::string::npos);
    EXPECT_NE(Document().find("<k11>\xED\x95\x9C\xEA\xB8\x80 text</k11>"), std::string::npos);  // text as it stands

    // Refused keys include empty ones, those with a leading digit or hyphen, spaces, markup
    // characters, colons, the root element's name, and bytes that are not valid UTF-8 or not name
    // characters; a value that is not valid UTF-8 is also refused.
    for (const char* key : {"", "1st", "a b", "a<b", "a:b", "-x", "malvikapp", "\xFF\xFE", "a\xC3\x97"})
        EXPECT_EQ(RZ_hlpSetAppProperty(key, "v"), -1) << key;
    EXPECT_EQ(RZ_hlpSetAppProperty("key", "bad \xC3\x28 utf-8"), -1);
    // Accepted: a leading underscore, dots, hyphens, underscores and digits after the first
    // character, and non-ASCII letters.
    for (const char* key : {"_x", "a.b-c_9", "Clé"}) EXPECT_EQ(RZ_hlpSetAppProperty(key, "v"), 0) << key;
    Restart();
    EXPECT_EQ(Get("Clé"), "v");
    // Every stored value plus the three accepted keys; the refused keys added nothing.
    EXPECT_EQ(Store().size(), std::size(values) + 3);
}

// Keys are taken as their end tags are read: a fault keeps those read before it (and the file,
// saved after each of them, then holds just those), and the load answers whether the document
// was well-formed.
TEST_F(SettingsStore, DocumentsAreReadKeyByKeyUpToTheirFirstFault) {
    using Keys = std::map<std::string, std::string>;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    const std::string head = decl + "<malvikapp>\r\n<a>1</a>\r\n";
    struct Case {
        const char* what;
        std::string document;
        bool loads;
        Keys kept;
    } cases[] = {
        {"good", head + "<b>x &amp; y</b>\r\n</malvikapp>", true, {{"a", "1"}, {"b", "x & y"}}},
        {"good, with the rest of XML",
         "<?xml version='1.0' standalone='yes'?><!-- c --><malvikapp v=\"1\"><?pi x?>"
         "<a w='2'>&#x41;&#66;<![CDATA[read over]]>&lt;C&gt;</a><e/><f>\r\n</f></malvikapp><!-- end -->\n",
         true, {{"a", "AB<C>"}, {"e", ""}, {"f", "\n"}}},
        {"broken part-way", head + "<b>2</b><c>3", false, {{"a", "1"}, {"b", "2"}}},
        {"cut inside a tag", head + "<b>2</", false, {{"a", "1"}}},
        {"end tag of another element", head + "<b>2</malvikapp>", false, {{"a", "1"}}},
        {"bare &", head + "<b>x & y</b><c>3</c></malvikapp>", false, {{"a", "1"}}},
        {"undefined entity", head + "<b>&nbsp;</b></malvikapp>", false, {{"a", "1"}}},
        {"bad UTF-8", head + "<b>\xC3\x28</b></malvikapp>", false, {{"a", "1"}}},
        {"overlong UTF-8", head + "<b>\xC0\xBC</b></malvikapp>", false, {{"a", "1"}}},
        {"raw control character", head + "<b>\v</b></malvikapp>", false, {{"a", "1"}}},
        {"reference to NUL", head + "<b>&#0;</b></malvikapp>", false, {{"a", "1"}}},
        {"]]> in text", head + "<b>]]></b></malvikapp>", false, {{"a", "1"}}},
        {"repeated attribute", head + "<b x='1' x='2'>2</b></malvikapp>", false, {{"a", "1"}}},
        {"second root", head + "</malvikapp><malvikapp><b>2</b></malvikapp>", false, {{"a", "1"}}},
        {"text after the root", head + "</malvikapp>junk", false, {{"a", "1"}}},
        {"declaration alone", decl, false, {}},
        {"declaration of another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><malvikapp><a>1</a></malvikapp>", false, {}},
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE malvikapp [<!ENTITY e \"x\">]><malvikapp><a>&e;</a></malvikapp>", false, {}},
        {"declaration out of place", head + "<?xml version=\"1.0\"?></malvikapp>", false, {{"a", "1"}}},
    };
    // The first load reports whether the document was well formed. The second load reads what the
    // first rewrote: when keys were kept, the rewritten file is well formed and loads; when none
    // were kept, the bad file is untouched and fails again. For example, "broken part-way" fails
    // first, then loads a and b.
    for (const Case& c : cases) {
        PutConf(Sealed(c.document));
        ApplicationSetting first;
        EXPECT_EQ(first.load(), c.loads) << c.what;
        EXPECT_EQ(first.entries(), c.kept) << c.what;
        // What the next start finds: the kept keys, written back (or, with none read, the file as it was).
        ApplicationSetting next;
        // The second load succeeds whenever the first one kept keys, even if the original document
        // was not well formed.
        EXPECT_EQ(next.load(), c.loads || !c.kept.empty()) << c.what;
        EXPECT_EQ(next.entries(), c.kept) << c.what;
    }
}

TEST_F(SettingsStore, FilesThatDoNotReadLeaveAnEmptyStoreAndAreReplacedByTheNextChange) {
    ASSERT_EQ(RZ_hlpSetAppProperty("mine", "1"), 0);
    struct Case {
        const char* what;
        Bytes file;
        bool loads;
    } cases[] = {
        {"another device's", Sealed("<?xml version=\"1.0\"?><malvikapp><theirs>1</theirs></malvikapp>", "02:00:00:00:00:02"), false},
        {"not a document", Sealed("plain text, no declaration"), false},
        {"damaged", [&] {
             Bytes b = ConfFile();
             // Flips the lowest bit of the file's last byte, so the file no longer deciphers.
             b[b.size() - 1] ^= 1;
             return b;
         }(), false},
        {"garbage", Bytes(7, 'x'), false},
        {"empty root", Sealed("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<malvikapp>\r\n</malvikapp>"), true},
        {"foreign root", Sealed("<?xml version=\"1.0\"?><other><a>1</a></other>"), true},
    };
    for (const Case& c : cases) {
        UninitializeApp();
        // The start's own load may rewrite the file, so the case's bytes are planted again before
        // the probe loads them.
        PutConf(c.file);
        ASSERT_EQ(testsupport::StartPlatform(), 1) << c.what;  // a store that does not load does not stop the start
        ApplicationSetting probe;
        PutConf(c.file);
        EXPECT_EQ(probe.load(), c.loads) << c.what;
        // Even a file that loads, such as one with an empty or foreign root, leaves no value for
        // mine, and the next set rewrites the file with only the new key.
        EXPECT_EQ(Store().getAttribute("mine"), std::nullopt) << c.what;
        ASSERT_EQ(RZ_hlpSetAppProperty("mine", "2"), 0) << c.what;
        EXPECT_NE(Document().find("<mine>2</mine>"), std::string::npos) << c.what;
    }
    // An empty file and an unreadable one (a folder in its place).
    ApplicationSetting probe;
    // An empty file fails to load, a missing file loads as empty, and a directory in the file's
    // place fails.
    PutConf({});
    EXPECT_FALSE(probe.load());
    std::filesystem::remove(ConfPath());
    EXPECT_TRUE(probe.load());  // no file: nothing to read
    std::filesystem::create_directory(ConfPath());
    EXPECT_FALSE(probe.load());
}

TEST_F(SettingsStore, PassPhraseFromTheDeviceAddressOrTheKeyText) {
    ASSERT_EQ(RZ_hlpSetAppProperty("a", "1"), 0);
    EXPECT_NE(Document(kMac).find("<a>1</a>"), std::string::npos);

    // Another address: the file no longer reads, and the next change replaces it.
    UninitializeApp();
    // After the address changes, the old file no longer deciphers, so the store starts empty and
    // the next set replaces the file.
    host::device_profile_mut().mac_address = "02:00:00:00:00:09";
    ASSERT_EQ(testsupport::StartPlatform(), 1);
    EXPECT_EQ(Store().size(), 0u);
    ASSERT_EQ(RZ_hlpSetAppProperty("b", "2"), 0);
    EXPECT_NE(Document("02:00:00:00:00:09").find("<b>2</b>"), std::string::npos);

    // setKeyForKey takes the pass phrase from the given text instead of the address; null switches
    // back to the address at the next save.
    Store().setKeyForKey("key text");
    ASSERT_TRUE(Store().setAttribute("c", "3"));
    EXPECT_NE(Document("key text").find("<c>3</c>"), std::string::npos);
    Store().setKeyForKey(nullptr);
    ASSERT_TRUE(Store().save());
    EXPECT_NE(Document("02:00:00:00:00:09").find("<c>3</c>"), std::string::npos);

    // No pass phrase (an address too long to be one): nothing is written, reads see the table.
    host::device_profile_mut().mac_address = std::string(40, 'a');
    EXPECT_EQ(RZ_hlpSetAppProperty("d", "4"), -1);
    EXPECT_EQ(Get("d"), "4");  // the change stays in memory
    EXPECT_FALSE(Store().makeEncodedData().has_value());
}

TEST_F(SettingsStore, FailedWritesReportAndKeepTheChange) {
    // With the Documents directory gone, a set or remove returns -1 but the change stays in
    // memory.
    std::filesystem::remove_all(tmp.path() + "/home/Documents");
    EXPECT_EQ(RZ_hlpSetAppProperty("a", "1"), -1);
    EXPECT_EQ(Get("a"), "1");
    EXPECT_EQ(RZ_hlpRemoveAppProperty("a"), -1);
    UninitializeApp();
    int32_t r = 0;
    // With the app stopped there is no store, so reads give the default with -12 and sets return
    // -1.
    EXPECT_EQ(Get("a", 8, "dflt", &r), "dflt");  // no platform: an empty store
    EXPECT_EQ(r, -12);
    EXPECT_EQ(RZ_hlpSetAppProperty("a", "1"), -1);
    // The platform is started again so TearDown has a running app to stop.
    ASSERT_EQ(testsupport::StartPlatform(), 1);
}

TEST_F(SettingsStore, AdditionalInformationKeepsItsOwnFile) {
    // The instance keeps its own file under Documents, separate from app.conf; a set writes that
    // file at once, and removeAllAttribute saves the emptied store.
    AdditionalInformation extra("extra.conf");
    EXPECT_EQ(extra.fileName(), "extra.conf");
    ASSERT_TRUE(extra.setAttribute("x", "1"));
    ASSERT_TRUE(std::filesystem::exists(tmp.path() + "/home/Documents/extra.conf"));
    AdditionalInformation again("extra.conf");
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.getAttribute("x"), "1");
    ASSERT_TRUE(again.removeAllAttribute());
    AdditionalInformation third("extra.conf");
    ASSERT_TRUE(third.load());
    EXPECT_EQ(third.size(), 0u);
    // A null file name falls back to app.conf.
    EXPECT_EQ(AdditionalInformation(nullptr).fileName(), "app.conf");
}

}  // namespace
