// One promotion page on screen: a framed pop-up over a dimmed screen ("board" "custom") with a
// do-not-show-today box and a close box, or a full-screen page with a small close button. The
// page controller makes one per page entry, loads the page into its web view and hears through
// the close delegate when the user closed it. Main thread only.
#pragma once
#include <jansson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/host_view.h"

class TindralWebViewCloseDelegate {
public:
    virtual ~TindralWebViewCloseDelegate() = default;
    // The page was closed; ticked when the do-not-show-today box was ticked.
    virtual void tindralWebViewClosed(bool ticked, const std::optional<std::string>& pid) = 0;
};

class TindralView : public host::View {
public:
    using Text = std::optional<std::string>;

    // The resource bundle of the frame pictures, inside the main bundle.
    static constexpr const char* kResourceBundle = "TindralResource.bundle";

    // An empty view with the defaults (portrait pictures, scale 1.0, no parts).
    explicit TindralView(host::Rect frame);
    ~TindralView() override;
    // The page view of one page entry, laid out; null when the entry has no JSON text.
    static std::shared_ptr<TindralView> initWithFrame(host::Rect frame, const json_t* entry);

    // Turns a framed view into a full-screen page; nothing when it already is one.
    void resizeToFullscreen();
    // Stops the page, reports the close (once) and takes the view off the screen.
    void closeSelf();
    bool closed() const { return closed_; }

    // The buttons' actions.
    void buttonAction();
    void popupBlockerCheckBoxTouchDown();
    void popupBlockerCheckBoxAction();

    // The do-not-show-today and close texts in the common data's language (English otherwise).
    static std::string getPopupBlockerTextContents();
    static std::string getCloseTextContents();
    // The frame's size over the design size (by its longer side's orientation).
    double getFrameRatio(const host::Rect& frame) const;
    // The system font sized so the label's text fills the label's height; none without a label.
    static std::optional<host::FontDescription> getFontFromLabel(const host::Label* label);
    static double getCornerRadius(int64_t width, int64_t height);

    bool isFullScreen = false;
    std::weak_ptr<TindralWebViewCloseDelegate> closeDelegate;
    Text webViewJSON;
    Text urlString;
    std::shared_ptr<host::WebView> webView;
    std::shared_ptr<host::View> containerView;
    std::shared_ptr<host::Button> popupBlockerCheckBox;
    std::shared_ptr<host::Button> noticeCloseButton;
    bool checkBoxSelected = false;
    double sizeScaleFactor = 1.0;
    int margin = 0;
    int wRatio = 0, hRatio = 0;
    host::Rect fullscreenRect;
    Text pid;
    Text board;
    Text webViewType;
    std::string outLineImageName, checkBoxDeselectedImageName, checkBoxSelectedImageName, closeBoxImageName;

private:
    void makeFullscreenForm();
    void makeFramedForm(int64_t designWidthRatio);
    std::shared_ptr<host::Button> makeNativeCloseButton();
    bool closed_ = false;
};
