/*
 * A photo picker grid that takes one of two roads by system version. From 8.0 it lists the
 * library's fetch results, loads thumbnails through a caching image manager that preheats rows
 * near the visible area, and shows a progress circle while a tapped picture downloads. Below 8.0
 * it lists the device's saved, non-cloud assets. view_did_load builds both flow layouts and the
 * grid, view_will_appear fetches the assets and sizes the items, and scrolling keeps the cache
 * window in step. A tap hands the asset to a new edit screen presented from the picker's parent,
 * which then dismisses the picker. QSPhotoCloudCache links download request IDs to grid rows
 * across the worker and main queues.
 */
#include "social/QSPhotoSelectionViewController.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "account/QuorPresent.h"
#include "host/host_layout.h"
#include "host/host_queue.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "hub/QuorSocialUtility.h"
#include "social/QSPhotoEditViewController.h"

// Side of a grid item in points, set by each _itemSize call and read by thumbnail requests and
// caching; zero until the first fetch.
double QSPhotoSelectionViewController::AssetGridThumbnailSize = 0;

namespace {

std::shared_ptr<host::ViewImage> view_image(const std::shared_ptr<const host::Image>& image) {
    // Null stays null, so a failed request clears a cell's thumbnail.
    if (!image) return nullptr;
    auto picture = std::make_shared<host::ViewImage>();
    picture->bitmap = *image;
    return picture;
}

bool portrait_status_bar() {
    // Both portrait orientations pick the portrait layout; any other status bar orientation takes
    // the landscape one.
    const int o = host::status_bar_orientation();
    return o == kQuorOrientationPortrait || o == kQuorOrientationPortraitUpsideDown;
}

}  // namespace

// ---- QSPhotoCloudCache ----

QSPhotoCloudCache& QSPhotoCloudCache::sharedInstance() {
    // A function-local static is built once on first use, and C++ makes that construction
    // thread-safe, so the worker-side progress handler can reach it as well.
    static QSPhotoCloudCache cache;
    return cache;
}

void QSPhotoCloudCache::setIndex(int64_t index, int64_t requestIDKey) {
    // Each access locks, since progress handlers write from a worker while main-queue blocks read
    // and remove.
    std::lock_guard<std::mutex> lock(mutex_);
    cache_[requestIDKey] = index;
}

int64_t QSPhotoCloudCache::getIndex(int64_t requestIDKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(requestIDKey);
    // -1 means no row is tracked for the ID; callers test for a non-negative row.
    return it == cache_.end() ? -1 : it->second;
}

void QSPhotoCloudCache::removeIndex(int64_t requestIDKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.erase(requestIDKey);
}

void QSPhotoCloudCache::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

// ---- Cells ----

QSPhotoGridCellView::QSPhotoGridCellView(host::Rect frame) : host::CollectionViewCell(frame) {
    content_mode = host::kContentModeScaleAspectFill;
    // The image view is pinned to the cell's edges and aspect-fills, cropping the thumbnail to the
    // square.
    imageView = std::make_shared<host::ImageView>();
    imageView->content_mode = host::kContentModeScaleAspectFill;
    imageView->filtered = true;
    imageView->translates_autoresizing_mask_into_constraints = false;
    add_subview(imageView);
    const std::map<std::string, std::shared_ptr<host::View>> views = {{"_imageView", imageView}};
    add_constraints(host::constraints_with_visual_format("V:|[_imageView]|", views));
    add_constraints(host::constraints_with_visual_format("H:|[_imageView]|", views));
}

void QSPhotoGridCellView::setThumbnailImage(const std::shared_ptr<const host::ViewImage>& image) {
    thumbnailImage = image;
    imageView->set_image(image);
}

QSPhotoGridCellViewForPhotosUI::QSPhotoGridCellViewForPhotosUI(host::Rect frame) : QSPhotoGridCellView(frame) {
    progressCircle = std::make_shared<QSAssetProgressCircle>();
    progressCircle->hidden = true;
    progressCircle->translates_autoresizing_mask_into_constraints = false;
    add_subview(progressCircle);
    const std::map<std::string, std::shared_ptr<host::View>> views = {{"_progressCircle", progressCircle}};
    // An 18-point circle sits 2 points in from the bottom-right corner, hidden until a download
    // shows it.
    add_constraints(host::constraints_with_visual_format("V:[_progressCircle(==18)]-2-|", views));
    add_constraints(host::constraints_with_visual_format("H:[_progressCircle(==18)]-2-|", views));
}

