// The module screens' slide in and out: frames at the start and the end of each slide, the
// containment and appearance calls in order with the completion last, and the top-most search.
#include "account/QuorPresent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account_view_fixture.h"

namespace {

// Writes every appearance and containment callback to the shared log as "name event". A non-null
// parent is logged as "in" and a null one as "out", so tests can check the exact order.
class Probe : public host::ViewController {
public:
    Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void view_will_appear(bool) override { log_->push_back(name_ + " will-appear"); }
    void view_did_appear(bool) override { log_->push_back(name_ + " did-appear"); }
    void view_will_disappear(bool) override { log_->push_back(name_ + " will-disappear"); }
    void view_did_disappear(bool) override { log_->push_back(name_ + " did-disappear"); }
    void will_move_to_parent(ViewController* p) override { log_->push_back(name_ + " will-move " + (p ? "in" : "out")); }
    void did_move_to_parent(ViewController* p) override { log_->push_back(name_ + " did-move " + (p ? "in" : "out")); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// log is declared before the Probes, which hold a raw pointer to it, so it is destroyed after
// them.
class Presentation : public AccountViewTest {
protected:
    // The base fixture sets up first. The root is installed as the window's root, while child
    // stays unattached until a test presents it.
    void SetUp() override {
        AccountViewTest::SetUp();
        window = host::Window::make();
        root = std::make_shared<Probe>("root", &log);
        window->set_root_view_controller(root);
        child = std::make_shared<Probe>("child", &log);
    }
    std::vector<std::string> log;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<Probe> root, child;
};

// The screen here is 480 by 320. The model frame jumps to its end at once, while the presentation
// frame starts one height (320) below and slides up.
TEST_F(Presentation, AnimatedSlideInFromOneHeightBelowThenOutAgain) {
    bool shown = false;
    UIViewControllerQuorPresent::quor_presentViewController(root.get(), child, true, [&] {
        log.push_back("completion");
        shown = true;
    });
    const auto& view = child->view();
    EXPECT_EQ(view->superview(), root->view().get());
    EXPECT_EQ(child->parent(), root.get());
    EXPECT_EQ(view->autoresizing_mask, 23u);
    EXPECT_EQ(view->presentation_frame(), (host::Rect{0, 320, 480, 320}));
    EXPECT_EQ(view->frame, (host::Rect{0, 0, 480, 320}));
    // The slide lasts about 0.3 s: unfinished at 0.29 and done by 0.31, when the completion runs
    // after the containment and appearance calls.
    Advance(0.29);
    EXPECT_FALSE(shown);
    EXPECT_GT(view->presentation_frame().y, 0);
    EXPECT_LT(view->presentation_frame().y, 10);  // eased out: nearly there
    Advance(0.02);
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->presentation_frame(), (host::Rect{0, 0, 480, 320}));
    EXPECT_EQ(log, (std::vector<std::string>{"child will-move in", "child will-appear", "child did-appear",
                                             "child did-move in", "completion"}));
    log.clear();
    // On dismissal the model frame moves one height down at once and the presentation frame starts
    // from the top.
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(child.get(), true, [&] { log.push_back("completion"); });
    EXPECT_EQ(view->presentation_frame(), (host::Rect{0, 0, 480, 320}));
    EXPECT_EQ(view->frame, (host::Rect{0, 320, 480, 320}));
    // The child keeps its parent until the slide ends, somewhere between 0.15 s and 0.35 s.
    Advance(0.15);
    EXPECT_EQ(child->parent(), root.get());  // still sliding
    Advance(0.2);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"child will-disappear", "child did-disappear", "child did-move out",
                                             "completion"}));
}

TEST_F(Presentation, WithoutAnimationEverythingHappensAtOnce) {
    // In portrait the screen's bounds turn to 320 by 480, and the child's frame follows them.
    host::set_status_bar_orientation(1);  // portrait: the screen's bounds stand up
    UIViewControllerQuorPresent::quor_presentViewController(root.get(), child, false, [&] { log.push_back("completion"); });
    EXPECT_EQ(child->view()->frame, (host::Rect{0, 0, 320, 480}));
    EXPECT_EQ(log, (std::vector<std::string>{"child will-move in", "child will-appear", "child did-appear",
                                             "child did-move in", "completion"}));
    log.clear();
    UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(child.get(), false, [&] { log.push_back("completion"); });
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->view()->superview(), nullptr);
    // Without animation, dismissal logs only the move out before the completion, and no timer is
    // left running.
    EXPECT_EQ(log, (std::vector<std::string>{"child did-move out", "completion"}));
    EXPECT_EQ(host::timer_count(), 0);
}

// The search starts from the first window that has a root and follows presented controllers. An
// alert counts as its presenter, and when the window has no root the result is nullptr.
TEST_F(Presentation, TheTopMostControllerStepsBackFromAnAlert) {
    auto empty = host::Window::make();  // made later, without a root: the first window with one counts
    EXPECT_EQ(GetTopMostViewController(), root.get());
    auto sheet = std::make_shared<Probe>("sheet", &log);
    root->present(sheet, false, nullptr);
    EXPECT_EQ(GetTopMostViewController(), sheet.get());
    sheet->present(std::make_shared<host::AlertViewController>("Title", "Message"), false, nullptr);
    EXPECT_EQ(GetTopMostViewController(), sheet.get());
    window->set_root_view_controller(nullptr);
    EXPECT_EQ(GetTopMostViewController(), nullptr);
}

}  // namespace
