/*
 * Runs the in-app camera screen that takes a still photo and passes it to the photo edit screen.
 * On appearing it builds the capture session, preview, input, still output and buttons on demand
 * and starts the session; on disappearing it only stops the session, so the same objects are
 * reused. Layout rebuilds Auto Layout constraints from visual-format tables, one for portrait and
 * one for landscape status bars, and a timer turns the flash and toggle buttons with the device.
 * The shutter disables itself, captures asynchronously, and on a decoded image presents the edit
 * screen from this screen's parent before dismissing itself without animation.
 */
#include "social/QSCameraViewController.h"

#include <cmath>
#include <map>
#include <numbers>

#include "account/QuorPresent.h"
#include "host/host_photo_reader.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "hub/QuorSocialResources.h"
#include "hub/QuorSocialUtility.h"
#include "social/QSPhotoEditViewController.h"

// The preview shares the controller's capture session, so starting or stopping the session drives
// the preview as well.
QSCameraPreviewView::QSCameraPreviewView(std::shared_ptr<host::CaptureSession> session) : session(std::move(session)) {}

QSCameraViewController::QSCameraViewController() { type = 2; }

// A null completion returns at once. Below 7.0 permission is granted synchronously. On other
// systems every answer is posted to the run loop, so the completion runs later even when the
// status is already known. Restricted or denied gives false, authorized gives true, and any other
// status asks the user.
void QSCameraViewController::checkPermission(const std::function<void(bool)>& completion) {
    if (!completion) return;
    if (!QSSystemVersionAtLeast("7.0")) {
        completion(true);
        return;
    }
    auto answer = [completion](bool granted) { host::post([completion, granted] { completion(granted); }); };
    switch (host::camera_authorization_status()) {
    case host::kAuthRestricted:
    case host::kAuthDenied: answer(false); return;
    case host::kAuthAuthorized: answer(true); return;
    default: host::camera_request_access(answer); return;
    }
}

// Setting itself as delegate lets the base screen send its callbacks here.
void QSCameraViewController::view_did_load() {
    QSPhotoViewController::view_did_load();
    delegate = this;
    view()->background_color = host::Color{0, 0, 0, 1};
    if (!QSSystemVersionAtLeast("7.0")) host::set_status_bar_hidden(true);
}

// The video orientation is set before capture starts. When the permission-restricted view is to be
// shown, no capture is prepared and the navigation bar is left alone.
void QSCameraViewController::view_will_appear(bool animated) {
    QSPhotoViewController::view_will_appear(animated);
    _didChangeDeviceOrientation();
    if (!shouldShowPermissionRestrictedView) _prepareCapture();
    if (auto* nav = navigation_controller(); nav && !shouldShowPermissionRestrictedView)
        nav->set_navigation_bar_hidden(true, false);
    // The view is in the window from here on (it slides in while the screen is presented): it is
    // laid out now, so the slide shows the buttons and the preview, not a bare black sheet.
    viewDidLayoutSubviews();
}

// Below 8.0 the paddings are fixed here, after appearing; from 8.0 on, viewDidLayoutSubviews
// recomputes them on every layout.
void QSCameraViewController::view_did_appear(bool animated) {
    QSPhotoViewController::view_did_appear(animated);
    if (!QSSystemVersionAtLeast("8.0")) {
        topPadding_ = _getTopPadding() / 2;
        bottomPadding_ = _getBottomPadding() / 2;
    }
    viewDidLayoutSubviews();
}

// Capture is stopped before the base class runs, and the status bar orientation saved by
// _prepareCapture is restored once; 0 means nothing was saved.
void QSCameraViewController::view_will_disappear(bool animated) {
    _releaseCapture();
    // Hand back the orientation the status bar had before the camera turned it.
    if (savedStatusBarOrientation_ != 0) {
        host::set_status_bar_orientation(savedStatusBarOrientation_);
        savedStatusBarOrientation_ = 0;
    }
    QSPhotoViewController::view_will_disappear(animated);
}

int QSCameraViewController::preferred_interface_orientation_for_presentation() {
    return permissionRestrictView() ? host::status_bar_orientation() : 1;
}

