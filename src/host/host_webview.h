// Views as headless models: a view tree with frames, an image view, an activity indicator and a
// web view that loads pages through the HTTP stand-in, sends every navigation (redirects too)
// through its delegate's policy callback and reports the loads to its delegate. Touches carry a
// point of the window (the root of the tree).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct HttpResponse;

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

class View {
public:
    explicit View(Rect frame = {}) : frame(frame) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame;  // in the superview's coordinates
    bool hidden = false;

    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds the view on top (taking it from its old superview); the superview keeps it alive.
    void add_subview(const std::shared_ptr<View>& view);
    void remove_from_superview();
    // A point of the window in this view's own coordinates.
    Point convert_from_window(Point p) const;
    // True for a point of the view's own coordinates inside its bounds.
    bool point_inside(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < frame.width && p.y < frame.height; }

private:
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
};

class ImageView : public View {
public:
    using View::View;
    std::string image;  // the picture's name
};

class ActivityIndicatorView : public View {
public:
    using View::View;
    void start_animating() { animating_ = true; }
    void stop_animating() { animating_ = false; }
    bool is_animating() const { return animating_; }

private:
    bool animating_ = false;
};

// One finger on the screen.
struct Touch {
    Point window_location;
    Point location_in_view(const View* view) const { return view->convert_from_window(window_location); }
};

class WebView;

// Kinds of navigation.
enum WebNavigationType {
    kWebNavigationLinkClicked = 0,
    kWebNavigationFormSubmitted = 1,
    kWebNavigationBackForward = 2,
    kWebNavigationReload = 3,
    kWebNavigationFormResubmitted = 4,
    kWebNavigationOther = 5,
};

// A load that a refused navigation stopped.
enum { kWebErrorCancelled = -999 };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Whether the web view may go to the URL; every navigation asks, redirects too.
    virtual bool webViewShouldStartLoadWithRequest(WebView* webView, const std::string& url, int navigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView* webView) {}
    virtual void webViewDidFinishLoad(WebView* webView) {}
    // error: a host::HttpError of the transfer, or kWebErrorCancelled.
    virtual void webViewDidFailLoadWithError(WebView* webView, int error) {}
};

class WebView : public View {
public:
    using View::View;
    ~WebView() override;

    WebViewDelegate* delegate = nullptr;

    // Loads a page (a navigation of kind "other").
    void load_request(const std::string& url);
    // Follows a link of the page (what a tap or a script does).
    void navigate(const std::string& url, int navigationType = kWebNavigationLinkClicked);
    void stop_loading();
    bool loading() const { return request_ != 0; }
    // The page shown: its URL and content.
    const std::string& url() const { return url_; }
    const std::string& content() const { return content_; }
    // The answer of the page being loaded: a redirect goes on to its target, anything else ends
    // the load.
    void did_receive(const HttpResponse& response);

private:
    // Asks the delegate and starts the transfer; false when the navigation was refused.
    bool go(const std::string& url, int navigationType);

    uint64_t request_ = 0;
    std::string requested_;  // the URL being loaded
    int redirects_ = 0;
    std::string url_;
    std::string content_;
};

// A URL of a link relative to the page it is on.
std::string url_resolve(const std::string& base, const std::string& link);

}  // namespace host
