// A hub page that asks for pictures, headless on the virtual clock, by the run script
// tests/scripts/photo_pick.txt against a fake hub over HTTPS: the title's hub invitation opens
// the hub's home page, the script goes on to a test page and asks for a picture of the gallery
// (the grid newest first), taps the first and the check mark, and the page's picture callback
// gets a JPEG 500 points long. Below system version 8.0 the gallery lists the pictures on the
// device; from 8.0 on a picture kept in the cloud shows its download's progress on the first tap
// and opens on the second. Then the camera: the shutter, the check mark, and the still arrives
// upright.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NRVEncryption.h"
#include "engine/main.h"
#include "graphics/sgl/SGL.h"
#include "host/host_camera.h"
#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_log.h"
#include "host/host_overlay.h"
#include "host/host_photo_reader.h"
#include "host/host_photos.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_view_controller.h"
#include "hub/QuorSocial.h"
#include "hub/QuorSocialDialog.h"
#include "hub/QuorSocialURLGenerator.h"
#include "hub/QuorSocialUtility.h"
#include "online/hub_glue.h"
#include "shell/CustomWrapper.h"
#include "shell/run_script.h"
#include "social/QSCameraViewController.h"
#include "social/QSPhotoEditViewController.h"
#include "social/QSPhotoSelectionViewController.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "support/engine_reset.h"
#include "support/fake_hub.h"
#include "support/test_ca.h"