// Autorotation is allowed only on iPad.
bool QSCameraViewController::should_autorotate() { return QuorSocialUtility::isiPad(); }

unsigned QSCameraViewController::supported_interface_orientations() { return permissionRestrictView() ? 26u : 2u; }

// Dismisses the navigation controller when the screen sits in one, otherwise the screen itself.
void QSCameraViewController::didSelectCancelButton() {
    host::ViewController* nav = navigation_controller();
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(nav ? nav : this, true, nullptr);
}

double QSCameraViewController::_getTopPadding() {
    const host::Rect b = QuorSocialUtility::getScreenBounds();
    // Scales 80 points by the short side over 320, rounded up: a 375-point short side gives
    // ceil(93.75) = 94, which the callers halve to 47.
    return std::ceil(std::min(b.width, b.height) / 320.0 * 80);
}

double QSCameraViewController::_getBottomPadding() {
    const host::Rect b = QuorSocialUtility::getScreenBounds();
    // Same scaling with 200: a 375-point short side gives 235, halved to 117.5 by the callers.
    return std::ceil(std::min(b.width, b.height) / 320.0 * 200);
}

// Runs only while isInitSubViews is false. The helper creates and adds a button only when it is
// missing, and each target is attached here once.
void QSCameraViewController::_initSubViews() {
    isInitSubViews = true;
    auto make = [this](std::shared_ptr<QSButton>& button) {
        if (button) return;
        button = QSButton::create();
        button->translates_autoresizing_mask_into_constraints = false;
        button->background_color.reset();
        view()->add_subview(button);
    };
    make(flashButton);
    flashButton->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { _onFlashButton(); });
    _setFlashButton(false);
    make(toggleCameraButton);
    toggleCameraButton->set_image(QuorSocialResources::getBundleImage(kQuorSocialResourceToggleCamera),
                                  host::kControlStateNormal);
    toggleCameraButton->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { _onToggleCameraButton(); });
    make(cancelButton);
    cancelButton->set_title(QuorSocialResources::getLocalizedText("Cancel"), host::kControlStateNormal);
    cancelButton->title_label()->text_color = host::Color{1, 1, 1, 1};
    cancelButton->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { didSelectCancelButton(); });
    make(captureButton);
    captureButton->set_image(QuorSocialResources::getBundleImage(kQuorSocialResourceShutter), host::kControlStateNormal);
    captureButton->add_target(host::kControlEventTouchUpInside, [this](host::Control*) { _onCaptureButton(); });
}

// The image follows the on flag, but the button is hidden whenever the current device lacks a
// torch or a flash.
void QSCameraViewController::_setFlashButton(bool on) {
    if (!flashButton) return;
    flashButton->set_image(QuorSocialResources::getBundleImage(on ? kQuorSocialResourceFlashOn : kQuorSocialResourceFlashOff),
                           host::kControlStateNormal);
    flashButton->hidden = !_isAvailableFlash();
}

bool QSCameraViewController::_isAvailableFlash() {
    return captureDevice && captureDevice->has_torch && captureDevice->has_flash;
}

// Forces a portrait status bar, remembering the old orientation for view_will_disappear. Missing
// pieces are created once each. A missing device, or an input or output the session refuses,
// returns before the session starts, so the screen then shows no live preview.
void QSCameraViewController::_prepareCapture() {
    if (host::status_bar_orientation() != kQuorOrientationPortrait) {
        savedStatusBarOrientation_ = host::status_bar_orientation();
        host::set_status_bar_orientation(kQuorOrientationPortrait);
    }
    if (auto* nav = navigation_controller()) nav->set_navigation_bar_hidden(true, false);
    if (!isInitSubViews) _initSubViews();
    if (!captureSession) {
        captureSession = std::make_shared<host::CaptureSession>();
        captureSession->preset = "photo";
    }
    if (!previewView) {
        previewView = std::make_shared<QSCameraPreviewView>(captureSession);
        previewView->translates_autoresizing_mask_into_constraints = false;
        view()->add_subview(previewView);
    }
    if (!captureDevice) captureDevice = host::capture_default_device();
    if (!captureDevice) return;
    captureDevicePosition = captureDevice->position;
    if (!captureDeviceInput) {
        auto input = host::CaptureDeviceInput::make(captureDevice);
        if (!input || !captureSession->can_add_input(input)) return;
        captureDeviceInput = input;
        captureSession->add_input(input);
    }
    if (!captureStillImageOutput) {
        auto output = std::make_shared<host::CaptureStillImageOutput>();
        if (!captureSession->can_add_output(output)) return;
        captureStillImageOutput = output;
        captureSession->add_output(output);
    }
    // The session is stopped first when it is already running, so every appearance restarts it.
    if (captureSession->running()) captureSession->stop_running();
    captureSession->start_running();
    // The preview is re-inserted: at index 0 below 7.0, otherwise appended last among the
    // subviews.
    previewView->remove_from_superview();
    if (!QSSystemVersionAtLeast("7.0")) view()->insert_subview(previewView, 0);
    else view()->add_subview(previewView);
    _setFlashButton(false);
    _videoOrientationChange();
}