void QSPhotoGridCellViewForPhotosUI::setShouldShowProgress(bool show) {
    // An unchanged value returns early, so no redraw is asked for.
    if (show == shouldShowProgress_) return;
    shouldShowProgress_ = show;
    progressCircle->hidden = !show;
    // Bumping needsDisplayCount asks the circle to redraw.
    ++progressCircle->needsDisplayCount;
}

void QSPhotoGridCellViewForPhotosUI::setProgress(double progress) {
    if (progress == progress_) return;
    progress_ = progress;
    progressCircle->setProgress(progress);
    // The circle hides at completion while shouldShowProgress_ keeps its value, so showing it
    // again takes a false-then-true pair through setShouldShowProgress; cell_for_item passes false
    // on each reuse.
    if (progress >= 1.0) progressCircle->hidden = true;
}

// ---- The picker ----

QSPhotoSelectionViewController::QSPhotoSelectionViewController() { type = 1; }

// Versions from 8.0 take the newer road, older ones the saved-photos road.
bool QSPhotoSelectionViewController::newerRoad() const { return QSSystemVersionAtLeast("8.0"); }

void QSPhotoSelectionViewController::checkPermission(const std::function<void(bool)>& completion) {
    // With a null completion nothing is asked and nothing is answered.
    if (!completion) return;
    if (!QSSystemVersionAtLeast("7.0")) {
        // Below 7.0 the answer is true and comes at once on the caller's thread, without a post.
        completion(true);
        return;
    }
    const int status = host::photo_library_authorization_status();
    // Every other answer is posted to the main queue.
    auto answer = [completion](bool granted) { host::post([completion, granted] { completion(granted); }); };
    if (QSSystemVersionAtLeast("8.0")) {
        switch (status) {
        case host::kAuthNotDetermined:
            // After the user answers, the check runs again on the main queue with the new status,
            // so it ends in one of the other cases.
            host::photo_library_request_authorization([completion](int) {
                host::post([completion] { checkPermission(completion); });
            });
            return;
        case host::kAuthRestricted:
        case host::kAuthDenied: answer(false); return;
        case host::kAuthAuthorized: answer(true); return;
        // A status outside these four never calls the completion.
        default: return;
        }
    }
    // The older library asks the user on first access itself.
    switch (status) {
    case host::kAuthNotDetermined:
    // Here an undetermined status counts as granted.
    case host::kAuthAuthorized: answer(true); return;
    case host::kAuthRestricted:
    case host::kAuthDenied: answer(false); return;
    default: return;
    }
}

void QSPhotoSelectionViewController::view_did_load() {
    QSPhotoViewController::view_did_load();
    delegate = this;
    // Both layouts start with zero insets and 1-point spacing; _itemSize later sets their item
    // size and spacing.
    for (auto* layout : {&portraitFlowLayout_, &landscapeFlowLayout_}) {
        *layout = std::make_shared<host::CollectionViewFlowLayout>();
        (*layout)->section_inset = host::EdgeInsets{};
        (*layout)->minimum_inter_item_spacing = 1.0f;
        (*layout)->minimum_line_spacing = 1.0f;
    }
    // The grid starts with the layout that matches the current status bar;
    // didRotateFromInterfaceOrientation swaps it later.
    collectionView_ = std::make_shared<host::CollectionView>(
        host::Rect{}, portrait_status_bar() ? portraitFlowLayout_ : landscapeFlowLayout_);
    collectionView_->translates_autoresizing_mask_into_constraints = false;
    collectionView_->delegate = this;
    collectionView_->background_color = host::Color{1, 1, 1, 1};
    view()->add_subview(collectionView_);
    const std::map<std::string, std::shared_ptr<host::View>> views = {{"_collectionView", collectionView_}};
    view()->add_constraints(host::constraints_with_visual_format("H:|[_collectionView]|", views));
    view()->add_constraints(host::constraints_with_visual_format("V:|[_collectionView]|", views));
    view()->layout_if_needed();
    // The registered cell class follows the road; cell_for_item's static cast to the progress cell
    // on the newer road relies on it.
    if (newerRoad())
        collectionView_->register_cell(CellReuseIdentifier, [] { return std::make_shared<QSPhotoGridCellViewForPhotosUI>(); });
    else
        collectionView_->register_cell(CellReuseIdentifier, [] { return std::make_shared<QSPhotoGridCellView>(); });
}

