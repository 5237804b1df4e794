// Controllers: the view made once, containment and appearance calls, presentation over a
// window's root (with an alert kind), and the application's windows in order.
#include "host/host_view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host_device.h"

namespace {

// Both test a packed pixel by its low three bytes: Blue needs byte 0 low and byte 2 high, White
// all three high; the top byte is not looked at.
bool Blue(uint32_t p) { return (p & 0xFF) < 90 && (p >> 16 & 0xFF) > 180; }
bool White(uint32_t p) { return (p & 0xFF) > 180 && (p >> 8 & 0xFF) > 180 && (p >> 16 & 0xFF) > 180; }

// The pixels of the picture's rectangle (x, y, w, h) that answer true.
int Count(const host::Image& picture, int x, int y, int w, int h, bool (*test)(uint32_t)) {
    int n = 0;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) n += test(picture.at(px, py)) ? 1 : 0;
    return n;
}

// Records every call it hears into a shared log, named.
class Probe : public host::ViewController {
public:
    // The log is not owned; it is the fixture's, which outlives every probe in the test.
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

// The window list, device profile and bar appearance are reset after each test so none of them
// carries over.
class Controllers : public ::testing::Test {
protected:
    void TearDown() override {
        host::windows_reset();
        host::device_profile_reset();
        host::navigation_bar_appearance_reset();
    }
    std::vector<std::string> log;
};

// view() makes the view on its first use, calls view_did_load once and returns the same view
// afterwards, framed to the 480 by 320 screen bounds.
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
    // add_child logs only will-move in; the second add of the same child logs nothing.
    parent->add_child(child);
    parent->add_child(child);  // already there: nothing more
    EXPECT_EQ(child->parent(), parent.get());
    // Moving to another parent takes the child from the first (did-move out) before the new
    // will-move in.
    other->add_child(child);   // moves over
    EXPECT_EQ(parent->children().size(), 0u);
    child->begin_appearance_transition(true, true);
    child->end_appearance_transition();
    child->begin_appearance_transition(false, false);
    child->end_appearance_transition();
    child->end_appearance_transition();  // no transition open: nothing
    child->remove_from_parent();
    EXPECT_EQ(child->parent(), nullptr);
    // Removal logs only did-move out, and the appearance calls carry the animated flags given to
    // begin_appearance_transition.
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
    // The completion has run by the time present returns.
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
    // The alert goes over the sheet, which is the end of the chain.
    sheet->present(alert, false, nullptr);
    // Index 1 is past the one action and fails; index 0 runs OK and dismisses the alert, clearing
    // the sheet's presented.
    EXPECT_FALSE(alert->answer(1));
    EXPECT_TRUE(alert->answer(0));
    EXPECT_TRUE(answered);
    EXPECT_EQ(sheet->presented(), nullptr);
    sheet->dismiss(false, nullptr);  // a presented controller dismisses itself through its presenter
    EXPECT_EQ(root->presented(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    // The log was cleared after the root was shown; the root gets no appearance calls while
    // covered or uncovered, and the alert is not a Probe so it logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"sheet loaded", "sheet will-appear 1", "sheet did-appear 1",
                                             "sheet will-disappear 0", "sheet did-disappear 0"}));
}

// A window destroyed before the query is not listed; the rest keep the order they were made in.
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
    // An animated push logs the root disappearing with 1, then the new view loading and appearing
    // with 1.
    nav.push_view_controller(next, true);
    EXPECT_EQ(nav.top_view_controller(), next.get());
    EXPECT_EQ(next->navigation_controller(), &nav);
    nav.push_view_controller(next, true);  // already on the stack: nothing
    EXPECT_EQ(nav.view_controllers.size(), 2u);
    // Pop returns the popped controller and clears its navigation controller; at the root it
    // returns nullptr and logs nothing.
    EXPECT_EQ(nav.pop_view_controller(false), next);
    EXPECT_EQ(next->navigation_controller(), nullptr);
    EXPECT_EQ(nav.pop_view_controller(false), nullptr);
    EXPECT_EQ(nav.top_view_controller(), root.get());
    EXPECT_EQ(log, (std::vector<std::string>{"root will-disappear 1", "root did-disappear 1", "next loaded",
                                             "next will-appear 1", "next did-appear 1", "next will-disappear 0",
                                             "next did-disappear 0", "root will-appear 0", "root did-appear 0"}));
}

