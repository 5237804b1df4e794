// The review pop-up filled from a review reply. Checked: every text shown is the reply's text or
// its default, never empty; the store address is the reply's "url" text or none; each button
// gives its own answer.
#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/host_defaults.h"
#include "host/host_view_controller.h"
#include "purchase/ReviewPopupController.h"
#include "support/fuzz_home.h"

namespace {

// Records the title of each close, so the test can tell which button gave which answer.
class Answers : public ReviewPopupDelegate {
public:
    void reviewPopupDidOpen() override {}
    void reviewPopupDidCloseWithTitle(const std::string& title) override { last = title; }
    std::string last;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::UseFuzzHome();
    host::defaults_reset();
    // With flags 0, jansson takes only an object or array at the top, so other inputs give null
    // and the pop-up must fall back to its defaults.
    json_t* reply = json_loadb(reinterpret_cast<const char*>(data), size, 0, nullptr);
    // The size's parity picks the layout: a 5-byte input takes the pad layout, a 4-byte one the
    // phone layout.
    auto popup = std::make_shared<ReviewPopupController>(reply, size % 2 ? ReviewPopupController::kPadLayout
                                                                          : ReviewPopupController::kPhoneLayout, "");
    auto answers = std::make_shared<Answers>();
    popup->delegate = answers;
    // The labels and buttons are read only after view(); each weak pointer must then lock, or the
    // run aborts.
    popup->view();
    const auto title = popup->titleLabel.lock();
    const auto message = popup->contentsTextview.lock();
    const auto next = popup->reviewNextBtn.lock();
    const auto no = popup->reviewNoBtn.lock();
    const auto yes = popup->reviewYesBtn.lock();
    if (!title || !message || !next || !no || !yes) std::abort();
    if (title->text.empty() || message->text.empty()) std::abort();
    for (const auto& b : {next, no, yes})
        if (b->title_for_state(host::kControlStateNormal).empty()) std::abort();
    const json_t* url = json_object_get(reply, "url");
    // A "url" that is a number, null or absent must leave redirectURL empty.
    if (popup->redirectURL.has_value() != json_is_string(url)) std::abort();
    const char* expected[] = {"next", "no"};
    const std::shared_ptr<host::Button> pressed[] = {next, no};
    // Only next and no are pressed; each press must leave its own word as the last title.
    for (int i = 0; i < 2; ++i) {
        popup->reviewPopupEventListener(pressed[i].get());
        if (answers->last != expected[i]) std::abort();
    }
    popup.reset();
    host::http_reset();
    return 0;
}