void QSPhotoSelectionViewController::view_will_appear(bool animated) {
    QSPhotoViewController::view_will_appear(animated);
    // Fetches on every appearance unless the restricted view is shown, so a returning picker lists
    // the library as it is now.
    if (!shouldShowPermissionRestrictedView) _requestAssets();
}

void QSPhotoSelectionViewController::view_did_appear(bool animated) {
    QSPhotoViewController::view_did_appear(animated);
    // Preheats once the grid is laid out and on screen, which _updateCachedAssets requires.
    if (newerRoad()) _updateCachedAssets();
}

void QSPhotoSelectionViewController::didSelectCancelButton() {
    host::ViewController* nav = navigation_controller();
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(nav ? nav : this, true, nullptr);
}

void QSPhotoSelectionViewController::_requestAssets() {
    view()->layout_if_needed();
    _itemSize();
    if (newerRoad()) {
        // Each fetch gets a fresh caching manager; the reset zeroes the preheat rect, so the next
        // update treats every nearby row as new.
        imageManager_ = std::make_shared<host::CachingImageManager>();
        _resetCachedAssets();
        fetchResults_ = host::photo_library_fetch();  // images only, newest first
    } else {
        // The saved pictures of the device: the cloud keeps none of them.
        assetItems_.clear();
        for (const host::PhotoAsset& asset : host::photo_library_fetch())
            if (!asset.in_cloud) assetItems_.push_back(asset);
    }
    // The reload takes the road's list through number_of_items and cell_for_item.
    collectionView_->reload_data();
}

// Example: a 78.5-point item (157 at scale 2) across 320 fits n = 4, leaves r = 320 − 314 = 6, and
// spreads floor(6 / 3) = 2; a non-positive item gives 0.
double QSPhotoSelectionViewController::_calculateSpacing(double a, double c) {
    if (a <= 0) return 0;
    const double n = std::floor(c / a);
    if (n < 2) return 0;  // fewer than two items fit: nothing to spread
    const double r = c - a * n;
    return std::floor(r / (n - 1));
}

QSPhotoGridMetrics QSPhotoSelectionViewController::gridMetrics(double s, double l, double scale) {
    QSPhotoGridMetrics m;
    // Up to 414 the constants are divided by the scale, so a 375-point screen at scale 2 gets
    // 93-point items; up to 768 items are a fixed 190; wider screens fit four across with three
    // gGap gaps.
    if (s <= 320) m.item = 157 / scale;
    else if (s <= 375) m.item = 186 / scale;
    else if (s <= 414) m.item = 309 / scale;
    else if (s <= 768) m.item = 190;
    else m.item = (s - gGap * 3) / 4;  // the left and right insets are always 0
    m.portraitSpacing = _calculateSpacing(m.item, s);
    m.landscapeSpacing = _calculateSpacing(m.item, l);
    m.portraitLineSpacing = m.portraitSpacing / scale;
    m.landscapeLineSpacing = m.landscapeSpacing / scale;
    return m;
}

double QSPhotoSelectionViewController::_itemSize() {
    // Sized from the screen, not the view, so both layouts get the short and long sides whatever
    // the current orientation.
    const host::Rect bounds = QuorSocialUtility::getScreenBounds();
    const double s = std::min(bounds.width, bounds.height), l = std::max(bounds.width, bounds.height);
    const QSPhotoGridMetrics m = gridMetrics(s, l, host::screen_main_scale());
    auto apply = [&](host::CollectionViewFlowLayout& layout, double spacing, double line) {
        // The spacing becomes the top and bottom section insets, the line spacing sets both line
        // and inter-item gaps, and items are square.
        layout.section_inset = host::EdgeInsets{static_cast<float>(spacing), 0, static_cast<float>(spacing), 0};
        layout.minimum_line_spacing = static_cast<float>(line);
        layout.minimum_inter_item_spacing = static_cast<float>(line);
        layout.item_width = layout.item_height = static_cast<float>(m.item);
    };
    if (portraitFlowLayout_) apply(*portraitFlowLayout_, m.portraitSpacing, m.portraitLineSpacing);
    if (landscapeFlowLayout_) apply(*landscapeFlowLayout_, m.landscapeSpacing, m.landscapeLineSpacing);
    AssetGridThumbnailSize = m.item;
    return m.item;
}

