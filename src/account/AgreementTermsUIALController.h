// The terms screen of system version 6.0 and later: one policy page full-screen under a bar with
// the brand logo and a close button, and an indicator that spins while the page loads. Closing
// it slides it away and tells the game through its user-agreement callback with 1 (information
// only: closing never counts as agreeing). Its layout "AgreementTermsUIALController" is built
// here: the bar 33 points high across the top, the page below it filling the rest, the close
// button at the bar's right end, the logo at its left and the indicator in the middle.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"

inline constexpr const char* kAgreementTermsUIALLayout = "AgreementTermsUIALController";

// What both terms screens share: the background, the page request, the logo and the close.
namespace AgreementTerms {
// Red 167/256, green 169/256, blue 171/256.
host::Color backgroundColor();
// The page request: the protocol's default cache policy and a time-out of 30 seconds.
inline constexpr double kRequestTimeout = 30.0;
// Loads the page into the web view (nothing for no address).
void loadPage(host::WebView& webView, const std::optional<std::string>& url);
// "NRVActiveUserResources.bundle/<brand>/logo.png" of the main bundle (null when missing).
std::shared_ptr<const host::ViewImage> logoImage();
// The views of the layout over a view of the screen's bounds.
struct Views {
    std::shared_ptr<host::View> root;
    std::shared_ptr<host::WebView> webView;
    std::shared_ptr<host::ActivityIndicatorView> indicator;
    std::shared_ptr<host::Button> closeButton;
    std::shared_ptr<host::ImageView> logoImageView;
};
Views makeViews(const std::function<void()>& onClose);
}  // namespace AgreementTerms

class AgreementTermsUIALController : public host::ViewController, public host::WebViewDelegate {
public:
    static std::shared_ptr<AgreementTermsUIALController> initWithNibName(
        const std::string& nibName, const std::optional<host::ResourceBundle>& bundle);
    ~AgreementTermsUIALController() override;

    void setWebViewURL(const std::optional<std::string>& url) { webViewURL_ = url; }
    const std::optional<std::string>& webViewURL() const { return webViewURL_; }

    void load_view() override;
    // Background, page delegate, the page's load (once), then the logo.
    void view_did_load() override;
    void webViewDidStartLoad(host::WebView* webView) override;
    void webViewDidFinishLoad(host::WebView* webView) override;
    // Stops the page, slides the screen away and then calls the user-agreement callback with 1
    // (once, however often the button is pressed meanwhile).
    void confirmBtnClick(host::Control* sender);
    void viewDidUnload();

    bool shouldAutorotate() const { return false; }
    // All four orientations.
    unsigned supportedInterfaceOrientations() const { return 30; }
    // Portrait (1) when isOnlyPortrait, else the status bar's orientation.
    int preferredInterfaceOrientationForPresentation() const;
    bool isOnlyPortrait() const { return isOnlyPortrait_; }
    void setIsOnlyPortrait(bool on) { isOnlyPortrait_ = on; }

    const std::shared_ptr<host::WebView>& webView() const { return webView_; }
    const std::shared_ptr<host::ActivityIndicatorView>& activityView() const { return activityView_; }
    const std::shared_ptr<host::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<host::ImageView>& logoImageView() const { return logoImageView_; }

private:
    std::optional<std::string> webViewURL_;
    std::shared_ptr<host::WebView> webView_;
    std::shared_ptr<host::ActivityIndicatorView> activityView_;
    std::shared_ptr<host::Button> closeButton_;
    std::shared_ptr<host::ImageView> logoImageView_;
    bool isOnlyPortrait_ = false;
    bool closing_ = false;
};
