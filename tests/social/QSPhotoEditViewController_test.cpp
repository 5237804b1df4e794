/*
 * Tests the photo edit screen: the title built from a picture's creation time, the Cancel and "✓"
 * bar buttons, how "✓" hands a picture to the selection delegate on the older and newer
 * system-version paths, and reloading after a library change. The PhotoEdit fixture pins the time
 * zone to UTC for each test so the expected title strings do not depend on the machine, and
 * restores it afterwards. Tests move the fake clock with Advance and treat the presented
 * navigation controller losing its parent as the screen having closed.
 */
#include "social/QSPhotoEditViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <numbers>

#include "host/host_photo_reader.h"
#include "social_fixture.h"

namespace {

class PhotoEdit : public SocialTest {
protected:
    // Both the presence and the value of TZ are saved, because an unset TZ and an empty one are
    // restored differently in TearDown.
    void SetUp() override {
        SocialTest::SetUp();
        const char* tz = std::getenv("TZ");
        old_tz_ = tz ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // tzset makes the C time functions reread TZ; without it the UTC setting may not reach the
        // title formatting.
        tzset();
    }
    void TearDown() override {
        // Puts the environment back exactly: the old value if there was one, otherwise no TZ at
        // all, followed by another tzset so later tests see the original zone.
        if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        SocialTest::TearDown();
    }
    // An edit screen presented on the root, handing over to kept.
    std::shared_ptr<QSPhotoEditViewController> Open(const QSPhotoEditAsset& asset) {
        // The asset is set through the callback given to OpenScreen; the lambda captures it by
        // reference.
        return OpenScreen<QSPhotoEditViewController>([&asset](QSPhotoEditViewController& s) { s.setAsset(asset); });
    }
    // Moves the fake clock on by 1 so a dismissal can finish, then reports whether the navigation
    // controller has been detached.
    bool Closed() {
        Advance(1);
        return nav->parent() == nullptr;
    }

private:
    std::string old_tz_;
    bool had_tz_ = false;
};

TEST_F(PhotoEdit, TheTitleIsTheDateWithAnAmPmMarker) {
    // 2016-03-05 14:07 UTC and 09:05, and no date at all.
    EXPECT_EQ(QSPhotoEditTitle(1457186820.0), "2016-03-05 14:07 PM");
    // The hour stays in 24-hour form and the marker is only appended: 14:07 reads "14:07 PM", not
    // "02:07 PM".
    EXPECT_EQ(QSPhotoEditTitle(1457168700.0), "2016-03-05 09:05 AM");
    // 1457136000 is midnight on the same day, so the hour 00 gets AM.
    EXPECT_EQ(QSPhotoEditTitle(1457136000.0), "2016-03-05 00:00 AM");
    EXPECT_EQ(QSPhotoEditTitle(std::nullopt), "");

    host::PhotoAsset dated;
    dated.creation_date = 1457186820.0;
    auto screen = std::make_shared<QSPhotoEditViewController>();
    screen->setAsset(QSPhotoEditAsset::savedPhotos(dated));
    EXPECT_EQ(screen->title, "2016-03-05 14:07 PM");
    // A library asset with no creation date replaces the earlier title with an empty one.
    screen->setAsset(QSPhotoEditAsset::library(host::PhotoAsset{}));
    EXPECT_EQ(screen->title, "");
    EXPECT_TRUE(screen->prefers_status_bar_hidden());
}

TEST_F(PhotoEdit, TheBarHasCancelAndUse) {
    auto screen = Open(QSPhotoEditAsset::picture(nullptr));
    EXPECT_EQ(screen->navigation_item.left_bar_button_items.size(), 1u);
    // System item 1 is what the Side helper in the base-screen tests reads as Cancel.
    EXPECT_EQ(screen->navigation_item.left_bar_button_items[0]->system_item, 1);
    ASSERT_EQ(screen->navigation_item.right_bar_button_items.size(), 1u);
    EXPECT_TRUE(screen->navigation_item.right_bar_button_items[0]->custom_view);
}

// "✓" before a picture has arrived, or after a request that delivered none, hands nothing over
// and keeps the screen; Cancel still closes it.
TEST_F(PhotoEdit, UseDoesNothingUntilThereIsAPicture) {
    // One hundred 0xFF bytes are not a decodable picture, so the library request ends without
    // delivering one.
    PutPicture("broken.jpg", std::vector<uint8_t>(100, 0xFF));
    const auto assets = host::photo_library_fetch();
    ASSERT_EQ(assets.size(), 1u);
    auto screen = Open(QSPhotoEditAsset::library(assets[0]));
    screen->navigation_item.right_bar_button_items[0]->tap();  // before the answer
    Advance();
    // The indicator is still spinning after the request ended, showing that no picture ever
    // arrived.
    EXPECT_TRUE(screen->indicatorView()->is_animating());  // no picture came
    screen->navigation_item.right_bar_button_items[0]->tap();
    EXPECT_EQ(kept.calls, 0);
    EXPECT_FALSE(Closed());
    screen->navigation_item.left_bar_button_items[0]->tap();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(kept.calls, 0);
}

TEST_F(PhotoEdit, TheOlderRoadTurnsTheViewAndHandsThePictureOverUnturned) {
    // Each EXIF orientation code maps to the rotation applied to the image view: 3 is half a turn,
    // 6 a quarter turn one way, 8 a quarter turn the other way, and 1 none.
    const struct {
        int exif;
        float angle;
    } rows[] = {{3, static_cast<float>(std::numbers::pi)},
                {8, static_cast<float>(-std::numbers::pi / 2)},
                {6, static_cast<float>(std::numbers::pi / 2)},
                {1, 0.0f}};
    for (const auto& row : rows) {
        PutPicture("turned.jpg", testsupport::photo_jpeg(60, 40, row.exif));
        const auto assets = host::photo_library_fetch();
        ASSERT_EQ(assets.size(), 1u);
        KeptPicture got;
        auto screen = std::make_shared<QSPhotoEditViewController>();
        screen->selectionDelegate = &got;
        // Loads the view before the asset is set so the image view already exists when setAsset
        // applies the rotation.
        screen->view();
        screen->setAsset(QSPhotoEditAsset::savedPhotos(assets[0]));
        EXPECT_FLOAT_EQ(screen->imageView()->transform_rotation, row.angle) << row.exif;
        // Called directly and with no Advance: on this path the picture is already available, so
        // the delegate is called synchronously.
        screen->didSelectUseButton();
        ASSERT_EQ(got.calls, 1);
        EXPECT_EQ(got.picture->bitmap.width, 60) << row.exif;
        EXPECT_EQ(got.picture->bitmap.height, 40) << row.exif;
        // Only the view is turned; the handed bitmap keeps its stored 60 x 40 size and is marked
        // upright.
        EXPECT_EQ(got.picture->bitmap.orientation, host::kImageUp);
    }
}

TEST_F(PhotoEdit, TheNewerRoadHandsTheScreenSizedPictureOverUpright) {
    // System version 9.0 selects the newer library path, where the picture is requested at the
    // target size.
    host::device_profile_mut().system_version = "9.0";
    // Held turned (EXIF 6): 400 x 300 as stored, 300 x 400 upright; the screen is 480 x 320 points
    // at scale 2, so the picture fits as it is.
    PutPicture("portrait.jpg", testsupport::photo_jpeg(400, 300, 6));
    PutPicture("big.jpg", testsupport::photo_jpeg(2000, 1000));
    const auto assets = host::photo_library_fetch();
    ASSERT_EQ(assets.size(), 2u);
    for (const auto& asset : assets) {
        KeptPicture got;
        auto screen = std::make_shared<QSPhotoEditViewController>();
        screen->selectionDelegate = &got;
        auto holder = Present<QSNavigationController>(screen);
        screen->setAsset(QSPhotoEditAsset::library(asset));
        // 480 x 320 points at scale 2 give a target of 960 x 640 pixels.
        EXPECT_EQ(screen->_targetSize(), (host::Rect{0, 0, 960, 640}));
        Advance(0.5);
        ASSERT_TRUE(screen->imageView()->picture) << asset.local_identifier;
        EXPECT_FALSE(screen->indicatorView()->is_animating());
        EXPECT_EQ(screen->imageView()->alpha, 1.0f);
        screen->navigation_item.right_bar_button_items[0]->tap();
        ASSERT_EQ(got.calls, 1);
        const host::Image& handed = got.picture->bitmap;
        EXPECT_EQ(handed.orientation, host::kImageUp);
        if (asset.local_identifier == "portrait.jpg") {
            EXPECT_EQ(handed.width, 300);
            EXPECT_EQ(handed.height, 400);
        } else {
            // 2000 x 1000 is fitted by its width: 960 / 2000 = 0.48, so the height becomes 1000 x
            // 0.48 = 480.
            EXPECT_EQ(handed.width, 960);  // fitted into the screen's pixels
            EXPECT_EQ(handed.height, 480);
        }
        Advance(1);
        EXPECT_EQ(holder->parent(), nullptr);
    }
}

TEST_F(PhotoEdit, ACapturedPictureHasNoTitleAndAMissingDelegateOnlyCloses) {
    auto picture = std::make_shared<host::ViewImage>();
    picture->bitmap = host::Image(30, 20, 0xFF0000FFu);
    auto screen = std::make_shared<QSPhotoEditViewController>();
    // The asset arrives before the view exists; the image view only receives the picture once the
    // screen appears.
    screen->setAsset(QSPhotoEditAsset::picture(picture));  // before the view exists
    nav = Present<QSNavigationController>(screen);
    EXPECT_EQ(screen->title, "");
    EXPECT_EQ(screen->imageView()->picture, picture);  // filled on appearing
    screen->navigation_item.right_bar_button_items[0]->tap();
    // With no selection delegate set, "✓" only closes the screen.
    EXPECT_TRUE(Closed());
}

}  // namespace