void QSPhotoSelectionViewController::didRotateFromInterfaceOrientation(int) {
    if (!collectionView_) return;
    // The layout is swapped without animation to match the status bar after rotation.
    collectionView_->set_collection_view_layout(portrait_status_bar() ? portraitFlowLayout_ : landscapeFlowLayout_, false);
}

int QSPhotoSelectionViewController::number_of_items(host::CollectionView*, int) {
    // The road decides which list is counted.
    return static_cast<int>(newerRoad() ? fetchResults_.size() : assetItems_.size());
}

std::shared_ptr<host::CollectionViewCell> QSPhotoSelectionViewController::cell_for_item(host::CollectionView* grid,
                                                                                         const host::IndexPath& path) {
    const auto& list = newerRoad() ? fetchResults_ : assetItems_;
    // A row outside the list gets a null cell.
    if (path.row < 0 || static_cast<size_t>(path.row) >= list.size()) return nullptr;
    const host::PhotoAsset asset = list[static_cast<size_t>(path.row)];
    auto cell = std::static_pointer_cast<QSPhotoGridCellView>(grid->dequeue_reusable_cell(CellReuseIdentifier, path));
    if (!cell) return nullptr;
    // The identifier is set before the request so the callback can tell whether the cell was
    // reused meanwhile.
    cell->representedAssetIdentifier = asset.local_identifier;
    // The scale is floored first: a 93-point item at scale 2 asks for 186 x 186 pixels.
    const double side = AssetGridThumbnailSize * std::floor(host::screen_main_scale());
    std::weak_ptr<QSPhotoGridCellView> weak_cell = cell;
    if (newerRoad()) {
        auto photos_cell = std::static_pointer_cast<QSPhotoGridCellViewForPhotosUI>(cell);
        // The circle is hidden on each reuse; the callback shows it again only for a request the
        // cloud cache tracks.
        photos_cell->setShouldShowProgress(false);
        // Falls back to the default manager until a newer-road fetch has built the caching one.
        host::PhotoImageManager& manager = imageManager_ ? *imageManager_ : host::PhotoImageManager::default_manager();
        manager.request_image(asset, side, side, host::kPhotoAspectFill, nullptr,
                              [weak_cell, id = asset.local_identifier](std::shared_ptr<const host::Image> image,
                                                                       int64_t request_id) {
                                  auto c = std::static_pointer_cast<QSPhotoGridCellViewForPhotosUI>(weak_cell.lock());
                                  if (!c) return;
                                  // A cell reused for another picture meanwhile drops this one.
                                  if (c->representedAssetIdentifier == id) c->setThumbnailImage(view_image(image));
                                  // The circle shows when the cloud cache holds a row for this
                                  // request's ID.
                                  if (QSPhotoCloudCache::sharedInstance().getIndex(request_id) >= 0)
                                      c->setShouldShowProgress(true);
                              });
    } else {
        // Cleared before the request so a reused cell does not show its previous thumbnail while
        // loading.
        cell->setThumbnailImage(nullptr);
        host::PhotoImageManager::default_manager().request_image(
            asset, side, side, host::kPhotoAspectFill, nullptr,
            [weak_cell, id = asset.local_identifier](std::shared_ptr<const host::Image> image, int64_t) {
                auto c = weak_cell.lock();
                if (c && c->representedAssetIdentifier == id) c->setThumbnailImage(view_image(image));
            });
    }
    return cell;
}

