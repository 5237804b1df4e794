/*
 * Implements the view tree and the web view. Views own their subviews through shared pointers and
 * point back to their superview with a raw pointer, which add, insert, remove and the destructor
 * keep in step. A web navigation asks the delegate, then starts one HTTP transfer without
 * automatic redirects. did_receive handles the answer, either following a redirect as a navigation
 * of its own or ending the load with finish or failure. HTML-string loads go through a table of
 * pending loads keyed by number, so a loop task posted for a view that has since stopped or gone
 * does nothing.
 */
#include "host/host_webview.h"

#include <algorithm>
#include <map>

#include "host/host_http.h"
#include "host/host_layout.h"
#include "host/host_runloop.h"
#include "host/host_view.h"

namespace host {

// ---- Views ----

View::~View() {
    // Subviews may outlive this view through other references, so their back pointer is cleared
    // rather than left pointing at a destroyed view; recognizers are detached for the same reason.
    for (auto& v : subviews_) v->superview_ = nullptr;
    for (auto& r : recognizers_) r->attach(nullptr);
}

void View::add_subview(const std::shared_ptr<View>& view) {
    // A null view or the view itself is ignored; a view that is already a subview here moves to
    // the top.
    if (!view || view.get() == this) return;
    std::shared_ptr<View> keep = view;  // the old superview may hold the only other reference
    view->remove_from_superview();
    view->superview_ = this;
    subviews_.push_back(keep);
}

void View::insert_subview(const std::shared_ptr<View>& view, size_t index) {
    if (!view || view.get() == this) return;
    std::shared_ptr<View> keep = view;
    view->remove_from_superview();
    view->superview_ = this;
    // An index past the end is clamped, so the view goes on top.
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
}

void View::remove_from_superview() {
    View* parent = superview_;
    if (parent == nullptr) return;
    superview_ = nullptr;
    auto& list = parent->subviews_;
    // Every entry for this view is erased, matched by pointer.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }), list.end());
}

Point View::convert_from_window(Point p) const {
    // Each frame is in its superview's coordinates, so the point is shifted by the frames of this
    // view and its ancestors, stopping below the root, whose own frame is not subtracted. With a
    // window, a child at (10, 20) and that child's subview at (5, 5), the window point (30, 40)
    // becomes (15, 15).
    for (const View* v = this; v != nullptr && v->superview_ != nullptr; v = v->superview_) {
        p.x -= v->frame.x;
        p.y -= v->frame.y;
    }
    return p;
}

Layer& View::layer() {
    if (!layer_) {
        layer_ = std::make_shared<Layer>();
        // The layer takes the view's frame as it is at the moment the layer is made.
        layer_->set_frame(frame);
    }
    return *layer_;
}

View* View::view_with_tag(int wanted) {
    // Depth-first: a view comes before its subviews and subviews go in order, so the first match
    // in that order wins.
    if (tag == wanted) return this;
    for (auto& v : subviews_)
        if (View* found = v->view_with_tag(wanted)) return found;
    return nullptr;
}

const std::vector<LayoutConstraint>& View::constraints() const {
    // Views without constraints share one empty list, so the getter can return a reference without
    // allocating one per view.
    static const std::vector<LayoutConstraint> kNone;
    return constraints_ ? *constraints_ : kNone;
}

void View::add_constraint(const LayoutConstraint& constraint) {
    if (!constraints_) constraints_ = std::make_shared<std::vector<LayoutConstraint>>();
    constraints_->push_back(constraint);
}

void View::add_constraints(const std::vector<LayoutConstraint>& constraints) {
    for (const LayoutConstraint& c : constraints) add_constraint(c);
}

void View::remove_all_constraints() {
    if (constraints_) constraints_->clear();
}

void View::layout_if_needed() {
    // Constraints are solved before layout_subviews, so a view's own layout sees the frames they
    // set.
    layout_solve(this);
    layout_subviews();
    const std::vector<std::shared_ptr<View>> subviews = subviews_;  // kept alive while laid out
    for (auto& v : subviews) v->layout_if_needed();
}

void View::add_gesture_recognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    recognizer->attach(this);
    recognizers_.push_back(recognizer);
}

