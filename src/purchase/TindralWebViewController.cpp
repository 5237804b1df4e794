/*
 * Runs one promotion session. It turns the server's reply into a list of page views and shows them
 * one at a time over the top-most controller. It tells its delegate when the first page appears
 * and when the last has closed. Each page's close comes back through tindralWebViewClosed, which
 * advances currentViewIndex and either loads the next page or ends the session. As every page's
 * web view delegate, it shows a loading view with a timeout while loads are pending and treats
 * nrvtindral links as commands.
 */
#include "purchase/TindralWebViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "account/NRVCommonData.h"
#include "host/host_defaults.h"
#include "host/host_plist.h"
#include "host/host_text.h"
#include "host/host_textinput.h"
#include "host/host_window.h"
#include "purchase/Tindral.h"
#include "purchase/TindralNetwork.h"
#include "purchase/TindralURLManager.h"
#include "purchase/TindralUtility.h"

namespace {

const char* const kScheme = "nrvtindral";
const char* const kGoBrowser = "nrvtindral://gobrowser?";
const char* const kOffAuto = "nrvtindral://offauto?";
const char* const kFullscreen = "nrvtindral://fullscreen?";

std::optional<int64_t> number(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    if (json_is_integer(v)) return static_cast<int64_t>(json_integer_value(v));
    // Unlike the view's entry_integer, a missing or non-number value gives nothing, so callers can
    // tell it apart from 0. Reals must be under 9e18 in size to fit int64.
    if (json_is_real(v) && std::isfinite(json_real_value(v)) && std::fabs(json_real_value(v)) < 9e18)
        return static_cast<int64_t>(json_real_value(v));
    if (json_is_string(v)) return std::strtoll(json_string_value(v), nullptr, 10);
    return std::nullopt;
}

std::optional<std::string> text(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    if (!json_is_string(v)) return std::nullopt;
    return std::string(json_string_value(v), json_string_length(v));
}

bool landscape() {
    const int o = host::status_bar_orientation();
    // Status bar orientation codes 3 and 4 count as landscape; a missing stored date is never
    // today.
    return o == 3 || o == 4;
}

bool stored_today(const char* key) {
    const std::optional<double> date = host::defaults_number(key);
    return date && TindralUtility::isToday(*date);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme of an address ("" without one), lower case.
std::string scheme_of(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    return lower(url.substr(0, colon));
}

// The host of an address with an authority ("" without one), lower case.
std::string host_of(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return "";
    const size_t end = url.find_first_of("/?#", start + 3);
    std::string authority = url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') return lower(authority.substr(0, authority.find(']') + 1));
    return lower(authority.substr(0, authority.find(':')));
}

// Percent escapes decoded; a broken escape stays as it is.
std::string percent_decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it: "%41" gives "A", while a trailing
        // "%4" is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

struct LoadingText {
    const char* code;
    const char* text;
};

const LoadingText kLoadingTexts[] = {
    {"ko", "잠시만 기다려 주세요."}, {"en", "Please wait."},        {"ja", "しばらくお待ちください。"},
    {"zh-hans", "请稍等。"},         {"de", "Bitte warten."},       {"ru", "Подождите."},
    {"fr", "Chargement."},           {"zh-hant", "請稍等。"},       {"es", "Por favor, espere."},
    {"pt", "Por favor, aguarde."},   {"id", "Harap tunggu."},       {"ms", "Sila tunggu."},
    {"vi", "Vui lòng chờ."},         {"th", "กรุณารอ."},            {"it", "Attendere prego."},
    {"tr", " Lütfen bekle."},
};

// The height and width of the text set in the system font at size.
host::TextSize measure(const std::string& t, float size) {
    host::TextFont* font = host::text_font_system(size);
    const host::TextSize out = font ? host::text_measure_line(font, t) : host::TextSize{};
    host::text_font_release(font);
    return out;
}

}  // namespace

TindralWebViewController::~TindralWebViewController() {
    for (host::LoopTimer* timer : timers_) host::timer_invalidate(timer);
    for (auto& page : viewList)
        if (page && page->webView && page->webView->delegate == this) page->webView->delegate = nullptr;
}

