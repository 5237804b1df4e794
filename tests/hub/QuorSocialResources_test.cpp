/*
 * Tests loading of the social hub's resource bundle. The fixture copies the sample bundle from the
 * source tree into the test home, and can overwrite its Info.plist with a chosen version string.
 * Each test then reads pictures, localized texts and built-in PNG bytes through
 * QuorSocialResources. The tests cover bundle validation, the exception a missing or mismatched
 * bundle raises, and the close-button size for each device model and scale. PngSize judges sizes
 * by decoding the bytes through the platform reader, not by reading the PNG header.
 */
#include "hub/QuorSocialResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "account/nrvImageNamedBundle.h"
#include "hub_fixture.h"

namespace {

class HubResources : public HubTest {
protected:
    // The sample bundle's resource folder copied into the test's bundle, with the version given.
    void InstallBundle(const char* version = nullptr) {
        // ASSERT_NE in a void helper returns from this helper only, so the calling test keeps
        // running without a bundle and then fails on its own checks.
        const char* source = std::getenv("VELMAR_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::filesystem::path from = std::filesystem::path(source) / "data" / kQuorSocialResourceBundleName;
        const std::filesystem::path to = std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName;
        std::filesystem::create_directories(to.parent_path());
        // The copy does not overwrite existing files, so a bundle already in place makes it throw;
        // the version test removes the folder before each install for this reason.
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        // A null version keeps the sample's own Info.plist. An empty string still writes a plist,
        // with an empty version value, which the "no version" case relies on.
        if (version)
            home.write(std::string("bundle/") + kQuorSocialResourceBundleName + "/Info.plist",
                       std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                   "<key>CFBundleShortVersionString</key><string>") +
                           version + "</string></dict></plist>");
    }
    // The pixel size of PNG bytes, read through the platform's picture reader.
    std::pair<int, int> PngSize(const std::vector<uint8_t>& bytes) {
        // The same temporary path is overwritten on every call, so only the latest bytes are
        // decoded.
        home.write("tmp/picture.png", std::string(bytes.begin(), bytes.end()));
        auto picture = UIImageWithContentsOfFile(home.file("tmp/picture.png"));
        // A picture that fails to decode reports {0, 0}, so the caller sees a size mismatch
        // instead of dereferencing null.
        if (!picture) return {0, 0};
        return {picture->bitmap.width, picture->bitmap.height};
    }
};

TEST_F(HubResources, TheSampleBundlePassesAndGivesItsPicturesAndTexts) {
    InstallBundle();
    EXPECT_TRUE(QuorSocialResources::bundleValidation());
    for (const char* name : {kQuorSocialResourceQuorLogo, kQuorSocialResourceArrow, kQuorSocialResourceToggleCamera,
                             kQuorSocialResourceFlashOn, kQuorSocialResourceFlashOff, kQuorSocialResourceShutter}) {
        auto picture = QuorSocialResources::getBundleImage(name);
        ASSERT_TRUE(picture) << name;
        // The returned path is the bundle path and the resource name joined by a single slash.
        EXPECT_EQ(picture->path, QuorSocialResourceBundlePath + "/" + name);
        EXPECT_GT(picture->bitmap.width, 0);
    }
    EXPECT_EQ(QuorSocialResources::getBundleImage("missing.png"), nullptr);
    // Info.plist exists one level up, yet a name that climbs out of the bundle folder must still
    // give no picture.
    EXPECT_EQ(QuorSocialResources::getBundleImage("../Info.plist"), nullptr);
    EXPECT_EQ(QuorSocialResources::getLocalizedText("Back to game"), "Back to game");
    // rfind(prefix, 0) == 0 is a starts-with test: only position 0 is tried.
    EXPECT_EQ(QuorSocialResources::getLocalizedText("Setting Privacy Photo Guide").rfind("설정", 0), 0u);
    EXPECT_NE(QuorSocialResources::getLocalizedText("Setting Privacy Camera Guide").find("카메라"), std::string::npos);
    // An unknown key comes back unchanged, the same way an English key whose text equals its value
    // does.
    EXPECT_EQ(QuorSocialResources::getLocalizedText("No such key"), "No such key");
}

TEST_F(HubResources, AnotherVersionOrNoBundleRaisesWithTheReason) {
    struct Case {
        const char* name;
        bool install;
        const char* version;
        const char* reason_start;
    } cases[] = {
        {"version 1.0.1", true, "1.0.1", "QuorSocialResource.bundle의 버전이"},
        {"no version", true, "", "QuorSocialResource.bundle의 버전이"},
        {"no bundle", false, nullptr, "QuorSocialResource.bundle을 찾을 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the bundle, so the "no bundle" case really finds none and the
        // install cases copy into an empty place.
        std::filesystem::remove_all(std::filesystem::path(home.path()) / "bundle" / kQuorSocialResourceBundleName);
        // reset is called before any install, so state from the previous case cannot decide this
        // lookup.
        QuorSocialResources::reset();
        if (c.install) InstallBundle(c.version);
        try {
            // A picture lookup is enough to trigger the bundle check; FAIL is reached only when
            // nothing throws.
            QuorSocialResources::getBundleImage(kQuorSocialResourceFlashOn);
            FAIL() << "no exception";
        } catch (const QuorSocialResourceException& e) {
            EXPECT_EQ(e.name(), "com.malvik.ios.quorSocialSDK");
            // Only the start of the reason is compared, so the text after the fixed prefix can
            // vary.
            EXPECT_EQ(e.reason().rfind(c.reason_start, 0), 0u) << e.reason();
        }
    }
}

// The base close button is 44 x 27. An iPad doubles it and the screen scale multiplies it again,
// so iPad x2 gives 88 x 2 by 54 x 2 = 176 x 108.
TEST_F(HubResources, TheCloseButtonFollowsPadAndScaleAndTheCarriedPicturesDecode) {
    struct Case {
        const char* model;
        int scale;
        int w, h;
    } cases[] = {
        {"iPad", 2, 176, 108},
        {"iPad", 1, 88, 54},
        {"iPhone", 2, 88, 54},
        {"iPhone", 1, 44, 27},
    };
    std::vector<std::vector<uint8_t>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " x" + std::to_string(c.scale));
        host::device_profile_mut().model = c.model;
        host::device_profile_mut().scale = c.scale;
        const std::vector<uint8_t> bytes = QuorSocialResources::closeImageData();
        EXPECT_EQ(PngSize(bytes), std::make_pair(c.w, c.h));
        seen.push_back(bytes);
    }
    // iPad x1 and iPhone x2 share the size 88 x 54, but their bytes must differ.
    EXPECT_NE(seen[1], seen[2]) << "the two 88 x 54 pictures are pictures of their own";
    EXPECT_EQ(PngSize(QuorSocialResources::quorLogoImageData()), std::make_pair(125, 24));
    EXPECT_EQ(PngSize(QuorSocialResources::arrowImageData()), std::make_pair(16, 26));
}

}  // namespace
