/*
 * Builds one promotion page from its JSON entry and handles its buttons. initWithFrame reads the
 * entry's fields and then lays out one of two forms. The framed form ("board" "custom") puts a
 * container over a dimmed backdrop, holding the web view, an outline picture, a do-not-show-today
 * check box and a close box. The full-screen form has a web view and a small close button.
 * resizeToFullscreen later turns the framed form into the full-screen one, and every button ends
 * in closeSelf.
 */
#include "purchase/TindralView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "account/NRVCommonData.h"
#include "account/nrvImageNamedBundle.h"
#include "host/host_plist.h"
#include "host/host_runloop.h"
#include "host/host_text.h"
#include "purchase/TindralUtility.h"

namespace {

// The outline, unticked box, ticked box and close-box pictures, in that order, for a container
// taller than wide; kWide holds the same four for a wider container.
const char* const kPortrait[4] = {"TindralResource.bundle/0_length_outline.png", "TindralResource.bundle/1_length_box_check_d.png",
                                  "TindralResource.bundle/1_length_box_check_s.png",
                                  "TindralResource.bundle/2_length_box_close.png"};
const char* const kWide[4] = {"TindralResource.bundle/0_wide_outline.png", "TindralResource.bundle/1_wide_box_check_d.png",
                              "TindralResource.bundle/1_wide_box_check_s.png", "TindralResource.bundle/2_wide_box_close.png"};
const char* const kNativeClose = "TindralResource.bundle/btn_native_X.png";

// A picture of the main bundle by its path inside it; null when missing.
std::shared_ptr<const host::ViewImage> image_named(const std::string& name) {
    // A missing picture gives null, which image_width and image_height read as size 0, so that
    // part of the frame is laid out with no size.
    return UIImageWithContentsOfFile(host::ResourceBundle::main_bundle().path + "/" + name);
}

float image_width(const std::shared_ptr<const host::ViewImage>& image) { return image ? image->width() : 0.0f; }
float image_height(const std::shared_ptr<const host::ViewImage>& image) { return image ? image->height() : 0.0f; }

// A whole number of the entry; anything else reads 0.
int64_t entry_integer(const json_t* entry, const char* key) {
    const json_t* v = json_object_get(entry, key);
    if (json_is_integer(v)) return json_integer_value(v);
    // Reals are truncated toward zero, and reals of 2e9 or more in size read 0, as do NaN and the
    // infinities. Strings go through strtoll, so "12px" reads 12 and "abc" reads 0.
    if (json_is_real(v) && std::isfinite(json_real_value(v)) && std::fabs(json_real_value(v)) < 2e9)
        return static_cast<int64_t>(json_real_value(v));
    if (json_is_string(v)) return std::strtoll(json_string_value(v), nullptr, 10);
    return 0;
}

TindralView::Text entry_text(const json_t* entry, const char* key) {
    const json_t* v = json_object_get(entry, key);
    if (!json_is_string(v)) return std::nullopt;
    return std::string(json_string_value(v), json_string_length(v));
}

// The resource bundle's "CFBundleVersion" as a whole number (0 when missing).
int64_t resource_bundle_version() {
    const std::string path = host::ResourceBundle::main_bundle().path + "/" + TindralView::kResourceBundle + "/Info.plist";
    json_t* info = host::plist_load_file(path);
    int64_t version = entry_integer(info, "CFBundleVersion");
    json_decref(info);
    return version;
}

// The common data's language, or none.
std::optional<std::string> common_language() {
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    std::optional<std::string> out = entry_text(common, "language");
    json_decref(common);
    return out;
}

struct LocalText {
    const char* code;
    const char* blocker;
    const char* close;
};

const LocalText kTexts[] = {
    {"ko", "오늘 하루 다시 보지 않기", "닫기"},
    {"en", "Don't show this again today", "Close"},
    {"ja", "これ以上表示しない", "閉じる"},
    {"zh-hans", "今天不再提示", "关闭"},
    {"de", "Heute nicht erneut anzeigen", "Schließen"},
    {"ru", "Сегодня больше не показывать", "Закрыть"},
    {"fr", "Ne plus montrer aujourd'hui", "Fermer"},
    {"zh-hant", "今天不再提示", "關閉"},
    {"es", "No Volver a Mostrar Hoy", "Cerrar"},
    {"pt", "Não mostre mais hoje", "Fechar"},
    {"id", "Jangan Munculkan Lagi Hari Ini", "Tutup"},
    {"ms", "Jangan Tunjukkan Lagi Pada Hari Ini", "Tutup"},
    {"vi", "Không Hiển Thị Lại Hôm Nay", "Đóng"},
    {"th", "ไม่แสดงอีกในวันนี้", "ปิด"},
    {"it", "Non mostrare più oggi", "Chiudi"},
    {"tr", "Bunu bugün tekrar gösterme", "Kapat"},
};

const LocalText& local_text() {
    const std::optional<std::string> language = common_language();
    // The match is exact and case-sensitive, so "en-US" or "KO" finds no row and falls back to the
    // English row at index 1.
    for (const LocalText& t : kTexts)
        if (language && *language == t.code) return t;
    return kTexts[1];
}

}  // namespace

