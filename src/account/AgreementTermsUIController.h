// The terms screen below system version 6.0: as the constraint-based one, but it places its page,
// close button and indicator in code for the device and the status bar's orientation, and loads
// the page again (and sets the logo) each time it is about to appear. Its layout
// "AgreementTermsUIController" is built here like the other's.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"
#include "host/host_view_controller.h"
#include "host/host_webview.h"

inline constexpr const char* kAgreementTermsUILayout = "AgreementTermsUIController";

class AgreementTermsUIController : public host::ViewController, public host::WebViewDelegate {
public:
    static std::shared_ptr<AgreementTermsUIController> initWithNibName(const std::string& nibName,
                                                                      const std::optional<host::ResourceBundle>& bundle);
    ~AgreementTermsUIController() override;

    void setWebViewURL(const std::optional<std::string>& url) { webViewURL_ = url; }
    const std::optional<std::string>& webViewURL() const { return webViewURL_; }

    void load_view() override;
    // Background and page delegate only.
    void view_did_load() override;
    // Loads the page again and sets the logo; the host runs no layout pass, so the views are
    // placed here as the screen comes on.
    void view_will_appear(bool animated) override;
    void reloadWebView(const std::optional<std::string>& url);
    void viewDidLayoutSubviews() { setupButtonPosition(); }
    void willAnimateRotationToInterfaceOrientation(int orientation, double duration) { setupButtonPosition(); }
    // Page and close button by idiom and orientation; the indicator in the middle of the view.
    void setupButtonPosition();
    void webViewDidStartLoad(host::WebView* webView) override;
    void webViewDidFinishLoad(host::WebView* webView) override;
    // Detaches from the page, stops it, slides the screen away and then calls the user-agreement
    // callback with 1 (once, however often the button is pressed meanwhile).
    void confirmBtnClick(host::Control* sender);
    void viewDidUnload();
    bool shouldAutorotateToInterfaceOrientation(int orientation) const { return true; }

    const std::shared_ptr<host::WebView>& webView() const { return webView_; }
    const std::shared_ptr<host::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<host::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<host::ImageView>& logoImageView() const { return logoImageView_; }

private:
    std::optional<std::string> webViewURL_;
    std::optional<std::string> oldWebViewURLString_;  // declared; nothing reads or sets it
    std::shared_ptr<host::WebView> webView_;
    std::shared_ptr<host::ActivityIndicatorView> activityIndicator_;
    std::shared_ptr<host::Button> closeButton_;
    std::shared_ptr<host::ImageView> logoImageView_;
    bool closing_ = false;
};