std::shared_ptr<TindralWebViewController> TindralWebViewController::initWithWebViewData(const json_t* reply) {
    auto controller = std::make_shared<TindralWebViewController>();
    const host::Rect bounds = host::screen_bounds();
    int64_t w = static_cast<int64_t>(bounds.width), h = static_cast<int64_t>(bounds.height);
    // In landscape the longer side becomes the width, whichever way the screen reports its bounds.
    if (landscape() && h > w) std::swap(w, h);
    controller->width = w;
    controller->height = h;
    // The width and height must be set first because each page view is laid out from them during
    // parsing. A reply with no page to show gives null.
    if (!controller->parseTindralViewData(reply)) return nullptr;
    controller->spinner = std::make_shared<host::ActivityIndicatorView>(host::Rect{0, 0, 37, 37});
    controller->spinner->style = host::kIndicatorWhiteLarge;
    controller->loadingText = std::make_shared<host::Label>();
    controller->loadingView = std::make_shared<host::View>();
    return controller;
}

bool TindralWebViewController::parseTindralViewData(const json_t* reply) {
    if (!json_is_object(reply)) return false;
    // A missing or non-number show counts as 0, so the reply shows nothing.
    const int64_t show = number(reply, "show").value_or(0);
    if (show < 1) return false;
    const int64_t type = number(reply, "type").value_or(0);
    // show 2 skips both stored-date checks. Otherwise, type 0 is refused on the day the off-auto
    // date was stored, and type 1 shows once a day. Its date is stamped here, before any page is
    // built.
    if (show != 2) {
        if (type == 0 && stored_today(kCpiOffAutoDateKey)) return false;
        if (type == 1) {
            if (stored_today(kShowDateKey)) return false;
            host::defaults_set_real(kShowDateKey, host::clock_now_seconds());
            host::defaults_synchronize();
        }
    }
    const json_t* pages = json_object_get(reply, "webview");
    if (!json_is_array(pages)) return false;
    const std::optional<int64_t> count = number(reply, "count");
    // The count field must equal the array's length; a missing or mismatched count rejects the
    // whole reply.
    if (!count || *count != static_cast<int64_t>(json_array_size(pages))) return false;

    const std::shared_ptr<Tindral> promo = Tindral::getInstance();
    const bool initCall = type == 0 && promo->action == "init";
    const bool buttonCall = promo->action == "button" && (promo->showType == -12 || promo->showType == -13);
    for (size_t i = 0; i < json_array_size(pages); ++i) {
        const json_t* entry = json_array_get(pages, i);
        const std::optional<std::string> kind = text(entry, "webview_type");
        std::optional<double> date;
        // A main page is skipped on the day of its stored main date, but only for an init call or
        // for a button call with show type -12 or -13. cpi and full-banner pages are skipped by
        // their pid's date, only on an init call, and other kinds are never skipped.
        if (kind == "main") {
            if (initCall || buttonCall) date = host::defaults_number(kMainOffAutoDateKey);
        } else if (kind == "cpi" || kind == "fullbanner") {
            if (initCall) {
                if (const std::optional<std::string> pid = text(entry, "pid")) date = TindralUtility::getSavedDateWith(*pid);
            }
        }
        if (date && TindralUtility::isToday(*date)) continue;
        makeTindralViewWithData(entry);
    }
    return !viewList.empty();
}

void TindralWebViewController::makeTindralViewWithData(const json_t* entry) {
    const host::Rect frame{0, 0, static_cast<float>(width), static_cast<float>(height)};
    std::shared_ptr<TindralView> page = TindralView::initWithFrame(frame, entry);
    if (!page) return;  // an entry without JSON text is skipped
    // The page holds the controller weakly as its close delegate while viewList holds the page.
    // The web view's delegate is a raw pointer, which the destructor clears.
    page->closeDelegate = std::static_pointer_cast<TindralWebViewController>(shared_from_this());
    page->webView->delegate = this;
    page->webView->scales_page_to_fit = false;
    viewList.push_back(page);
}

TindralView* TindralWebViewController::currentPage() const {
    if (currentViewIndex < 0 || currentViewIndex >= static_cast<int64_t>(viewList.size())) return nullptr;
    return viewList[static_cast<size_t>(currentViewIndex)].get();
}

void TindralWebViewController::openFirstWebView() {
    // keep holds the controller until the open callback returns, even if a delegate drops its own
    // reference in the meantime.
    auto keep = shared_from_this();
    loadWebView();
    open();
    sendOpenCallback();
}

