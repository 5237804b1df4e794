/*
 * Tests WrpWebViewController against a fake HTTP server that answers each path with a paragraph
 * naming it. Before each test the fixture resets the engine and the HTTP layer, points g_calls at
 * the test's calls vector, builds the controller from its nib name, and adds its view to a 480 by
 * 320 window. The callback handed to setCb is Record, so every result the controller reports lands
 * in calls. The tests cover the loading indicator, the single callback after the first load,
 * touches on the close image, and viewDidUnload clearing the outlets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/host_http.h"
#include "host/host_webview.h"
#include "platform/WrpWebViewController.h"
#include "support/engine_reset.h"
#include "support/http_server.h"

namespace wrp_web_view_controller_test {

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;

// Lets the plain function Record reach the current test's vector; SetUp sets it and TearDown
// clears it.
std::vector<int32_t>* g_calls = nullptr;
void Record(int32_t result) { g_calls->push_back(result); }

class WebViewController : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        host::http_reset();
        g_calls = &calls;
        controller.reset(WrpWebViewController::initWithNibName("WrpWebViewController", nullptr));
        window->add_subview(controller->view());
    }
    void TearDown() override {
        // The controller is destroyed first, then the window, and g_calls is cleared only
        // afterwards, so anything the controller calls while going away still finds the vector.
        controller.reset();
        window.reset();
        g_calls = nullptr;
        host::http_reset();
        testsupport::ResetEngine();
    }
    // Loads a page and runs the loop until it finished loading.
    void Load(const std::string& url) {
        // Comparing request counts checks that the load made exactly one request.
        const size_t before = server.request_count();
        controller->webView()->load_request(url);
        ASSERT_TRUE(testsupport::RunUntil([&] { return !controller->webView()->loading(); }));
        ASSERT_EQ(server.request_count(), before + 1);
    }
    static host::Touch At(float x, float y) { return host::Touch{{x, y}}; }

    // Every path gets status 200 with its own target wrapped in <p>, so the content shows which
    // page was loaded.
    FakeHttpServer server{[](const HttpExchange& r) { return HttpReply{200, {}, "<p>" + r.target + "</p>", 0, false}; }};
    std::shared_ptr<host::View> window = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    std::unique_ptr<WrpWebViewController> controller;
    std::vector<int32_t> calls;
};

TEST_F(WebViewController, TheIndicatorShowsWhileLoadingAndTheFirstLoadCallsBackOnce) {
    controller->setCb(Record);
    host::ActivityIndicatorView* indicator = controller->webViewIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->hidden);
    // The indicator shows and animates as soon as the load starts, and hides and stops once
    // loading ends.
    controller->webView()->load_request(server.url("/one"));
    EXPECT_FALSE(indicator->hidden);
    EXPECT_TRUE(indicator->is_animating());
    ASSERT_TRUE(testsupport::RunUntil([&] { return !controller->webView()->loading(); }));
    EXPECT_TRUE(indicator->hidden);
    EXPECT_FALSE(indicator->is_animating());
    EXPECT_EQ(controller->webView()->content(), "<p>/one</p>");
    Load(server.url("/two"));
    // Two loads give one callback: only the first finished load calls back, with 1.
    EXPECT_EQ(calls, std::vector<int32_t>{1});
}

TEST_F(WebViewController, TouchesOnTheCloseImageCloseTheView) {
    controller->setCb(Record);
    // (460,20) and (446,34) fall inside the close image, while (10,10) and (300,200) fall outside
    // it.
    controller->touchesBegan({At(10, 10), At(300, 200)}, nullptr);  // outside the close image
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(controller->view()->superview(), window.get());
    // Moving or ending a touch inside the image does nothing; only touchesBegan closes.
    controller->touchesMoved({At(460, 20)}, nullptr);
    controller->touchesEnded({At(460, 20)}, nullptr);
    EXPECT_TRUE(calls.empty());
    controller->touchesBegan({At(460, 20), At(446, 34)}, nullptr);  // two inside in one event
    // Each touch inside calls back with 0, so two touches give two calls, and the view leaves the
    // window.
    EXPECT_EQ(calls, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(controller->view()->superview(), nullptr);
    EXPECT_NE(controller->webView(), nullptr);  // removed, not destroyed
}

TEST_F(WebViewController, WithoutACallbackOnlyTheIndicatorAndTheViewChange) {
    Load(server.url("/page"));
    EXPECT_TRUE(controller->webViewIndicator()->hidden);
    // Without setCb the close still removes the view, but nothing is recorded.
    controller->touchesBegan({At(460, 20)}, nullptr);
    EXPECT_EQ(controller->view()->superview(), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WebViewController, UnloadingClearsTheOutlets) {
    // After viewDidUnload every outlet reads null, and a later touch or memory warning calls
    // nothing back.
    controller->viewDidUnload();
    EXPECT_EQ(controller->LayerView(), nullptr);
    EXPECT_EQ(controller->webView(), nullptr);
    EXPECT_EQ(controller->webViewIndicator(), nullptr);
    EXPECT_EQ(controller->closeImageView(), nullptr);
    controller->touchesBegan({At(460, 20)}, nullptr);  // nothing to touch any more
    controller->didReceiveMemoryWarning();
    EXPECT_TRUE(calls.empty());
}

}  // namespace

}  // namespace wrp_web_view_controller_test
