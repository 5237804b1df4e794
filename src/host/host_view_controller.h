// View controllers and windows as headless models: a controller makes its view on first use,
// hears the appearance calls, holds child controllers (containment) and presents one controller
// at a time; windows keep their root controller, and the application lists its windows in the
// order they were made. An alert controller is a controller kind of its own.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_view.h"

namespace host {

// Modal presentation styles, as the UI kit numbers them.
enum ModalPresentationStyle { kModalPresentationFullScreen = 0, kModalPresentationCurrentContext = 3,
                              kModalPresentationOverFullScreen = 5, kModalPresentationOverCurrentContext = 6 };

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, made by load_view and followed by view_did_load on first use.
    const std::shared_ptr<View>& view();
    bool is_view_loaded() const { return view_ != nullptr; }
    void set_view(const std::shared_ptr<View>& view) { view_ = view; }

    // Makes the view: by default a plain view of the screen's bounds.
    virtual void load_view();
    virtual void view_did_load() {}
    virtual void view_will_appear(bool animated) {}
    virtual void view_did_appear(bool animated) {}
    virtual void view_will_disappear(bool animated) {}
    virtual void view_did_disappear(bool animated) {}
    virtual void will_move_to_parent(ViewController* parent) {}
    virtual void did_move_to_parent(ViewController* parent) {}
    // Drops the view (the system short of memory): view_did_unload follows; the next use of view
    // loads it again.
    void unload_view();
    virtual void view_did_unload() {}
    // Whether the controller turns with the device.
    virtual bool should_autorotate() { return true; }
    virtual bool should_autorotate_to_interface_orientation(int orientation) { return true; }

    // The title a navigation bar or a menu shows for the controller.
    std::string title;
    // How a modal presentation comes in (0: cover vertical).
    int modal_transition_style = 0;
    // How a modal presentation covers its presenter (a ModalPresentationStyle).
    int modal_presentation_style = 0;
    // The navigation controller whose stack holds the controller, or null.
    class NavigationController* navigation_controller() const { return navigation_; }
    // What a navigation bar shows for the controller: its bar-button items on either side.
    struct NavigationItem {
        std::vector<std::shared_ptr<BarButtonItem>> left_bar_button_items;
        std::vector<std::shared_ptr<BarButtonItem>> right_bar_button_items;
    };
    NavigationItem navigation_item;
    // Whether the status bar hides while the controller shows; the orientations it turns to
    // (a mask of 1 << orientation) and the one it is presented in.
    virtual bool prefers_status_bar_hidden() { return false; }
    virtual unsigned supported_interface_orientations() { return 30; }
    virtual int preferred_interface_orientation_for_presentation() { return 1; }

    // ---- Containment ----
    // Adds the child (taking it from its old parent); calls the child's will_move_to_parent.
    void add_child(const std::shared_ptr<ViewController>& child);
    // Leaves the parent; calls did_move_to_parent(null).
    void remove_from_parent();
    ViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }

    // ---- Appearance ----
    // Starts an appearing (true) or disappearing transition: view_will_appear or
    // view_will_disappear; the end calls the matching did.
    void begin_appearance_transition(bool appearing, bool animated);
    void end_appearance_transition();

    // ---- Presentation ----
    // Presents the controller over this one (its view over the window of this one's view, with
    // the screen's bounds) with the appearance calls; completion after them. Nothing happens while
    // this one already presents another.
    void present(const std::shared_ptr<ViewController>& controller, bool animated, std::function<void()> completion);
    // Dismisses what this controller presents, or, when it presents nothing, this controller
    // from its presenter; completion afterwards.
    void dismiss(bool animated, std::function<void()> completion);
    ViewController* presented() const { return presented_.get(); }
    ViewController* presenting() const { return presenting_; }

private:
    std::shared_ptr<View> view_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    int transition_ = 0;  // 1 appearing, -1 disappearing, 0 none
    bool transition_animated_ = false;
    class NavigationController* navigation_ = nullptr;
    friend class NavigationController;
};