// Unloading takes the view out of its superview; the next view() loads it again, so view_did_load
// is logged twice.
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

// The bar over a navigation controller's view: the top controller's title in the middle, its
// system Cancel item at the left and its custom check-mark button at the right, on the bar colour
// of the appearance, with the controller's view laid out below it. The items are blue from the
// bar tint's look on and white under a bar the tint colours (the look before 7.0). The drawn
// Cancel sends its item's action; a hidden bar draws nothing and leaves the whole screen to the
// controller's view.
TEST_F(Controllers, TheNavigationBarDrawsTheTopControllersTitleAndItems) {
    // 48/255 in each channel renders as kGrey, 0xFF303030.
    const host::Color grey{48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};
    const uint32_t kGrey = 0xFF303030u, kBlack = 0xFF000000u;
    for (const bool tint_look : {false, true}) {
        SCOPED_TRACE(tint_look ? "tint" : "bar tint");
        host::navigation_bar_appearance_reset();
        (tint_look ? host::navigation_bar_appearance().tint_color : host::navigation_bar_appearance().bar_tint_color) = grey;
        host::navigation_bar_appearance().title_text_color = host::Color{1, 1, 1, 1};
        auto top = std::make_shared<host::ViewController>();
        top->title = "2016-03-05 14:07 PM";
        int cancels = 0;
        auto cancel = std::make_shared<host::BarButtonItem>("Cancel", [&cancels](host::BarButtonItem*) { ++cancels; });
        cancel->system_item = 1;
        top->navigation_item.left_bar_button_items = {cancel};
        auto check = std::make_shared<host::Button>(host::Rect{0, 0, 32, 32}, host::kButtonTypeSystem);
        check->set_title("✓", host::kControlStateNormal);
        check->title_label()->font = host::FontDescription{"system", 28};
        auto use = std::make_shared<host::BarButtonItem>("", nullptr);
        use->custom_view = check;
        top->navigation_item.right_bar_button_items = {use};
        host::NavigationController nav(top);
        top->view()->background_color = host::Color{0, 0, 0, 1};
        nav.view()->add_subview(top->view());
        nav.view()->add_subview(nav.navigation_bar());
        nav.view()->layout_if_needed();

        // The width comes from the screen bounds and the bar height from NavigationBar::height.
        const int w = static_cast<int>(nav.view()->frame.width), h = static_cast<int>(host::NavigationBar::height());
        ASSERT_EQ(w, 480);
        ASSERT_EQ(h, 32) << "a phone held sideways";
        const host::Image out = host::render_view(*nav.view());
        bool (*const items)(uint32_t) = tint_look ? White : Blue;
        EXPECT_EQ(out.at(120, 1), kGrey) << "the bar";
        EXPECT_EQ(out.at(w - 1, h - 1), kGrey);
        EXPECT_EQ(out.at(120, h + 1), kBlack) << "the controller's view below it";
        EXPECT_EQ(top->view()->frame.y, h);
        EXPECT_EQ(top->view()->frame.height, 320 - h);
        // With w 480: Cancel is sought in x 8 to 67, the check mark in 440 to 471, the title in
        // 160 to 319, and the span 80 to 149 must hold no white.
        EXPECT_GT(Count(out, 8, 0, 60, h, items), 30) << "Cancel at the left";
        EXPECT_GT(Count(out, w - 8 - 32, 0, 32, h, items), 15) << "the check mark at the right";
        EXPECT_GT(Count(out, w / 2 - 80, 0, 160, h, White), 60) << "the title in the middle";
        EXPECT_EQ(Count(out, 80, 0, w / 2 - 170, h, White), 0) << "and nothing between";

        // A tap at (20, 16) lands on the drawn Cancel and runs its action once.
        EXPECT_TRUE(host::send_tap(nav.view().get(), host::Point{20, h / 2.0f}));
        EXPECT_EQ(cancels, 1);
        // Hidden without animation; laying out again moves the controller's view to y 0.
        nav.set_navigation_bar_hidden(true, false);
        nav.view()->layout_if_needed();
        EXPECT_EQ(host::render_view(*nav.view()).at(120, 1), kBlack) << "a hidden bar: the view fills the screen";
        EXPECT_EQ(top->view()->frame.y, 0);
    }
}

}  // namespace