void ImageView::set_image(const std::shared_ptr<const ViewImage>& picture_) {
    picture = picture_;
    // The name is the part of the path after its last slash; a path without a slash is kept whole,
    // since npos plus one is 0.
    image = picture_ ? picture_->path.substr(picture_->path.rfind('/') + 1) : "";
}

// ---- Web view ----

namespace {

const int kMaxRedirects = 10;

bool IsRedirect(long status) {
    // Only these statuses count as redirects; with a Location header they lead to a new navigation
    // in did_receive.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::string url_resolve(const std::string& base, const std::string& link) {
    // A link with a scheme is already absolute; a base without a scheme leaves the link unchanged.
    if (link.find("://") != std::string::npos) return link;
    const size_t scheme = base.find("://");
    if (scheme == std::string::npos) return link;
    if (link.rfind("//", 0) == 0) return base.substr(0, scheme + 1) + link;
    // The origin ends at the first "/", "?" or "#" after the "://".
    const size_t pathStart = base.find_first_of("/?#", scheme + 3);
    const std::string origin = base.substr(0, pathStart);
    if (link.empty()) return base;
    if (link[0] == '/') return origin + link;
    const std::string path =
        pathStart == std::string::npos ? "" : base.substr(pathStart, base.find_first_of("?#", pathStart) - pathStart);
    if (path.empty()) return origin + "/" + link;
    return origin + path.substr(0, path.rfind('/') + 1) + link;
}

// Ends any transfer and takes any pending HTML load out of the table, so that load's posted task
// then finds nothing.
WebView::~WebView() { stop_loading(); }

void WebView::load_request(const std::string& url) { navigate(url, kWebNavigationOther); }

void WebView::load_request(const std::string& url, double timeout, int cache_policy) {
    timeout_ = timeout;
    cache_policy_ = cache_policy;
    navigate(url, kWebNavigationOther);
}

void WebView::load_request(const PageRequest& request) {
    timeout_ = request.timeout;
    cache_policy_ = request.cache_policy;
    // The request is kept for this navigation only: go uses it when the URL matches, and it is
    // reset afterwards so a refused navigation does not leave it for a later one.
    page_request_ = request;
    navigate(request.url, kWebNavigationOther);
    page_request_.reset();
}

namespace {

// The HTML-string loads waiting on the loop, by load number; a web view that stops or goes
// takes its own out.
std::map<uint64_t, WebView*>& html_loads() {
    // Allocated once and never destroyed.
    static auto* loads = new std::map<uint64_t, WebView*>();
    return *loads;
}

}  // namespace

void WebView::load_html_string(const std::string& html) {
    static const char* kBlank = "about:blank";
    // The delegate is asked before stop_loading, so a refusal leaves any load in progress running.
    if (delegate && !delegate->webViewShouldStartLoadWithRequest(this, kBlank, kWebNavigationOther)) return;
    stop_loading();
    // Load numbers only increase, so a task posted for an earlier load can never finish a later
    // load of the same view.
    static uint64_t next = 0;
    html_load_ = ++next;
    html_loads()[html_load_] = this;
    requested_ = kBlank;
    if (delegate) delegate->webViewDidStartLoad(this);
    post([load = html_load_, html] {
        auto it = html_loads().find(load);
        // The load was stopped or replaced, or its view destroyed, so nothing is shown.
        if (it == html_loads().end()) return;
        WebView* v = it->second;
        html_loads().erase(it);
        // Clearing html_load_ before the delegate hears of it makes loading() false inside
        // webViewDidFinishLoad.
        v->html_load_ = 0;
        v->url_ = "about:blank";
        v->content_ = html;
        if (v->delegate) v->delegate->webViewDidFinishLoad(v);
    });
}

ScrollView& WebView::scroll_view() {
    // Sized from the frame at first use; later frame changes do not resize it.
    if (!scroll_) scroll_ = std::make_shared<ScrollView>(Rect{0, 0, frame.width, frame.height});
    return *scroll_;
}

void ScrollView::set_content_offset(Point offset) {
    offset_ = offset;
    // The delegate hears every set, even one to the same offset, and may set the offset again from
    // inside the callback.
    if (delegate) delegate->scrollViewDidScroll(this);
}

void WebView::navigate(const std::string& url, int navigationType) {
    // A new navigation restarts the redirect count, and its policy callback sees the shown page as
    // the source.
    redirects_ = 0;
    source_ = url_;
    // The start is reported only when the delegate allowed the navigation.
    if (go(url, navigationType) && delegate) delegate->webViewDidStartLoad(this);
}

std::string WebView::evaluate_script(const std::string& script) {
    scripts_.push_back(script);
    return "";
}

void WebView::stop_loading() {
    // Clears both kinds of load, so at most one transfer or HTML load is pending.
    if (request_) http_cancel(request_);
    request_ = 0;
    if (html_load_) html_loads().erase(html_load_);
    html_load_ = 0;
}

bool WebView::go(const std::string& url, int navigationType) {
    if (delegate && !delegate->webViewShouldStartLoadWithRequest(this, url, navigationType)) return false;
    // Stopping only after the policy check means a refused navigation leaves the current load
    // alone.
    stop_loading();
    requested_ = url;
    HttpRequest request;
    request.url = url;
    request.timeout = timeout_;
    request.cache_policy = cache_policy_;  // for the process's URL cache
    request.follow_redirects = false;  // each redirect is a navigation of its own
    // The page request's method, body, headers and loop time-out apply only to a navigation to the
    // request's own URL, and are used once.
    if (page_request_ && page_request_->url == url) {
        request.method = page_request_->method;
        request.body = page_request_->body;
        request.headers = page_request_->headers;
        request.use_cookies = page_request_->use_cookies;
        request.loop_timeout = page_request_->loop_timeout;
        page_request_.reset();
    }
    request_ = http_start(std::move(request), [this](const HttpResponse& response) { did_receive(response); });
    return true;
}

void WebView::did_receive(const HttpResponse& response) {
    // The transfer is over, so the view stops counting as loading unless a redirect starts
    // another.
    request_ = 0;
    const std::string location = response.header("Location");
    // At most kMaxRedirects redirects are followed per navigation. An eleventh redirect answer, or
    // one without a Location header, falls through and is shown as the page itself.
    if (response.error == HTTP_OK && IsRedirect(response.status) && !location.empty() && redirects_ < kMaxRedirects) {
        ++redirects_;
        // During the redirect's policy callback the source is the redirecting address; afterwards
        // it goes back to the shown page.
        source_ = requested_;
        const bool going = go(url_resolve(requested_, location), kWebNavigationOther);
        source_ = url_;
        if (!going) {
            error_code_ = kHttpCodeCancelled;
            error_description_ = http_code_description(kHttpCodeCancelled);
            // A refused redirect ends the load as cancelled, with the platform's cancelled code
            // and that code's description.
            if (delegate) delegate->webViewDidFailLoadWithError(this, kWebErrorCancelled);
        }
        return;
    }
    if (response.error != HTTP_OK) {
        // A missing code falls back to unknown, and a missing description to the code's standard
        // description.
        error_code_ = response.code != kHttpCodeNone ? response.code : kHttpCodeUnknown;
        error_description_ = response.description.empty() ? http_code_description(error_code_) : response.description;
        if (delegate) delegate->webViewDidFailLoadWithError(this, response.error);
        return;
    }
    // Only a successful answer changes the shown URL and content; failures keep the previous page.
    url_ = requested_;
    content_ = response.body;
    if (delegate) delegate->webViewDidFinishLoad(this);
}

}  // namespace host
