// The camera road of the picture command: a live preview with shutter, flash, front/back switch
// and cancel, one still per shot, handed to the edit screen in the camera's place. The screen is
// portrait only; it turns the status bar to portrait while it shows.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "host/host_camera.h"
#include "host/host_layout.h"
#include "social/QSPhotoViewController.h"

class QSCameraPreviewView : public host::View {
public:
    explicit QSCameraPreviewView(std::shared_ptr<host::CaptureSession> session);
    std::shared_ptr<host::CaptureSession> session;
    // The preview layer fills the view (stretched, not letter-boxed).
    host::Rect previewLayerFrame() const { return host::Rect{0, 0, frame.width, frame.height}; }
};

class QSCameraViewController : public QSPhotoViewController, public QSPhotoViewActionDelegate {
public:
    QSCameraViewController();

    // Whether the camera may be used; the answer reaches the completion on the main queue (at
    // once below 7.0).
    static void checkPermission(const std::function<void(bool)>& completion);

    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;
    // The layout pass: the constraints of the status bar's orientation.
    void viewDidLayoutSubviews();
    bool prefers_status_bar_hidden() override { return true; }
    int preferred_interface_orientation_for_presentation() override;
    bool should_autorotate() override;
    unsigned supported_interface_orientations() override;
    bool should_autorotate_to_interface_orientation(int) override { return false; }

    bool respondsToDidSelectCancelButton() const override { return true; }
    void didSelectCancelButton() override;

    // ceil(S / 320 x 80) and ceil(S / 320 x 200), S the screen's short side.
    static double _getTopPadding();
    static double _getBottomPadding();
    // The video orientation for a device orientation.
    static int videoOrientationFor(int deviceOrientation);
    // The buttons' turn for a device orientation.
    static double buttonAngleFor(int deviceOrientation);

    void _initSubViews();
    void _setFlashButton(bool on);
    void _prepareCapture();
    void _releaseCapture();
    bool _isAvailableFlash();
    void _onFlashButton();
    bool _canToggleCamera();
    void _onToggleCameraButton();
    void _onCaptureButton();
    void _didChangeDeviceOrientation();
    std::shared_ptr<host::CaptureConnection> _videoOrientationChange();

    double topPadding() const { return topPadding_; }
    double bottomPadding() const { return bottomPadding_; }
    bool isInitSubViews = false;
    std::shared_ptr<host::CaptureSession> captureSession;
    std::shared_ptr<QSCameraPreviewView> previewView;
    std::shared_ptr<QSButton> flashButton, toggleCameraButton, cancelButton, captureButton;
    std::shared_ptr<host::CaptureDevice> captureDevice;
    int64_t captureDevicePosition = 0;
    std::shared_ptr<host::CaptureDeviceInput> captureDeviceInput;
    std::shared_ptr<host::CaptureStillImageOutput> captureStillImageOutput;

private:
    std::vector<host::LayoutConstraint> constraints_;
    double topPadding_ = 0, bottomPadding_ = 0;
    int savedStatusBarOrientation_ = 0;
};
