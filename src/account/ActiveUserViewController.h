// The agreement web view: a dimmed layer over whatever the application shows, two decorative
// strips that slide in from the top, and a white page between them revealed from the top down.
// Once the page reports the agreement through the module's scheme, the page closes, the strips
// slide out upwards and the view removes itself. Pages come from the address the gateway gave or
// from a local HTML file of the application-information bundle, which is also the fallback when
// a page fails (addresses other than http and https always fail).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "account/ActiveUserRootViewController.h"
#include "account/ActivityMessageView.h"
#include "host/host_view.h"
#include "host/host_webview.h"

class ActiveUserViewController : public ActiveUserRootViewController,
                                 public host::ScrollViewDelegate,
                                 public host::AnimationDelegate {
public:
    // animationCount 0; margins 20 and 10 on a pad, 10 and 5 on a phone.
    static std::shared_ptr<ActiveUserViewController> init();
    ActiveUserViewController();
    ~ActiveUserViewController() override;

    void view_did_load() override;
    // Shows the loading box and loads webURL (no cache, 5 s), or the local page by name.
    void view_did_appear(bool animated) override;
    void viewDidAppear(bool animated) { view_did_appear(animated); }

    // Stores the bundle and adds the view over the top-most controller's view; the page starts
    // loading as the view joins the tree. Nothing is shown when no window has a root controller.
    void showWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) override;
    // Stores the bundle and loads webURL into the open page.
    void reloadWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) override;
    // Clears the page's delegates and removes the view.
    virtual void hideUI();
    void confirmBtnClick(host::Control* sender);
    void dummyRecognizerMethod(host::GestureRecognizer* sender) {}

    // The strips: images, constraints, start places; both hidden.
    void prepareFrameUI();
    void firstOpenAnimation();
    void secondOpenAnimation();
    void firstCloseAnimation();
    void secondCloseAnimation();
    void moveLayer(host::Layer& layer, host::Point to, double duration, const std::string& timingFunction);
    void resizeLayer(host::Layer& layer, float width, float height, const std::string& timingFunction);
    // Each position animation's end: the counter drives the sequence.
    void animationDidStop(host::BasicAnimation* animation, bool finished) override;

    void webViewDidStartLoad(host::WebView* webView) override {}
    // Hides the loading box; the first page starts the open sequence, a replaced one does not.
    void webViewDidFinishLoad(host::WebView* webView) override;
    // Falls back to the local page of the file name's folder (the first local page for none).
    void webViewDidFailLoadWithError(host::WebView* webView, int error) override;
    // The base decides; a page that reported the agreement starts the close sequence.
    bool webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url, int navigationType) override;
    // Holds the offset within the content on both axes (at 0 for content smaller than the page).
    void scrollViewDidScroll(host::ScrollView* scrollView) override;

    // The text of the local page "name.html" of the application-information bundle; with an
    // empty name the first page in name order. Empty for none.
    static std::string localPage(const std::string& name);

    const std::shared_ptr<host::WebView>& mainView() const { return mainView_; }
    const std::shared_ptr<host::View>& topFrameView() const { return topFrameView_; }
    const std::shared_ptr<host::View>& bottomFrameView() const { return bottomFrameView_; }
    const std::optional<host::ResourceBundle>& mainBundle() const { return mainBundle_; }
    const std::shared_ptr<ActivityMessageView>& progress() const { return progress_; }
    int32_t animationCount() const { return animationCount_; }
    float leftRightMargin() const { return leftRightMargin_; }
    float topDownMargin() const { return topDownMargin_; }
    // The strips' image views, left, middle, right and logo (top first).
    const std::shared_ptr<host::ImageView>& stripImage(int index) const { return images_[index]; }

protected:
    // Where the open and close steps move the strips' centres (y; the second open step's bottom
    // place counts up from the view's bottom edge).
    struct StripMoves {
        float open_top, open_bottom, open_bottom_from_end, close_bottom, gone_top, gone_bottom;
    };
    StripMoves moves_;
    // The first page's load: webURL (no cache, 5 s) or the local page by name.
    void startLoading();
    void loadLocalPage(const std::string& name);
    void setDelegates();
    float pageTop() const;

    std::shared_ptr<host::WebView> mainView_;
    std::shared_ptr<host::View> topFrameView_, bottomFrameView_;
    std::optional<host::ResourceBundle> mainBundle_;
    std::shared_ptr<ActivityMessageView> progress_;
    int32_t animationCount_ = 0;
    float leftRightMargin_ = 10, topDownMargin_ = 5;
    int32_t colorType_ = 0;
    bool isInsertSubLayout_ = false, isRotated_ = false;
    std::shared_ptr<host::ImageView> horizontalLineImageView_, verticalLineImageView_;
    std::shared_ptr<host::ImageView> images_[8];
    bool opening_ = false;  // the open sequence has started
};