void QSCameraViewController::_releaseCapture() {
    if (captureSession && captureSession->running()) captureSession->stop_running();
}

// Returns early while the restricted view is up, before the buttons exist, or while a screen is
// presented over this one. Otherwise it removes every constraint and builds them again from
// scratch.
void QSCameraViewController::viewDidLayoutSubviews() {
    if (permissionRestrictView() || !isInitSubViews) return;
    if (presented()) return;  // the edit screen is coming in
    view()->remove_all_constraints();
    constraints_.clear();
    if (QSSystemVersionAtLeast("8.0")) {
        topPadding_ = _getTopPadding() / 2;
        bottomPadding_ = _getBottomPadding() / 2;
    }
    const std::map<std::string, std::shared_ptr<host::View>> views = {
        {"_flashButton", flashButton},   {"_toggleCameraButton", toggleCameraButton},
        {"_previewView", previewView},   {"_cancelButton", cancelButton},
        {"_captureButton", captureButton}};
    const std::map<std::string, float> metrics = {
        {"topPadding", static_cast<float>(topPadding_)}, {"bottomPadding", static_cast<float>(bottomPadding_)},
        {"flashIconW", 21}, {"flashIconH", 27}, {"toggleIconW", 36}, {"toggleIconH", 29},
        {"captureIconW", 74}, {"captureIconH", 74}};
    // Portrait puts the paddings above and below the preview; landscape puts them to its left and
    // right.
    const bool portrait = host::status_bar_orientation() == kQuorOrientationPortrait;
    static const char* const kPortrait[] = {
        "H:|-2-[_flashButton(==topPadding)]", "V:|[_flashButton(==topPadding)]",
        "H:[_toggleCameraButton(==topPadding)]|", "V:|[_toggleCameraButton(==topPadding)]",
        "H:[_captureButton(==captureIconW)]", "V:[_captureButton(==captureIconH)]-26-|",
        "H:|[_previewView]|", "V:|-topPadding-[_previewView]-bottomPadding-|",
        "H:|-[_cancelButton]-[_captureButton]", "V:[_cancelButton(==_captureButton)]"};
    static const char* const kLandscape[] = {
        "H:|-6-[_flashButton(==flashIconW)]", "V:[_flashButton(==flashIconH)]-23-|",
        "H:|-6-[_toggleCameraButton(==toggleIconW)]", "V:|-4-[_toggleCameraButton(==toggleIconH)]",
        "H:[_captureButton(==captureIconW)]-26-|", "V:[_captureButton(==captureIconH)]",
        "H:|-topPadding-[_previewView]-bottomPadding-|", "V:|[_previewView]|",
        "H:[_cancelButton(==_captureButton)]", "V:[_captureButton]-[_cancelButton]-|"};
    for (const char* format : portrait ? std::vector<const char*>(std::begin(kPortrait), std::end(kPortrait))
                                       : std::vector<const char*>(std::begin(kLandscape), std::end(kLandscape))) {
        for (const auto& c : host::constraints_with_visual_format(format, metrics, views)) constraints_.push_back(c);
    }
    // The visual formats cannot centre views, so centring is added by hand: in portrait the
    // shutter is centred horizontally with Cancel level with it; in landscape the shutter is
    // centred vertically with Cancel in line below it.
    const std::shared_ptr<host::View>& v = view();
    if (portrait) {
        constraints_.push_back(host::LayoutConstraint::equal(captureButton, host::kLayoutCenterX, v, host::kLayoutCenterX));
        constraints_.push_back(
            host::LayoutConstraint::equal(cancelButton, host::kLayoutCenterY, captureButton, host::kLayoutCenterY));
    } else {
        constraints_.push_back(host::LayoutConstraint::equal(captureButton, host::kLayoutCenterY, v, host::kLayoutCenterY));
        constraints_.push_back(
            host::LayoutConstraint::equal(cancelButton, host::kLayoutCenterX, captureButton, host::kLayoutCenterX));
    }
    v->add_constraints(constraints_);
    v->layout_if_needed();
}