void TindralWebViewController::closeAllWebView() {
    auto keep = shared_from_this();
    // The list is copied because each close calls back into tindralWebViewClosed, which advances
    // the index and loads the next page or ends the session while the loop is still running.
    const std::vector<std::shared_ptr<TindralView>> pages = viewList;
    // Pages already closed stay closed: each page reports once, and the end once.
    for (const auto& page : pages)
        if (!page->closed()) page->closeSelf();
}

void TindralWebViewController::closeCurrentWebView() {
    if (TindralView* page = currentPage()) page->closeSelf();
}

host::WebView::PageRequest TindralWebViewController::pageRequest(const TindralView& page) {
    host::WebView::PageRequest request;
    request.url = page.urlString.value_or("");
    request.timeout = kLoadTimeout;
    request.cache_policy = host::kUrlCacheProtocolDefault;
    request.method = "POST";
    // The page's whole entry is posted as the JSON text of the mq_webview field.
    request.body = "mq_webview=" + page.webViewJSON.value_or("");
    request.use_cookies = true;
    const std::vector<host::HttpCookie> cookies = TindralNetwork::syncCookie();
    // The module's cookies carry the device and user ids: they go only to the cookie origin's
    // hosts over its own scheme.
    const TindralCookieOrigin origin = TindralURLManager::getCookieDomain(Tindral::getInstance()->isUsingStagingURL);
    const std::string host = host_of(request.url);
    const std::string domain = lower(origin.domain);
    // A host matches if it equals the domain without its leading dot or ends with the dotted
    // domain. With ".example.com", both "example.com" and "a.example.com" match, but
    // "badexample.com" does not.
    const bool inDomain = !domain.empty() && !host.empty() &&
                          (host == domain.substr(1) || (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0));
    // The scheme must match as well, so cookies for the test host go only over http and live
    // cookies only over https. The cookies are joined as "a=1; b=2".
    if (inDomain && scheme_of(request.url) == scheme_of(origin.url) && !cookies.empty()) {
        std::string header;
        for (const host::HttpCookie& c : cookies) {
            if (!header.empty()) header += "; ";
            header += c.name + "=" + c.value;
        }
        request.headers.emplace_back("Cookie", header);
    }
    return request;
}

void TindralWebViewController::loadWebView() {
    TindralView* page = currentPage();
    // With the index past the last page, loading only hides the loading view.
    if (page == nullptr) {
        close();
        return;
    }
    addLoadingView(landscape() ? 2 : 1, page);
    page->webView->load_request(pageRequest(*page));
}

void TindralWebViewController::open() {
    TindralView* page = currentPage();
    host::ViewController* top = TindralUtility::getTopMostViewController();
    if (page == nullptr || top == nullptr) return;
    top->view()->add_subview(viewList[static_cast<size_t>(currentViewIndex)]);
}

void TindralWebViewController::close() { hideLoadingView(); }

void TindralWebViewController::sendOpenCallback() {
    if (auto d = delegate.lock()) d->tindralWebViewDidAppear();
}

void TindralWebViewController::sendCloseCallback() {
    if (auto d = delegate.lock()) d->tindralWebViewDidDisappear();
}

// cpi and full-banner record the pid, if given, and close the current page. main records the main
// date and closes the page. popupblock only records the pid, because it comes from a page that has
// already closed. Any other kind does nothing.
void TindralWebViewController::saveOffAutoType(const std::string& kind, const std::optional<std::string>& pid) {
    const double now = host::clock_now_seconds();
    if (kind == "cpi" || kind == "fullbanner") {
        if (pid) addPID(*pid, now);
        closeCurrentWebView();
    } else if (kind == "main") {
        host::defaults_set_real(kMainOffAutoDateKey, now);
        closeCurrentWebView();
    } else if (kind == "popupblock") {
        if (pid) addPID(*pid, now);
    }
}

void TindralWebViewController::addPID(const std::string& pid, double date) {
    json_t* stored = host::defaults_object(TindralUtility::kPIDListKey);
    // A copy is edited and stored whole, and a stored value that is not an object starts a new
    // list. The date is stored as a JSON real, which getSavedDateWith reads back as a number.
    json_t* list = json_is_object(stored) ? json_deep_copy(stored) : json_object();
    json_decref(stored);
    json_object_set_new(list, pid.c_str(), json_real(date));
    host::defaults_set(TindralUtility::kPIDListKey, list);
    host::defaults_synchronize();
}

