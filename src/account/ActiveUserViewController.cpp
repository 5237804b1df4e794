/*
 * Shows a web page between two sliding strips over a dimmed view, and runs a fixed animation
 * sequence around it. view_did_load builds the page, the loading box and the strips.
 * view_did_appear starts loading webURL or a local bundle page, and a failed load falls back to a
 * local page. The first finished load starts the open sequence; a request after which
 * isWebViewClose holds starts the close sequence. Each position animation from moveLayer reports
 * to animationDidStop, whose counter chains the steps: report 0 starts the second open step,
 * report 3 the second close step, and report 5 removes the view.
 */
#include "account/ActiveUserViewController.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "account/AgreementUtil.h"
#include "account/NRVResourceBundles.h"
#include "account/QuorPresent.h"
#include "host/host_device.h"
#include "host/host_layout.h"
#include "host/host_textinput.h"

namespace {

const char* kEaseIn = "easeIn";
const char* kEaseOut = "easeOut";
const double kRequestTimeout = 5.0;
// 4 << 20 is 4194304 bytes; read_text returns an empty page for anything larger.
const double kMaxLocalPage = 4 << 20;  // a local page larger than this counts as missing

// The strips' pictures: left, middle, right of the top strip, then of the bottom one, then the
// two logos.
const char* kStripImages[8] = {"00_board_top_l.png",  "00_board_top_m.png",  "00_board_top_r.png",
                               "00_board_down_l.png", "00_board_down_m.png", "00_board_down_r.png",
                               "00_board_top_logo.png", "00_board_down_logo.png"};
// Indices into kStripImages and images_, in the same order.
enum { kTopL, kTopM, kTopR, kDownL, kDownM, kDownR, kTopLogo, kDownLogo };

bool is_pad() { return host::user_interface_idiom() == host::kIdiomPad; }
bool is_landscape() {
    const int o = host::status_bar_orientation();
    // Orientation values 3 and 4 count as landscape.
    return o == 3 || o == 4;
}
// The leading number of the version string: "8.1" gives 8, and text that does not start with a
// digit gives 0.
int major_system_version() { return std::atoi(host::device_profile().system_version.c_str()); }

// The view's frame from the layer's position and bounds, so that the view tree shows where the
// layer went.
void follow_layer(host::View& view) { view.frame = view.layer().frame(); }

std::string read_text(const std::string& path) {
    std::error_code ec;
    // Empty when the size cannot be read or exceeds kMaxLocalPage; a file that then fails to open
    // also reads as empty.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || static_cast<double>(size) > kMaxLocalPage) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name without its last path component ("a/b.html" gives "a", "b.html" gives "").
std::string without_last_component(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash);
}

// The name without its extension.
std::string without_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // Keeps the name as it is when there is no dot, when the dot leads the name, or when the last
    // dot sits in a folder part: "a.b/c" stays as it is, while "page.html" becomes "page".
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

}  // namespace

std::shared_ptr<ActiveUserViewController> ActiveUserViewController::init() {
    return std::make_shared<ActiveUserViewController>();
}

ActiveUserViewController::ActiveUserViewController() {
    // Margins and the strip table by device idiom. The page's top inset comes from pageTop, not
    // from topDownMargin_.
    if (is_pad()) {
        topDownMargin_ = 10;
        leftRightMargin_ = 20;
        moves_ = StripMoves{35, 135, 26.5f, 135, -135, -35};
    } else {
        topDownMargin_ = 5;
        leftRightMargin_ = 10;
        moves_ = StripMoves{22.5f, 57.5f, 17.5f, 52.5f, -52, -17};
    }
}

ActiveUserViewController::~ActiveUserViewController() {
    // Clears the raw back-pointers that setDelegates gave the page and its scroll view, since the
    // view tree may still hold the page after this controller goes.
    if (mainView_) {
        mainView_->delegate = nullptr;
        mainView_->scroll_view().delegate = nullptr;
    }
}

// Inset of the page from the view's top and bottom: 80 on a pad, 37 on a phone.
float ActiveUserViewController::pageTop() const { return is_pad() ? 80.0f : 37.0f; }

