// The agreement scheme: which addresses load, what each "nrv://activeuser" address stores and
// posts, whether the web view is marked for closing; the page addresses of the saved agreement
// data; the earlier handler's log request; and a real page over the root controller whose link
// to the scheme is caught.
#include "account/ActiveUserRootViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "account/AgreementData.h"
#include "account/AgreementUtil.h"
#include "account/NRVDownloadCheck.h"
#include "account/QuorPresent.h"
#include "account_view_fixture.h"
#include "host/host_defaults.h"

namespace {

// The fixture records every user or SMS agreement notification into posts. Before each test it
// builds the root view controller from its nib name and loads its view.
class AgreementScheme : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        for (const char* name : {kPostUserAgreeNotification, kPostSmsAgreeNotification}) {
            std::string n = name;
            host::notification_add_observer(n, [this](const std::string& posted) { posts.push_back(posted); });
        }
        controller = ActiveUserRootViewController::initWithNibName("ActiveUserRootViewController", std::nullopt);
        // Touching view makes it load before any test calls into the controller.
        controller->view();
    }
    // The parse result is released after the save; ASSERT_TRUE here stops only this helper, not
    // the test.
    void SaveAgreementData(const char* json) {
        json_t* v = json_loads(json, 0, nullptr);
        ASSERT_TRUE(AgreementData::saveAgreementData(v));
        json_decref(v);
    }
    // The stored schemes as they stand in the defaults file.
    static std::string Stored() {
        host::defaults_reset();
        // A scheme that is missing prints as "-", so "- | -" means neither was stored.
        return AgreementUtil::getAgreementScheme().value_or("-") + " | " + AgreementUtil::getAgreementSchemeEx().value_or("-");
    }
    std::vector<std::string> posts;
    std::shared_ptr<ActiveUserRootViewController> controller;
};

TEST_F(AgreementScheme, TheSchemeTable) {
    const char* kUser = "postUserAgreeNotification";
    const char* kSms = "postSmsAgreeNotification";
    // Columns: the clicked address, any saved agreement data, whether the web view may load it,
    // the two stored schemes afterwards, the notifications posted in order, and whether the view
    // is marked for closing.
    const struct {
        const char* url;
        const char* saved;  // the saved agreement data, or nullptr for none
        bool loads;
        const char* stored;
        std::vector<std::string> posts;
        // Only the https page loads, and every nrv address is refused. An activeuser host stores
        // and posts once a query key agreement or agreement_ex appears, with or without a value,
        // and despite user info, port, path or fragment. agreement_ex posts before agreement. With
        // agreement_ex data saved, a click of agreement alone leaves the view open.
        bool close;
    } rows[] = {
        {"https://terms.example/page?agreement=1", nullptr, true, "- | -", {}, false},
        {"nrv://other?agreement=1", nullptr, false, "- | -", {}, false},
        {"nrv://activeuser", nullptr, false, "- | -", {}, false},
        {"nrv://activeuser?", nullptr, false, "- | -", {}, false},
        {"nrv://activeuser?foo=1&bar", nullptr, false, "- | -", {}, false},
        {"nrv://activeuser?agreement=1", nullptr, false, "nrv://activeuser?agreement=1 | -", {kUser}, true},
        {"nrv://activeuser?agreement=1", R"({"agreement": {"url": "u"}})", false, "nrv://activeuser?agreement=1 | -",
         {kUser}, true},
        {"nrv://activeuser?agreement=1", R"({"agreement_ex": {"url": "u"}})", false,
         "nrv://activeuser?agreement=1 | -", {kUser}, false},
        {"nrv://activeuser?agreement_ex=1", nullptr, false, "- | nrv://activeuser?agreement_ex=1", {kSms}, true},
        {"nrv://activeuser?agreement_ex=1&agreement=1", R"({"agreement_ex": {}})", false,
         "nrv://activeuser?agreement_ex=1&agreement=1 | nrv://activeuser?agreement_ex=1&agreement=1", {kSms, kUser}, true},
        {"nrv://activeuser?agreement", nullptr, false, "nrv://activeuser?agreement | -", {kUser}, true},
        {"nrv://user@activeuser:8080/x?a=b=c&agreement=yes#top", nullptr, false,
         "nrv://user@activeuser:8080/x?a=b=c&agreement=yes#top | -", {kUser}, true},
    };
    // Before each row both stored schemes are removed and the agreement data is reset, so one
    // row's stored values cannot show up in the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.url) + (row.saved ? std::string(" with ") + row.saved : ""));
        host::defaults_remove(AgreementUtil::getKeyWithServerState("agreement_scheme_data").c_str());
        host::defaults_remove(AgreementUtil::getKeyWithServerState("agreement_ex_scheme_data").c_str());
        host::defaults_synchronize();
        AgreementData::resetAgreementData();
        if (row.saved) SaveAgreementData(row.saved);
        // viewDidLoad clears the close flag left by the previous row, as
        // ViewDidLoadClearsBothFlags shows.
        controller->viewDidLoad();
        // Cleared after viewDidLoad, so only the click's notifications are compared.
        posts.clear();
        host::WebView web;
        EXPECT_EQ(controller->webViewShouldStartLoadWithRequest(&web, row.url, host::kWebNavigationLinkClicked), row.loads);
        EXPECT_EQ(Stored(), row.stored);
        EXPECT_EQ(posts, row.posts);
        EXPECT_EQ(controller->isWebViewClose(), row.close);
    }
}