void QSCameraViewController::_onFlashButton() {
    // Nothing happens without a device or when the configuration lock fails. The unlock is reached
    // only after a successful lock.
    if (!captureDevice || !captureDevice->lock_for_configuration()) return;
    if (captureDevice->has_torch && captureDevice->has_flash) {
        // torch_mode decides the direction, and torch and flash are switched together, so the
        // button image tracks both.
        if (captureDevice->torch_mode == 0) {
            captureDevice->torch_mode = captureDevice->flash_mode = 1;
            _setFlashButton(true);
        } else {
            captureDevice->torch_mode = captureDevice->flash_mode = 0;
            _setFlashButton(false);
        }
    }
    captureDevice->unlock_for_configuration();
}

bool QSCameraViewController::_canToggleCamera() {
    // A device at any position other than front counts as back here, so the front camera is the
    // one sought.
    const int wanted = captureDevicePosition == host::kCaptureDevicePositionFront ? host::kCaptureDevicePositionBack
                                                                                   : host::kCaptureDevicePositionFront;
    for (const auto& d : host::capture_devices())
        if (d->position == wanted) return true;
    return false;
}

void QSCameraViewController::_onToggleCameraButton() {
    // The old input is removed inside one configuration block. When the new input is accepted,
    // device, input and position are all swapped together and the button is disabled during the
    // change. The flash button is reset because the new camera may lack a flash.
    if (!_canToggleCamera() || !captureSession) return;
    const int wanted = captureDevicePosition == host::kCaptureDevicePositionFront ? host::kCaptureDevicePositionBack
                                                                                   : host::kCaptureDevicePositionFront;
    std::shared_ptr<host::CaptureDevice> device;
    for (const auto& d : host::capture_devices())
        if (d->position == wanted) {
            device = d;
            break;
        }
    auto input = host::CaptureDeviceInput::make(device);
    if (!input) return;
    captureSession->begin_configuration();
    captureSession->remove_input(captureDeviceInput);
    captureSession->preset = "photo";
    if (captureSession->can_add_input(input)) {
        toggleCameraButton->user_interaction_enabled = false;
        captureDevice = device;
        captureDeviceInput = input;
        captureSession->add_input(input);
        captureDevicePosition = device->position;
        if (device->lock_for_configuration()) {
            device->subject_area_change_monitoring = true;
            device->unlock_for_configuration();
        }
        captureSession->commit_configuration();
        toggleCameraButton->user_interaction_enabled = true;
        _setFlashButton(false);
        return;
    }
    // Refused: the old camera goes back in, so the preview keeps a camera.
    if (captureDeviceInput) captureSession->add_input(captureDeviceInput);
    captureSession->commit_configuration();
}

// Device orientations 3 and 4 keep their values; every other orientation, including upside-down
// and face up or down, gives 1.
int QSCameraViewController::videoOrientationFor(int deviceOrientation) {
    switch (deviceOrientation) {
    case 3: return 3;  // landscape left gives landscape right
    case 4: return 4;  // landscape right gives landscape left
    default: return 1;
    }
}

// The buttons are turned by plus or minus 90 degrees in landscape and not at all otherwise.
double QSCameraViewController::buttonAngleFor(int deviceOrientation) {
    if (deviceOrientation == 3) return std::numbers::pi / 2;
    if (deviceOrientation == 4) return -std::numbers::pi / 2;
    return 0;
}

