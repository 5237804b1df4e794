/*
 * Tests the camera screen: paddings that scale with the screen's short side, portrait and
 * landscape layouts, the slide-in presentation, flash and camera switching, taking a still, the
 * orientation table, the status bar, and camera permission. The fixture builds on the social
 * fixture, resets the fake camera and sets system version 9.0. It writes two JPEG photos, 300x200
 * as back.jpg and 120x160 as front.jpg, under Camera in the home folder. Open presents the screen
 * and lets 0.3 seconds of animation run before the test looks at it.
 */
#include "social/QSCameraViewController.h"

#include <gtest/gtest.h>

#include <numbers>

#include "social/QSPhotoEditViewController.h"
#include "social_fixture.h"

namespace {

class Camera : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        host::camera_reset();
        host::device_profile_mut().system_version = "9.0";
        home.write("Camera/back.jpg", testsupport::photo_text(testsupport::photo_jpeg(300, 200)));
        home.write("Camera/front.jpg", testsupport::photo_text(testsupport::photo_jpeg(120, 160)));
    }
    void TearDown() override {
        SocialTest::TearDown();
        host::camera_reset();
    }
    std::shared_ptr<QSCameraViewController> Open() {
        auto camera = OpenScreen<QSCameraViewController>();
        Advance(0.3);
        return camera;
    }
};

// The width is set to twice the height so the height is always the short side. The getters return
// twice the values in the table: 320 gives 40 and 100, which are an eighth and 0.3125 of the short
// side, and 375 gives 47 and 117.5 rather than 46.875 and 117.1875.
TEST_F(Camera, ThePaddingsFollowTheShortSide) {
    const struct {
        int short_side;
        double top, bottom;
    } rows[] = {{320, 40, 100}, {375, 47, 117.5}, {414, 52, 129.5}, {768, 96, 240}};
    for (const auto& row : rows) {
        host::device_profile_mut().screen_height = row.short_side;
        host::device_profile_mut().screen_width = row.short_side * 2;
        EXPECT_EQ(QSCameraViewController::_getTopPadding() / 2, row.top) << row.short_side;
        EXPECT_EQ(QSCameraViewController::_getBottomPadding() / 2, row.bottom) << row.short_side;
    }
}

// In portrait (320x568), the preview starts below the 40-point top bar and is 568 - 40 - 100 = 428
// tall. The 74-point shutter is centred at x = (320 - 74) / 2 = 123 and sits at y = 40 + 428 =
// 468.
TEST_F(Camera, BothLayoutsSolveToFrames) {
    host::device_profile_mut().screen_width = 568;
    host::device_profile_mut().screen_height = 320;
    auto camera = Open();
    ASSERT_TRUE(camera->isInitSubViews);
    EXPECT_EQ(host::status_bar_orientation(), 1);
    EXPECT_TRUE(nav->navigation_bar_hidden());
    camera->view()->frame = host::Rect{0, 0, 320, 568};
    camera->viewDidLayoutSubviews();
    EXPECT_EQ(camera->flashButton->frame, (host::Rect{2, 0, 40, 40}));
    EXPECT_EQ(camera->toggleCameraButton->frame, (host::Rect{280, 0, 40, 40}));
    EXPECT_EQ(camera->previewView->frame, (host::Rect{0, 40, 320, 428}));
    EXPECT_EQ(camera->captureButton->frame, (host::Rect{123, 468, 74, 74}));
    EXPECT_EQ(camera->cancelButton->frame, (host::Rect{20, 468, 95, 74}));

    // In landscape the same sizes turn onto the other axis: the preview spans x 40 to 468, the
    // shutter is centred at y 123, and cancel ends 20 points above the bottom edge.
    host::set_status_bar_orientation(3);
    camera->view()->frame = host::Rect{0, 0, 568, 320};
    camera->viewDidLayoutSubviews();
    EXPECT_EQ(camera->flashButton->frame, (host::Rect{6, 270, 21, 27}));
    EXPECT_EQ(camera->toggleCameraButton->frame, (host::Rect{6, 4, 36, 29}));
    EXPECT_EQ(camera->previewView->frame, (host::Rect{40, 0, 428, 320}));
    EXPECT_EQ(camera->captureButton->frame, (host::Rect{468, 123, 74, 74}));
    EXPECT_EQ(camera->cancelButton->frame.x, 468);
    EXPECT_EQ(camera->cancelButton->frame.width, 74);
    EXPECT_EQ(camera->cancelButton->frame.y + camera->cancelButton->frame.height, 300);
    EXPECT_EQ(camera->previewView->previewLayerFrame(), (host::Rect{0, 0, 428, 320}));
}

