/*
 * Tests the photo picker: grid metrics per screen size, the preheat rectangle differences, the
 * permission check across system versions and stored statuses, listing and opening pictures on the
 * older and newer paths, cloud downloads with progress, cell reuse, and rotation. The PhotoPicker
 * fixture clears the shared cloud cache before and after each test so download state does not leak
 * between tests. It also stores library status "3", which the permission rows show as granted. Put
 * writes a picture and then sets its file time, and the listings use that time to put the newest
 * picture first.
 */
#include "social/QSPhotoSelectionViewController.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cmath>

#include "social/QSPhotoEditViewController.h"
#include "social_fixture.h"

namespace {

class PhotoPicker : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        QSPhotoCloudCache::sharedInstance().reset();
        host::settings_set(host::kSettingPhotoLibraryStatus, "3");
    }
    void TearDown() override {
        QSPhotoCloudCache::sharedInstance().reset();
        SocialTest::TearDown();
    }
    void Put(const std::string& name, long mtime, const std::vector<uint8_t>& bytes) {
        PutPicture(name, bytes);
        const std::string path = home.path() + "/Pictures/" + name;
        // The first timeval is the access time and the second the modification time; both are set
        // to the same value.
        const timeval times[2] = {{mtime, 0}, {mtime, 0}};
        ::utimes(path.c_str(), times);
    }
    // count small pictures, picture i dated 1000 + i (so the last is the newest).
    void PutMany(int count) {
        const auto jpeg = testsupport::photo_jpeg(16, 16);
        // Names run from p100 up to p(99 + count), with times 1000 + i, so with 60 pictures p159
        // is the newest and is listed first.
        for (int i = 0; i < count; ++i) Put("p" + std::to_string(100 + i) + ".jpg", 1000 + i, jpeg);
    }
    std::shared_ptr<QSPhotoSelectionViewController> Open() { return OpenScreen<QSPhotoSelectionViewController>(); }
    static std::vector<std::string> Ids(const std::vector<host::PhotoAsset>& assets) {
        std::vector<std::string> out;
        for (const auto& a : assets) out.push_back(a.local_identifier);
        return out;
    }
};

// The item side, columns and spacings by screen, with the thumbnail's pixels.
TEST_F(PhotoPicker, TheGridMetricsFollowTheShortSide) {
    // Each row gives screen short side s, long side l and scale, then the expected item side, the
    // column counts and the spacings for portrait and landscape, and the thumbnail pixel size.
    const struct {
        double s, l, scale;
        double item;
        int portrait_n;
        double p, p_line;
        int landscape_n;
        double q, q_line;
        double thumbnail;
    } rows[] = {
        {320, 568, 2, 78.5, 4, 2, 1.0, 7, 3, 1.5, 157},
        {375, 667, 2, 93, 4, 1, 0.5, 7, 2, 1.0, 186},
        {414, 736, 3, 103, 4, 0, 0.0, 7, 2, 2.0 / 3, 309},
        {768, 1024, 2, 190, 4, 2, 1.0, 5, 18, 9.0, 380},
        {1024, 1366, 2, 253.75, 4, 3, 1.5, 5, 24, 12.0, 507.5},
        // Just past each boundary.
        {321, 568, 2, 93, 3, 21, 10.5, 6, 2, 1.0, 186},
        {376, 667, 2, 154.5, 2, 67, 33.5, 4, 16, 8.0, 309},
        {415, 736, 2, 190, 2, 35, 17.5, 3, 83, 41.5, 380},
        {769, 1024, 2, 190, 4, 3, 1.5, 5, 18, 9.0, 380},
    };
    for (const auto& r : rows) {
        const QSPhotoGridMetrics m = QSPhotoSelectionViewController::gridMetrics(r.s, r.l, r.scale);
        EXPECT_DOUBLE_EQ(m.item, r.item) << r.s;
        EXPECT_EQ(static_cast<int>(r.s / m.item), r.portrait_n) << r.s;
        EXPECT_EQ(static_cast<int>(r.l / m.item), r.landscape_n) << r.s;
        EXPECT_DOUBLE_EQ(m.portraitSpacing, r.p) << r.s;
        EXPECT_DOUBLE_EQ(m.portraitLineSpacing, r.p_line) << r.s;
        EXPECT_DOUBLE_EQ(m.landscapeSpacing, r.q) << r.s;
        EXPECT_DOUBLE_EQ(m.landscapeLineSpacing, r.q_line) << r.s;
        // Thumbnail pixels are the item side times the floored scale, for example 103 x 3 = 309.
        EXPECT_DOUBLE_EQ(m.item * std::floor(r.scale), r.thumbnail) << r.s;
    }
    // Fewer than two items fit: no spacing.
    EXPECT_EQ(QSPhotoSelectionViewController::_calculateSpacing(200, 399), 0);
    EXPECT_EQ(QSPhotoSelectionViewController::_calculateSpacing(200, 100), 0);
    // A zero first argument also yields 0 rather than a division result.
    EXPECT_EQ(QSPhotoSelectionViewController::_calculateSpacing(0, 100), 0);
}