// The system alert as a controller kind: its title, message and buttons, and the answer a test
// gives.
class AlertViewController : public ViewController {
public:
    AlertViewController(std::string title, std::string message) : title(std::move(title)), message(std::move(message)) {}
    std::string title;
    std::string message;
    struct Action {
        std::string title;
        std::function<void()> handler;
    };
    std::vector<Action> actions;
    // The button's handler after the alert is dismissed; false for no such button.
    bool answer(size_t index);
};

class NavigationController;

// A navigation controller's bar, across the top of its view: the top controller's title in the
// middle and its bar-button items at either end, in the look of navigation_bar_appearance().
// Laying it out makes its views anew from the controller: a button for a titled or system item
// (Cancel), the item's own view for a custom one.
class NavigationBar : public View {
public:
    explicit NavigationBar(NavigationController* owner) : owner_(owner) {}
    // The bar's height: 32 points on a phone held sideways, else 44.
    static float height();
    void layout_subviews() override;
    // The title's label, once laid out (null without a title).
    const std::shared_ptr<Label>& title_label() const { return title_label_; }

private:
    NavigationController* owner_;  // owns the bar; null once it is gone
    std::shared_ptr<Label> title_label_;
    friend class NavigationController;
};

// A navigation controller: a stack of controllers, the last one shown on top.
class NavigationController : public ViewController {
public:
    NavigationController() = default;
    // A stack of the root controller alone.
    explicit NavigationController(const std::shared_ptr<ViewController>& root);
    ~NavigationController() override;
    std::vector<std::shared_ptr<ViewController>> view_controllers;
    ViewController* top_view_controller() const {
        return view_controllers.empty() ? nullptr : view_controllers.back().get();
    }
    // Pushes the controller on top: the one below disappears, the new one appears.
    void push_view_controller(const std::shared_ptr<ViewController>& controller, bool animated);
    // Takes the top controller off (never the root); it disappears and the one below appears.
    std::shared_ptr<ViewController> pop_view_controller(bool animated);
    // The navigation bar: hidden or shown, and whether the last change was animated.
    bool navigation_bar_hidden() const { return bar_hidden_; }
    void set_navigation_bar_hidden(bool hidden, bool animated) {
        bar_hidden_ = hidden;
        bar_hidden_animated_ = animated;
        if (bar_) bar_->hidden = hidden;
    }
    bool navigation_bar_hidden_animated() const { return bar_hidden_animated_; }
    // The bar, made on first use (hidden while the bar is); a controller that shows its top
    // controller's view puts the bar over it.
    const std::shared_ptr<NavigationBar>& navigation_bar();
    // Makes a view that, while it holds the bar, lays the top controller's view out below the
    // bar when the bar shows and over the whole view when it is hidden.
    void load_view() override;

private:
    bool bar_hidden_ = false;
    bool bar_hidden_animated_ = false;
    std::shared_ptr<NavigationBar> bar_;
};

// The look every navigation bar made afterwards takes (the appearance proxy).
struct NavigationBarAppearance {
    std::optional<Color> bar_tint_color;
    std::optional<Color> tint_color;
    std::optional<Color> title_text_color;
};
NavigationBarAppearance& navigation_bar_appearance();
// Back to no settings (tests).
void navigation_bar_appearance_reset();

// A window: a view with a root controller, whose view fills it.
class Window : public View {
public:
    using View::View;
    // A window of the screen's bounds, listed among the application's windows.
    static std::shared_ptr<Window> make();
    void set_root_view_controller(const std::shared_ptr<ViewController>& controller);
    ViewController* root_view_controller() const { return root_.get(); }
    bool key_window = false;
    void make_key_and_visible();

private:
    std::shared_ptr<ViewController> root_;
};

// The application's windows in the order they were made (those still alive).
std::vector<std::shared_ptr<Window>> application_windows();
// Forgets the windows (tests).
void windows_reset();
// The top-most shown web view of the application's windows (the last drawn; hidden views and
// those inside hidden views do not count), or null.
WebView* open_web_view();

}  // namespace host