TindralView::TindralView(host::Rect frame) : host::View(frame), fullscreenRect(frame) {
    outLineImageName = kPortrait[0];
    checkBoxDeselectedImageName = kPortrait[1];
    checkBoxSelectedImageName = kPortrait[2];
    closeBoxImageName = kPortrait[3];
}

TindralView::~TindralView() {
    if (webView) {
        // Another holder may keep the web view alive after this view is gone, so it is cut off
        // from its delegate and stopped.
        webView->delegate = nullptr;
        webView->stop_loading();
    }
}

std::shared_ptr<TindralView> TindralView::initWithFrame(host::Rect frame, const json_t* entry) {
    auto view = std::make_shared<TindralView>(frame);
    const std::optional<std::string> json = TindralUtility::dictionaryToJsonString(entry);
    // An entry that is not a JSON object, or cannot be encoded, gives null, and the page
    // controller then skips it.
    if (!json || json->empty()) return nullptr;
    view->webViewJSON = json;
    // The server's margin is a percentage of the frame: held to 0-100 so the frame never turns
    // negative.
    view->margin = static_cast<int>(std::clamp<int64_t>(entry_integer(entry, "margin"), 0, 100));
    const int64_t wratio = entry_integer(entry, "wratio");
    // wratio and hratio are only held to int range here. For a framed page, makeFramedForm
    // overwrites both with its design sizes, and the raw wratio chooses the design.
    view->wRatio = static_cast<int>(std::clamp<int64_t>(wratio, INT32_MIN, INT32_MAX));
    view->hRatio = static_cast<int>(std::clamp<int64_t>(entry_integer(entry, "hratio"), INT32_MIN, INT32_MAX));
    view->urlString = entry_text(entry, "url");
    view->board = entry_text(entry, "board");
    view->webViewType = entry_text(entry, "webview_type");
    view->pid = entry_text(entry, "pid");
    // Any resource bundle version other than 2, including a missing one that reads 0, doubles the
    // design sizes used by makeFramedForm and getFrameRatio.
    if (resource_bundle_version() != 2) view->sizeScaleFactor = 2.0;
    // Comparing an empty optional with "custom" is false, so a page with no board gets the
    // full-screen form.
    if (view->board == "custom") view->makeFramedForm(wratio);
    else view->makeFullscreenForm();
    view->autoresizing_mask = host::kAutoresizingFlexibleWidth | host::kAutoresizingFlexibleHeight;
    return view;
}

std::shared_ptr<host::Button> TindralView::makeNativeCloseButton() {
    auto image = image_named(kNativeClose);
    auto button = std::make_shared<host::Button>(host::Rect{}, host::kButtonTypeCustom);
    button->set_image(image, host::kControlStateNormal);
    button->background_color.reset();
    button->opaque = false;
    // The target holds the page weakly so the button does not keep it alive; a tap that arrives
    // after the page is gone does nothing.
    std::weak_ptr<host::View> weak = weak_from_this();
    button->add_target(host::kControlEventTouchUpInside, [weak](host::Control*) {
        if (auto self = std::static_pointer_cast<TindralView>(weak.lock())) self->buttonAction();
    });
    return button;
}