void ActiveUserViewController::view_did_load() {
    ActiveUserRootViewController::view_did_load();
    host::View& v = *view();
    // In landscape the frame is forced wide: a 320 by 480 frame becomes 480 by 320, an already
    // wide one keeps its size, and the origin is reset to 0 in both cases.
    if (is_landscape()) {
        const host::Rect f = v.frame;
        v.frame = f.height > f.width ? host::Rect{0, 0, f.height, f.width} : host::Rect{0, 0, f.width, f.height};
    }
    std::weak_ptr<host::ViewController> self = weak_from_this();
    v.add_gesture_recognizer(std::make_shared<host::TapGestureRecognizer>([self](host::GestureRecognizer* r) {
        if (auto c = std::dynamic_pointer_cast<ActiveUserViewController>(self.lock())) c->dummyRecognizerMethod(r);
    }));
    const float m = leftRightMargin_, t = pageTop();
    // The page fills the view less its margins: a portrait phone view of 320 by 480 gives {10, 37,
    // 300, 406}.
    mainView_ = std::make_shared<host::WebView>(host::Rect{m, t, v.frame.width - 2 * m, v.frame.height - 2 * t});
    mainView_->hidden = true;
    mainView_->background_color = host::Color{1, 1, 1, 1};
    v.add_subview(mainView_);
    v.background_color = host::Color{0, 0, 0, 0.5f};
    // Added after the page so the loading box draws above it.
    progress_ = ActivityMessageView::init();
    v.add_subview(progress_);
    // Comes last because it reads the view's width, now final, for the strips.
    prepareFrameUI();
}

void ActiveUserViewController::setDelegates() {
    mainView_->delegate = this;
    mainView_->scroll_view().delegate = this;
}

// showWebViewWithMainBundle calls this directly when it adds the view, so each such call starts a
// new load.
void ActiveUserViewController::view_did_appear(bool) {
    progress_->show();
    startLoading();
}

void ActiveUserViewController::startLoading() {
    if (webURL()) {
        setDelegates();
        mainView_->load_request(*webURL(), kRequestTimeout, host::kUrlCacheReloadIgnoringLocalData);
    } else {
        // Without an address the file name loses its extension, so "terms.html" gives "terms"; no
        // name gives an empty one, and with it the first local page.
        loadLocalPage(without_extension(htmlFileNameString().value_or("")));
    }
}

std::string ActiveUserViewController::localPage(const std::string& name) {
    const std::optional<host::ResourceBundle> bundle = NRVAppInfoResourceBundle();
    // Without the application-information bundle there is no local page at all.
    if (!bundle) return "";
    if (!name.empty()) {
        const std::optional<std::string> path = bundle->path_for_resource(name, "html");
        return path ? read_text(*path) : "";
    }
    std::vector<std::string> pages;
    std::error_code ec;
    // The error-code overload ends the loop on a read error instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(bundle->path, ec)) {
        const std::string file = entry.path().filename().string();
        // Only regular files whose names end in ".html" and are longer than that suffix count.
        if (entry.is_regular_file(ec) && file.size() > 5 && file.compare(file.size() - 5, 5, ".html") == 0)
            pages.push_back(file);
    }
    if (pages.empty()) return "";
    // Sorted so the same page is chosen whatever order the folder lists them in.
    std::sort(pages.begin(), pages.end());
    return read_text(bundle->path + "/" + pages.front());
}

void ActiveUserViewController::loadLocalPage(const std::string& name) {
    // Delegates are set before loading so the finish or failure of this page also reaches this
    // controller; an empty text is still loaded.
    setDelegates();
    mainView_->load_html_string(localPage(name));
}

void ActiveUserViewController::showWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) {
    mainBundle_ = bundle;
    host::ViewController* top = GetTopMostViewController();
    if (top == nullptr) return;
    top->view()->add_subview(view());
    // Our views hear no appearance call as a plain subview: the page starts as it joins the tree.
    view_did_appear(false);
}

void ActiveUserViewController::reloadWebViewWithMainBundle(const std::optional<host::ResourceBundle>& bundle) {
    mainBundle_ = bundle;
    // Forces the view to load so mainView_ exists before the delegates are set.
    view();
    setDelegates();
    if (webURL()) mainView_->load_request(*webURL(), kRequestTimeout, host::kUrlCacheReloadIgnoringLocalData);
}

void ActiveUserViewController::hideUI() {
    if (mainView_) {
        // Delegates are cleared first, so the removed page sends no further load or scroll reports
        // to this controller.
        mainView_->delegate = nullptr;
        mainView_->scroll_view().delegate = nullptr;
    }
    // is_view_loaded avoids building a view only to remove it.
    if (is_view_loaded()) view()->remove_from_superview();
}

void ActiveUserViewController::confirmBtnClick(host::Control*) { AgreementUtil::saveAgreementUIConfirm(); }