TEST_F(AgreementScheme, ViewDidLoadClearsBothFlags) {
    controller->setWebViewClose(true);
    controller->setReloadCall(true);
    controller->viewDidLoad();
    EXPECT_FALSE(controller->isWebViewClose());
    EXPECT_FALSE(controller->isReloadCall());
}

TEST_F(AgreementScheme, PageAddressesComeFromTheSavedData) {
    // With no saved data, every key gives nullopt.
    EXPECT_EQ(controller->getLoadURL("agreement"), std::nullopt);
    // Only a string url counts: agreement_ex's url is a number and other is not an object, so both
    // give nullopt, as a missing key does.
    SaveAgreementData(R"({"agreement": {"url": "https://t.example/terms"}, "agreement_ex": {"url": 7}, "other": "x"})");
    EXPECT_EQ(controller->getLoadURL("agreement"), "https://t.example/terms");
    EXPECT_EQ(controller->getLoadURL("agreement_ex"), std::nullopt);
    EXPECT_EQ(controller->getLoadURL("other"), std::nullopt);
    EXPECT_EQ(controller->getLoadURL("missing"), std::nullopt);
}

TEST_F(AgreementScheme, AddressPiecesAndDecoding) {
    // User info and port are split off the host, a bracketed IPv6 host loses its brackets, and the
    // query stops at the fragment.
    const auto a = ActiveUserRootViewController::parseAddress("nrv://u:p@[::1]:9/p?q=1#f");
    EXPECT_EQ(a.scheme, "nrv");
    EXPECT_EQ(a.host, "::1");
    EXPECT_EQ(a.query, "q=1");
    // Text without a scheme separator gives an empty scheme; mailto has no authority part, so its
    // host is empty.
    EXPECT_EQ(ActiveUserRootViewController::parseAddress("no scheme").scheme, "");
    EXPECT_EQ(ActiveUserRootViewController::parseAddress("mailto:x?y").host, "");
    using P = std::vector<std::pair<std::string, std::string>>;
    // A key with no '=' takes itself as its value. With two '=', the value is the last piece. A
    // trailing '&' yields one empty pair.
    EXPECT_EQ(ActiveUserRootViewController::queryParameters("a=1&b&c=2=3&"),
              (P{{"a", "1"}, {"b", "b"}, {"c", "3"}, {"", ""}}));
    // Escapes decode in either letter case, and two escaped bytes can form one UTF-8 character.
    EXPECT_EQ(ActiveUserRootViewController::percentDecoded("a%3Db%2f%C3%A9"), "a=b/é");
    // A lone or short escape, non-hex digits, a byte that is not valid UTF-8 and an encoded NUL
    // all give nullopt.
    for (const char* bad : {"%", "%4", "%zz", "%FF", "a%00b"})
        EXPECT_EQ(ActiveUserRootViewController::percentDecoded(bad), std::nullopt) << bad;
    // The value is percent-decoded, then base64-decoded, then parsed as JSON.
    json_t* parsed = ActiveUserRootViewController::agreementJSON("eyJvayI6MX0%3D");  // {"ok":1}
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(parsed, "ok")), 1);
    json_decref(parsed);
    // Empty text, a broken escape and base64 of non-JSON text or of a bare number each give null.
    for (const char* bad : {"", "%%", "bm90IGpzb24=", "MQ=="})  // "not json", "1"
        EXPECT_EQ(ActiveUserRootViewController::agreementJSON(bad), nullptr) << bad;
}

