/*
 * Tests the review pop-up: the fields of the show and log requests a fake promo server receives,
 * the window orientation they report, the texts and their defaults, and each button's effect. A
 * button tap is expected to dismiss the pop-up, tell the delegate, store a flag under a
 * version-dependent defaults key and log the answer. Present builds a pop-up from a JSON reply
 * with a recording delegate, staging on and uid "u1", and shows it over the root. ShowRequest
 * sends the show request and returns what the server received.
 */
#include "purchase/ReviewPopupController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_window.h"
#include "promo_pages_fixture.h"

namespace {

using testsupport::FakePromoServer;

class Answers : public ReviewPopupDelegate {
public:
    void reviewPopupDidOpen() override { ++opened; }
    void reviewPopupDidCloseWithTitle(const std::string& title) override { closed.push_back(title); }
    int opened = 0;
    std::vector<std::string> closed;
};

class ReviewTest : public PromoPagesTest {
protected:
    void SetUp() override {
        PromoPagesTest::SetUp();
        // The lower-case MAC is expected back upper-cased in mq_mac.
        host::device_profile_mut().mac_address = "0a:1b:2c:3d:4e:5f";
        // A 568x320 window is wider than tall, which the show request reports as orientation "2".
        MakeWindow(568, 320);
    }
    // Sends the show request to the plain test host and answers the request the server saw.
    FakePromoServer::Request ShowRequest(const std::optional<std::string>& uid, const std::optional<std::string>& vid,
                                         const std::optional<std::string>& did) {
        // Forgets earlier requests, so exactly one review request must be seen.
        plain.reset();
        bool done = false;
        // A 0 return means the request was sent; completion is seen only through the callback
        // setting done.
        EXPECT_EQ(ReviewPopupController::requestShowReviewPopup(uid, vid, did, true,
                                                                [&done](const host::HttpResponse&) { done = true; }),
                  0);
        EXPECT_TRUE(RunUntil([&] { return done; }));
        EXPECT_EQ(plain.requests_of(FakePromoServer::kReview).size(), 1u);
        return plain.requests_of(FakePromoServer::kReview).at(0);
    }
    // A pop-up of the reply, presented over the root with a recording delegate.
    ReviewPopupController* Present(const std::string& reply, const char* layout = ReviewPopupController::kPhoneLayout) {
        auto popup = std::make_shared<ReviewPopupController>(json_loads(reply.c_str(), 0, nullptr), layout, "");
        popup->delegate = answers;
        popup->setIsStaging(true);
        popup->setUid("u1");
        root->present(popup, false, nullptr);
        return popup.get();
    }
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(ReviewTest, TheShowRequestsFields) {
    const FakePromoServer::Request r = ShowRequest("u1", "", std::nullopt);
    EXPECT_EQ(r.exchange.method, "POST");
    EXPECT_EQ(r.exchange.header("Content-Type"), "text/xml");
    EXPECT_EQ(r.field("mq_uid"), "\"u1\"");
    // An empty vid is sent as "-703", a given one as is, and a missing did as an empty string.
    EXPECT_EQ(r.field("mq_vid"), "\"-703\"");
    EXPECT_EQ(r.field("mq_did"), "\"\"");
    EXPECT_EQ(r.field("mq_libver"), "\"2.10.6\"");
    EXPECT_EQ(r.field("mq_mac"), "\"0A:1B:2C:3D:4E:5F\"");
    EXPECT_EQ(r.field("mq_orient"), "\"2\"");
    // The body must start with mq_appid, the first field in the list's order.
    EXPECT_EQ(r.exchange.body.rfind("{\"mq_appid\":", 0), 0u) << "in the order of the list";
    EXPECT_EQ(ShowRequest("u1", "v", "d").field("mq_vid"), "\"v\"");
}

TEST_F(ReviewTest, TheListEndsAtTheFirstMissingValue) {
    // Without a country the common data ends before it: the fields stop at "mq_con".
    host::device_profile_mut().country = "";
    const FakePromoServer::Request r = ShowRequest("u1", "v", "d");
    EXPECT_EQ(r.field("mq_lan"), "<none>");
    EXPECT_EQ(r.field("mq_devicetype"), "<none>") << "the common data ends before the device too";
    EXPECT_EQ(r.field("mq_vid"), "\"v\"");
    EXPECT_EQ(r.field("mq_libver"), "<none>");
    EXPECT_EQ(r.field("mq_orient"), "<none>");
    // A null field object or a missing URL makes the send return -1 without a request.
    EXPECT_EQ(ReviewPopupController::sendAsynchronousRequest(nullptr, "http://x/", nullptr), -1);
    json_t* fields = json_object();
    EXPECT_EQ(ReviewPopupController::sendAsynchronousRequest(fields, std::nullopt, nullptr), -1);
    json_decref(fields);
}

TEST_F(ReviewTest, TheOrientationFollowsTheKeyWindow) {
    const struct {
        int w, h;
        const char* orient;
    } cases[] = {{568, 320, "\"2\""}, {320, 568, "\"1\""}, {400, 400, "\"1\""}};
    for (const auto& c : cases) {
        MakeWindow(c.w, c.h);
        EXPECT_EQ(ShowRequest("u", "v", "d").field("mq_orient"), c.orient) << c.w << "x" << c.h;
    }
}

TEST_F(ReviewTest, TheTextsAndTheirDefaults) {
    // Every label is empty, so each text falls back to its default.
    auto* popup = Present(R"({"url":"https://store.test/1","lan":"en","label":{"title":"","msg":"","next":"","ok":"","no":""}})");
    EXPECT_EQ(popup->titleLabel.lock()->text, "Enjoying our games?");
    EXPECT_EQ(popup->contentsTextview.lock()->text, "Your review will help us improve!\nGo write a review now?");
    EXPECT_EQ(popup->reviewNextBtn.lock()->title_for_state(host::kControlStateNormal), "Later");
    EXPECT_EQ(popup->reviewNoBtn.lock()->title_for_state(host::kControlStateNormal), "No thanks");
    EXPECT_EQ(popup->reviewYesBtn.lock()->title_for_state(host::kControlStateNormal), "Go");
    // The Go button's title may wrap onto two lines, and the message text is taller than the
    // title.
    EXPECT_EQ(popup->reviewYesBtn.lock()->title_label()->number_of_lines, 2);
    EXPECT_GT(popup->contentsTextview.lock()->frame.height, popup->titleLabel.lock()->frame.height) << "two lines";
    root->dismiss(false, nullptr);

    // The pad layout uses the given labels and a first subview wider than 300.
    auto* pad = Present(R"({"label":{"title":"T","msg":"M","next":"N","ok":"O","no":"X"}})", ReviewPopupController::kPadLayout);
    EXPECT_EQ(pad->titleLabel.lock()->text, "T");
    EXPECT_EQ(pad->reviewNoBtn.lock()->title_for_state(host::kControlStateNormal), "X");
    EXPECT_GT(pad->view()->subviews().at(0)->frame.width, 300) << "the pad layout";
}

TEST_F(ReviewTest, EachButtonGivesItsOwnAnswerEvenWithEqualTexts) {
    // Clears stored defaults so each answer's flag is seen set only by its own tap.
    host::defaults_reset();
    const struct {
        const char* name;
        std::string reply;
        int button;  // 0 later, 1 no thanks, 2 go
        const char* answer;
        bool opens;
    } cases[] = {
        {"later", R"({"url":"https://store.test/1","label":{"next":"A","no":"B","ok":"C"}})", 0, "next", false},
        {"no thanks", R"({"url":"https://store.test/1","label":{"next":"A","no":"B","ok":"C"}})", 1, "no", false},
        {"go over https", R"({"url":"https://store.test/1","label":{"next":"A","no":"B","ok":"C"}})", 2, "ok", true},
        {"go to another scheme", R"({"url":"tel:12345","label":{}})", 2, "ok", false},
        {"go to a scheme the system opens", R"({"url":"store-app://item/1","label":{}})", 2, "ok", true},
        {"go without a store address", R"({"label":{}})", 2, "ok", false},
        {"no thanks, its text equal to later's", R"({"url":"https://store.test/1","label":{"next":"Same","no":"Same","ok":"Same"}})", 1,
         "no", false},
        {"go, its text equal to later's", R"({"url":"https://store.test/1","label":{"next":"Same","no":"Same","ok":"Same"}})", 2, "ok",
         true},
    };
    // The system opens what the hub dialog may open: web addresses and the schemes of the setting.
    ASSERT_TRUE(host::settings_set(host::kSettingOpenUrlSchemes, "store-app"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plain.reset();
        answers->closed.clear();
        auto* popup = Present(c.reply);
        // Indexed as in the cases: 0 Later, 1 No thanks, 2 Go.
        std::shared_ptr<host::Button> buttons[] = {popup->reviewNextBtn.lock(), popup->reviewNoBtn.lock(), popup->reviewYesBtn.lock()};
        const size_t opened = host::opened_urls().size();
        // Equal texts on all three buttons still give each button its own answer, so the answer
        // follows the button and not its title.
        buttons[c.button]->send_actions(host::kControlEventTouchUpInside);
        EXPECT_EQ(host::opened_urls().size(), opened + (c.opens ? 1 : 0));
        EXPECT_EQ(answers->closed, std::vector<std::string>{c.answer});
        EXPECT_EQ(root->presented(), nullptr) << "dismissed";
        // The flag key is "reviewpopup_" plus the app version plus the answer, such as
        // "reviewpopup_1.0.0no".
        EXPECT_TRUE(host::defaults_bool(("reviewpopup_1.0.0" + std::string(c.answer)).c_str()));
        // The log request is sent asynchronously after the tap, so the loop runs until the server
        // sees it.
        ASSERT_TRUE(RunUntil([&] { return !plain.requests_of(FakePromoServer::kReviewLog).empty(); }));
        const auto log = plain.requests_of(FakePromoServer::kReviewLog)[0];
        EXPECT_EQ(log.field("mq_buttontype"), std::string("\"") + c.answer + "\"");
        EXPECT_EQ(log.field("mq_uid"), "\"u1\"");
        EXPECT_EQ(log.field("mq_vid"), "\"-703\"");
        EXPECT_EQ(log.field("mq_did"), "\"\"");
    }
}

TEST_F(ReviewTest, TheStoredKeyFollowsTheVersion) {
    EXPECT_EQ(ReviewPopupController::getSavedKey("no"), "reviewpopup_1.0.0no");
    // Writing a bundle version of 1.1.0 changes the key to "reviewpopup_1.1.0no".
    home.write("bundle/Info.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.example.velmar</string>"
               "<key>CFBundleVersion</key><string>1.1.0</string></dict></plist>");
    EXPECT_EQ(ReviewPopupController::getSavedKey("no"), "reviewpopup_1.1.0no");
}

TEST_F(ReviewTest, ShowingAsAChildOnce) {
    auto popup = std::make_shared<ReviewPopupController>(json_loads("{}", 0, nullptr), ReviewPopupController::kPhoneLayout, "");
    popup->delegate = answers;
    bool shown = false;
    // Showing as a child reports success, attaches under the root and tells the delegate once; a
    // second show returns false and does not tell it again.
    popup->showReviewPopupWith([&shown](bool ok) { shown = ok; });
    EXPECT_TRUE(shown);
    EXPECT_EQ(popup->parent(), root.get());
    EXPECT_EQ(answers->opened, 1);
    EXPECT_FALSE(popup->showReviewPopup()) << "once";
    EXPECT_EQ(answers->opened, 1);
}

}  // namespace
