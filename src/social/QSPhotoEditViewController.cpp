/*
 * Shows one chosen or captured picture full screen and hands it on. setAsset stores what to show
 * and calls _updateImage, which fills the image view by kind. A library picture is requested at
 * the view's pixel size and faded in on the main queue. An older-road picture is decoded from its
 * file and the view is rotated instead of the pixels. A captured picture is set as it is. Each
 * call also retitles the screen from the asset's date. view_did_appear loads again once the view
 * exists, and a library change to the shown asset reloads it. The Use and Cancel buttons both end
 * in close().
 */
#include "social/QSPhotoEditViewController.h"

#include <ctime>
#include <numbers>

#include "account/QuorPresent.h"
#include "host/host_layout.h"
#include "host/host_photo_reader.h"
#include "host/host_runloop.h"
#include "hub/QuorSocialUtility.h"

// Seconds since the epoch become local time; a time of 13:05 gives "… 13:05 PM" and 09:30 gives "…
// 09:30 AM", the marker being picked from tm_hour after the space the format leaves.
std::string QSPhotoEditTitle(const std::optional<double>& date) {
    if (!date) return "";
    const std::time_t t = static_cast<std::time_t>(*date);
    std::tm local{};
    // A time that localtime_r cannot convert also yields the empty title.
    if (!localtime_r(&t, &local)) return "";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M ", &local);
    return std::string(text) + (local.tm_hour < 12 ? "AM" : "PM");
}

// The screen is its own action delegate, so the Use and Cancel buttons land on its didSelect
// methods.
QSPhotoEditViewController::QSPhotoEditViewController() { delegate = this; }

void QSPhotoEditViewController::view_did_load() {
    QSPhotoViewController::view_did_load();
    view()->background_color = host::Color{0, 0, 0, 1};
    // The image view is pinned to all four edges and fits the whole picture inside the black view.
    imageView_ = std::make_shared<host::ImageView>();
    imageView_->content_mode = host::kContentModeScaleAspectFit;
    imageView_->filtered = true;
    imageView_->translates_autoresizing_mask_into_constraints = false;
    view()->add_subview(imageView_);
    const std::map<std::string, std::shared_ptr<host::View>> views = {{"_imageView", imageView_}};
    view()->add_constraints(host::constraints_with_visual_format("V:|[_imageView]|", views));
    view()->add_constraints(host::constraints_with_visual_format("H:|[_imageView]|", views));
    view()->layout_if_needed();
}

void QSPhotoEditViewController::view_did_appear(bool animated) {
    QSPhotoViewController::view_did_appear(animated);
    // Loads again on appear: the image view made in view_did_load now exists, and the library
    // request is sized from the frame the view has on screen.
    _updateImage();
}

void QSPhotoEditViewController::setAsset(const QSPhotoEditAsset& asset) {
    asset_ = asset;
    _updateImage();
}

host::Rect QSPhotoEditViewController::_targetSize() {
    // For example, a 375 x 667 point view at scale 2 asks for 750 x 1334 pixels.
    const float scale = host::screen_main_scale();
    const host::Rect bounds = view()->frame;
    return host::Rect{0, 0, bounds.width * scale, bounds.height * scale};
}

