// What the photo screens share: the base controller with its bar buttons, activity indicator and
// permission guide; the two delegates through which a screen reports its buttons and hands over
// the chosen picture; the navigation controller every photo screen sits in; the one-button
// alert; the recolouring button and the download-progress circle of the grid cells.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/host_view.h"
#include "host/host_view_controller.h"

// Bar-button taps. A delegate answers which of the two it takes (the others are never sent).
class QSPhotoViewActionDelegate {
public:
    virtual ~QSPhotoViewActionDelegate() = default;
    virtual bool respondsToDidSelectUseButton() const { return false; }
    virtual bool respondsToDidSelectCancelButton() const { return false; }
    virtual void didSelectUseButton() {}
    virtual void didSelectCancelButton() {}
};

// The chosen picture.
class QSPhotoViewSelectionDelegate {
public:
    virtual ~QSPhotoViewSelectionDelegate() = default;
    virtual bool respondsToUseSelectedImage() const { return true; }
    virtual void useSelectedImage(const std::shared_ptr<const host::ViewImage>& image) = 0;
};

// A system version text compared numerically, part by part, with another ("6.1" < "7.0").
int QSCompareSystemVersion(const std::string& version, const std::string& other);
// Whether the device's system version is at least the given one.
bool QSSystemVersionAtLeast(const std::string& version);

class QSPhotoViewController : public host::ViewController {
public:
    QSPhotoViewController() = default;

    // The base check never answers.
    static void checkPermission(const std::function<void(bool)>& completion) {}

    bool presentViewAnimate = false;
    bool shouldShowPermissionRestrictedView = false;
    QSPhotoViewActionDelegate* delegate = nullptr;              // not owned
    QSPhotoViewSelectionDelegate* selectionDelegate = nullptr;  // not owned
    int64_t type = 0;  // 1 the library picker, 2 the camera

    void view_did_load() override;
    void view_will_appear(bool animated) override;

    void setCloseLeftBarButton();
    void setCloseRightBarButton();
    void setUseRightBarButton();
    void setRightBarButton() { setUseRightBarButton(); }

    void showIndicator();
    void hideIndicator();
    void showPermissionRestrictedView();
    void hidePermissionRestirctedView();

    void _onUseButton();
    void _onCancelButton();

    const std::shared_ptr<host::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }
    const std::shared_ptr<host::View>& permissionRestrictView() const { return permissionRestrictView_; }

private:
    std::shared_ptr<host::ActivityIndicatorView> indicatorView_;
    std::shared_ptr<host::View> permissionRestrictView_;
};

class QSNavigationController : public host::NavigationController {
public:
    // The root alone; sets the bar colour of every navigation bar made afterwards.
    explicit QSNavigationController(const std::shared_ptr<host::ViewController>& root);
    // Shows the top controller's view filling its own, and passes the appearance calls on to it.
    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;
    void view_will_disappear(bool animated) override;
    void view_did_disappear(bool animated) override;
    // The visible controller decides.
    bool should_autorotate() override;
    unsigned supported_interface_orientations() override;
    int preferred_interface_orientation_for_presentation() override;
};

class QSAlertView {
public:
    // Below 8.0 a system alert with the localised "OK"; from 8.0 on an alert controller presented
    // on the controller (nothing without one).
    static void show(const std::string& title, const std::string& message, host::ViewController* controller);
};

class QSButton : public host::Button {
public:
    QSButton() : host::Button({}, host::kButtonTypeCustom) {}
    static std::shared_ptr<QSButton> create();
    int image_content_mode = 4;  // centre
    // Recolours the current image into the colour, keeping its shape; nothing without an image.
    void changeImageColor(const host::Color& color);
    // What the image view shows: the recoloured picture, or the current state's image.
    std::shared_ptr<const host::ViewImage> shownImage() const;
    // Times the image view was marked for redisplay.
    int displayCount = 0;

private:
    std::shared_ptr<const host::ViewImage> recoloured_;
};

class QSAssetProgressCircle : public host::View {
public:
    QSAssetProgressCircle();
    double startAngle;
    double endAngle;
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Draws the ring (layer border) and the pie wedge into the current graphics context.
    void drawRect(const host::Rect& rect);
    float borderWidth = 0;
    host::Color borderColor{0, 0, 0, 0};
    // Times the view was marked for redrawing.
    int needsDisplayCount = 0;

private:
    double progress_ = 0;
};