void ActiveUserViewController::webViewDidFinishLoad(host::WebView*) {
    progress_->hide();
    // Links followed inside the open page finish loads too; the sequence opens only once.
    if (!isReloadCall() && !opening_) {
        opening_ = true;
        firstOpenAnimation();
    }
}

void ActiveUserViewController::webViewDidFailLoadWithError(host::WebView*, int) {
    // The fallback name is the file name's folder: "docs/terms.html" gives "docs", so localPage
    // looks for "docs.html", while a plain "terms.html" gives an empty name and so the first local
    // page.
    loadLocalPage(without_last_component(htmlFileNameString().value_or("")));
}

bool ActiveUserViewController::webViewShouldStartLoadWithRequest(host::WebView* webView, const std::string& url,
                                                                 int navigationType) {
    const bool allow = ActiveUserRootViewController::webViewShouldStartLoadWithRequest(webView, url, navigationType);
    // isWebViewClose is read after the base has seen the request; whether the load goes ahead
    // depends on the base's answer alone.
    if (isWebViewClose()) firstCloseAnimation();
    return allow;
}

void ActiveUserViewController::scrollViewDidScroll(host::ScrollView* s) {
    const float w = s->frame.width, h = s->frame.height;
    const float cw = s->content_width, ch = s->content_height;
    host::Point o = s->content_offset();
    const host::Point before = o;
    // Each axis is clamped to 0..(content size less frame size): with a frame 300 wide, content
    // 200 wide and offset 50, 300 + 50 > 200, so x becomes max(0, -100) = 0.
    if (o.x < 0) o.x = 0;
    else if (w + o.x > cw) o.x = std::max(0.0f, cw - w);
    if (o.y < 0) o.y = 0;
    else if (h + o.y > ch) o.y = std::max(0.0f, ch - h);
    // Only a changed offset is written back, so an offset already in range causes no extra set.
    if (o.x != before.x || o.y != before.y) s->set_content_offset(o);
}