std::optional<std::string> TindralWebViewController::getLoadingTextContents() {
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    // Unlike the view's texts, missing common data gives no text at all, and the loading box then
    // shows only the spinner.
    if (common == nullptr) return std::nullopt;
    const std::optional<std::string> language = text(common, "language");
    json_decref(common);
    for (const LoadingText& t : kLoadingTexts)
        if (language && *language == t.code) return std::string(t.text);
    return std::string(kLoadingTexts[1].text);
}

void TindralWebViewController::addLoadingView(int, TindralView* page) {
    if (!spinner) spinner = std::make_shared<host::ActivityIndicatorView>(host::Rect{0, 0, 37, 37});
    const std::optional<std::string> t = getLoadingTextContents();
    const float sw = spinner->frame.width, sh = spinner->frame.height;
    // Without a text to measure the loading font keeps size 10.
    float size = 10;
    const float textHeight = t ? measure(*t, 10).height : 0.0f;
    // The text is sized so its line is half the spinner's height: a 37-point spinner with a
    // 12-point line at size 10 gives 10/12·37·0.5 ≈ 15.4. The box is the text width plus the
    // spinner width plus 20 wide, and 1.5 spinner heights plus 10 tall (65.5 for 37).
    if (textHeight > 0) size = 10.0f / textHeight * sh * 0.5f;
    const float tw = t ? measure(*t, size).width : 0.0f;
    const float bw = tw + sw + 20, bh = sh * 1.5f + 10;

    if (loadingView) loadingView->remove_from_superview();
    loadingView = std::make_shared<host::View>(
        host::Rect{(static_cast<float>(width) - bw) / 2, (static_cast<float>(height) - bh) / 2, bw, bh});
    loadingView->background_color = host::Color{0, 0, 0, 1};
    loadingView->layer().corner_radius = 10;
    spinner->frame = {10, (bh - sh) / 2, sw, sh};
    spinner->background_color = host::Color{0, 0, 0, 1};
    spinner->layer().corner_radius = 10;
    loadingText = std::make_shared<host::Label>(host::Rect{sw + 15, 0, bw - (10 + sw), bh});
    loadingText->background_color = host::Color{0, 0, 0, 1};
    loadingText->text_color = host::Color{1, 1, 1, 1};
    loadingText->text = t.value_or("");
    loadingText->font = host::FontDescription{"system", size};
    loadingText->number_of_lines = 0;
    loadingText->layer().corner_radius = 10;
    loadingView->add_subview(spinner);
    loadingView->add_subview(loadingText);
    if (page) page->add_subview(loadingView);
}

void TindralWebViewController::timerFired(host::LoopTimer* timer, void* context) {
    // The context is the controller pointer given to timer_create, and the destructor invalidates
    // each pending timer, so none fires after the controller is gone.
    auto* self = static_cast<TindralWebViewController*>(context);
    self->timers_.erase(timer);
    if (self->loadRequestTimer == timer) self->loadRequestTimer = nullptr;
    self->hideLoadingView();
}

void TindralWebViewController::showLoadingView() {
    if (spinner) {
        spinner->hidden = false;
        spinner->start_animating();
    }
    if (loadingText) loadingText->hidden = false;
    if (loadingView) loadingView->hidden = false;
    // Each started load adds a timer. timers_ keeps every pending one for the destructor, and
    // loadRequestTimer names only the latest, which is the one hideLoadingView cancels.
    loadRequestTimer = host::timer_create(host::clock_now_seconds() + kLoadTimeout, 0, &timerFired, this);
    timers_.insert(loadRequestTimer);
}

void TindralWebViewController::hideLoadingView() {
    if (spinner) {
        spinner->hidden = true;
        spinner->stop_animating();
    }
    if (loadingText) {
        loadingText->hidden = true;
        if (loadingView) loadingView->hidden = true;
    }
    if (loadRequestTimer) {
        host::timer_invalidate(loadRequestTimer);
        timers_.erase(loadRequestTimer);
        loadRequestTimer = nullptr;
    }
}

void TindralWebViewController::tindralWebViewClosed(bool ticked, const std::optional<std::string>& pid) {
    auto keep = shared_from_this();
    ++currentViewIndex;
    // A ticked box records the pid in the hidden-promotion list, so on an init call that page is
    // skipped for the rest of the day.
    if (ticked && pid) saveOffAutoType("popupblock", pid);
    if (currentViewIndex >= static_cast<int64_t>(viewList.size())) {
        close();
        sendCloseCallback();
    } else {
        loadWebView();
        open();
    }
}