TEST_F(PhotoPicker, TheCachingWindowReportsTheStripsThatEnteredAndLeft) {
    using R = host::Rect;
    const struct {
        const char* name;
        R old_rect, new_rect;
        std::vector<R> added, removed;
    } rows[] = {
        {"down", {0, 0, 320, 600}, {0, 200, 320, 600}, {{0, 600, 320, 200}}, {{0, 0, 320, 200}}},
        {"up", {0, 200, 320, 600}, {0, 0, 320, 600}, {{0, 0, 320, 200}}, {{0, 600, 320, 200}}},
        {"disjoint", {0, 0, 320, 600}, {0, 1000, 320, 600}, {{0, 1000, 320, 600}}, {{0, 0, 320, 600}}},
        {"after a reset", {}, {0, -240, 320, 960}, {{0, -240, 320, 960}}, {{}}},
    };
    for (const auto& row : rows) {
        std::vector<R> added, removed;
        QSPhotoSelectionViewController::computeDifferenceBetweenRect(
            row.old_rect, row.new_rect, [&](const R& r) { removed.push_back(r); }, [&](const R& r) { added.push_back(r); });
        EXPECT_EQ(added, row.added) << row.name;
        EXPECT_EQ(removed, row.removed) << row.name;
    }
}

TEST_F(PhotoPicker, PermissionFollowsTheVersionAndTheStatus) {
    const struct {
        const char* version;
        const char* status;
        const char* answer;
        // No row expects -1, so in every row the callback runs in the end.
        int expected;  // -1: never called
        bool at_once;
    } rows[] = {
        {"6.1", "2", "2", 1, true},  {"7.1", "0", "2", 1, false}, {"7.1", "2", "3", 0, false},
        {"7.1", "1", "3", 0, false}, {"8.0", "3", "2", 1, false}, {"9.0", "2", "3", 0, false},
        {"9.0", "1", "3", 0, false}, {"9.0", "0", "3", 1, false}, {"9.0", "0", "2", 0, false},
    };
    for (const auto& row : rows) {
        host::device_profile_mut().system_version = row.version;
        host::settings_set(host::kSettingPhotoLibraryStatus, row.status);
        host::settings_set(host::kSettingPhotoLibraryAnswer, row.answer);
        int got = -1;
        QSPhotoSelectionViewController::checkPermission([&](bool granted) {
            // The answer must come back on the main thread even when the check itself ran on
            // background work.
            EXPECT_TRUE(host::is_main_thread());
            got = granted;
        });
        EXPECT_EQ(got != -1, row.at_once) << row.version << " " << row.status;
        Advance();
        // The first Advance lets main-thread work run, global_drain runs background work, and the
        // second Advance delivers anything that work posted back to the main thread.
        host::global_drain();
        Advance();
        EXPECT_EQ(got, row.expected) << row.version << " " << row.status;
    }
}