// The earlier handler logs each "agreement" to the gateway: "agreement" when its value decodes
// to JSON (and the web view is marked), "agreement_error" otherwise; one post at the end.
TEST_F(AgreementScheme, TheEarlierHandlerLogsEachAgreement) {
    // Every log request to the agreement api is answered with errno 0.
    Answer("agreement", [](const std::string&) { return R"({"errno": 0})"; });
    // Two agreement values, the first of which decodes to JSON while the second is a broken
    // escape; other=1 is ignored.
    const std::string url = "nrv://activeuser?agreement=eyJvayI6MX0%3D&agreement=%%&other=1";
    host::WebView web;
    // The load is refused, the view is marked for closing, and the user notification is posted
    // once, after both values.
    EXPECT_FALSE(controller->old_webViewShouldStartLoadWithRequest(&web, url, host::kWebNavigationLinkClicked));
    EXPECT_TRUE(controller->isWebViewClose());
    EXPECT_EQ(posts, std::vector<std::string>{kPostUserAgreeNotification});
    const auto logged = secure.requests_of("agreement");
    ASSERT_EQ(logged.size(), 2u);
    json_t* first = Body(logged[0]);
    json_t* second = Body(logged[1]);
    // The whole clicked address is logged, not the decoded value.
    EXPECT_EQ(Text(first, "agreement"), url);
    EXPECT_EQ(Text(first, "platform"), "I");
    EXPECT_NE(Text(first, "market"), "<none>");  // the device dictionary merged in
    EXPECT_EQ(Text(second, "agreement_error"), url);
    EXPECT_EQ(Text(second, "agreement"), "<none>");
    json_decref(first);
    json_decref(second);
    posts.clear();
    // Non-nrv addresses load, and an nrv address on another host is refused with no log or post.
    EXPECT_TRUE(controller->old_webViewShouldStartLoadWithRequest(&web, "https://x.example/", 0));
    EXPECT_FALSE(controller->old_webViewShouldStartLoadWithRequest(&web, "nrv://else?agreement=1", 0));
    EXPECT_TRUE(posts.empty());
}

// A terms page from the fake page server in a web view over the root controller: its link to
// the scheme is caught, stored and posted, and never loaded.
TEST_F(AgreementScheme, APagesLinkToTheSchemeIsCaughtOverTheRootController) {
    // Builds a visible key window whose root controller presents the agreement controller without
    // animation.
    auto window = host::Window::make();
    auto root = std::make_shared<host::ViewController>();  // the GL view's controller
    window->set_root_view_controller(root);
    window->make_key_and_visible();
    UIViewControllerQuorPresent::quor_presentViewController(root.get(), controller, false, nullptr);
    // The web view fills the controller's view and has the controller as its delegate, so its
    // navigations reach webViewShouldStartLoadWithRequest.
    auto web = std::make_shared<host::WebView>(controller->view()->frame);
    web->delegate = controller.get();
    controller->view()->add_subview(web);
    secure.serve_page("/terms", R"(<a href="nrv://activeuser?agreement=1">I agree</a>)");
    // Spins the run loop in 10 ms steps until loading ends. The ten-second cap makes a hung load
    // fail the assertions instead of blocking.
    auto settle = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (web->loading() && std::chrono::steady_clock::now() < end) host::run_once(0.01);
    };
    web->load_request(secure.url("/terms"));
    settle();
    ASSERT_EQ(web->url(), secure.url("/terms"));
    const std::string page = web->content();
    // Takes the href value from the page text: adding 6 skips href=" and the link runs to the next
    // quote.
    const size_t href = page.find("href=\"") + 6;
    const std::string link = page.substr(href, page.find('"', href) - href);
    // The request count before the click, to show that the link never reaches the server.
    const size_t requests = secure.requests().size();
    web->navigate(link);
    settle();
    EXPECT_FALSE(web->loading());
    EXPECT_EQ(web->url(), secure.url("/terms"));  // the page stays
    EXPECT_EQ(secure.requests().size(), requests);
    EXPECT_EQ(Stored(), "nrv://activeuser?agreement=1 | -");
    EXPECT_EQ(posts, std::vector<std::string>{kPostUserAgreeNotification});
    EXPECT_TRUE(controller->isWebViewClose());
    // The delegate is cleared before the fixture's controller goes away.
    web->delegate = nullptr;
}

}  // namespace
