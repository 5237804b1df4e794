// Controllers: the view made once, containment and appearance calls, presentation over a
// window's root (with an alert kind), and the application's windows in order.
#include "host/host_view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_device.h"

namespace {

// Records every call it hears into a shared log, named.
class Probe : public host::ViewController {
public:
    Probe(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void view_did_load() override { log_->push_back(name_ + " loaded"); }
    void view_will_appear(bool a) override { log_->push_back(name_ + " will-appear " + std::to_string(a)); }
    void view_did_appear(bool a) override { log_->push_back(name_ + " did-appear " + std::to_string(a)); }
    void view_will_disappear(bool a) override { log_->push_back(name_ + " will-disappear " + std::to_string(a)); }
    void view_did_disappear(bool a) override { log_->push_back(name_ + " did-disappear " + std::to_string(a)); }
    void will_move_to_parent(ViewController* p) override { log_->push_back(name_ + " will-move " + (p ? "in" : "out")); }
    void did_move_to_parent(ViewController* p) override { log_->push_back(name_ + " did-move " + (p ? "in" : "out")); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class Controllers : public ::testing::Test {
protected:
    void TearDown() override {
        host::windows_reset();
        host::device_profile_reset();
    }
    std::vector<std::string> log;
};

TEST_F(Controllers, TheViewIsMadeOnceWithTheScreensBounds) {
    auto c = std::make_shared<Probe>("c", &log);
    EXPECT_FALSE(c->is_view_loaded());
    host::View* first = c->view().get();
    EXPECT_EQ(c->view().get(), first);
    EXPECT_EQ(first->frame, (host::Rect{0, 0, 480, 320}));
    EXPECT_EQ(log, std::vector<std::string>{"c loaded"});
}

TEST_F(Controllers, ContainmentAndAppearanceCalls) {
    auto parent = std::make_shared<Probe>("p", &log), child = std::make_shared<Probe>("c", &log);
    auto other = std::make_shared<Probe>("o", &log);
    parent->add_child(child);
    parent->add_child(child);  // already there: nothing more
    EXPECT_EQ(child->parent(), parent.get());
    other->add_child(child);   // moves over
    EXPECT_EQ(parent->children().size(), 0u);
    child->begin_appearance_transition(true, true);
    child->end_appearance_transition();
    child->begin_appearance_transition(false, false);
    child->end_appearance_transition();
    child->end_appearance_transition();  // no transition open: nothing
    child->remove_from_parent();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c will-move in", "c did-move out", "c will-move in", "c will-appear 1",
                                             "c did-appear 1", "c will-disappear 0", "c did-disappear 0",
                                             "c did-move out"}));
}

TEST_F(Controllers, PresentationChainsOverTheWindowsRoot) {
    auto window = host::Window::make();
    auto root = std::make_shared<Probe>("root", &log), sheet = std::make_shared<Probe>("sheet", &log);
    window->set_root_view_controller(root);
    window->make_key_and_visible();
    EXPECT_TRUE(window->key_window);
    EXPECT_EQ(root->view()->superview(), window.get());
    log.clear();
    bool done = false;
    root->present(sheet, true, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presented(), sheet.get());
    EXPECT_EQ(sheet->presenting(), root.get());
    EXPECT_EQ(sheet->view()->superview(), window.get());
    auto alert = std::make_shared<host::AlertViewController>("t", "m");
    bool answered = false;
    alert->actions.push_back({"OK", [&] { answered = true; }});
    root->present(alert, false, nullptr);  // the root already presents: nothing
    EXPECT_EQ(alert->presenting(), nullptr);
    sheet->present(alert, false, nullptr);
    EXPECT_FALSE(alert->answer(1));
    EXPECT_TRUE(alert->answer(0));
    EXPECT_TRUE(answered);
    EXPECT_EQ(sheet->presented(), nullptr);
    sheet->dismiss(false, nullptr);  // a presented controller dismisses itself through its presenter
    EXPECT_EQ(root->presented(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"sheet loaded", "sheet will-appear 1", "sheet did-appear 1",
                                             "sheet will-disappear 0", "sheet did-disappear 0"}));
}

TEST_F(Controllers, WindowsAreListedInTheOrderTheyWereMadeWhileAlive) {
    auto a = host::Window::make();
    {
        auto gone = host::Window::make();
    }
    auto b = host::Window::make();
    const auto windows = host::application_windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], a);
    EXPECT_EQ(windows[1], b);
}

// A push hides the one below and shows the new one; a pop the reverse; the root stays.
TEST_F(Controllers, NavigationPushesAndPopsWithTheAppearanceCalls) {
    auto root = std::make_shared<Probe>("root", &log);
    auto next = std::make_shared<Probe>("next", &log);
    host::NavigationController nav(root);
    EXPECT_EQ(root->navigation_controller(), &nav);
    nav.push_view_controller(next, true);
    EXPECT_EQ(nav.top_view_controller(), next.get());
    EXPECT_EQ(next->navigation_controller(), &nav);
    nav.push_view_controller(next, true);  // already on the stack: nothing
    EXPECT_EQ(nav.view_controllers.size(), 2u);
    EXPECT_EQ(nav.pop_view_controller(false), next);
    EXPECT_EQ(next->navigation_controller(), nullptr);
    EXPECT_EQ(nav.pop_view_controller(false), nullptr);
    EXPECT_EQ(nav.top_view_controller(), root.get());
    EXPECT_EQ(log, (std::vector<std::string>{"root will-disappear 1", "root did-disappear 1", "next loaded",
                                             "next will-appear 1", "next did-appear 1", "next will-disappear 0",
                                             "next did-disappear 0", "root will-appear 0", "root did-appear 0"}));
}

TEST_F(Controllers, AnUnloadedViewIsMadeAgainOnItsNextUse) {
    auto probe = std::make_shared<Probe>("p", &log);
    auto window = host::Window::make();
    window->add_subview(probe->view());
    probe->unload_view();
    EXPECT_FALSE(probe->is_view_loaded());
    EXPECT_TRUE(window->subviews().empty());
    probe->view();
    EXPECT_EQ(log, (std::vector<std::string>{"p loaded", "p loaded"}));
}

}  // namespace