void QSPhotoEditViewController::_updateImage() {
    std::optional<double> date;
    switch (asset_.kind) {
    case QSPhotoEditAsset::kLibraryAsset: {
        host::PhotoRequestOptions options;
        options.delivery_mode = 1;
        options.network_access_allowed = true;
        options.progress_handler = [](double, int64_t) {};
        // The indicator is shown before the request and hidden in the callback only when an image
        // arrives.
        showIndicator();
        date = asset_.asset.creation_date;
        const host::Rect size = _targetSize();
        // Held weakly so a closed screen is not kept alive by the request; each callback locks it
        // and drops the result if it is gone.
        std::weak_ptr<host::ViewController> weak = weak_from_this();
        host::PhotoImageManager::default_manager().request_image(
            asset_.asset, size.width, size.height, host::kPhotoAspectFit, &options,
            [weak](std::shared_ptr<const host::Image> image, int64_t) {
                auto self = std::static_pointer_cast<QSPhotoEditViewController>(weak.lock());
                if (!self || !image) return;  // no picture: the indicator keeps turning
                self->hideIndicator();
                // The picture is set on the main queue at half alpha, then faded to full over 0.3
                // s.
                host::post([weak, image] {
                    auto screen = std::static_pointer_cast<QSPhotoEditViewController>(weak.lock());
                    if (!screen || !screen->imageView_) return;
                    auto picture = std::make_shared<host::ViewImage>();
                    picture->bitmap = *image;
                    screen->imageView_->alpha = 0.5f;
                    screen->imageView_->set_image(picture);
                    host::view_animate(0.3, 0, host::kAnimationCurveEaseInOut,
                                       [screen] {
                                           screen->imageView_->alpha = 1.0f;
                                           screen->view()->layout_if_needed();
                                       },
                                       nullptr);
                });
            });
        break;
    }
    case QSPhotoEditAsset::kSavedPhotosAsset: {
        date = asset_.asset.creation_date;
        // Down turns the view half a turn, Left a quarter turn back, Right a quarter turn forward;
        // any other orientation leaves it at 0.
        const int orientation = host::image_orientation_for_exif(asset_.asset.exif_orientation);
        float angle = 0;
        if (orientation == host::kImageDown) angle = static_cast<float>(std::numbers::pi);
        else if (orientation == host::kImageLeft) angle = static_cast<float>(-std::numbers::pi / 2);
        else if (orientation == host::kImageRight) angle = static_cast<float>(std::numbers::pi / 2);
        if (imageView_) {
            imageView_->transform_rotation = angle;
            // The full picture as stored: the view turns, not the picture.
            std::shared_ptr<host::ViewImage> picture;
            if (auto full = host::photo_decode_file(asset_.asset.path)) {
                picture = std::make_shared<host::ViewImage>();
                picture->path = asset_.asset.path;
                picture->bitmap = std::move(*full);
                // Marked upright so the image view does not rotate it again on top of the view's
                // own turn.
                picture->bitmap.orientation = host::kImageUp;
            }
            // A file that fails to decode sets a null picture, leaving the view empty.
            imageView_->set_image(picture);
        }
        break;
    }
    case QSPhotoEditAsset::kImage:
        if (imageView_) imageView_->set_image(asset_.image);
        break;
    case QSPhotoEditAsset::kNone:
        break;
    }
    // Set after the switch for every kind; captured and empty assets carry no date, so their title
    // is empty.
    title = QSPhotoEditTitle(date);
}

void QSPhotoEditViewController::photoLibraryDidChange(const host::PhotoAsset& after, bool content_changed) {
    // Only a change to the library asset now shown matters; every other change is ignored.
    if (asset_.kind != QSPhotoEditAsset::kLibraryAsset || after.local_identifier != asset_.asset.local_identifier) return;
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    host::post([weak, after, content_changed] {
        auto self = std::static_pointer_cast<QSPhotoEditViewController>(weak.lock());
        if (!self) return;
        // setAsset stores the new state and reloads; a content change reloads once more.
        self->setAsset(QSPhotoEditAsset::library(after));
        if (content_changed) self->_updateImage();
    });
}

void QSPhotoEditViewController::didSelectUseButton() {
    // Nothing to hand over until the picture has arrived; Cancel still closes.
    if (!imageView_ || !imageView_->picture) return;
    // Without a delegate that answers respondsToUseSelectedImage, the screen just closes.
    if (selectionDelegate && selectionDelegate->respondsToUseSelectedImage()) {
        showIndicator();
        // fixOrientation turns the stored orientation into upright pixels; the indicator only
        // spans this synchronous call.
        selectionDelegate->useSelectedImage(UIImageMaskColor::fixOrientation(imageView_->picture));
        hideIndicator();
    }
    close();
}

void QSPhotoEditViewController::didSelectCancelButton() { close(); }

void QSPhotoEditViewController::close() {
    host::ViewController* nav = navigation_controller();
    // Dismisses the navigation controller when the screen sits in one, so the whole stack goes
    // with it.
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(nav ? nav : this, true, [] {});
}
