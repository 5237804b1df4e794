/*
 * Drives a review popup. requestShowReviewPopup posts the device's common fields to the review
 * server and hands the reply to a completion on the main run loop. A controller built from that
 * reply lays out a dimmed screen with a panel, a title, a message and three answer buttons, and
 * fills their texts from the reply's "label" object with English defaults. On a press it opens the
 * redirect URL for "ok", logs the answer, remembers it in the defaults and closes.
 */
#include "purchase/ReviewPopupController.h"

#include <cstdlib>
#include <utility>

#include "account/NRVCommonData.h"
#include "host/host_defaults.h"
#include "host/host_runloop.h"
#include "host/host_text.h"
#include "host/host_window.h"
#include "purchase/TindralURLManager.h"
#include "purchase/TindralUtility.h"
#include "purchase/TindralWebViewController.h"

namespace {

const char* const kLibraryVersion = "2.10.6";

ReviewPopupController::Text text(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    // A missing key, a non-string value or a null object all give no value.
    if (!json_is_string(v)) return std::nullopt;
    return std::string(json_string_value(v), json_string_length(v));
}

std::string or_default(const ReviewPopupController::Text& value, const char* fallback) {
    // An empty text also falls back, so a label sent as "" shows the default.
    return value && !value->empty() ? *value : fallback;
}

// Whether the key window is wider than high.
bool key_window_wide() {
    // The first key window decides; with none, the layout counts as tall and the request sends
    // "1".
    for (const auto& w : host::application_windows())
        if (w && w->key_window) return w->frame.width > w->frame.height;
    return false;
}

// One answer button of the layout.
std::shared_ptr<host::Button> answer_button(host::Rect frame) {
    auto b = std::make_shared<host::Button>(frame, host::kButtonTypeSystem);
    b->background_color = host::Color{0.95f, 0.95f, 0.95f, 1};
    b->layer().corner_radius = 6;
    return b;
}

// The label keeps its place and width and takes the height its text needs.
void size_to_fit_height(host::Label& label) {
    host::TextFont* font = host::text_font_system(label.font.size);
    if (font == nullptr) return;
    // The height bound is large enough to leave the height to the text alone; without a font, the
    // label keeps its height.
    const host::TextSize size = host::text_measure_wrapped(font, label.text, label.frame.width, 1e6f, host::kTextWordWrap);
    host::text_font_release(font);
    label.frame.height = size.height;
}

}  // namespace

int ReviewPopupController::sendAsynchronousRequest(const json_t* fields, const Text& url, Completion completion) {
    // -1 means nothing was sent; 0 only means the exchange began, and its outcome reaches only the
    // completion.
    if (fields == nullptr || !url) return -1;
    char* body = json_dumps(fields, JSON_COMPACT);
    if (body == nullptr) return -1;
    host::HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.body = body;
    std::free(body);
    request.headers = {{"Content-Type", "text/xml"}};
    request.timeout = 15;
    host::http_start(std::move(request), [completion = std::move(completion)](const host::HttpResponse& response) {
        // Posted so the completion runs on the main run loop, whatever thread the transport
        // answers on.
        host::post([completion, response] {
            if (completion) completion(response);
        });
    });
    return 0;
}

json_t* ReviewPopupController::requestFields(const Text& uid, const Text& vid, const Text& did, const char* lastKey,
                                             const std::string& lastValue) {
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    // An absent or empty vid is sent as the fixed fallback text.
    const std::string vidValue = vid && !vid->empty() ? *vid : "-703";
    const Text list[][2] = {
        {"mq_appid", text(common, "appid")},      {"mq_did", did.value_or("")},
        {"mq_uid", uid.value_or("")},             {"mq_vid", vidValue},
        {"mq_mac", text(common, "mac")},          {"mq_devicetype", text(common, "device")},
        {"mq_lan", text(common, "language")},     {"mq_con", text(common, "country")},
        {"mq_osver", text(common, "osversion")},  {"mq_libver", std::string(kLibraryVersion)},
        {"mq_appver", text(common, "appversion")}, {lastKey, lastValue},
    };
    json_decref(common);
    json_t* fields = json_object();
    for (const auto& [key, value] : list) {
        // Order matters: if the common dictionary has no "mac", only appid, did, uid and vid are
        // sent, and the caller's last key is lost with the rest.
        if (!value) break;  // a missing value ends the list
        json_object_set_new(fields, key->c_str(), json_stringn(value->data(), value->size()));
    }
    return fields;
}

