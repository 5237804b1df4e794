/*
 * Tests the hub's helper functions: percent coding, query splitting, turning JSON result values
 * into texts, image resizing, orientation fixing and recoloring, and supported orientations read
 * from the app's Info.plist. It also covers the search for the top-most view controller, device
 * strings and the MAC address taken from the host device profile, and the time-keyed encrypted
 * string. The Picture helper builds a single-value bitmap with a chosen orientation tag, so any
 * pixel sampled after resizing must still equal the fill. The encryption test deciphers the output
 * independently with OpenSSL. The last test checks the account module's child presentation used by
 * the hub's screens.
 */
#include "hub/QuorSocialUtility.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NRVEncryption.h"
#include "account/QuorPresent.h"
#include "host/host_image.h"
#include "hub_fixture.h"

namespace {

using Query = QuorSocialUtility::QueryDictionary;

class HubUtility : public HubTest {
protected:
    // Every pixel gets the same value, so resizing cannot change what is sampled.
    static std::shared_ptr<const host::ViewImage> Picture(int w, int h, int orientation = host::kImageUp) {
        auto p = std::make_shared<host::ViewImage>();
        p->bitmap = host::Image(w, h, 0xFF808080u);
        p->bitmap.orientation = orientation;
        return p;
    }
};

// Encoding escapes everything outside letters, digits and "-._~". Multi-byte UTF-8 is escaped byte
// by byte, so the two bytes of the accented letter become %C3%A9.
TEST_F(HubUtility, PercentCodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"a b&c=d/\xC3\xA9~", "a%20b%26c%3Dd%2F%C3%A9~"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"%\"+?#", "%25%22%2B%3F%23"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorSocialUtility::urlEncodedString(c.text), c.encoded) << c.text;
        EXPECT_EQ(QuorSocialUtility::urlDecodedString(c.encoded), std::optional<std::string>(c.text)) << c.encoded;
    }
    struct Decode {
        const char* text;
        std::optional<std::string> want;
    } decodes[] = {
        {"a+b%20c", "a b c"}, {"%FF", std::nullopt}, {"%C3", std::nullopt}, {"%4", std::nullopt},
        {"%zz", std::nullopt}, {"%41%2b", "A+"},     {"+%2B+", " + "},
    };
    for (const Decode& d : decodes) EXPECT_EQ(QuorSocialUtility::urlDecodedString(d.text), d.want) << d.text;
}

// Empty segments are skipped, a key without "=" gets an empty value, and a repeated key keeps its
// last value ("a" becomes "4"). Values stay encoded, and anything after "#" is dropped.
TEST_F(HubUtility, TheQuerySplitsAtAmpersandsAndTheFirstEqualsSignWithoutDecoding) {
    struct Case {
        const char* url;
        std::optional<Query> want;
    } cases[] = {
        {"nrvhub://login?a=1&&b&c=2=3&a=4", Query{{"a", "4"}, {"b", ""}, {"c", "2=3"}}},
        {"nrvhub://login?x=%41", Query{{"x", "%41"}}},
        {"nrvhub://login?uid=1#frag=2", Query{{"uid", "1"}}},
        {"nrvhub://login", std::nullopt},
        {"nrvhub://login?", std::nullopt},
        {"nrvhub://login#a?b=1", std::nullopt},
        {"nrvhub://login?&&", Query{}},
    };
    for (const Case& c : cases) EXPECT_EQ(QuorSocialUtility::queryDictionaryFromURL(c.url), c.want) << c.url;
}

TEST_F(HubUtility, ResultValuesBecomeTextsOrNull) {
    json_t* text = json_string("kept");
    json_t* out = QuorSocialUtility::resultValueParse(text);
    // A string comes back as the same object. Both out and text are released, so the call must
    // hand back its own reference.
    EXPECT_EQ(out, text);
    json_decref(out);
    json_decref(text);
    // A null pointer becomes a JSON null rather than a string.
    out = QuorSocialUtility::resultValueParse(nullptr);
    EXPECT_TRUE(json_is_null(out));
    json_decref(out);
    struct Case {
        json_t* value;
        const char* want;
    } cases[] = {{json_integer(5), "5"}, {json_null(), "<null>"}, {json_true(), "1"}, {json_pack("[i]", 2), "[2]"}};
    for (const Case& c : cases) {
        json_t* got = QuorSocialUtility::resultValueParse(c.value);
        ASSERT_TRUE(json_is_string(got));
        EXPECT_STREQ(json_string_value(got), c.want);
        json_decref(got);
        json_decref(c.value);
    }
}

