// The last photo screen: the chosen picture full screen on black, titled with the date it was
// taken, with Cancel and "✓". "✓" hands the picture, upright, to the selection delegate and
// closes the screen; it does nothing until the screen holds a picture.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_photos.h"
#include "social/QSPhotoViewController.h"

// What the edit screen shows: a library picture of the newer road (asked of the default image
// manager at the screen's size), one of the older road (its full picture as stored, the view
// turned by its orientation) or a captured picture.
struct QSPhotoEditAsset {
    enum Kind { kNone, kLibraryAsset, kSavedPhotosAsset, kImage };
    Kind kind = kNone;
    host::PhotoAsset asset;                        // kLibraryAsset, kSavedPhotosAsset
    std::shared_ptr<const host::ViewImage> image;  // kImage

    static QSPhotoEditAsset library(const host::PhotoAsset& a) { return {kLibraryAsset, a, nullptr}; }
    static QSPhotoEditAsset savedPhotos(const host::PhotoAsset& a) { return {kSavedPhotosAsset, a, nullptr}; }
    static QSPhotoEditAsset picture(const std::shared_ptr<const host::ViewImage>& i) { return {kImage, {}, i}; }
};

// The title for a date: "yyyy-MM-dd HH:mm a" in the local time zone (a 24-hour hour and the
// AM/PM marker); empty without a date.
std::string QSPhotoEditTitle(const std::optional<double>& date);

class QSPhotoEditViewController : public QSPhotoViewController, public QSPhotoViewActionDelegate {
public:
    QSPhotoEditViewController();

    void view_did_load() override;
    void view_did_appear(bool animated) override;
    bool prefers_status_bar_hidden() override { return true; }

    void setAsset(const QSPhotoEditAsset& asset);
    const QSPhotoEditAsset& asset() const { return asset_; }
    const std::shared_ptr<host::ImageView>& imageView() const { return imageView_; }

    // The screen's size in pixels: its view's bounds times the main screen's scale.
    host::Rect _targetSize();
    void _updateImage();
    // A library change: the asset's state after it, and whether its content changed.
    void photoLibraryDidChange(const host::PhotoAsset& after, bool content_changed);

    bool respondsToDidSelectUseButton() const override { return true; }
    bool respondsToDidSelectCancelButton() const override { return true; }
    void didSelectUseButton() override;
    void didSelectCancelButton() override;

private:
    void close();
    QSPhotoEditAsset asset_;
    std::shared_ptr<host::ImageView> imageView_;
};
