// Views as headless models: a view tree with frames, an image view, an activity indicator and a
// web view that loads pages through the HTTP stand-in, sends every navigation (redirects too)
// through its delegate's policy callback and reports the loads to its delegate. Touches carry a
// point of the window (the root of the tree). Views also carry their look (alpha, background,
// tag, a layer), the constraints that place their subviews and, while a view animation runs, the
// frame it started from (host_view.h, host_layout.h).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct HttpResponse;

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// A colour with components from 0 to 1.
struct Color {
    float red = 0, green = 0, blue = 0, alpha = 1;
    bool operator==(const Color&) const = default;
};

class Layer;
class GestureRecognizer;
struct LayoutConstraint;

// Autoresizing flags, as the UI kit numbers them.
enum AutoresizingMask : unsigned {
    kAutoresizingNone = 0,
    kAutoresizingFlexibleLeftMargin = 1,
    kAutoresizingFlexibleWidth = 2,
    kAutoresizingFlexibleRightMargin = 4,
    kAutoresizingFlexibleTopMargin = 8,
    kAutoresizingFlexibleHeight = 16,
    kAutoresizingFlexibleBottomMargin = 32,
};

// How a view fits its content, as the UI kit numbers them (the few used here).
enum ContentMode {
    kContentModeScaleToFill = 0,
    kContentModeScaleAspectFit = 1,
    kContentModeScaleAspectFill = 2,
    kContentModeRedraw = 3,
};

class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {}) : frame(frame) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame;  // in the superview's coordinates
    bool hidden = false;
    float alpha = 1;
    std::optional<Color> background_color;  // none: clear
    bool opaque = true;
    int tag = 0;
    bool user_interaction_enabled = true;
    int content_mode = kContentModeScaleToFill;
    float transform_rotation = 0;  // the view's transform: a rotation in radians about its centre
    unsigned autoresizing_mask = kAutoresizingNone;
    // True: the frame stands as set; false: the constraints of its ancestors place the view.
    bool translates_autoresizing_mask_into_constraints = true;

    // The view's layer, made on first use: corner radius, mask, sublayers and animations.
    Layer& layer();
    // The layer when it has been made, else null.
    const Layer* existing_layer() const { return layer_.get(); }
    // Sets the frame; inside a view animation the change is animated from the frame it had.
    void set_frame(const Rect& to);
    // The frame shown at this moment: between an animation's start and end on the loop's clock,
    // else the frame.
    Rect presentation_frame() const;
    // The first view with the tag in this view's tree (itself first), or null.
    View* view_with_tag(int tag);

    // Constraints this view holds; they place its descendants (host_layout.h).
    void add_constraint(const LayoutConstraint& constraint);
    void add_constraints(const std::vector<LayoutConstraint>& constraints);
    const std::vector<LayoutConstraint>& constraints() const;
    // Drops every constraint the view holds.
    void remove_all_constraints();
    // Solves the constraints held in this tree and sets the frames of the views they place; each
    // view then lays out its own subviews (layout_subviews) before its subviews are laid out.
    void layout_if_needed();
    // Places (or makes) the view's subviews from what it shows; nothing by default.
    virtual void layout_subviews() {}

    void add_gesture_recognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gesture_recognizers() const { return recognizers_; }

    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds the view on top (taking it from its old superview); the superview keeps it alive.
    void add_subview(const std::shared_ptr<View>& view);
    // The same at the index of the subviews (0: beneath all others; past the end: on top).
    void insert_subview(const std::shared_ptr<View>& view, size_t index);
    void remove_from_superview();
    // A point of the window in this view's own coordinates.
    Point convert_from_window(Point p) const;
    // True for a point of the view's own coordinates inside its bounds.
    bool point_inside(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < frame.width && p.y < frame.height; }

    // A frame animation under way: from and to, its start on the loop's clock, its length and
    // whether it eases out.
    struct FrameAnimation {
        Rect from, to;
        double start = 0, duration = 0;
        bool ease_out = false;
    };
    const std::optional<FrameAnimation>& frame_animation() const { return animation_; }
    void set_frame_animation(const std::optional<FrameAnimation>& animation) { animation_ = animation; }

private:
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::shared_ptr<Layer> layer_;
    std::shared_ptr<std::vector<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::optional<FrameAnimation> animation_;
};

struct ViewImage;

class ImageView : public View {
public:
    using View::View;
    std::string image;  // the picture's name
    std::shared_ptr<const ViewImage> picture;  // the decoded picture, when there is one
    // True: the picture is drawn filtered when scaled (photographs); false: pixel for pixel, each
    // drawn pixel the picture's pixel under it (drawn art).
    bool filtered = false;
    // Shows the picture (null for none); its name becomes the file's name.
    void set_image(const std::shared_ptr<const ViewImage>& picture);
};