void ActiveUserViewController::prepareFrameUI() {
    const bool pad = is_pad();
    for (int i = 0; i < 8; ++i) {
        // A missing image leaves a 0 by 0 view holding no picture; the constraints below still
        // place it.
        auto image = NRVBrandImageNamed(mainBundle_, kStripImages[i]);
        images_[i] = std::make_shared<host::ImageView>(
            host::Rect{0, 0, image ? image->width() : 0, image ? image->height() : 0});
        images_[i]->set_image(image);
        // Autoresizing is turned off so that only the constraints below place the images.
        images_[i]->translates_autoresizing_mask_into_constraints = false;
    }
    images_[kTopLogo]->content_mode = host::kContentModeScaleAspectFit;
    images_[kDownLogo]->content_mode = host::kContentModeScaleAspectFit;
    const float w = view()->frame.width;
    // Above system version 7 the top strip starts at y 0; otherwise it starts above the view, like
    // the bottom one. The open step moves both through their layers.
    const float y0 = major_system_version() > 7 ? 0.0f : pad ? -140.0f : -70.0f;
    auto top = std::make_shared<host::View>(host::Rect{0, y0, w, 35});
    auto bottom = std::make_shared<host::View>(host::Rect{0, pad ? -70.0f : -35.0f, w, 35});
    view()->add_subview(top);
    view()->add_subview(bottom);
    for (int i : {kTopL, kTopM, kTopR, kTopLogo}) top->add_subview(images_[i]);
    for (int i : {kDownL, kDownM, kDownR, kDownLogo}) bottom->add_subview(images_[i]);

    using host::LayoutConstraint;
    const auto& tl = images_[kTopL];
    const auto& tm = images_[kTopM];
    const auto& tr = images_[kTopR];
    const auto& tlogo = images_[kTopLogo];
    const auto& bl = images_[kDownL];
    const auto& bm = images_[kDownM];
    const auto& br = images_[kDownR];
    const auto& blogo = images_[kDownLogo];
    // Logos are drawn at picture size on a pad and at half size on a phone, so a 100 by 40 picture
    // becomes 50 by 20.
    const float logoScale = pad ? 1.0f : 0.5f;
    auto logo_size = [logoScale](const std::shared_ptr<host::ImageView>& v) {
        const float lw = v->picture ? v->picture->width() : 0, lh = v->picture ? v->picture->height() : 0;
        return std::vector<LayoutConstraint>{LayoutConstraint::fixed(v, host::kLayoutWidth, lw * logoScale),
                                             LayoutConstraint::fixed(v, host::kLayoutHeight, lh * logoScale)};
    };

    // Top row: the middle piece shares the left and right pieces' tops and bottoms, and the logo
    // is centred on the middle piece.
    top->add_constraints({LayoutConstraint::equal(tm, host::kLayoutTop, tl, host::kLayoutTop),
                          LayoutConstraint::equal(tm, host::kLayoutBottom, tl, host::kLayoutBottom),
                          LayoutConstraint::equal(tm, host::kLayoutTop, tr, host::kLayoutTop),
                          LayoutConstraint::equal(tm, host::kLayoutBottom, tr, host::kLayoutBottom),
                          LayoutConstraint::equal(tlogo, host::kLayoutCenterX, tm, host::kLayoutCenterX),
                          LayoutConstraint::equal(tlogo, host::kLayoutCenterY, tm, host::kLayoutCenterY)});
    const std::map<std::string, std::shared_ptr<host::View>> topViews{
        {"boardTopLImageView", tl}, {"boardTopMImageView", tm}, {"boardTopRImageView", tr}};
    // Left and right pieces are 20 wide on a pad and 10 on a phone, 5 in from each side; the
    // middle piece takes the rest of the strip's width.
    top->add_constraints(host::constraints_with_visual_format(
        pad ? "H:|-5-[boardTopLImageView(==20)][boardTopMImageView][boardTopRImageView(==20)]-5-|"
            : "H:|-5-[boardTopLImageView(==10)][boardTopMImageView][boardTopRImageView(==10)]-5-|",
        topViews));
    top->add_constraints({LayoutConstraint::fixed(tl, host::kLayoutWidth, pad ? 20.0f : 10.0f),
                          LayoutConstraint::fixed(tl, host::kLayoutHeight, pad ? 70.0f : 35.0f)});
    top->add_constraints(logo_size(tlogo));
    // Equal tops and bottoms make equal heights; said outright, since our solver settles a size
    // it cannot derive from the frame before it places the views.
    top->add_constraints({LayoutConstraint::equal(tm, host::kLayoutHeight, tl, host::kLayoutHeight),
                          LayoutConstraint::equal(tr, host::kLayoutHeight, tm, host::kLayoutHeight)});

    // The bottom row sits 5 above the bottom strip's bottom edge, and its logo is centred 3 below
    // the middle piece's centre.
    bottom->add_constraints({LayoutConstraint::equal(bl, host::kLayoutBottom, bottom, host::kLayoutBottom, -5),
                             LayoutConstraint::equal(bm, host::kLayoutTop, bl, host::kLayoutTop),
                             LayoutConstraint::equal(bm, host::kLayoutBottom, bl, host::kLayoutBottom),
                             LayoutConstraint::equal(bm, host::kLayoutTop, br, host::kLayoutTop),
                             LayoutConstraint::equal(bm, host::kLayoutBottom, br, host::kLayoutBottom),
                             LayoutConstraint::equal(blogo, host::kLayoutCenterX, bm, host::kLayoutCenterX),
                             LayoutConstraint::equal(blogo, host::kLayoutCenterY, bm, host::kLayoutCenterY, 3)});
    bottom->add_constraints(logo_size(blogo));
    // The bottom row takes its height from the middle piece, while the top row takes it from the
    // left piece.
    bottom->add_constraint(LayoutConstraint::fixed(bm, host::kLayoutHeight, pad ? 70.0f : 35.0f));
    bottom->add_constraints({LayoutConstraint::equal(bl, host::kLayoutHeight, bm, host::kLayoutHeight),
                             LayoutConstraint::equal(br, host::kLayoutHeight, bm, host::kLayoutHeight)});
    const std::map<std::string, std::shared_ptr<host::View>> bottomViews{
        {"boardBottomLImageView", bl}, {"boardBottomMImageView", bm}, {"boardBottomRImageView", br}};
    bottom->add_constraints(host::constraints_with_visual_format(
        pad ? "H:|-5-[boardBottomLImageView(==20)][boardBottomMImageView][boardBottomRImageView(==20)]-5-|"
            : "H:|-5-[boardBottomLImageView(==10)][boardBottomMImageView][boardBottomRImageView(==10)]-5-|",
        bottomViews));
    // Laid out here so that the pieces have frames before the strips first move.
    top->layout_if_needed();
    bottom->layout_if_needed();

    topFrameView_ = top;
    bottomFrameView_ = bottom;
    top->hidden = true;
    bottom->hidden = true;
}

