// The page controller of one promotion reply: it picks the pages to show under the daily rules
// and the player's do-not-show marks, shows them one after another over the top-most view
// controller (posting each page's request into its web view under a loading box), carries out
// the "nrvtindral://" commands of the pages and tells its delegate when the first page appeared
// and when the last one was closed. Main thread only.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host_runloop.h"
#include "host/host_view_controller.h"
#include "purchase/TindralView.h"

class TindralWebViewControllerDelegate {
public:
    virtual ~TindralWebViewControllerDelegate() = default;
    virtual void tindralWebViewDidAppear() = 0;
    virtual void tindralWebViewDidDisappear() = 0;
};

class TindralWebViewController : public host::ViewController,
                                 public host::WebViewDelegate,
                                 public TindralWebViewCloseDelegate {
public:
    static constexpr const char* kShowDateKey = "Tindral_Show_Date";
    static constexpr const char* kCpiOffAutoDateKey = "Tindral_CPI_OffAuto_Date";
    static constexpr const char* kMainOffAutoDateKey = "Tindral_Main_OffAuto_Date";
    static constexpr double kLoadTimeout = 15.0;

    TindralWebViewController() = default;
    ~TindralWebViewController() override;

    // A controller with the reply's pages to show, or none when there are none.
    static std::shared_ptr<TindralWebViewController> initWithWebViewData(const json_t* reply);
    // Picks the pages of the reply into viewList; true when there is at least one.
    bool parseTindralViewData(const json_t* reply);
    void makeTindralViewWithData(const json_t* entry);

    void openFirstWebView();
    void closeAllWebView();
    void closeCurrentWebView();
    void loadWebView();
    void open();
    void close();
    void sendOpenCallback();
    void sendCloseCallback();

    void saveOffAutoType(const std::string& kind, const std::optional<std::string>& pid);
    static void addPID(const std::string& pid, double date);

    void addLoadingView(int orientation, TindralView* page);
    void showLoadingView();
    void hideLoadingView();
    static std::optional<std::string> getLoadingTextContents();

    // The page's request: POST of "mq_webview=" and the entry's JSON text; the module's cookies
    // go along as header fields only to addresses of the cookie origin.
    static host::WebView::PageRequest pageRequest(const TindralView& page);

    // The close report of a page.
    void tindralWebViewClosed(bool ticked, const std::optional<std::string>& pid) override;

    bool webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url, int navigationType) override;
    void webViewDidStartLoad(host::WebView* webView) override;
    void webViewDidFinishLoad(host::WebView* webView) override;
    void webViewDidFailLoadWithError(host::WebView* webView, int error) override;

    // Orientation answers, used only if the controller is ever presented.
    bool should_autorotate() override { return false; }
    static int supportedInterfaceOrientations();
    static int preferredInterfaceOrientationForPresentation();
    // Whether the application lists the orientation and it lies in the family (portrait or
    // landscape) of the present status bar orientation.
    bool should_autorotate_to_interface_orientation(int orientation) override;

    std::weak_ptr<TindralWebViewControllerDelegate> delegate;
    std::vector<std::shared_ptr<TindralView>> viewList;
    int64_t currentViewIndex = 0;
    std::shared_ptr<host::ActivityIndicatorView> spinner;
    std::shared_ptr<host::View> loadingView;
    std::shared_ptr<host::Label> loadingText;
    host::LoopTimer* loadRequestTimer = nullptr;
    int64_t webViewLoads = 0;
    int64_t width = 0, height = 0;

private:
    TindralView* currentPage() const;
    static void timerFired(host::LoopTimer* timer, void* context);
    // Every hiding timer still on the loop (an earlier start's timer runs on).
    std::set<host::LoopTimer*> timers_;
};