bool TindralWebViewController::webViewShouldStartLoadWithRequest(host::WebView*, const std::string& url, int) {
    if (NRVCommonData::processQuorInterwork(url, reinterpret_cast<void*>(static_cast<intptr_t>(4)))) return false;
    // Other schemes load normally. An nrvtindral link that matches a command is handled and not
    // loaded, and an unrecognised one falls through and loads.
    if (scheme_of(url) != kScheme) return true;
    // A command may end the run and with it the promotion controller's hold on this controller
    // and its pages, while the asking web view is still inside its navigation.
    auto keep = shared_from_this();
    // An empty posted task holding keep keeps the controller alive until the run loop returns
    // after this navigation.
    host::post([keep] {});
    const std::string command = percent_decode(url);
    auto argument = [&command](const char* prefix) -> std::optional<std::string> {
        const std::string p = prefix;
        if (command.size() < p.size() || lower(command.substr(0, p.size())) != p) return std::nullopt;
        return command.substr(p.size());
    };
    if (const auto target = argument(kGoBrowser)) {
        // Opened after this call has returned, when the system can open it.
        host::post([target = *target] {
            if (host::can_open_url(target)) host::open_url(target);
        });
        return false;
    }
    if (const auto value = argument(kOffAuto)) {
        const size_t bar = value->find('|');
        // The off-auto argument must hold exactly one '|': "cpi|123" stores kind "cpi" with pid
        // "123", while no bar or two bars do nothing.
        if (bar != std::string::npos && value->find('|', bar + 1) == std::string::npos)
            saveOffAutoType(value->substr(0, bar), value->substr(bar + 1));
        return false;
    }
    if (const auto target = argument(kFullscreen)) {
        // The current page reloads from the new address and is marked, so webViewDidFinishLoad
        // turns it full screen once all its loads have finished.
        if (TindralView* page = currentPage()) {
            page->urlString = *target;
            page->isFullScreen = true;
            loadWebView();
        }
        return false;
    }
    return true;
}

void TindralWebViewController::webViewDidStartLoad(host::WebView*) {
    showLoadingView();
    ++webViewLoads;
}

void TindralWebViewController::webViewDidFinishLoad(host::WebView*) {
    auto keep = shared_from_this();
    --webViewLoads;
    if (webViewLoads > 0) return;
    TindralView* page = currentPage();
    host::ViewController* top = TindralUtility::getTopMostViewController();
    if (page && top && page->superview() == top->view().get() && page->isFullScreen) page->resizeToFullscreen();
    hideLoadingView();
}

void TindralWebViewController::webViewDidFailLoadWithError(host::WebView*, int) {
    hideLoadingView();
    --webViewLoads;
}

int TindralWebViewController::supportedInterfaceOrientations() {
    return host::user_interface_idiom() == host::kIdiomPad ? 30 : 26;
}

int TindralWebViewController::preferredInterfaceOrientationForPresentation() { return host::status_bar_orientation(); }

bool TindralWebViewController::should_autorotate_to_interface_orientation(int orientation) {
    static const char* const kNames[] = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                         "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    // Orientations 1 to 4 index the four Info.plist names in kNames; all other values are refused.
    if (orientation < 1 || orientation > 4) return false;
    json_t* info = host::plist_load_file(host::ResourceBundle::main_bundle().path + "/Info.plist");
    const json_t* list = json_object_get(info, "UISupportedInterfaceOrientations");
    bool listed = false;
    for (size_t i = 0; json_is_array(list) && i < json_array_size(list); ++i) {
        const json_t* name = json_array_get(list, i);
        if (json_is_string(name) && std::string(json_string_value(name)) == kNames[orientation - 1]) listed = true;
    }
    json_decref(info);
    const int present = host::status_bar_orientation();
    // Rotation is allowed only to an orientation listed in the main Info.plist and in the same
    // family as the present one, with codes 1–2 matching 1–2 and the rest matching each other. For
    // example, from 3 the answer for 4 can be yes, but for 1 it is always no.
    const bool sameFamily = (orientation <= 2) == (present >= 1 && present <= 2);
    return listed && sameFamily;
}