namespace {

// A library change that edits the shown picture shows the new content.
TEST_F(PhotoEdit, ALibraryChangeOfTheShownPictureShowsItAgain) {
    PutPicture("shown.jpg", testsupport::photo_jpeg(40, 30));
    const auto assets = host::photo_library_fetch();
    ASSERT_EQ(assets.size(), 1u);
    auto screen = Open(QSPhotoEditAsset::library(assets[0]));
    Advance(0.5);
    ASSERT_TRUE(screen->imageView()->picture);
    EXPECT_EQ(screen->imageView()->picture->bitmap.width, 40);
    PutPicture("shown.jpg", testsupport::photo_jpeg(80, 30));
    // The changed asset carries the shown identifier, so the screen requests its picture again and
    // shows the new width.
    screen->photoLibraryDidChange(host::photo_library_fetch()[0], true);
    Advance(0.5);
    EXPECT_EQ(screen->imageView()->picture->bitmap.width, 80);
    // Another picture's change leaves the screen alone.
    host::PhotoAsset other;
    other.local_identifier = "other.jpg";
    screen->photoLibraryDidChange(other, true);
    Advance(0.5);
    // A change for a different identifier does not replace the shown asset.
    EXPECT_EQ(screen->asset().asset.local_identifier, "shown.jpg");
}

}  // namespace
