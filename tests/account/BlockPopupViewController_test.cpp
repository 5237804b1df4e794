// The block pop-up over the root controller: its layouts on phone and pad sampled as frames,
// the block object's texts, and the button's actions (end the process, or close and hand back).
#include "account/BlockPopupViewController.h"

#include <gtest/gtest.h>

#include <string>

#include "account/QuorPresent.h"
#include "account_view_fixture.h"
#include "platform/RZ_kernel.h"
#include "support/engine_reset.h"

namespace block_popup_view_controller_test {

namespace {

// Counts blockCB calls; SetUp sets it back to 0 for every test.
int g_blockCalls = 0;
void CountBlock() { ++g_blockCalls; }
// Used as the exit hook so that ending the process throws instead, letting Press report the status
// and the test go on.
[[noreturn]] void ThrowExit(int32_t status) { throw testsupport::ExitCalled{status}; }

class BlockPopup : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        RZ_knlSetExitHook(ThrowExit);
        g_blockCalls = 0;
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
    }
    void TearDown() override {
        // The hook is cleared so later tests see the normal exit.
        RZ_knlSetExitHook(nullptr);
        AccountViewTest::TearDown();
    }
    // The pop-up of the block object (JSON text), presented over the root.
    std::shared_ptr<BlockPopupViewController> Show(const char* block, const char* layout = kBlockPopupPhoneLayout) {
        json_t* dict = json_loads(block, 0, nullptr);
        auto popup = BlockPopupViewController::initWithNibName(layout, std::nullopt, dict);
        json_decref(dict);
        // Presented without animation or completion, so the pop-up is on screen as soon as Show
        // returns.
        root->present(popup, false, nullptr);
        return popup;
    }
    // The exit status the button gave, or -1 when the process went on.
    static int Press(BlockPopupViewController& popup, host::View* window) {
        // The tap goes to the button's centre in window points: box origin plus button offset plus
        // half its size; on the phone layout (100 + 80 + 60, 60 + 150 + 20) = (240, 230).
        const host::Rect b = popup.cancelButton()->frame, box = popup.box()->frame;
        try {
            EXPECT_TRUE(host::send_tap(window, {box.x + b.x + b.width / 2, box.y + b.y + b.height / 2}));
        } catch (const testsupport::ExitCalled& e) {
            return e.status;
        }
        return -1;
    }
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};

// Frames for each idiom; the pop-up's own view fills the window.
TEST_F(BlockPopup, LayoutsOnPhoneAndPadOverTheRoot) {
    const struct {
        bool pad;
        const char* layout;
        host::Rect box, title, message, button;
    } rows[] = {
        {false, kBlockPopupPhoneLayout, {100, 60, 280, 200}, {10, 10, 260, 30}, {10, 45, 260, 100}, {80, 150, 120, 40}},
        {true, kBlockPopupPadLayout, {282, 224, 460, 320}, {20, 20, 420, 44}, {20, 74, 420, 160}, {140, 244, 180, 56}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layout);
        // The idiom is set before the window is made so the window's frame follows it.
        if (row.pad) UsePad();
        else UsePhone();
        window = host::Window::make();
        root = std::make_shared<host::ViewController>();
        window->set_root_view_controller(root);
        auto popup = Show(R"({"title": "Blocked", "message": "Your account is blocked.", "button": "OK", "action": 2})",
                          row.layout);
        EXPECT_EQ(GetTopMostViewController(), popup.get());
        EXPECT_EQ(popup->view()->superview(), window.get());
        EXPECT_EQ(popup->view()->frame, window->frame);
        EXPECT_EQ(popup->box()->frame, row.box);
        EXPECT_EQ(popup->titleLabel()->frame, row.title);
        EXPECT_EQ(popup->messageTextView()->frame, row.message);
        EXPECT_EQ(popup->cancelButton()->frame, row.button);
        EXPECT_EQ(popup->titleLabel()->text, "Blocked");
        EXPECT_EQ(popup->messageTextView()->text, "Your account is blocked.");
        EXPECT_EQ(popup->cancelButton()->title_for_state(host::kControlStateNormal), "OK");
        EXPECT_EQ(json_integer_value(popup->actionType()), 2);
        root->dismiss(false, nullptr);
    }
}

// Action 2, here given as 2.0, dismisses the pop-up without ending the process; blockCB runs once
// only when one is set.
TEST_F(BlockPopup, ActionTwoClosesAndHandsBack) {
    for (bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "with blockCB" : "without blockCB");
        // nullptr clears the callback left by the previous pass.
        ActiveUser::shared().setBlockCB(withCallback ? CountBlock : nullptr);
        auto popup = Show(R"({"title": "t", "message": "m", "button": "Go on", "action": 2.0})");
        EXPECT_EQ(Press(*popup, window.get()), -1);
        EXPECT_EQ(root->presented(), nullptr);
        EXPECT_EQ(popup->view()->superview(), nullptr);
        EXPECT_EQ(g_blockCalls, withCallback ? 1 : 0);
    }
}

// Action 1 and every other value, a missing action or one that is not a number end the process
// with status 0; a title that is not a text shows empty.
TEST_F(BlockPopup, OtherActionsEndTheProcess) {
    ActiveUser::shared().setBlockCB(CountBlock);
    // Each of these ends with status 0 while the pop-up stays presented, and blockCB is never
    // called.
    for (const char* block : {R"({"title": "t", "message": "m", "button": "Quit", "action": 1})",
                              R"({"title": "t", "message": "m", "button": "Quit", "action": 3})",
                              R"({"title": "t", "message": "m", "button": "Quit", "action": "2"})",
                              R"({"title": 5, "message": null, "button": "Quit"})", R"({})"}) {
        SCOPED_TRACE(block);
        auto popup = Show(block);
        EXPECT_EQ(Press(*popup, window.get()), 0);
        EXPECT_EQ(root->presented(), popup.get());
        EXPECT_EQ(g_blockCalls, 0);
        // Dismissed by hand because the thrown exit stopped the button's own close.
        root->dismiss(false, nullptr);
    }
    // A message that is an array and a button that is an object are also tried; both texts come
    // out empty.
    auto popup = Show(R"({"title": 5, "message": ["m"], "button": {}})");
    EXPECT_EQ(popup->titleLabel()->text, "");
    EXPECT_EQ(popup->messageTextView()->text, "");
}

}  // namespace

}  // namespace block_popup_view_controller_test