int ReviewPopupController::requestShowReviewPopup(const Text& uid, const Text& vid, const Text& did, bool staging,
                                                  Completion completion) {
    // The orientation goes last, so it is sent only when every common field was present.
    json_t* fields = requestFields(uid, vid, did, "mq_orient", key_window_wide() ? "2" : "1");
    const int result = sendAsynchronousRequest(fields, getReviewServerURL(staging), std::move(completion));
    json_decref(fields);
    return result;
}

std::string ReviewPopupController::getReviewServerURL(bool staging) { return TindralURLManager::getReviewServerURL(staging); }
std::string ReviewPopupController::getLoggingServerURL(bool staging) { return TindralURLManager::getReviewLogServerURL(staging); }

ReviewPopupController::ReviewPopupController(json_t* reply, std::string nib, std::string bundle)
    : jsonData(reply), nibName(std::move(nib)), bundlePath(std::move(bundle)) {}

ReviewPopupController::~ReviewPopupController() { json_decref(jsonData); }

void ReviewPopupController::load_view() {
    const host::Rect screen = host::screen_bounds();
    auto view = std::make_shared<host::View>(screen);
    view->background_color = host::Color{0, 0, 0, 0.5f};
    // The pad layout is chosen only when nibName equals kPadLayout exactly.
    const bool pad = nibName == kPadLayout;
    // For the phone layout (280 wide, 16 inset, 8 gaps), each button is (280 - 32 - 16) / 3 ≈ 77.3
    // wide and sits at y = 220 - 16 - 36 = 168, in the order next, no, yes.
    const float pw = pad ? 420 : 280, ph = pad ? 300 : 220, pad_in = pad ? 24 : 16;
    auto panel = std::make_shared<host::View>(host::Rect{(screen.width - pw) / 2, (screen.height - ph) / 2, pw, ph});
    panel->background_color = host::Color{1, 1, 1, 1};
    panel->layer().corner_radius = pad ? 12 : 8;
    auto title = std::make_shared<host::Label>(host::Rect{pad_in, pad_in, pw - 2 * pad_in, pad ? 30.0f : 22.0f});
    title->font = {"system", pad ? 22.0f : 17.0f};
    title->number_of_lines = 0;
    auto message = std::make_shared<host::Label>(host::Rect{pad_in, pad_in + (pad ? 40.0f : 30.0f), pw - 2 * pad_in, 60});
    message->font = {"system", pad ? 17.0f : 13.0f};
    message->number_of_lines = 0;
    const float bh = pad ? 44 : 36, gap = 8;
    const float bw = (pw - 2 * pad_in - 2 * gap) / 3, by = ph - pad_in - bh;
    auto next = answer_button({pad_in, by, bw, bh});
    auto no = answer_button({pad_in + bw + gap, by, bw, bh});
    auto yes = answer_button({pad_in + 2 * (bw + gap), by, bw, bh});
    // The button targets hold the controller weakly, so its own buttons do not keep it alive.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    for (const auto& b : {next, no, yes}) {
        b->add_target(host::kControlEventTouchUpInside, [weak](host::Control* sender) {
            if (auto self = std::static_pointer_cast<ReviewPopupController>(weak.lock())) self->reviewPopupEventListener(sender);
        });
        panel->add_subview(b);
    }
    panel->add_subview(title);
    panel->add_subview(message);
    view->add_subview(panel);
    // The controller keeps weak references; the view tree built here owns the labels and buttons.
    titleLabel = title;
    contentsTextview = message;
    reviewNextBtn = next;
    reviewNoBtn = no;
    reviewYesBtn = yes;
    set_view(view);
}

void ReviewPopupController::view_did_load() {
    redirectURL = text(jsonData, "url");
    language = text(jsonData, "lan");
    const json_t* label = json_object_get(jsonData, "label");
    popupTitle = text(label, "title");
    popupSubTitle = text(label, "msg");
    nextButtonTitle = text(label, "next");
    yesButtonTitle = text(label, "ok");
    noButtonTitle = text(label, "no");
    if (auto l = titleLabel.lock()) l->text = getReviewPopupTitleString();
    if (auto l = contentsTextview.lock()) l->text = getReviewPopupSubTitleString();
    const std::pair<std::weak_ptr<host::Button>, std::string> buttons[] = {
        {reviewNextBtn, getReviewPopupNextString()}, {reviewYesBtn, getReviewPopupYesString()}, {reviewNoBtn, getReviewPopupNoString()}};
    for (const auto& [weak, title] : buttons) {
        if (auto b = weak.lock()) {
            b->set_title(title, host::kControlStateNormal);
            // Two lines let a long title wrap inside a narrow button.
            b->title_label()->text_alignment = host::kTextAlignLeft;
            b->title_label()->number_of_lines = 2;
        }
    }
    // Sized after the texts are set, since the measured height follows the label's current text.
    if (auto l = titleLabel.lock()) size_to_fit_height(*l);
    if (auto l = contentsTextview.lock()) size_to_fit_height(*l);
}

