/*
 * Tests the photo library that is backed by a folder of files. Fetching lists pictures newest
 * first by modification time, and a cloud subfolder marks assets as not yet on the device.
 * Authorization comes from settings, and image requests decode on worker threads and answer on the
 * main queue. The fixture runs a virtual clock and points the library folder setting at a
 * temporary directory. settle drains the library's workers and then runs the main loop up to the
 * current virtual time, so callbacks the workers posted have run before the checks.
 */
#include "host/host_photos.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <thread>

#include "host/host_paths.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "support/photo_files.h"
#include "support/temp_dir.h"

namespace {

using testsupport::photo_jpeg;
using testsupport::photo_png;
using testsupport::photo_text;

class PhotoLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        host::loop_reset();
        host::settings_reset();
        // A fixed virtual start keeps cloud downloads, which advance with virtual time,
        // repeatable.
        host::clock_set_virtual(true, 1700000000000000LL);
        host::settings_set(host::kSettingPhotoLibraryFolder, tmp.path());
    }
    void TearDown() override {
        // Drained first so that no worker is still running, with callbacks that refer to test
        // locals, when the loop and settings are cleared.
        host::photo_library_drain();
        host::loop_reset();
        host::settings_reset();
    }
    // Writes the file with the modification time.
    void put(const std::string& name, const std::vector<uint8_t>& bytes, long mtime) {
        tmp.write(name, photo_text(bytes));
        // utimes sets both the access and the modification time; the library reports the latter as
        // the asset's creation date, so 1000 comes back as 1000.0.
        const timeval times[2] = {{mtime, 0}, {mtime, 0}};
        ::utimes(tmp.file(name).c_str(), times);
    }
    // Lets the workers finish and the main queue run what they posted.
    void settle() {
        host::photo_library_drain();
        host::run_virtual_until(host::clock_now_us());
    }
    void advance(double seconds) {
        // The clock first moves on by the given seconds, so timers due meanwhile fire, and then
        // the workers they started are drained.
        host::run_virtual_until(host::clock_now_us() + static_cast<int64_t>(seconds * 1e6));
        settle();
    }
    testsupport::TempDir tmp;
};

TEST_F(PhotoLibrary, ListsPicturesNewestFirstWithTheirOrientation) {
    put("old.jpg", photo_jpeg(40, 30, 6), 1000);
    put("new.PNG", photo_png(20, 20), 3000);
    put("mid.jpeg", photo_jpeg(40, 30), 2000);
    // notes.txt is newest but not a picture, and sub/inner.jpg lies in a folder other than cloud,
    // so neither is listed. The uppercase .PNG extension still counts.
    put("notes.txt", {'h', 'i'}, 4000);
    put("cloud/far.jpg", photo_jpeg(40, 30, 3), 2500);
    tmp.write("sub/inner.jpg", photo_text(photo_jpeg(8, 8)));

    const auto assets = host::photo_library_fetch();
    std::vector<std::string> ids;
    for (const auto& a : assets) ids.push_back(a.local_identifier);
    // Ordered by modification time 3000, 2500, 2000, 1000; the cloud picture keeps its folder in
    // its identifier.
    EXPECT_EQ(ids, (std::vector<std::string>{"new.PNG", "cloud/far.jpg", "mid.jpeg", "old.jpg"}));
    EXPECT_EQ(assets[1].in_cloud, true);
    EXPECT_EQ(assets[1].exif_orientation, 3);
    EXPECT_EQ(assets[3].exif_orientation, 6);
    EXPECT_EQ(assets[3].creation_date, 1000.0);
}

TEST_F(PhotoLibrary, TheDefaultFolderIsPicturesOfTheHomeAndAccessIsRefused) {
    // With the folder setting cleared, the library falls back to Pictures under the home given to
    // paths_init.
    host::settings_reset();
    testsupport::TempDir home;
    ASSERT_TRUE(host::paths_init(home.path()));
    EXPECT_EQ(host::photo_library_folder(), home.path() + "/Pictures");
    EXPECT_EQ(host::photo_library_authorization_status(), host::kAuthDenied);
    host::paths_reset();

    // With a stored status of 0 and an answer of 3, the request completes, and the handler and the
    // stored status both become kAuthAuthorized.
    host::settings_set(host::kSettingPhotoLibraryStatus, "0");
    host::settings_set(host::kSettingPhotoLibraryAnswer, "3");
    // Atomic because the handler may run on a global worker, which global_drain waits for.
    std::atomic<int> heard{-1};
    host::photo_library_request_authorization([&](int status) { heard = status; });
    host::global_drain();
    EXPECT_EQ(heard, host::kAuthAuthorized);
    EXPECT_EQ(host::photo_library_authorization_status(), host::kAuthAuthorized);
    // settings_set refuses a status of 4 and reports that by returning false.
    EXPECT_FALSE(host::settings_set(host::kSettingPhotoLibraryStatus, "4"));
}