TEST_F(Camera, TheScreenSlidesInWithItsShutterAndCancelAlreadyLaidOut) {
    host::device_profile_mut().screen_width = 568;
    host::device_profile_mut().screen_height = 320;
    // The screen is presented without Open's wait, so the checks run mid-slide, on both an old and
    // a new system version. The shutter and cancel already have sizes, while the flash button's
    // 40-point width is checked only after 0.3 seconds.
    for (const char* version : {"7.1", "9.0"}) {
        host::device_profile_mut().system_version = version;
        auto camera = std::make_shared<QSCameraViewController>();
        camera->selectionDelegate = &kept;
        nav = std::make_shared<QSNavigationController>(camera);
        UIViewControllerQuorPresent::quor_presentViewController(root.get(), nav, true, nullptr);
        // Mid-slide: the view is in the window, and what it shows is placed.
        for (const auto* button : {camera->captureButton.get(), camera->cancelButton.get()}) {
            ASSERT_NE(button, nullptr) << version;
            EXPECT_GT(button->frame.width, 0) << version;
            EXPECT_GT(button->frame.height, 0) << version;
        }
        EXPECT_EQ(camera->captureButton->frame.width, 74) << version;
        Advance(0.3);
        EXPECT_EQ(camera->flashButton->frame.width, 40) << version;
        camera->cancelButton->send_actions(host::kControlEventTouchUpInside);
        Advance(1);
        EXPECT_EQ(nav->parent(), nullptr) << version;
    }
}

TEST_F(Camera, WithoutAFlashTheButtonHidesAndTheFlashWorksAsALight) {
    auto camera = Open();
    EXPECT_FALSE(camera->flashButton->hidden);
    // One tap turns on both the torch mode and the flash mode and shows flash_on.png. Only the
    // file name after the last '/' is compared.
    camera->flashButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(camera->captureDevice->torch_mode, 1);
    EXPECT_EQ(camera->captureDevice->flash_mode, 1);
    EXPECT_EQ(camera->flashButton->current_image()->path.substr(camera->flashButton->current_image()->path.rfind('/') + 1),
              "flash_on.png");
    // The front camera has no flash: after the switch the button hides.
    camera->toggleCameraButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(camera->captureDevicePosition, host::kCaptureDevicePositionFront);
    EXPECT_TRUE(camera->flashButton->hidden);
    EXPECT_TRUE(camera->captureDevice->subject_area_change_monitoring);
    EXPECT_TRUE(camera->toggleCameraButton->user_interaction_enabled);
}

TEST_F(Camera, WithOneCameraTheSwitchChangesNothing) {
    // Dropping the last device leaves one camera. The toggle stays visible, but a tap keeps the
    // input and the back position and commits no configuration.
    host::capture_devices().pop_back();
    auto camera = Open();
    EXPECT_FALSE(camera->toggleCameraButton->hidden);
    const auto input = camera->captureDeviceInput;
    camera->toggleCameraButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(camera->captureDeviceInput, input);
    EXPECT_EQ(camera->captureDevicePosition, host::kCaptureDevicePositionBack);
    EXPECT_EQ(camera->captureSession->commits, 0);
}

// A switch the session refuses puts the old camera back and ends the configuration.
TEST_F(Camera, ARefusedSwitchKeepsTheOldCamera) {
    auto camera = Open();
    const auto input = camera->captureDeviceInput;
    host::camera_refusals().switches = true;
    camera->toggleCameraButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(camera->captureDeviceInput, input);
    EXPECT_EQ(camera->captureSession->inputs(), (std::vector<std::shared_ptr<host::CaptureDeviceInput>>{input}));
    EXPECT_FALSE(camera->captureSession->configuring());
    EXPECT_EQ(camera->captureSession->commits, 1);
    EXPECT_TRUE(camera->captureStillImageOutput->connection());
    EXPECT_EQ(camera->captureDevicePosition, host::kCaptureDevicePositionBack);
}

TEST_F(Camera, TwoQuickShutterTapsTakeOneStillThatArrivesUpright) {
    auto camera = Open();
    // The first tap disables the shutter and starts the indicator, so the second tap takes no
    // further still.
    camera->captureButton->send_actions(host::kControlEventTouchUpInside);
    camera->captureButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_FALSE(camera->captureButton->enabled);
    EXPECT_TRUE(camera->indicatorView()->is_animating());
    Advance(1);
    EXPECT_EQ(camera->captureStillImageOutput->captures, 1);
    // After the still arrives, the preview session has stopped, the camera's navigation is
    // dismissed and the edit screen appears without animation.
    EXPECT_FALSE(camera->captureSession->running());
    auto* edit = EditScreen();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(nav->parent(), nullptr);
    EXPECT_FALSE(edit->presentViewAnimate);
    // The edit screen's right button hands the photo to the kept delegate exactly once.
    edit->navigation_item.right_bar_button_items[0]->tap();
    ASSERT_EQ(kept.calls, 1);
    // Held in portrait: recorded turned, handed over upright.
    EXPECT_EQ(kept.picture->bitmap.width, 200);
    EXPECT_EQ(kept.picture->bitmap.height, 300);
    EXPECT_EQ(kept.picture->bitmap.orientation, host::kImageUp);
}

