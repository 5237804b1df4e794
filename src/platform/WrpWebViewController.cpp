/*
 * Builds and drives a small web-page overlay. view() lays out the views on first use and makes the
 * controller the web view's delegate. The delegate calls show a spinning indicator while a page
 * loads and hide it afterwards. A touch on the close image reports 0 and takes the overlay off
 * screen, and the callback gets 1 for the first finished load only. The web view and layer are
 * held as plain pointers and kept alive by the view tree under view_.
 */
#include "platform/WrpWebViewController.h"

WrpWebViewController* WrpWebViewController::initWithNibName(const char*, void*) {
    auto* c = new WrpWebViewController();
    c->cb_ = nullptr;
    c->isCBcall_ = false;
    return c;
}

WrpWebViewController::~WrpWebViewController() {
    // The web view can outlive the controller inside the view tree, so its delegate is cleared
    // only when it still points here.
    if (webView_ && webView_->delegate == this) webView_->delegate = nullptr;
    webViewIndicator_.reset();
    closeImageView_.reset();
}

// The interface: a background view over the whole logical screen, the web view inside it, the
// indicator in the middle and the close image in the top-right corner.
void WrpWebViewController::loadView() {
    view_ = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    auto layer = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    auto web = std::make_shared<host::WebView>(host::Rect{20, 20, 440, 280});
    auto indicator = std::make_shared<host::ActivityIndicatorView>(host::Rect{225, 145, 30, 30});
    auto close = std::make_shared<host::ImageView>(host::Rect{445, 5, 30, 30});
    indicator->hidden = true;
    close->image = "close";
    view_->add_subview(layer);
    layer->add_subview(web);
    layer->add_subview(indicator);
    layer->add_subview(close);
    setLayerView(layer.get());
    setWebView(web.get());
    setWebViewIndicator(indicator);
    setCloseImageView(close);
}

const std::shared_ptr<host::View>& WrpWebViewController::view() {
    if (!view_) {
        loadView();
        viewDidLoad();
    }
    return view_;
}

void WrpWebViewController::viewDidLoad() {
    if (webView_) webView_->delegate = this;
}

void WrpWebViewController::webViewDidStartLoad(host::WebView*) {
    if (!webViewIndicator_) return;
    webViewIndicator_->hidden = false;
    webViewIndicator_->start_animating();
}

void WrpWebViewController::webViewDidFinishLoad(host::WebView*) {
    if (webViewIndicator_) {
        webViewIndicator_->hidden = true;
        webViewIndicator_->stop_animating();
    }
    // isCBcall_ limits the 1 to the first finished load; later loads only hide the indicator.
    if (cb_ && !isCBcall_) {
        cb_(1);
        isCBcall_ = true;
    }
}

void WrpWebViewController::touchesBegan(const std::vector<host::Touch>& touches, void*) {
    for (const host::Touch& touch : touches) {
        // Each touch that lands in the close image reports 0 again, so two such touches in one
        // event give two calls.
        if (!closeImageView_ || !closeImageView_->point_inside(touch.location_in_view(closeImageView_.get()))) continue;
        if (cb_) cb_(0);
        if (view_) view_->remove_from_superview();
    }
}

void WrpWebViewController::viewDidUnload() {
    if (webView_ && webView_->delegate == this) webView_->delegate = nullptr;
    setLayerView(nullptr);
    setWebView(nullptr);
    setWebViewIndicator(nullptr);
    setCloseImageView(nullptr);
}