// The orientation is applied to the still output's connection and, except on iPad, to the preview.
// The returned connection is null when there is no still output.
std::shared_ptr<host::CaptureConnection> QSCameraViewController::_videoOrientationChange() {
    std::shared_ptr<host::CaptureConnection> connection =
        captureStillImageOutput ? captureStillImageOutput->connection() : nullptr;
    const int video = videoOrientationFor(host::device_orientation());
    if (connection) connection->video_orientation = video;
    if (captureSession && !QuorSocialUtility::isiPad()) captureSession->preview_video_orientation = video;
    return connection;
}

void QSCameraViewController::_didChangeDeviceOrientation() {
    _videoOrientationChange();
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    // The follow-ups wait here; a loop reset that drops their timers leaves them held, not lost.
    static std::map<host::LoopTimer*, std::weak_ptr<host::ViewController>> waiting;
    // Fires once, 0.2 seconds later. The callback captures nothing, so it finds its screen through
    // the static map, which holds only a weak pointer. A screen that has gone by then is skipped,
    // and the entry is erased and the timer invalidated when it fires.
    host::LoopTimer* timer = host::timer_create(
        host::clock_now_seconds() + 0.2, 0,
                       [](host::LoopTimer* fired, void*) {
                           auto it = waiting.find(fired);
                           std::weak_ptr<host::ViewController> screen;
                           if (it != waiting.end()) {
                               screen = it->second;
                               waiting.erase(it);
                           }
                           host::timer_invalidate(fired);
                           auto self = std::static_pointer_cast<QSCameraViewController>(screen.lock());
                           if (!self) return;
                           const float angle = static_cast<float>(buttonAngleFor(host::device_orientation()));
                           for (auto* button : {&self->flashButton, &self->toggleCameraButton})
                               if (*button) (*button)->transform_rotation = angle;
                       },
        nullptr);
    waiting[timer] = weak;
}

void QSCameraViewController::_onCaptureButton() {
    std::shared_ptr<host::CaptureConnection> connection = _videoOrientationChange();
    // A missing connection or a shutter that is already disabled returns. Disabling the shutter
    // blocks a second tap until the result arrives.
    if (!connection || !captureButton->enabled) return;
    captureButton->enabled = false;
    connection->video_orientation = videoOrientationFor(host::device_orientation());
    showIndicator();
    auto edit = std::make_shared<QSPhotoEditViewController>();
    edit->selectionDelegate = selectionDelegate;
    edit->presentViewAnimate = false;
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    // The result is posted to the run loop. Only a weak pointer to the screen is held, so a closed
    // screen drops the photo; the edit screen itself is held strongly.
    captureStillImageOutput->capture_still(connection, [weak, edit](std::vector<uint8_t> jpeg, std::string error) {
        host::post([weak, edit, jpeg = std::move(jpeg), error] {
            auto self = std::static_pointer_cast<QSCameraViewController>(weak.lock());
            if (!self) return;
            self->captureButton->enabled = true;
            self->hideIndicator();
            std::optional<host::Image> image;
            if (error.empty()) image = host::photo_decode(jpeg.data(), jpeg.size());
            if (!image) {
                // No still: the camera stays ready for another shot.
                if (self->captureSession) {
                    if (self->captureSession->running()) self->captureSession->stop_running();
                    self->captureSession->start_running();
                }
                return;
            }
            // Live capture stops once a photo is decoded. The edit screen is presented from the
            // parent of the navigation controller, or of this screen when there is none, and the
            // old screen is dismissed without animation after that. With no parent nothing is
            // presented, though the shutter is already enabled again.
            if (self->captureSession && self->captureSession->running()) self->captureSession->stop_running();
            auto picture = std::make_shared<host::ViewImage>();
            picture->bitmap = std::move(*image);
            edit->setAsset(QSPhotoEditAsset::picture(picture));
            auto editNav = std::make_shared<QSNavigationController>(edit);
            host::ViewController* nav = self->navigation_controller();
            host::ViewController* closing = nav ? nav : self.get();
            host::ViewController* presenter = closing->parent();
            if (!presenter) return;
            UIViewControllerQuorPresent::quor_presentViewController(presenter, editNav, true, [closing] {
                UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(closing, false, nullptr);
            });
        });
    });
}