void TindralView::makeFullscreenForm() {
    background_color = host::Color{1, 1, 1, 1};
    webView = std::make_shared<host::WebView>(fullscreenRect);
    webView->background_color = host::Color{1, 1, 1, 1};
    add_subview(webView);
    noticeCloseButton = makeNativeCloseButton();
    const auto image = noticeCloseButton->image_for_state(host::kControlStateNormal);
    // The button sits 1.5 points in from the right edge and 2.5 points down, at its picture's own
    // size. For example, a width of 320 and a 30-point picture give x = 320 − 1.5 − 30 = 288.5.
    const float W = std::trunc(fullscreenRect.width);
    noticeCloseButton->frame = {W - 1.5f - image_width(image), 2.5f, image_width(image), image_height(image)};
    add_subview(noticeCloseButton);
}

void TindralView::makeFramedForm(int64_t designWidthRatio) {
    const double s = sizeScaleFactor;
    const double m = margin;
    const int W = static_cast<int>(std::trunc(fullscreenRect.width));
    const int H = static_cast<int>(std::trunc(fullscreenRect.height));
    // A design width ratio of exactly 9 chooses the tall design (246 by 450). Anything else,
    // including 0 for a missing wratio, chooses the wide design (421 by 275). Both are multiplied
    // by the scale.
    if (designWidthRatio == 9) {
        wRatio = static_cast<int>(246 * s);
        hRatio = static_cast<int>(450 * s);
    } else {
        wRatio = static_cast<int>(421 * s);
        hRatio = static_cast<int>(275 * s);
    }
    // q fits the design inside the frame without changing its shape, and the margin then shrinks
    // it by that percentage. Example: a 320×480 frame at scale 1 with the tall design gives q =
    // min(320/246, 480/450) ≈ 1.0667, so the sizes are 262.9 by 480.5. With margin 10 the centred
    // container is ≈236.6 by 432.5.
    const float q = std::min(static_cast<float>(W) / static_cast<float>(wRatio), static_cast<float>(H) / static_cast<float>(hRatio));
    const double cw = static_cast<double>(static_cast<float>(wRatio) * q + 0.5f) * (1 - 0.01 * m);
    const double ch = static_cast<double>(static_cast<float>(hRatio) * q + 0.5f) * (1 - 0.01 * m);
    background_color = host::Color{0, 0, 0, 0.8f};
    opaque = false;
    if (cw > ch) {
        outLineImageName = kWide[0];
        checkBoxDeselectedImageName = kWide[1];
        checkBoxSelectedImageName = kWide[2];
        closeBoxImageName = kWide[3];
    }
    containerView = std::make_shared<host::View>(host::Rect{static_cast<float>((W - cw) / 2), static_cast<float>((H - ch) / 2),
                                                            static_cast<float>(cw), static_cast<float>(ch)});
    // r scales the design pictures to the container: its width over 421·s when it is wider,
    // otherwise its height over 450·s. Because k = r·s, the inset and the label are placed in
    // design points at scale 1.
    const double r = getFrameRatio(containerView->frame);
    const double k = r * s;
    const double inset = 10.5 * k;

    auto outlineImage = image_named(outLineImageName);
    auto outline = std::make_shared<host::ImageView>(
        host::Rect{0, 0, static_cast<float>(r * image_width(outlineImage)), static_cast<float>(r * image_height(outlineImage))});
    outline->set_image(outlineImage);

    auto closeImage = image_named(closeBoxImageName);
    const float closeWidth = static_cast<float>(r * image_width(closeImage));
    const float closeHeight = static_cast<float>(r * image_height(closeImage));

    webView = std::make_shared<host::WebView>(host::Rect{static_cast<float>(inset), static_cast<float>(inset),
                                                         static_cast<float>(cw - 2 * inset), static_cast<float>(ch - 0.8 * closeHeight)});
    webView->opaque = false;
    webView->background_color = host::Color{1, 1, 1, 1};
    // The corner radius comes from the whole frame's size, not the container's, and it is set on
    // both the web view and its scroll view.
    const float radius = static_cast<float>(getCornerRadius(W, H));
    webView->layer().corner_radius = radius;
    host::ScrollView& scroll = webView->scroll_view();
    scroll.layer().corner_radius = radius;
    scroll.scroll_enabled = false;
    scroll.bounces = false;
    scroll.delays_content_touches = false;

    auto boxImage = image_named(checkBoxDeselectedImageName);
    // The check box starts just below the outline picture's height, and the label is one of its
    // subviews, so touches on the text also reach the box.
    popupBlockerCheckBox = std::make_shared<host::Button>(
        host::Rect{0, outline->frame.height, static_cast<float>(r * image_width(boxImage)), static_cast<float>(r * image_height(boxImage))},
        host::kButtonTypeCustom);
    popupBlockerCheckBox->background_color.reset();
    popupBlockerCheckBox->set_image(boxImage, host::kControlStateNormal);
    popupBlockerCheckBox->opaque = true;
    std::weak_ptr<host::View> weak = weak_from_this();
    popupBlockerCheckBox->add_target(host::kControlEventTouchDown, [weak](host::Control*) {
        if (auto self = std::static_pointer_cast<TindralView>(weak.lock())) self->popupBlockerCheckBoxTouchDown();
    });
    popupBlockerCheckBox->add_target(host::kControlEventTouchUpInside, [weak](host::Control*) {
        if (auto self = std::static_pointer_cast<TindralView>(weak.lock())) self->popupBlockerCheckBoxAction();
    });

    auto label = std::make_shared<host::Label>(host::Rect{static_cast<float>(43.5 * k), static_cast<float>(10 * k),
                                                          static_cast<float>(150 * k), static_cast<float>(14 * k)});
    label->text = getPopupBlockerTextContents();
    label->text_color = host::Color{0.4f, 0.4f, 0.4f, 1};
    label->background_color.reset();
    label->number_of_lines = 1;
    if (const auto font = getFontFromLabel(label.get())) label->font = *font;
    popupBlockerCheckBox->add_subview(label);

    auto closeBox = std::make_shared<host::Button>(
        host::Rect{outline->frame.width - closeWidth, popupBlockerCheckBox->frame.y, closeWidth, closeHeight}, host::kButtonTypeCustom);
    closeBox->background_color.reset();
    closeBox->set_image(closeImage, host::kControlStateNormal);
    closeBox->add_target(host::kControlEventTouchUpInside, [weak](host::Control*) {
        if (auto self = std::static_pointer_cast<TindralView>(weak.lock())) self->buttonAction();
    });

    containerView->add_subview(webView);
    containerView->add_subview(outline);
    containerView->add_subview(closeBox);
    containerView->add_subview(popupBlockerCheckBox);
    add_subview(containerView);
}

