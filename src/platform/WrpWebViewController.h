// The web view controller: a small web-page overlay of a background view, a web view, an
// activity indicator shown while a page loads, and a close image. It reports the first finished
// load (1) and every close (0) to a plain callback, and takes its view away when the close image
// is touched.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/host_webview.h"

typedef void (*WrpWebViewCallback)(int32_t result);

class WrpWebViewController : public host::WebViewDelegate {
public:
    // A controller for the interface file (this build lays the views out itself); no callback yet.
    static WrpWebViewController* initWithNibName(const char* nibName, void* bundle);
    ~WrpWebViewController() override;
    WrpWebViewController(const WrpWebViewController&) = delete;
    WrpWebViewController& operator=(const WrpWebViewController&) = delete;

    // The controller's view, made (and viewDidLoad run) on first use.
    const std::shared_ptr<host::View>& view();
    void viewDidLoad();
    void webViewDidStartLoad(host::WebView* webView) override;
    void webViewDidFinishLoad(host::WebView* webView) override;
    void touchesBegan(const std::vector<host::Touch>& touches, void* event);
    void touchesMoved(const std::vector<host::Touch>&, void*) {}
    void touchesEnded(const std::vector<host::Touch>&, void*) {}
    void touchesCancelled(const std::vector<host::Touch>&, void*) {}
    void didReceiveMemoryWarning() {}
    void viewDidUnload();

    WrpWebViewCallback cb() const { return cb_; }
    void setCb(WrpWebViewCallback cb) { cb_ = cb; }
    host::View* LayerView() const { return LayerView_; }
    void setLayerView(host::View* view) { LayerView_ = view; }
    host::WebView* webView() const { return webView_; }
    void setWebView(host::WebView* view) { webView_ = view; }
    host::ActivityIndicatorView* webViewIndicator() const { return webViewIndicator_.get(); }
    void setWebViewIndicator(const std::shared_ptr<host::ActivityIndicatorView>& view) { webViewIndicator_ = view; }
    host::ImageView* closeImageView() const { return closeImageView_.get(); }
    void setCloseImageView(const std::shared_ptr<host::ImageView>& view) { closeImageView_ = view; }

private:
    WrpWebViewController() = default;
    void loadView();

    WrpWebViewCallback cb_ = nullptr;
    bool isCBcall_ = false;
    host::View* LayerView_ = nullptr;
    host::WebView* webView_ = nullptr;
    std::shared_ptr<host::ActivityIndicatorView> webViewIndicator_;  // owned
    std::shared_ptr<host::ImageView> closeImageView_;                // owned
    std::shared_ptr<host::View> view_;
};