namespace {

constexpr const char* kPage =
    "<html><body><p>Pictures</p>"
    "<a href=\"nrvhub://getpicture?type=gallery\">Gallery</a> "
    "<a href=\"nrvhub://getpicture?type=camera\">Camera</a>"
    "<script>window.native = {getPictureCallback: function (p) {}};</script></body></html>";

class PhotoPickScript : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        host::log_capture(&log);
        // The camera's devices take their stills from this home.
        host::camera_reset();
        hub = std::make_unique<testsupport::FakeHubServer>(&ca);
        hub->route();
        hub->serve_pages();
        hub->page("photo", kPage);
        QuorSocialURLConfiguration::resetSharedInstance();
        ASSERT_TRUE(host::settings_set(host::kSettingPhotoLibraryStatus, "3"));
        ASSERT_TRUE(host::settings_set(host::kSettingCameraStatus, "3"));
        // The application window the hub's pages are presented over, as velmar makes it.
        window = host::Window::make();
        window->set_root_view_controller(std::make_shared<host::ViewController>());
        window->make_key_and_visible();
        HubGlue_SetAuthUser(1);
        // The sample pictures, as velmar gives them to a fresh home, dated newest first in this
        // order; the cloud picture second.
        ASSERT_TRUE(host::photo_samples_install(testsupport::SampleBundle() + "/pictures"));
        const char* order[] = {"lake.jpg", "cloud/summit.jpg", "harbour.jpg", "meadow.jpg",
                               "tower.jpg", "market.jpg", "mirror.jpg", "glade.png"};
        long when = 1600000000;
        for (const char* name : order) {
            const std::string path = host::photo_library_folder() + "/" + name;
            ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
            const timeval times[2] = {{when, 0}, {when, 0}};
            ASSERT_EQ(::utimes(path.c_str(), times), 0);
            when -= 3600;
        }
    }
    void TearDown() override {
        host::photo_library_drain();
        host::log_capture(nullptr);
        hub.reset();
        window.reset();
        host::windows_reset();
        host::navigation_bar_appearance_reset();
        host::camera_reset();
        HubGlue_Reset();
        AppletTest::TearDown();
    }
    // As RunWithTouches; before each frame the hub's requests and pages finish loading and the
    // pictures' workers finish, without moving the clock.
    void Play(uint32_t frames) {
        while (g_nGlobalFrame < frames) {
            HandDueEvents();
            const int64_t now = host::clock_now_us();
            Settle();
            ASSERT_EQ(host::clock_now_us(), now) << "frame " << g_nGlobalFrame;
            testsupport::RunFor(10);
        }
    }
    // Waits in real time for the answers, running what they post on the loop with the clock
    // standing: a pass of the loop that jumped to the next timer would run frames while a peer
    // answers, as many as the machine's speed allows, and move every later tap.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(testsupport::PumpVirtual([] { return host::http_pending() == 0; }));
            host::photo_library_drain();
            host::run_virtual_until(host::clock_now_us());
        }
    }
    static std::shared_ptr<QuorSocialDialog> Dialog() {
        auto q = QuorSocial::sharedInstance();
        return q ? q->quorDialog() : nullptr;
    }
    // What the page's picture callbacks were given, decoded.
    static std::vector<host::Image> Pictures() {
        std::vector<host::Image> out;
        auto dialog = Dialog();
        if (!dialog) return out;
        const std::string head = "javascript:window.native.getPictureCallback('", tail = "');";
        for (const std::string& script : dialog->webView()->evaluated_scripts()) {
            if (script.rfind(head, 0) != 0 || script.size() < head.size() + tail.size()) continue;
            const NRVData jpeg = dataWithBase64EncodedString(script.substr(head.size(), script.size() - head.size() - tail.size()));
            std::optional<host::Image> image = host::photo_decode(jpeg.data(), jpeg.size());
            out.push_back(image ? *image : host::Image());
        }
        return out;
    }
    // The grid of the top screen, by picture, as the script sees it.
    static std::vector<std::string> Grid() {
        std::vector<std::string> out;
        auto* picker = dynamic_cast<QSPhotoSelectionViewController*>(RunScript_TopScreen());
        if (picker == nullptr) return out;
        const auto& list = QSSystemVersionAtLeast("8.0") ? picker->fetchResults() : picker->assetItems();
        for (const host::PhotoAsset& a : list) out.push_back(a.local_identifier);
        std::string line;
        for (const std::string& id : out) line += (line.empty() ? "" : ", ") + id;
        RecordProperty("grid", line);
        return out;
    }
    // What a player sees of the edit screen's bar, laid over a black game as velmar shows the
    // system's views: the bar's grey across the top, Cancel at its left end and the check mark
    // at its right, lit in the item colour, and the picture below.
    static void ExpectTheEditBar() {
        constexpr int kScale = 2, kW = 480 * kScale, kH = 320 * kScale, kBar = 32;
        std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4, 0);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        host::overlay_system_views(rgba, kW, kH, kScale);
        const auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4]; };
        // Lit pixels of a rectangle in points: a channel above the bar's grey by far.
        const auto lit = [&](int x, int y, int w, int h) {
            int n = 0;
            for (int py = y * kScale; py < (y + h) * kScale; ++py)
                for (int px = x * kScale; px < (x + w) * kScale; ++px) {
                    const uint8_t* p = at(px, py);
                    n += std::max({p[0], p[1], p[2]}) > 180 ? 1 : 0;
                }
            return n;
        };
        for (const int x : {100, 380}) {
            const uint8_t* p = at(x * kScale, 2);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{48, 48, 48})) << "the bar at " << x;
        }
        EXPECT_GT(lit(8, 0, 60, kBar), 60) << "Cancel";
        EXPECT_GT(lit(480 - 8 - 32, 0, 32, kBar), 40) << "the check mark";
        EXPECT_GT(lit(0, kBar, 480, 320 - kBar), 1000) << "the picture";
    }
    static bool Whiteish(uint32_t rgba) {
        return (rgba & 0xFF) > 0xE0 && (rgba >> 8 & 0xFF) > 0xE0 && (rgba >> 16 & 0xFF) > 0xE0;
    }
    // The gallery and camera roads both systems share, from the first page to the still.
    void PlayToTheGrid() {
        DelegateCall_startClet();
        Play(60);
        ASSERT_NE(Dialog(), nullptr) << "the register button opens the hub's home page";
        EXPECT_NE(Dialog()->webView()->url().find("/home"), std::string::npos) << Dialog()->webView()->url();
        Play(78);
        EXPECT_EQ(Dialog()->webView()->url(), "https://hub.hub.test/photo");
        Play(88);
    }
    void PlayTheCamera(size_t pictures) {
        Play(170);
        auto* camera = dynamic_cast<QSCameraViewController*>(RunScript_TopScreen());
        ASSERT_NE(camera, nullptr);
        // The camera screen goes when the edit screen takes its place; its output is kept.
        const std::shared_ptr<host::CaptureStillImageOutput> output = camera->captureStillImageOutput;
        ASSERT_NE(output, nullptr);
        Play(182);
        EXPECT_EQ(output->captures, 1);
        ASSERT_NE(dynamic_cast<QSPhotoEditViewController*>(RunScript_TopScreen()), nullptr);
        Play(195);
        const std::vector<host::Image> shown = Pictures();
        ASSERT_EQ(shown.size(), pictures + 1);
        // The back camera's still, 300 x 200 as recorded with its white cloud in the top left
        // corner, and turned a quarter clockwise by its tag: upright it stands 200 wide and 300
        // high with the cloud at the top right.
        const host::Image& still = shown.back();
        ASSERT_EQ(still.width, 200);
        ASSERT_EQ(still.height, 300);
        EXPECT_TRUE(Whiteish(still.at(194, 5)));
        EXPECT_FALSE(Whiteish(still.at(5, 5)));
        EXPECT_FALSE(Whiteish(still.at(194, 294)));
        EXPECT_EQ(RunScript_TopScreen(), Dialog().get()) << "the check mark closes the photo screens";
    }

    testsupport::TestCa ca;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::shared_ptr<host::Window> window;
    std::string log;
};