void QSPhotoSelectionViewController::did_select_item(host::CollectionView*, const host::IndexPath& path) {
    const bool newer = newerRoad();
    const auto& list = newer ? fetchResults_ : assetItems_;
    if (path.row < 0 || static_cast<size_t>(path.row) >= list.size()) return;
    const host::PhotoAsset asset = list[static_cast<size_t>(path.row)];
    auto edit = std::make_shared<QSPhotoEditViewController>();
    // The edit screen reports to the picker's own selection delegate.
    edit->selectionDelegate = selectionDelegate;
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    auto open = [weak, edit] {
        auto self = weak.lock();
        if (!self) return;
        host::ViewController* nav = self->navigation_controller();
        // Presented from the parent of the navigation controller, or of the picker, because the
        // picker's stack is dismissed afterwards; with no parent nothing opens.
        host::ViewController* presenter = nav ? nav->parent() : self->parent();
        if (!presenter) return;
        auto editNav = std::make_shared<QSNavigationController>(edit);
        host::ViewController* closing = nav ? nav : self.get();
        // Once the edit screen is up, the picker or its navigation controller is dismissed without
        // animation, leaving the edit screen in its place.
        UIViewControllerQuorPresent::quor_presentViewController(presenter, editNav, true, [closing] {
            UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(closing, false, nullptr);
        });
    };
    // The older road opens at once; the edit screen decodes the file itself.
    if (!newer) {
        edit->setAsset(QSPhotoEditAsset::savedPhotos(asset));
        open();
        return;
    }
    // Set by the progress handler on the worker, read by the result handler on the main queue.
    auto downloaded = std::make_shared<std::atomic<bool>>(false);
    // The row is recorded against the request ID by the progress handler.
    const int64_t index = path.row;
    std::weak_ptr<host::CollectionView> weak_grid = collectionView_;
    host::PhotoRequestOptions options;
    options.delivery_mode = 1;
    options.network_access_allowed = true;
    options.progress_handler = [downloaded, index, weak_grid](double progress, int64_t request_id) {
        downloaded->store(true);
        // Example: a tap on row 12 whose request has ID 7 stores {7: 12}, and the main-queue block
        // finds row 12's cell through it.
        QSPhotoCloudCache::sharedInstance().setIndex(index, request_id);
        host::post([weak_grid, progress, request_id] {
            const int64_t item = QSPhotoCloudCache::sharedInstance().getIndex(request_id);
            // Once the entry is removed, late progress updates are dropped.
            if (item < 0) return;
            if (auto grid = weak_grid.lock()) {
                // Only a visible item has a cell to show the circle on.
                auto cell = std::dynamic_pointer_cast<QSPhotoGridCellViewForPhotosUI>(
                    grid->cell_for_item(host::IndexPath{0, static_cast<int>(item)}));
                if (cell) {
                    cell->setShouldShowProgress(true);
                    cell->setProgress(progress);
                }
            }
            // Removed at completion so later thumbnail requests with this ID no longer show the
            // circle.
            if (progress >= 1.0) QSPhotoCloudCache::sharedInstance().removeIndex(request_id);
        });
    };
    host::PhotoImageManager& manager = imageManager_ ? *imageManager_ : host::PhotoImageManager::default_manager();
    // A 0 x 0 aspect-fit request with network access; its image is ignored and only decides
    // whether to open now, since the edit screen asks for its own.
    manager.request_image(asset, 0, 0, host::kPhotoAspectFit, &options,
                          [downloaded, edit, asset, open](std::shared_ptr<const host::Image>, int64_t) {
                              // Fetched from the cloud: the next tap opens it at once.
                              if (downloaded->load()) return;
                              edit->setAsset(QSPhotoEditAsset::library(asset));
                              open();
                          });
}

void QSPhotoSelectionViewController::did_scroll(host::CollectionView*) {
    // Each scroll re-checks the cache window; _updateCachedAssets returns unless it has moved far
    // enough.
    if (newerRoad()) _updateCachedAssets();
}

void QSPhotoSelectionViewController::_resetCachedAssets() {
    if (imageManager_) imageManager_->stop_caching_all();
    // With a zero rect, the next update measures its move from centre 0 and the difference treats
    // the whole window as added.
    previousPreheatRect_ = host::Rect{};
}