TEST_F(PhotoPicker, TheOlderRoadListsTheSavedPicturesNewestFirst) {
    // On 7.1 the saved pictures are listed: the PNG is included, and the picture under cloud/ is
    // left out even though it is the newest.
    host::device_profile_mut().system_version = "7.1";
    Put("a.jpg", 1000, testsupport::photo_jpeg(16, 16));
    Put("c.png", 3000, testsupport::photo_png(16, 16));
    Put("b.jpg", 2000, testsupport::photo_jpeg(16, 16, 6));
    Put("cloud/d.jpg", 4000, testsupport::photo_jpeg(16, 16));
    auto picker = Open();
    EXPECT_EQ(Ids(picker->assetItems()), (std::vector<std::string>{"c.png", "b.jpg", "a.jpg"}));
    EXPECT_EQ(picker->collectionView()->number_of_items(), 3);
    EXPECT_EQ(picker->navigation_item.left_bar_button_items.size(), 1u);  // Cancel only
    // With no right bar items, a picture is chosen only by tapping a cell.
    EXPECT_TRUE(picker->navigation_item.right_bar_button_items.empty());
    Advance();
    auto cell = std::dynamic_pointer_cast<QSPhotoGridCellView>(picker->collectionView()->cell_for_item({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->thumbnailImage);
    // A tap opens the edit screen in the picker's place.
    picker->collectionView()->tap_item(1);
    Advance(1);
    auto* edit = EditScreen();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->asset().kind, QSPhotoEditAsset::kSavedPhotosAsset);
    EXPECT_EQ(edit->asset().asset.local_identifier, "b.jpg");
    EXPECT_EQ(nav->parent(), nullptr);
}

TEST_F(PhotoPicker, WithTheGuideNothingIsLoadedAndCancelCloses) {
    host::device_profile_mut().system_version = "9.0";
    PutMany(3);
    auto picker = std::make_shared<QSPhotoSelectionViewController>();
    // Setting the guide flag before presenting shows the guide and leaves the fetch results empty.
    picker->shouldShowPermissionRestrictedView = true;
    nav = Present<QSNavigationController>(picker);
    EXPECT_TRUE(picker->permissionRestrictView());
    EXPECT_TRUE(picker->fetchResults().empty());
    picker->navigation_item.left_bar_button_items[0]->tap();
    Advance(1);
    EXPECT_EQ(nav->parent(), nullptr);
    EXPECT_EQ(kept.calls, 0);
}

TEST_F(PhotoPicker, ALateThumbnailAfterReuseIsDroppedAndARescanReloads) {
    host::device_profile_mut().system_version = "9.0";
    PutMany(60);
    auto picker = Open();
    auto grid = picker->collectionView();
    ASSERT_EQ(grid->number_of_items(), 60);
    EXPECT_EQ(picker->fetchResults().front().local_identifier, "p159.jpg");
    auto first = std::dynamic_pointer_cast<QSPhotoGridCellView>(grid->cell_for_item({0, 0}));
    // The cell at item 0 exists before any thumbnail request has answered.
    ASSERT_TRUE(first);
    // Scrolled on before any thumbnail came: the cell now waits for another picture.
    grid->set_content_offset(host::Point{0, 400});
    // An offset of 400 scrolls item 0 out of view, so its cell is reused for another asset.
    EXPECT_EQ(grid->cell_for_item({0, 0}), nullptr);
    ASSERT_NE(first->representedAssetIdentifier, "p159.jpg");
    const std::string now_for = first->representedAssetIdentifier;
    Advance();
    ASSERT_TRUE(first->thumbnailImage);
    // What it shows is its own picture's thumbnail: the late one for p159 was dropped.
    EXPECT_EQ(first->representedAssetIdentifier, now_for);

    // The caching window moved with the scroll.
    const auto& calls = picker->imageManager()->calls;
    ASSERT_GE(calls.size(), 2u);
    // The most recent image-manager request uses the grid thumbnail size, so the preheating
    // follows the scroll.
    EXPECT_EQ(calls.back().width, QSPhotoSelectionViewController::AssetGridThumbnailSize);

    Put("new.jpg", 5000, testsupport::photo_jpeg(16, 16));
    // The new picture dated 5000 becomes the first item after the library change. The preheat
    // rectangle is reset to empty, so the next caching pass starts over as in the "after a reset"
    // row above.
    picker->photoLibraryDidChange();
    host::global_drain();
    Advance();
    EXPECT_EQ(grid->number_of_items(), 61);
    EXPECT_EQ(picker->fetchResults().front().local_identifier, "new.jpg");
    EXPECT_EQ(picker->previousPreheatRect(), host::Rect{});
}

// A cloud picture: the first tap shows progress and opens nothing, a scrolled-out item shows
// none, 1.0 hides the circle, and the second tap opens the edit screen.
TEST_F(PhotoPicker, ACloudPictureDownloadsOnTheFirstTapAndOpensOnTheSecond) {
    host::device_profile_mut().system_version = "9.0";
    PutMany(40);
    // Its time of 9000 makes the cloud picture the newest. On 9.0 it is listed, unlike on the
    // older path.
    Put("cloud/sky.jpg", 9000, testsupport::photo_jpeg(64, 48));
    auto picker = Open();
    auto grid = picker->collectionView();
    ASSERT_EQ(picker->fetchResults().front().local_identifier, "cloud/sky.jpg");
    Advance();

    grid->tap_item(0);
    Advance(0.25);
    auto cell = std::dynamic_pointer_cast<QSPhotoGridCellViewForPhotosUI>(grid->cell_for_item({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->shouldShowProgress());
    EXPECT_FALSE(cell->progressCircle->hidden);
    // Progress follows the fake clock: 0.25 after 0.25.
    EXPECT_DOUBLE_EQ(cell->progress(), 0.25);

    // Scrolled out: no cell shows it, and the cell reused meanwhile starts with its circle off.
    grid->set_content_offset(host::Point{0, 400});
    EXPECT_EQ(grid->cell_for_item({0, 0}), nullptr);
    Advance(0.25);
    ASSERT_FALSE(grid->index_paths_for_visible_items().empty());
    for (const auto& p : grid->index_paths_for_visible_items()) {
        auto c = std::dynamic_pointer_cast<QSPhotoGridCellViewForPhotosUI>(grid->cell_for_item(p));
        EXPECT_FALSE(c->shouldShowProgress()) << p.row;
    }
    grid->set_content_offset(host::Point{0, 0});
    cell = std::dynamic_pointer_cast<QSPhotoGridCellViewForPhotosUI>(grid->cell_for_item({0, 0}));
    ASSERT_TRUE(cell);
    Advance(0.25);
    EXPECT_TRUE(cell->shouldShowProgress());
    // Back at offset 0 the progress has reached 0.75 after three quarters of elapsed time, showing
    // that the download did not restart.
    EXPECT_DOUBLE_EQ(cell->progress(), 0.75);
    Advance(0.25);
    EXPECT_DOUBLE_EQ(cell->progress(), 1.0);
    // At 1.0 the circle is hidden again.
    EXPECT_TRUE(cell->progressCircle->hidden);
    Advance(1);
    EXPECT_EQ(EditScreen(), nullptr);  // the first tap opened nothing
    EXPECT_EQ(nav->parent(), root.get());

    grid->tap_item(0);
    Advance(1);
    auto* edit = EditScreen();
    ASSERT_NE(edit, nullptr);
    // The second tap opens the downloaded picture as a library asset. "✓" then hands over the
    // 64-pixel-wide original.
    EXPECT_EQ(edit->asset().kind, QSPhotoEditAsset::kLibraryAsset);
    EXPECT_EQ(nav->parent(), nullptr);
    ASSERT_TRUE(edit->imageView()->picture);
    edit->navigation_item.right_bar_button_items[0]->tap();
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(kept.picture->bitmap.width, 64);
}

}  // namespace

namespace {

// Turning switches layouts without animation; the item side stays that of the short side.
TEST_F(PhotoPicker, RotationSwitchesLayoutsWithoutAnimation) {
    host::device_profile_mut().system_version = "9.0";
    // Width 568 and height 320 give a short side of 320, so the item side is 78.5 in both layouts.
    host::device_profile_mut().screen_width = 568;
    host::device_profile_mut().screen_height = 320;
    PutMany(4);
    auto picker = Open();
    auto grid = picker->collectionView();
    EXPECT_EQ(grid->layout(), picker->portraitFlowLayout());
    // The new orientation is set on the status bar before the controller is told what it rotated
    // from.
    host::set_status_bar_orientation(3);
    picker->didRotateFromInterfaceOrientation(1);
    EXPECT_EQ(grid->layout(), picker->landscapeFlowLayout());
    EXPECT_FALSE(grid->last_layout_change_animated());
    EXPECT_EQ(picker->landscapeFlowLayout()->item_width, 78.5f);
    // In landscape the inset is the landscape spacing of the 320 row, 3, and the line spacing is 3
    // / 2 = 1.5.
    EXPECT_EQ(picker->landscapeFlowLayout()->section_inset.top, 3);
    EXPECT_EQ(picker->landscapeFlowLayout()->minimum_line_spacing, 1.5f);
    host::set_status_bar_orientation(2);
    picker->didRotateFromInterfaceOrientation(3);
    EXPECT_EQ(grid->layout(), picker->portraitFlowLayout());
    EXPECT_EQ(picker->portraitFlowLayout()->item_width, 78.5f);
}

}  // namespace