void ActiveUserViewController::moveLayer(host::Layer& layer, host::Point to, double duration,
                                         const std::string& timingFunction) {
    auto animation = std::make_shared<host::BasicAnimation>();
    animation->key_path = "position";
    // from_value is the model position, which an earlier moveLayer on this layer has already set
    // to its own target.
    animation->from_value = {layer.position.x, layer.position.y};
    animation->to_value = {to.x, to.y};
    animation->duration = duration;
    animation->timing_function = timingFunction;
    // The animation keeps this controller alive until it reports, as the sequence needs.
    animation->delegate = std::shared_ptr<host::AnimationDelegate>(weak_from_this().lock(), this);
    // The model takes the target before the animation is added, so the layer stays there once the
    // animation is removed.
    layer.position = to;
    layer.add_animation(animation, "position");
}

void ActiveUserViewController::resizeLayer(host::Layer& layer, float width, float height,
                                           const std::string& timingFunction) {
    auto animation = std::make_shared<host::BasicAnimation>();
    animation->key_path = "bounds";
    animation->from_value = {layer.bounds.x, layer.bounds.y, layer.bounds.width, layer.bounds.height};
    animation->to_value = {layer.bounds.x, layer.bounds.y, width, height};
    // Bounds animations always last 0.8 s and set no delegate, so they never advance
    // animationCount_.
    animation->duration = 0.8f;
    animation->timing_function = timingFunction;
    layer.bounds.width = width;
    layer.bounds.height = height;
    layer.add_animation(animation, "bounds");
}

void ActiveUserViewController::firstOpenAnimation() {
    // Strips are centred horizontally; the open step sends them to moves_.open_top and open_bottom
    // in 0.25 s, which gives reports 0 and 1.
    const float x = view()->frame.width / 2;
    topFrameView_->hidden = false;
    bottomFrameView_->hidden = false;
    moveLayer(topFrameView_->layer(), {x, moves_.open_top}, 0.25, kEaseIn);
    // follow_layer after each move makes the view's frame match the layer's new model frame.
    follow_layer(*topFrameView_);
    moveLayer(bottomFrameView_->layer(), {x, moves_.open_bottom}, 0.25, kEaseIn);
    follow_layer(*bottomFrameView_);
}

void ActiveUserViewController::secondOpenAnimation() {
    mainView_->hidden = false;
    const float pw = mainView_->frame.width, ph = mainView_->frame.height;
    auto mask = std::make_shared<host::Layer>();
    // The mask is anchored at its top-left with zero height; growing it to the page height reveals
    // the page from the top down.
    mask->anchor_point = {0, 0};
    mask->position = {0, 0};
    mask->set_frame(host::Rect{0, 0, pw, 0});
    mainView_->layer().mask = mask;
    resizeLayer(*mask, pw, ph, kEaseIn);
    host::Layer& b = bottomFrameView_->layer();
    // The bottom strip's centre goes to the view height less open_bottom_from_end, so on a
    // 480-high phone view it goes to 480 - 23 = 457. This move's report is number 2.
    moveLayer(b, {b.position.x, view()->frame.height - moves_.open_bottom_from_end}, 0.8, kEaseIn);
    follow_layer(*bottomFrameView_);
}

void ActiveUserViewController::firstCloseAnimation() {
    const float x = view()->frame.width / 2;
    // The mask exists only after the second open step; without it the page is not shrunk. The
    // bottom strip's move gives report 3.
    if (const auto& mask = mainView_->layer().mask) resizeLayer(*mask, mainView_->frame.width, 0, kEaseOut);
    moveLayer(bottomFrameView_->layer(), {x, moves_.close_bottom}, 0.8, kEaseOut);
    follow_layer(*bottomFrameView_);
}

void ActiveUserViewController::secondCloseAnimation() {
    const float x = view()->frame.width / 2;
    // Both strips go to the negative gone_ places; their moves give reports 4 and 5, and report 5
    // removes the view.
    moveLayer(topFrameView_->layer(), {x, moves_.gone_top}, 0.25, kEaseIn);
    follow_layer(*topFrameView_);
    moveLayer(bottomFrameView_->layer(), {x, moves_.gone_bottom}, 0.25, kEaseIn);
    follow_layer(*bottomFrameView_);
}

void ActiveUserViewController::animationDidStop(host::BasicAnimation*, bool) {
    // Counted before the step runs: a step that replaces a running position animation hears
    // that one stop at once, inside this call, and it counts as its report.
    const int32_t count = animationCount_++;
    // Report 0 is the end of the first open move; reports 1, 2 and 4 start nothing.
    if (count == 0) secondOpenAnimation();
    else if (count == 3) secondCloseAnimation();
    else if (count == 5) hideUI();
}