// With a limit of 500, a picture whose sides are both within it comes back as the same object with
// its scale untouched. A larger one gets its long side set to 500 and the short side scaled to
// match, never below 1 pixel: 5000 x 2 gives 500 x 0.2, kept at 500 x 1. New pictures carry scale
// 1.
TEST_F(HubUtility, ResizingKeepsTheAspectAndAtLeastOnePixelASide) {
    struct Case {
        int w, h;
        bool same;
        int want_w, want_h;
    } cases[] = {
        {400, 300, true, 400, 300}, {500, 500, true, 500, 500}, {1000, 500, false, 500, 250},
        {300, 1000, false, 150, 500}, {5000, 2, false, 500, 1}, {3, 4000, false, 1, 500},
        // 960 x (500 / 960) in single precision is 499.99997: still 500 pixels.
        {960, 576, false, 500, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto in = Picture(c.w, c.h);
        auto out = QuorSocialUtility::resizeImage(in, 500);
        ASSERT_TRUE(out);
        EXPECT_EQ(out == in, c.same);
        EXPECT_EQ(out->bitmap.width, c.want_w);
        EXPECT_EQ(out->bitmap.height, c.want_h);
        EXPECT_EQ(out->scale, c.same ? in->scale : 1.0f);
        EXPECT_EQ(out->bitmap.at(0, 0), 0xFF808080u);
    }
}

// The 4 x 8 bitmap with a limit of 4 becomes 2 x 4. The top row must stay at y = 0, so the redraw
// does not flip it vertically.
TEST_F(HubUtility, ResizingDrawsTheBitmapUpright) {
    auto in = std::make_shared<host::ViewImage>();
    in->bitmap = host::Image(4, 8, 0xFF0000FFu);
    for (int x = 0; x < 4; ++x) in->bitmap.at(x, 0) = 0xFF00FF00u;  // top row green
    auto out = QuorSocialUtility::resizeImage(in, 4);
    ASSERT_EQ(out->bitmap.height, 4);
    EXPECT_EQ(out->bitmap.at(0, 0), 0xFF00FF00u);
    EXPECT_EQ(out->bitmap.at(0, 3), 0xFF0000FFu);
}

// A 2x3 bitmap with four marked corners shows each tag's turn: the upright picture of every tag
// is the bitmap read the way the tag says.
TEST_F(HubUtility, FixOrientationTurnsAllEightTagsUpright) {
    // Each pixel holds its own index plus one, so every pixel is distinct and any misplaced read
    // shows up.
    const int w = 2, h = 3;
    host::Image bitmap(w, h, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.at(x, y) = 0xFF000000u | static_cast<uint32_t>(y * w + x + 1);
    // The upright pixel (x, y) of each tag, read from the bitmap.
    struct Case {
        int tag;
        // The four left and right tags turn the picture a quarter turn, so the upright width and
        // height swap.
        bool swap;
        std::function<uint32_t(int x, int y)> upright;
    } cases[] = {
        {host::kImageUp, false, [&](int x, int y) { return bitmap.at(x, y); }},
        {host::kImageDown, false, [&](int x, int y) { return bitmap.at(w - 1 - x, h - 1 - y); }},
        {host::kImageLeft, true, [&](int x, int y) { return bitmap.at(w - 1 - y, x); }},
        {host::kImageRight, true, [&](int x, int y) { return bitmap.at(y, h - 1 - x); }},
        {host::kImageUpMirrored, false, [&](int x, int y) { return bitmap.at(w - 1 - x, y); }},
        {host::kImageDownMirrored, false, [&](int x, int y) { return bitmap.at(x, h - 1 - y); }},
        {host::kImageLeftMirrored, true, [&](int x, int y) { return bitmap.at(y, x); }},
        {host::kImageRightMirrored, true, [&](int x, int y) { return bitmap.at(w - 1 - y, h - 1 - x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto in = std::make_shared<host::ViewImage>();
        in->bitmap = bitmap;
        in->bitmap.orientation = c.tag;
        auto out = UIImageMaskColor::fixOrientation(in);
        ASSERT_TRUE(out);
        // Only an Up picture is returned as the same object; every other tag yields a new bitmap
        // tagged Up.
        EXPECT_EQ(out == in, c.tag == host::kImageUp);
        EXPECT_EQ(out->bitmap.orientation, host::kImageUp);
        const int ow = c.swap ? h : w, oh = c.swap ? w : h;
        ASSERT_EQ(out->bitmap.width, ow);
        ASSERT_EQ(out->bitmap.height, oh);
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x) EXPECT_EQ(out->bitmap.at(x, y), c.upright(x, y)) << x << "," << y;
    }
    // A picture tagged right of 300 x 400 points comes upright at 300 x 400.
    auto right = Picture(400, 300, host::kImageRight);
    // size reports the upright size, so a 400 x 300 bitmap tagged right measures 300 x 400.
    const host::Rect size = UIImageMaskColor::size(*right);
    EXPECT_EQ(size.width, 300);
    EXPECT_EQ(size.height, 400);
    auto upright = UIImageMaskColor::fixOrientation(right);
    EXPECT_EQ(upright->bitmap.width, 300);
    EXPECT_EQ(upright->bitmap.height, 400);
}

TEST_F(HubUtility, ChangeColorPaintsWhatThePictureCoversAndTagsItDownMirrored) {
    auto in = std::make_shared<host::ViewImage>();
    in->bitmap = host::Image(2, 2, 0);
    in->bitmap.at(0, 0) = 0x80123456u;  // top left covered
    // Only pixels the picture covers take the new value (here a pixel with half alpha); uncovered
    // pixels stay 0.
    auto out = UIImageMaskColor::changeColor(in, 0xFF0000FFu);
    // The result is stored flipped vertically and tagged DownMirrored, so top and bottom rows
    // trade places in the raw bitmap.
    EXPECT_EQ(out->bitmap.orientation, host::kImageDownMirrored);
    // Stored upside down: the covered corner is the bottom left of the bitmap.
    EXPECT_EQ(out->bitmap.at(0, 1), 0xFF0000FFu);
    EXPECT_EQ(out->bitmap.at(0, 0), 0u);
    EXPECT_EQ(out->bitmap.at(1, 1), 0u);
    // Shown the right way up.
    auto shown = UIImageMaskColor::fixOrientation(out);
    EXPECT_EQ(shown->bitmap.at(0, 0), 0xFF0000FFu);
}

// Each case rewrites the app's Info.plist. The names are read in order up to the first unknown
// one, so Portrait counts neither when "Foo" comes first nor when it comes after "Foo"; an empty
// list supports nothing.
TEST_F(HubUtility, SupportedOrientationsEndAtTheFirstUnknownName) {
    struct Case {
        std::vector<const char*> names;
        int value;
        bool want;
    } cases[] = {
        {{"Foo", "UIInterfaceOrientationPortrait"}, kQuorOrientationPortrait, false},
        {{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}, kQuorOrientationLandscapeLeft, true},
        {{"UIInterfaceOrientationLandscapeRight", "Foo", "UIInterfaceOrientationPortrait"}, kQuorOrientationPortrait, false},
        {{"UIInterfaceOrientationPortraitUpsideDown"}, kQuorOrientationPortraitUpsideDown, true},
        {{}, kQuorOrientationPortrait, false},
    };
    for (const Case& c : cases) {
        std::string items;
        for (const char* n : c.names) items += std::string("<string>") + n + "</string>";
        home.write("bundle/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                        "<key>UISupportedInterfaceOrientations</key><array>" + items +
                                            "</array></dict></plist>");
        EXPECT_EQ(QuorSocialUtility::isSupportedOrientation(c.value), c.want) << items;
    }
}

// With only a root, the top-most controller is the root. A presented navigation controller yields
// the last controller of its stack. An alert presented over that is skipped, while a plain
// controller presented in its place becomes the top.
TEST_F(HubUtility, TheTopMostSearchFollowsNavigationStacksAndStopsBelowAnAlert) {
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();
    window->set_root_view_controller(root);
    EXPECT_EQ(QuorSocialUtility::getRootViewController(), root.get());
    EXPECT_EQ(QuorSocialUtility::getTopMostViewController(), root.get());
    auto nav = std::make_shared<host::NavigationController>();
    auto first = std::make_shared<host::ViewController>();
    auto last = std::make_shared<host::ViewController>();
    nav->view_controllers = {first, last};
    root->present(nav, false, nullptr);
    EXPECT_EQ(QuorSocialUtility::getTopMostViewController(), last.get());
    auto alert = std::make_shared<host::AlertViewController>("t", "m");
    last->present(alert, false, nullptr);
    EXPECT_EQ(QuorSocialUtility::getTopMostViewController(), last.get());
    auto sheet = std::make_shared<host::ViewController>();
    alert->dismiss(false, nullptr);
    last->present(sheet, false, nullptr);
    EXPECT_EQ(QuorSocialUtility::getTopMostViewController(), sheet.get());
}

// An uppercase address with colons becomes 12 lowercase hex digits with the colons removed. A
// missing interface or a short address gives "".
TEST_F(HubUtility, TheMacIsTwelveLowerCaseDigitsOrEmptyWithoutTheInterface) {
    struct Case {
        const char* interface;
        const char* address;
        const char* want;
    } cases[] = {
        {"velmar-no-such0", "", ""},
        {"lo", "", ""},  // not an Ethernet-type interface
        {"en0", "0A:1B:2C:3D:4E:5F", "0a1b2c3d4e5f"},
        {"en0", "0a:1b", ""},
    };
    for (const Case& c : cases) {
        host::device_profile_mut().mac_interface = c.interface;
        host::device_profile_mut().mac_address = c.address;
        EXPECT_EQ(QuorSocialUtility::getMacAddress(), c.want) << c.interface << " " << c.address;
    }
}

TEST_F(HubUtility, TheDeviceStringsComeFromTheDeviceProfile) {
    host::DeviceProfile& d = host::device_profile_mut();
    d.machine = "iPad3,4";
    d.system_version = "8.4";
    d.advertising_id = "";
    d.preferred_language = "ko";
    EXPECT_EQ(QuorSocialUtility::getDeviceName(), "iPad3,4");
    EXPECT_EQ(QuorSocialUtility::getOSVersion(), "8.4");
    EXPECT_EQ(QuorSocialUtility::getPlatform(), "ios");
    EXPECT_EQ(QuorSocialUtility::getVendorIdentifier(), d.vendor_id);
    // An empty advertising id in the profile is reported as no id at all.
    EXPECT_EQ(QuorSocialUtility::getAdvertisingIdentifier(), std::nullopt);
    EXPECT_EQ(QuorSocialUtility::getSystemLanguage(), "ko");
    // Reading the language also logs it with the "QuorSDKLog: " prefix.
    EXPECT_NE(log.find("QuorSDKLog: ko"), std::string::npos);
}

// Returns the digest as 32 lowercase hex characters; the first check below compares it with the
// well-known digest of empty input.
std::string Md5(const std::string& s) { return QuorSocialUtility::getMD5FromData(s); }

// Deciphers the scrambled text with OpenSSL under the first 16 digits of its own time digest.
TEST_F(HubUtility, TheScrambledTextDeciphersUnderItsOwnTimeDigest) {
    EXPECT_EQ(Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    for (const std::string& text : {std::string("uid=12&sessionkey=\xEC\x84\xB8"), std::string()}) {
        // The output is the digest of the whole-second time (the .4 is dropped), then the digest
        // of the text, then the percent-encoded base64 of the AES-128-CBC cipher.
        const std::string out = QuorSocialUtility::encryptedString(text, 1700000000.4);
        ASSERT_GT(out.size(), 64u);
        EXPECT_EQ(out.substr(0, 32), Md5("1700000000"));
        EXPECT_EQ(out.substr(32, 32), Md5(text));
        const auto base64 = QuorSocialUtility::urlDecodedString(out.substr(64));
        ASSERT_TRUE(base64);
        const NRVData cipher = dataWithBase64EncodedString(*base64);
        EXPECT_EQ(cipher.size() % 16, 0u);
        // Padding always adds 1 to 16 bytes. The 21-byte text gives (21 / 16 + 1) * 16 = 32, and
        // the empty text gives one full block of 16.
        EXPECT_EQ(cipher.size(), (text.size() / 16 + 1) * 16);
        // The key is the first 16 hex characters of the time digest, used as raw ASCII bytes, with
        // an all-zero IV.
        const std::string key = out.substr(0, 16);
        unsigned char iv[16] = {0};
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        ASSERT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv), 1);
        // The buffer has one spare block so the final call has room for whatever it writes after
        // the update.
        std::vector<unsigned char> plain(cipher.size() + 16);
        int n = 0, tail = 0;
        ASSERT_EQ(EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size())), 1);
        // The final call succeeds only if the last block's padding checks out, so a wrong key or
        // block layout fails here.
        ASSERT_EQ(EVP_DecryptFinal_ex(ctx, plain.data() + n, &tail), 1);
        EVP_CIPHER_CTX_free(ctx);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.data()), static_cast<size_t>(n + tail)), text);
        if (text.empty()) {
            // One 16-byte block gives 24 base64 characters ending in two "=", which the percent
            // coding writes as "%3D%3D".
            EXPECT_EQ(out.substr(out.size() - 6), "%3D%3D");
        }
    }
}

// The slide-in presentation of the hub's screens is the account module's: a child presented and
// dismissed without animation joins and leaves its parent with its completion run.
TEST_F(HubUtility, ChildPresentationJoinsAndLeavesTheParent) {
    auto parent = std::make_shared<host::ViewController>();
    auto child = std::make_shared<host::ViewController>();
    int completions = 0;
    // Without animation, the child joins the parent and is sized to the screen bounds before the
    // call returns.
    UIViewControllerQuorPresent::quor_presentViewController(parent.get(), child, false, [&] { ++completions; });
    EXPECT_EQ(child->parent(), parent.get());
    EXPECT_EQ(child->view()->autoresizing_mask, 23u);
    EXPECT_EQ(child->view()->frame, QuorSocialUtility::getScreenBounds());
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(child.get(), false, [&] { ++completions; });
    EXPECT_EQ(child->parent(), nullptr);
    // Both completions have run synchronously by now, once for presenting and once for dismissing.
    EXPECT_EQ(completions, 2);
}

}  // namespace