void QSPhotoSelectionViewController::computeDifferenceBetweenRect(
    const host::Rect& o, const host::Rect& n, const std::function<void(const host::Rect&)>& removedHandler,
    const std::function<void(const host::Rect&)>& addedHandler) {
    // An empty rect (zero width or height) never intersects, so a reset previous rect sends the
    // whole new window to addedHandler.
    const bool intersects = o.width > 0 && o.height > 0 && n.width > 0 && n.height > 0 && o.x < n.x + n.width &&
                            n.x < o.x + o.width && o.y < n.y + n.height && n.y < o.y + o.height;
    if (intersects) {
        const float oldMaxY = o.y + o.height, oldMinY = o.y;
        const float newMaxY = n.y + n.height, newMinY = n.y;
        // Only vertical strips are found, using the new rect's x and width; o at y 0 h 1000 and n
        // at y 300 h 1000 give added y 1000 h 300 and removed y 0 h 300.
        if (newMaxY > oldMaxY) addedHandler(host::Rect{n.x, oldMaxY, n.width, newMaxY - oldMaxY});
        if (oldMinY > newMinY) addedHandler(host::Rect{n.x, newMinY, n.width, oldMinY - newMinY});
        if (newMaxY < oldMaxY) removedHandler(host::Rect{n.x, newMaxY, n.width, oldMaxY - newMaxY});
        if (oldMinY < newMinY) removedHandler(host::Rect{n.x, oldMinY, n.width, newMinY - oldMinY});
    } else {
        addedHandler(n);
        // Disjoint rects: the whole new window is added and the whole old one removed.
        removedHandler(o);
    }
}

void QSPhotoSelectionViewController::_updateCachedAssets() {
    // Needs the view on screen, the grid, and the caching manager, which only a newer-road fetch
    // builds.
    if (!is_view_loaded() || !view()->superview() || !collectionView_ || !imageManager_) return;
    host::Rect preheat = collectionView_->bounds();
    // The window is the visible bounds grown by half a height above and below: bounds at y 600 h
    // 600 give y 300 h 1200, centre 900.
    preheat.y -= preheat.height / 2;
    preheat.height *= 2;
    const float delta = std::fabs((preheat.y + preheat.height / 2) -
                                  (previousPreheatRect_.y + previousPreheatRect_.height / 2));
    // Acts only when the centre has moved more than a third of the visible height (200 points for
    // 600); the negated test also returns when delta is not a number.
    if (!(delta > collectionView_->bounds().height / 3)) return;
    std::vector<host::IndexPath> added, removed;
    computeDifferenceBetweenRect(
        previousPreheatRect_, preheat,
        [&](const host::Rect& r) {
            for (const auto& p : collectionView_->index_paths_in_rect(r)) removed.push_back(p);
        },
        [&](const host::Rect& r) {
            for (const auto& p : collectionView_->index_paths_in_rect(r)) added.push_back(p);
        });
    const double side = AssetGridThumbnailSize;  // in points, as the caching manager is asked
    // Rows entering the window start caching and rows leaving it stop, with the same size and mode
    // so each stop matches its start.
    imageManager_->start_caching(assetsAtIndexPaths(added), side, side, host::kPhotoAspectFill);
    imageManager_->stop_caching(assetsAtIndexPaths(removed), side, side, host::kPhotoAspectFill);
    // Stored so the next call measures from this window.
    previousPreheatRect_ = preheat;
}

std::vector<host::PhotoAsset> QSPhotoSelectionViewController::assetsAtIndexPaths(
    const std::vector<host::IndexPath>& paths) const {
    std::vector<host::PhotoAsset> out;
    // Out-of-range paths are skipped; only the newer road's fetch results are read.
    for (const host::IndexPath& p : paths)
        if (p.row >= 0 && static_cast<size_t>(p.row) < fetchResults_.size()) out.push_back(fetchResults_[static_cast<size_t>(p.row)]);
    return out;
}

void QSPhotoSelectionViewController::photoLibraryDidChange() {
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    host::global_async([weak] {
        // Fetches on a global queue; the comparison and the change happen on the main queue.
        std::vector<host::PhotoAsset> now = host::photo_library_fetch();
        host::post([weak, now = std::move(now)] {
            auto self = std::static_pointer_cast<QSPhotoSelectionViewController>(weak.lock());
            // Nothing reloads on the older road or when the fetch is unchanged.
            if (!self || !self->newerRoad() || now == self->fetchResults_) return;
            self->fetchResults_ = now;
            if (self->collectionView_) self->collectionView_->reload_data();
            // Reset after the reload because rows may have shifted, so the previous window's index
            // paths no longer match their assets.
            self->_resetCachedAssets();
        });
    });
}
