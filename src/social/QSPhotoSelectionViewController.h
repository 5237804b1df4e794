// The gallery road of the picture command: a grid of the library's pictures, newest first. A tap
// on a picture that is on the device opens the edit screen in the picker's place; a tap on one
// kept in the cloud downloads it with a progress circle on its cell, and a further tap opens it.
// From system version 8.0 on the grid keeps thumbnails prepared for a window around the visible
// rows; below it the grid lists the saved pictures of the device.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/host_photos.h"
#include "host/host_view.h"
#include "social/QSPhotoViewController.h"

// Which grid item a cloud download belongs to, by the request's id; shared by the process and
// safe from any thread.
class QSPhotoCloudCache {
public:
    static QSPhotoCloudCache& sharedInstance();
    void setIndex(int64_t index, int64_t requestIDKey);
    // The stored index, or -1.
    int64_t getIndex(int64_t requestIDKey);
    void removeIndex(int64_t requestIDKey);
    // Forgets every entry (tests).
    void reset();

private:
    std::mutex mutex_;
    std::map<int64_t, int64_t> cache_;
};

class QSPhotoGridCellView : public host::CollectionViewCell {
public:
    explicit QSPhotoGridCellView(host::Rect frame = {});
    std::shared_ptr<host::ImageView> imageView;
    std::shared_ptr<const host::ViewImage> thumbnailImage;
    std::string representedAssetIdentifier;
    void setThumbnailImage(const std::shared_ptr<const host::ViewImage>& image);
};

class QSPhotoGridCellViewForPhotosUI : public QSPhotoGridCellView {
public:
    explicit QSPhotoGridCellViewForPhotosUI(host::Rect frame = {});
    std::shared_ptr<QSAssetProgressCircle> progressCircle;
    bool shouldShowProgress() const { return shouldShowProgress_; }
    double progress() const { return progress_; }
    void setShouldShowProgress(bool show);
    void setProgress(double progress);

private:
    bool shouldShowProgress_ = false;
    double progress_ = 0;
};

// The grid's item side and spacings for a screen.
struct QSPhotoGridMetrics {
    double item = 0;                 // the square item's side, in points
    double portraitSpacing = 0;      // section inset top and bottom
    double landscapeSpacing = 0;
    double portraitLineSpacing = 0;  // minimum line and inter-item spacing
    double landscapeLineSpacing = 0;
};

class QSPhotoSelectionViewController : public QSPhotoViewController,
                                       public QSPhotoViewActionDelegate,
                                       public host::CollectionViewDelegate {
public:
    static constexpr double gGap = 3.0;
    static constexpr const char* CellReuseIdentifier = "Cell";
    // The square item size last computed by _itemSize, in points.
    static double AssetGridThumbnailSize;

    QSPhotoSelectionViewController();

    // Asks for access to the library; the answer reaches the completion on the main queue (at once
    // below 7.0).
    static void checkPermission(const std::function<void(bool)>& completion);

    void view_did_load() override;
    void view_will_appear(bool animated) override;
    void view_did_appear(bool animated) override;

    bool respondsToDidSelectCancelButton() const override { return true; }
    void didSelectCancelButton() override;

    int number_of_items(host::CollectionView* grid, int section) override;
    std::shared_ptr<host::CollectionViewCell> cell_for_item(host::CollectionView* grid, const host::IndexPath& path) override;
    void did_select_item(host::CollectionView* grid, const host::IndexPath& path) override;
    void did_scroll(host::CollectionView* grid) override;
    // The status bar turned: the grid takes the layout of the orientation, without animation.
    void didRotateFromInterfaceOrientation(int from);

    void _requestAssets();
    double _itemSize();
    static QSPhotoGridMetrics gridMetrics(double shortSide, double longSide, double scale);
    // Whole items of side a that fit in c, and the whole-number spacing that spreads them (0 when
    // fewer than two fit).
    static double _calculateSpacing(double a, double c);
    void _resetCachedAssets();
    void _updateCachedAssets();
    static void computeDifferenceBetweenRect(const host::Rect& oldRect, const host::Rect& newRect,
                                             const std::function<void(const host::Rect&)>& removedHandler,
                                             const std::function<void(const host::Rect&)>& addedHandler);
    std::vector<host::PhotoAsset> assetsAtIndexPaths(const std::vector<host::IndexPath>& paths) const;
    // The library changed: the grid takes the new list when it differs and caching starts over.
    void photoLibraryDidChange();

    const std::shared_ptr<host::CollectionView>& collectionView() const { return collectionView_; }
    const std::vector<host::PhotoAsset>& fetchResults() const { return fetchResults_; }
    const std::vector<host::PhotoAsset>& assetItems() const { return assetItems_; }
    const std::shared_ptr<host::CachingImageManager>& imageManager() const { return imageManager_; }
    host::Rect previousPreheatRect() const { return previousPreheatRect_; }
    const std::shared_ptr<host::CollectionViewFlowLayout>& portraitFlowLayout() const { return portraitFlowLayout_; }
    const std::shared_ptr<host::CollectionViewFlowLayout>& landscapeFlowLayout() const { return landscapeFlowLayout_; }

private:
    bool newerRoad() const;
    std::vector<host::PhotoAsset> fetchResults_;
    std::vector<host::PhotoAsset> assetItems_;
    std::shared_ptr<host::CachingImageManager> imageManager_;
    host::Rect previousPreheatRect_;
    std::shared_ptr<host::CollectionView> collectionView_;
    std::shared_ptr<host::CollectionViewFlowLayout> portraitFlowLayout_, landscapeFlowLayout_;
};