void TindralView::resizeToFullscreen() {
    // A hidden container means the view was already turned full screen, so the call stops here. A
    // view built in full-screen form has no container and carries on.
    if (containerView && containerView->hidden) return;
    background_color = host::Color{1, 1, 1, 1};
    if (containerView) containerView->hidden = true;
    if (!webView) return;
    // The web view moves out of the container onto this view at the full frame, with square
    // corners and with scrolling and bouncing back on.
    webView->remove_from_superview();
    webView->frame = fullscreenRect;
    webView->scroll_view().layer().corner_radius = 0;
    webView->layer().corner_radius = 0;
    webView->background_color = host::Color{1, 1, 1, 1};
    webView->scroll_view().scroll_enabled = true;
    webView->scroll_view().bounces = true;
    add_subview(webView);
    const float x = fullscreenRect.width - 1.5f;
    if (noticeCloseButton) {
        host::Rect f = noticeCloseButton->frame;
        // On a pad the existing button is resized to the close picture's size; elsewhere it keeps
        // its size and only moves to the right edge.
        if (host::user_interface_idiom() == host::kIdiomPad) {
            const auto image = image_named(kNativeClose);
            f.width = image_width(image);
            f.height = image_height(image);
        }
        noticeCloseButton->frame = {x - f.width, 2.5f, f.width, f.height};
    } else {
        // A framed view has no notice button yet, so one is made and placed on the web view itself
        // rather than on this view.
        noticeCloseButton = makeNativeCloseButton();
        const auto image = noticeCloseButton->image_for_state(host::kControlStateNormal);
        noticeCloseButton->frame = {x - image_width(image), 2.5f, image_width(image), image_height(image)};
        webView->add_subview(noticeCloseButton);
    }
    isFullScreen = false;
}