std::string ReviewPopupController::getReviewPopupTitleString() const { return or_default(popupTitle, "Enjoying our games?"); }
std::string ReviewPopupController::getReviewPopupSubTitleString() const {
    return or_default(popupSubTitle, "Your review will help us improve!\nGo write a review now?");
}
std::string ReviewPopupController::getReviewPopupNextString() const { return or_default(nextButtonTitle, "Later"); }
std::string ReviewPopupController::getReviewPopupNoString() const { return or_default(noButtonTitle, "No thanks"); }
std::string ReviewPopupController::getReviewPopupYesString() const { return or_default(yesButtonTitle, "Go"); }

void ReviewPopupController::reviewPopupEventListener(host::Control* sender) {
    // Held so the controller survives dismiss until the steps below are done.
    std::shared_ptr<host::ViewController> keep = shared_from_this();
    // The answer is the button pressed, whatever its title: two equal texts still give their
    // own answers.
    std::string answer;
    if (sender == reviewNextBtn.lock().get()) answer = "next";
    else if (sender == reviewNoBtn.lock().get()) answer = "no";
    else if (sender == reviewYesBtn.lock().get()) answer = "ok";
    else return;
    // Only "ok" opens the URL, and only when the reply gave one the system can open; every answer
    // is still logged, saved and closed.
    if (answer == "ok" && redirectURL && host::can_open_url(*redirectURL)) host::open_url(*redirectURL);
    sendPopupResultToServer(answer);
    saveReviewResult(answer);
    closeReviewPopup(answer);
}

void ReviewPopupController::sendPopupResultLog(const std::string& answer, Completion completion) {
    // The fallbacks are written into the members, so later logs from this controller reuse them.
    if (!vid || vid->empty()) vid = "-703";
    if (!uid) uid = "";
    if (!did) did = "";
    json_t* fields = requestFields(uid, vid, did, "mq_buttontype", answer);
    sendAsynchronousRequest(fields, getLoggingServerURL(isStaging), std::move(completion));
    json_decref(fields);
}

void ReviewPopupController::sendPopupResultToServer(const std::string& answer) {
    // The log's answer changes nothing here.
    sendPopupResultLog(answer, nullptr);
}

std::string ReviewPopupController::getSavedKey(const std::string& answer) {
    json_t* common = NRVCommonData::getNRVCommonDictionary();
    // For example, app version "1.4" and answer "ok" give the key "reviewpopup_1.4ok"; without a
    // version, the key holds "(null)".
    const std::string version = text(common, "appversion").value_or("(null)");
    json_decref(common);
    return "reviewpopup_" + version + answer;
}

void ReviewPopupController::saveReviewResult(const std::string& answer) {
    host::defaults_set_bool(getSavedKey(answer).c_str(), true);
    host::defaults_synchronize();
}

void ReviewPopupController::closeReviewPopup(const std::string& answer) {
    // The delegate hears of the answer before the popup is dismissed.
    if (auto d = delegate.lock()) d->reviewPopupDidCloseWithTitle(answer);
    dismiss(false, nullptr);
}

bool ReviewPopupController::showReviewPopup() {
    if (isShowing) return false;
    host::ViewController* top = nullptr;
    // The loop does not stop at a match, so the last key window's root controller is used.
    for (const auto& w : host::application_windows())
        if (w && w->key_window) top = w->root_view_controller();
    if (top == nullptr) return false;
    while (top->presented()) top = top->presented();
    if (popupContainerView) view()->add_subview(popupContainerView);
    top->add_child(shared_from_this());
    top->view()->add_subview(view());
    // Set only after the view is attached; while it stays true, a further call shows nothing and
    // returns false.
    isShowing = true;
    if (auto d = delegate.lock()) d->reviewPopupDidOpen();
    return true;
}

void ReviewPopupController::showReviewPopupWith(const std::function<void(bool)>& block) {
    // Without a block, the popup is not shown at all.
    if (!block) return;
    block(showReviewPopup());
}