// A still that ends in an error leaves the camera ready for another shot.
TEST_F(Camera, AFailedStillReenablesTheShutterAndRestartsThePreview) {
    auto camera = Open();
    host::camera_refusals().capture_error = true;
    // After the error, the session must have been started once more than before the tap, and
    // clearing the refusal lets the next tap reach the edit screen.
    const int starts = camera->captureSession->starts;
    camera->captureButton->send_actions(host::kControlEventTouchUpInside);
    Advance(1);
    EXPECT_TRUE(camera->captureButton->enabled);
    EXPECT_FALSE(camera->indicatorView()->is_animating());
    EXPECT_TRUE(camera->captureSession->running());
    EXPECT_EQ(camera->captureSession->starts, starts + 1);
    EXPECT_EQ(EditScreen(), nullptr);
    host::camera_refusals().capture_error = false;
    camera->captureButton->send_actions(host::kControlEventTouchUpInside);
    Advance(1);
    EXPECT_NE(EditScreen(), nullptr);
}

TEST_F(Camera, TheOrientationTable) {
    const struct {
        int device;
        int video;
        double angle;
    } rows[] = {{1, 1, 0}, {2, 1, 0}, {3, 3, std::numbers::pi / 2}, {4, 4, -std::numbers::pi / 2},
                {5, 1, 0}, {6, 1, 0}, {0, 1, 0}};
    auto camera = Open();
    for (const auto& row : rows) {
        EXPECT_EQ(QSCameraViewController::videoOrientationFor(row.device), row.video) << row.device;
        EXPECT_DOUBLE_EQ(QSCameraViewController::buttonAngleFor(row.device), row.angle) << row.device;
        host::set_device_orientation(row.device);
        // A change must reach both the still output's connection and the preview, and 0.2 seconds
        // let the button rotation finish.
        camera->_didChangeDeviceOrientation();
        EXPECT_EQ(camera->captureStillImageOutput->connection()->video_orientation, row.video);
        EXPECT_EQ(camera->captureSession->preview_video_orientation, row.video);
        Advance(0.2);
        EXPECT_FLOAT_EQ(camera->flashButton->transform_rotation, static_cast<float>(row.angle)) << row.device;
    }
}

// Opening forces the status bar to 1, and cancelling puts the 3 back. Cancel also stops the
// session and never calls the selection delegate.
TEST_F(Camera, TheStatusBarTurnsToPortraitAndBackAndCancelTellsNoOne) {
    host::set_status_bar_orientation(3);
    auto camera = Open();
    EXPECT_EQ(host::status_bar_orientation(), 1);
    EXPECT_EQ(camera->supported_interface_orientations(), 2u);
    EXPECT_EQ(camera->preferred_interface_orientation_for_presentation(), 1);
    EXPECT_FALSE(camera->should_autorotate());
    camera->cancelButton->send_actions(host::kControlEventTouchUpInside);
    Advance(1);
    EXPECT_EQ(nav->parent(), nullptr);
    EXPECT_EQ(host::status_bar_orientation(), 3);
    EXPECT_FALSE(camera->captureSession->running());
    EXPECT_EQ(kept.calls, 0);
}

TEST_F(Camera, PermissionByVersionAndStatusAndTheGuideWhenRefused) {
    const struct {
        const char* version;
        const char* status;
        const char* answer;
        int expected;
    } rows[] = {{"6.1", "2", "2", 1}, {"9.0", "3", "2", 1}, {"9.0", "2", "3", 0},
                {"9.0", "1", "3", 0}, {"9.0", "0", "3", 1}, {"9.0", "0", "2", 0}};
    for (const auto& row : rows) {
        host::device_profile_mut().system_version = row.version;
        host::settings_set(host::kSettingCameraStatus, row.status);
        host::settings_set(host::kSettingCameraAnswer, row.answer);
        int got = -1;
        QSCameraViewController::checkPermission([&](bool granted) { got = granted; });
        // The permission callback arrives through the global queue, so it is drained and time is
        // advanced before the result is read.
        host::global_drain();
        Advance();
        EXPECT_EQ(got, row.expected) << row.version << " " << row.status;
    }
    auto camera = std::make_shared<QSCameraViewController>();
    // With the restricted view requested, the screen builds no capture session, shows the
    // navigation bar and supports the orientation mask 26 instead of 2.
    camera->shouldShowPermissionRestrictedView = true;
    nav = Present<QSNavigationController>(camera);
    EXPECT_TRUE(camera->permissionRestrictView());
    EXPECT_FALSE(camera->captureSession);
    EXPECT_FALSE(nav->navigation_bar_hidden());
    EXPECT_EQ(camera->supported_interface_orientations(), 26u);
}

}  // namespace