// Looks of an activity indicator, as the UI kit numbers them.
enum ActivityIndicatorStyle { kIndicatorWhiteLarge = 0, kIndicatorWhite = 1, kIndicatorGray = 2 };

class ActivityIndicatorView : public View {
public:
    using View::View;
    int style = kIndicatorWhite;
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

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The offset changed (a drag of the content, or a set offset).
    virtual void scrollViewDidScroll(ScrollView* scrollView) {}
};

// The scrolling part of a web view: its content's size and the offset of the content shown at
// the view's top left; a drag or a set offset tells the delegate, which may move it again.
class ScrollView : public View {
public:
    using View::View;
    ScrollViewDelegate* delegate = nullptr;
    float content_width = 0, content_height = 0;
    bool scroll_enabled = true;
    bool bounces = true;
    bool delays_content_touches = true;
    Point content_offset() const { return offset_; }
    // Moves the offset and tells the delegate.
    void set_content_offset(Point offset);

private:
    Point offset_;
};

// Cache policies of a page request, as the URL loading system numbers them.
enum UrlCachePolicy { kUrlCacheProtocolDefault = 0, kUrlCacheReloadIgnoringLocalData = 1 };

class WebView : public View {
public:
    using View::View;
    ~WebView() override;

    WebViewDelegate* delegate = nullptr;

    // Loads a page (a navigation of kind "other").
    void load_request(const std::string& url);
    // The same with the request's time-out in seconds and cache policy (read back by the caller
    // and handed to the process's URL cache with each load of the page).
    void load_request(const std::string& url, double timeout, int cache_policy);
    // A page request with its method, body and header fields (sent after the store's cookies
    // when use_cookies); redirects that follow are plain navigations of their own.
    struct PageRequest {
        std::string url;
        double timeout = 60.0;
        int cache_policy = kUrlCacheProtocolDefault;
        std::string method = "GET";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool use_cookies = true;
        // Seconds on the main loop's clock (virtual in tests) after which the load fails with
        // the platform's time-out code; 0 for none.
        double loop_timeout = 0;
    };
    void load_request(const PageRequest& request);
    double request_timeout() const { return timeout_; }
    int request_cache_policy() const { return cache_policy_; }
    // Shows the HTML text as the page "about:blank" (no base address): asks the delegate, starts,
    // and finishes on the loop.
    void load_html_string(const std::string& html);
    // Its scroll view, sized as the web view (made on first use).
    ScrollView& scroll_view();
    // Whether the page is scaled to fit the view.
    bool scales_page_to_fit = false;
    // Follows a link of the page (what a tap or a script does).
    void navigate(const std::string& url, int navigationType = kWebNavigationLinkClicked);
    void stop_loading();
    bool loading() const { return request_ != 0 || html_load_ != 0; }
    // The page shown: its URL and content.
    const std::string& url() const { return url_; }
    const std::string& content() const { return content_; }
    // The answer of the page being loaded: a redirect goes on to its target, anything else ends
    // the load.
    void did_receive(const HttpResponse& response);

    // The platform's code of the last failed load (host_http.h HttpFailureCode: -1001 timed out,
    // -999 cancelled...) and its description; 0 and "" before any failure.
    int last_error_code() const { return error_code_; }
    const std::string& last_error_description() const { return error_description_; }
    // The address of the document a navigation under decision comes from: the answer that
    // redirects to it, else the page shown ("" before any).
    const std::string& navigation_source() const { return source_; }
    // Runs a script in the page: there is no script engine, so the text is only recorded and the
    // result is empty.
    std::string evaluate_script(const std::string& script);
    // Every script evaluated in this view, oldest first.
    const std::vector<std::string>& evaluated_scripts() const { return scripts_; }

private:
    // Asks the delegate and starts the transfer; false when the navigation was refused.
    bool go(const std::string& url, int navigationType);

    uint64_t request_ = 0;
    uint64_t html_load_ = 0;  // the HTML-string load waiting on the loop, 0 for none
    double timeout_ = 60.0;
    int cache_policy_ = kUrlCacheProtocolDefault;
    std::optional<PageRequest> page_request_;  // for the next navigation only
    std::shared_ptr<ScrollView> scroll_;
    std::string requested_;  // the URL being loaded
    int redirects_ = 0;
    std::string url_;
    std::string content_;
    int error_code_ = 0;
    std::string error_description_;
    std::string source_;
    std::vector<std::string> scripts_;
};

// A URL of a link relative to the page it is on.
std::string url_resolve(const std::string& base, const std::string& link);

}  // namespace host