void TindralView::closeSelf() {
    // A page reports its close once: a second close (the controller taking every page down
    // after the user closed this one) changes nothing.
    if (closed_) return;
    closed_ = true;
    // keep holds the view through remove_from_superview, which may drop the last other reference
    // to it.
    std::shared_ptr<host::View> keep = shared_from_this();
    if (webView) {
        webView->stop_loading();
        webView->delegate = nullptr;
    }
    // The delegate receives the tick state and pid before the view leaves the screen. The page
    // controller uses this to move on to the next page.
    if (auto delegate = closeDelegate.lock()) delegate->tindralWebViewClosed(checkBoxSelected, pid);
    remove_from_superview();
    // The close may come from one of this view's own buttons, inside its action: the view
    // outlives the call even when nothing else holds it any more.
    host::post([keep] {});
}

void TindralView::buttonAction() { closeSelf(); }

void TindralView::popupBlockerCheckBoxTouchDown() {
    if (popupBlockerCheckBox) popupBlockerCheckBox->set_image(image_named(checkBoxSelectedImageName), host::kControlStateHighlighted);
}

// Ticking the box closes the page at once and reports ticked as true; the other branch puts the
// unticked picture back.
void TindralView::popupBlockerCheckBoxAction() {
    checkBoxSelected = !checkBoxSelected;
    if (checkBoxSelected) {
        closeSelf();
    } else if (popupBlockerCheckBox) {
        popupBlockerCheckBox->set_image(image_named(checkBoxDeselectedImageName), host::kControlStateNormal);
    }
}

std::string TindralView::getPopupBlockerTextContents() { return local_text().blocker; }

std::string TindralView::getCloseTextContents() { return local_text().close; }

double TindralView::getFrameRatio(const host::Rect& frame) const {
    // For example, a 236.6×432.5 container at scale 1 is taller than wide, so r = 432.5/450 ≈
    // 0.961.
    if (frame.width > frame.height) return frame.width / (421 * sizeScaleFactor);
    return frame.height / (450 * sizeScaleFactor);
}

std::optional<host::FontDescription> TindralView::getFontFromLabel(const host::Label* label) {
    if (label == nullptr) return std::nullopt;
    host::FontDescription font{"system", 10};
    host::TextFont* system = host::text_font_system(10);
    const float height = system ? host::text_measure_line(system, label->text).height : 0.0f;
    host::text_font_release(system);
    // Without a text to measure the size stays 10.
    if (height > 0) font.size = 10.0f / height * label->frame.height;
    return font;
}

double TindralView::getCornerRadius(int64_t width, int64_t height) {
    if (width < 1 || height < 1) return 0;
    // The width or height is checked against each row, and the first row that matches wins. 480,
    // 960 and 568 give 16, 1136 gives 20, 1024 gives 30 and 2048 gives 16, while any other pair
    // gives 1. For example, 768×1024 gives 30, 320×568 gives 16, and 1136×1024 gives 20 because
    // 1136 is tried before 1024.
    const std::pair<int64_t, double> table[] = {{480, 16}, {960, 16}, {1136, 20}, {1024, 30}, {2048, 16}, {568, 16}};
    // 480 and 960 share one row: each is tried against the width, then the height.
    if (width == 480 || width == 960 || height == 480 || height == 960) return 16;
    for (size_t i = 2; i < std::size(table); ++i)
        if (width == table[i].first || height == table[i].first) return table[i].second;
    return 1.0;
}