TEST_F(PhotoPickScript, BelowEightTheGalleryListsThePicturesOnTheDeviceNewestFirst) {
    ASSERT_EQ(host::device_profile().system_version, "6.1");
    LoadScript("photo_pick.txt");
    PlayToTheGrid();
    EXPECT_EQ(Grid(), (std::vector<std::string>{"lake.jpg", "harbour.jpg", "meadow.jpg", "tower.jpg", "market.jpg",
                                                "mirror.jpg", "glade.png"}));
    Play(98);
    auto* edit = dynamic_cast<QSPhotoEditViewController*>(RunScript_TopScreen());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->asset().asset.local_identifier, "lake.jpg");
    ExpectTheEditBar();
    Play(108);
    std::vector<host::Image> shown = Pictures();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].width, 500);
    EXPECT_EQ(shown[0].height, 300);

    // The second picture on the device opens at the first tap; the second tap finds the edit
    // screen on top and no grid.
    Play(125);
    edit = dynamic_cast<QSPhotoEditViewController*>(RunScript_TopScreen());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->asset().asset.local_identifier, "harbour.jpg");
    Play(158);
    EXPECT_NE(log.find("run script: item 1: the top screen has no grid"), std::string::npos);
    shown = Pictures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].width, 320);
    EXPECT_EQ(shown[1].height, 192);
    PlayTheCamera(2);
}

TEST_F(PhotoPickScript, FromEightACloudPictureShowsItsProgressThenOpensOnTheSecondTap) {
    host::device_profile_mut().system_version = "9.0";
    LoadScript("photo_pick.txt");
    PlayToTheGrid();
    EXPECT_EQ(Grid(), (std::vector<std::string>{"lake.jpg", "cloud/summit.jpg", "harbour.jpg", "meadow.jpg",
                                                "tower.jpg", "market.jpg", "mirror.jpg", "glade.png"}));
    Play(98);
    ASSERT_NE(dynamic_cast<QSPhotoEditViewController*>(RunScript_TopScreen()), nullptr);
    ExpectTheEditBar();
    Play(108);
    std::vector<host::Image> shown = Pictures();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::max(shown[0].width, shown[0].height), 500);

    // The cloud picture: the first tap downloads it with the circle on its cell, and opens nothing.
    Play(124);
    auto* picker = dynamic_cast<QSPhotoSelectionViewController*>(RunScript_TopScreen());
    ASSERT_NE(picker, nullptr);
    auto cell = std::dynamic_pointer_cast<QSPhotoGridCellViewForPhotosUI>(
        picker->collectionView()->cell_for_item(host::IndexPath{0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->shouldShowProgress());
    EXPECT_GT(cell->progress(), 0.0);
    EXPECT_LT(cell->progress(), 1.0);
    Play(138);
    EXPECT_EQ(RunScript_TopScreen(), picker) << "the download opens nothing";
    EXPECT_TRUE(std::filesystem::is_regular_file(host::photo_library_folder() + "/summit.jpg"));
    EXPECT_DOUBLE_EQ(cell->progress(), 1.0);
    // The second tap opens it.
    Play(145);
    auto* edit = dynamic_cast<QSPhotoEditViewController*>(RunScript_TopScreen());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->asset().asset.local_identifier, "cloud/summit.jpg");
    Play(158);
    shown = Pictures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].width, 320);
    EXPECT_EQ(shown[1].height, 192);
    PlayTheCamera(2);
}

}  // namespace