TEST_F(PhotoLibrary, RequestsDeliverScaledPicturesOnTheMainQueueAndDamagedOnesNone) {
    const auto jpeg = photo_jpeg(400, 300);
    put("big.jpg", jpeg, 1000);
    put("broken.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 200), 2000);
    const auto assets = host::photo_library_fetch();
    ASSERT_EQ(assets.size(), 2u);
    std::map<std::string, std::shared_ptr<const host::Image>> got;
    int calls = 0;
    for (const auto& asset : assets)
        host::PhotoImageManager::default_manager().request_image(
            asset, 100, 100, host::kPhotoAspectFill, nullptr,
            [&, id = asset.local_identifier](std::shared_ptr<const host::Image> image, int64_t) {
                EXPECT_TRUE(host::is_main_thread());
                got[id] = image;
                ++calls;
            });
    settle();
    EXPECT_EQ(calls, 2);
    // The damaged file still gets its callback, with a null image, which is why calls reaches 2.
    EXPECT_FALSE(got["broken.jpg"]);
    ASSERT_TRUE(got["big.jpg"]);
    EXPECT_EQ(got["big.jpg"]->height, 100);  // covers 100 x 100
    EXPECT_EQ(got["big.jpg"]->width, 133);
}

TEST_F(PhotoLibrary, ACloudPictureComesDownInFourStepsWithProgressOnTheWorker) {
    put("cloud/sky.jpg", photo_jpeg(64, 48), 1000);
    const auto assets = host::photo_library_fetch();
    ASSERT_EQ(assets.size(), 1u);

    // Without network access nothing comes.
    bool answered = false;
    // Passing no options leaves network access off, so the callback is answered with a null image
    // instead of a download.
    host::PhotoImageManager::default_manager().request_image(
        assets[0], 0, 0, host::kPhotoAspectFit, nullptr,
        [&](std::shared_ptr<const host::Image> image, int64_t) { answered = !image; });
    settle();
    EXPECT_TRUE(answered);

    std::mutex mutex;
    std::vector<double> progress;
    bool on_worker = true;
    std::shared_ptr<const host::Image> result;
    host::PhotoRequestOptions options;
    options.network_access_allowed = true;
    // The handler runs on a worker, so the vector is guarded by a mutex, and on_worker turns false
    // if any call comes on the main thread.
    options.progress_handler = [&](double p, int64_t) {
        std::lock_guard<std::mutex> lock(mutex);
        progress.push_back(p);
        on_worker = on_worker && !host::is_main_thread();
    };
    host::PhotoImageManager::default_manager().request_image(
        assets[0], 0, 0, host::kPhotoAspectFit, &options,
        [&](std::shared_ptr<const host::Image> image, int64_t) { result = image; });
    settle();
    // Nothing moves until virtual time passes. Each quarter of the download takes a quarter
    // second, so the first 0.5 s gives two steps and the next 0.5 s gives the last two, with the
    // image delivered only after the fourth.
    EXPECT_TRUE(progress.empty());
    advance(0.5);
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5}));
    EXPECT_FALSE(result);
    advance(0.5);
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_TRUE(on_worker);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width, 64);

    // Now it is on the device: listed once, from the folder.
    const auto after = host::photo_library_fetch();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].local_identifier, "sky.jpg");
    EXPECT_FALSE(after[0].in_cloud);
}

// The bundle's sample pictures reach a home that has none: the library with its cloud picture
// and dates, and the camera's stills; folders that exist stay as they are.
TEST_F(PhotoLibrary, SamplePicturesFillOnlyMissingFolders) {
    put("samples/a.jpg", photo_jpeg(16, 12, 6), 1000);
    put("samples/b.png", photo_png(8, 8), 3000);
    put("samples/cloud/c.jpg", photo_jpeg(16, 12), 2000);
    put("samples/camera/back.jpg", photo_jpeg(30, 20), 500);
    put("samples/camera/front.jpg", photo_jpeg(20, 30), 500);
    const std::string samples = tmp.file("samples");
    testsupport::TempDir home;
    ASSERT_TRUE(host::paths_init(home.path()));
    // An empty folder setting means the default Pictures under the new home, the folder the
    // samples are installed into.
    host::settings_set(host::kSettingPhotoLibraryFolder, "");

    ASSERT_TRUE(host::photo_samples_install(samples));
    const auto assets = host::photo_library_fetch();
    std::vector<std::string> names;
    for (const auto& a : assets) names.push_back(a.local_identifier);
    // The camera stills are not library pictures. They land in Camera under the home, and no
    // camera folder or Pictures.part is left in or beside Pictures.
    EXPECT_EQ(names, (std::vector<std::string>{"b.png", "cloud/c.jpg", "a.jpg"}));
    EXPECT_EQ(assets[2].exif_orientation, 6);
    EXPECT_EQ(assets[2].creation_date, 1000.0);
    EXPECT_TRUE(assets[1].in_cloud);
    EXPECT_TRUE(std::filesystem::is_regular_file(home.file("Camera/back.jpg")));
    EXPECT_TRUE(std::filesystem::is_regular_file(home.file("Camera/front.jpg")));
    EXPECT_FALSE(std::filesystem::exists(home.file("Pictures/camera")));
    EXPECT_FALSE(std::filesystem::exists(home.file("Pictures.part")));

    // The user's own folders, even empty or changed ones, are kept as they are.
    std::filesystem::remove(home.file("Pictures/a.jpg"));
    std::filesystem::remove_all(home.file("Camera"));
    std::filesystem::create_directories(home.file("Camera"));
    // A second install finds both folders present and copies nothing, so the removed sample stays
    // gone and the emptied Camera stays empty.
    ASSERT_TRUE(host::photo_samples_install(samples));
    EXPECT_FALSE(std::filesystem::exists(home.file("Pictures/a.jpg")));
    EXPECT_TRUE(std::filesystem::is_empty(home.file("Camera")));

    // A library folder of the user's choosing is never filled.
    testsupport::TempDir other;
    const std::string chosen = other.path() + "/chosen";
    host::settings_set(host::kSettingPhotoLibraryFolder, chosen);
    // With a chosen folder set, the install still succeeds but creates nothing there.
    ASSERT_TRUE(host::photo_samples_install(samples));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    host::paths_reset();
}

}  // namespace
