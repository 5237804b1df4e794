/*
 * Implements view controller lifecycles: lazy view loading, parent and child containment, modal
 * presentation and dismissal, a stack-based navigation controller whose bar rebuilds its buttons
 * and centred title on every layout, alert answers, and a registry of windows. Strong ownership
 * runs downward through shared pointers, while raw back pointers (parent_, presenting_,
 * navigation_, owner_) point upward, so destructors clear the back pointers that surviving objects
 * still hold. In this file each begin_appearance_transition is followed by
 * end_appearance_transition: begin records the direction in transition_ and end consumes it. Bar
 * colours come from one shared appearance object that is read at every layout.
 */
#include "host/host_view_controller.h"

#include <algorithm>
#include <cmath>

#include "host/host_text.h"

namespace host {

// Children and the presented controller can have other owners and outlive this one, so their
// pointers back to it are cleared.
ViewController::~ViewController() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

// Loads lazily: load_view may install a view, and if it leaves none a screen-sized default is
// made. view_did_load runs once per load, and again after unload_view and a later access.
const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        load_view();
        if (!view_) view_ = std::make_shared<View>(screen_bounds());
        view_did_load();
    }
    return view_;
}

void ViewController::load_view() { view_ = std::make_shared<View>(screen_bounds()); }

void ViewController::add_child(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    // keep holds the child while remove_from_parent erases it from its old parent's list, which
    // could drop its last owner.
    std::shared_ptr<ViewController> keep = child;
    if (child->parent_ != nullptr && child->parent_ != this) child->remove_from_parent();
    // Adding a child to its current parent does nothing, so it is never listed twice.
    if (child->parent_ == this) return;
    child->will_move_to_parent(this);
    child->parent_ = this;
    children_.push_back(keep);
}

void ViewController::remove_from_parent() {
    ViewController* parent = parent_;
    if (parent == nullptr) return;
    // Erasing this from the parent's list may drop its last owner; the lock keeps it alive until
    // did_move_to_parent returns.
    std::shared_ptr<ViewController> keep = weak_from_this().lock();  // null for one not held by a shared pointer
    parent_ = nullptr;
    auto& list = parent->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    did_move_to_parent(nullptr);
}

void ViewController::begin_appearance_transition(bool appearing, bool animated) {
    // transition_ is 1 while appearing, -1 while disappearing and 0 otherwise.
    transition_ = appearing ? 1 : -1;
    transition_animated_ = animated;
    if (appearing) view_will_appear(animated);
    else view_will_disappear(animated);
}

void ViewController::end_appearance_transition() {
    // The state is read and cleared before the callback, so ending with no transition begun does
    // nothing.
    const int t = transition_;
    transition_ = 0;
    if (t == 1) view_did_appear(transition_animated_);
    else if (t == -1) view_did_disappear(transition_animated_);
}

namespace {

// Walks up to the root of the view tree: null stays null, and a view with no superview is its own
// root.
View* window_of(View* v) {
    while (v != nullptr && v->superview() != nullptr) v = v->superview();
    return v;
}

}  // namespace

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    // A presenter shows one controller at a time, and a controller has at most one presenter.
    if (!controller || presented_ || controller.get() == this || controller->presenting_ != nullptr) return;
    presented_ = controller;
    controller->presenting_ = this;
    const std::shared_ptr<View>& v = controller->view();
    v->frame = screen_bounds();
    // The presented view goes on the root of the presenter's tree, but only if the presenter's
    // view is loaded; the appearance callbacks and completion then run at once.
    if (View* window = is_view_loaded() ? window_of(view().get()) : nullptr) window->add_subview(v);
    controller->begin_appearance_transition(true, animated);
    controller->end_appearance_transition();
    if (completion) completion();
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // A presented controller with nothing of its own to dismiss asks its presenter, so it
    // dismisses itself.
    if (!presented_ && presenting_ != nullptr) {
        presenting_->dismiss(animated, std::move(completion));
        return;
    }
    // This copy keeps the child alive after presented_ is reset.
    std::shared_ptr<ViewController> child = presented_;
    if (!child) {
        if (completion) completion();
        return;
    }
    // What the child presents goes with it.
    if (child->presented_) child->dismiss(false, nullptr);
    // will-disappear runs while the child is still linked; did-disappear runs only after the links
    // are cleared.
    child->begin_appearance_transition(false, animated);
    if (child->is_view_loaded()) child->view()->remove_from_superview();
    presented_.reset();
    child->presenting_ = nullptr;
    child->end_appearance_transition();
    if (completion) completion();
}

void ViewController::unload_view() {
    // view_did_unload runs only when a view existed.
    if (!view_) return;
    view_->remove_from_superview();
    view_.reset();
    view_did_unload();
}

namespace {

// A navigation controller's view (see NavigationController::load_view).
class NavigationView : public View {
public:
    NavigationView(Rect frame, NavigationController* owner) : View(frame), owner_(owner) {}
    // Sizes the top controller's view below the bar, and only when both the bar and that view are
    // direct subviews. With a 320×480 frame and a shown 44-point bar, the view gets 0, 44, 320,
    // 436; the height never drops below zero.
    void layout_subviews() override {
        if (owner_ == nullptr) return;
        const std::shared_ptr<NavigationBar>& bar = owner_->navigation_bar();
        if (bar->superview() != this) return;
        const float top = bar->hidden ? 0 : NavigationBar::height();
        ViewController* shown = owner_->top_view_controller();
        if (shown != nullptr && shown->is_view_loaded() && shown->view()->superview() == this)
            shown->view()->frame = Rect{0, top, frame.width, std::max(0.0f, frame.height - top)};
    }

    NavigationController* owner_;  // owns the view; null once it is gone
};

}  // namespace

NavigationController::NavigationController(const std::shared_ptr<ViewController>& root) {
    // A null root leaves the stack empty.
    if (!root) return;
    root->navigation_ = this;
    view_controllers.push_back(root);
}

NavigationController::~NavigationController() {
    // The view and the bar may outlive the controller in a view tree: they forget it.
    if (auto* shown = is_view_loaded() ? dynamic_cast<NavigationView*>(view().get()) : nullptr) shown->owner_ = nullptr;
    if (bar_) bar_->owner_ = nullptr;
    // Only controllers that still point to this one are cleared.
    for (auto& c : view_controllers)
        if (c && c->navigation_ == this) c->navigation_ = nullptr;
}

void NavigationController::push_view_controller(const std::shared_ptr<ViewController>& controller, bool animated) {
    // A controller that already belongs to any navigation stack is refused.
    if (!controller || controller->navigation_ != nullptr) return;
    ViewController* below = top_view_controller();
    if (below != nullptr) {
        below->begin_appearance_transition(false, animated);
        below->end_appearance_transition();
    }
    controller->navigation_ = this;
    view_controllers.push_back(controller);
    // Forces the view to load before the appearance callbacks.
    controller->view();
    controller->begin_appearance_transition(true, animated);
    controller->end_appearance_transition();
}

std::shared_ptr<ViewController> NavigationController::pop_view_controller(bool animated) {
    // The root is never popped: with fewer than two entries this returns null.
    if (view_controllers.size() < 2) return nullptr;
    std::shared_ptr<ViewController> top = view_controllers.back();
    top->begin_appearance_transition(false, animated);
    view_controllers.pop_back();
    // The popped controller leaves the stack before its did-disappear runs, and then the one below
    // appears.
    top->navigation_ = nullptr;
    top->end_appearance_transition();
    ViewController* below = top_view_controller();
    below->begin_appearance_transition(true, animated);
    below->end_appearance_transition();
    return top;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigation_bar() {
    if (!bar_) {
        // Made on first use at screen width and current bar height, with its hidden state taken
        // from bar_hidden_.
        bar_ = std::make_shared<NavigationBar>(this);
        bar_->frame = Rect{0, 0, screen_bounds().width, NavigationBar::height()};
        bar_->autoresizing_mask = kAutoresizingFlexibleWidth | kAutoresizingFlexibleBottomMargin;
        bar_->hidden = bar_hidden_;
    }
    return bar_;
}

// ---- Navigation bars ----

namespace {

// All are distances in points.
constexpr float kBarMargin = 8, kItemSpacing = 8, kItemPadding = 4;
constexpr float kTitleSize = 17, kItemSize = 17;

// The width and height of one line of text in the system font (bold for a title).
TextSize line_size(const std::string& text, float size, bool bold) {
    TextFont* font = bold ? text_font_named("LiberationSans-Bold", size) : nullptr;
    if (font == nullptr) font = text_font_system(size);
    // With no font, the text is estimated at 0.6 of the size per byte and 1.2 of the size high: 10
    // bytes at size 17 give 102 by 20.4.
    if (font == nullptr) return TextSize{size * 0.6f * static_cast<float>(text.size()), size * 1.2f};
    const TextSize line{text.empty() ? 0 : text_measure_line(font, text).width, text_font_line_height(font)};
    text_font_release(font);
    // Rounding up makes the box never smaller than the measured text.
    return TextSize{std::ceil(line.width), std::ceil(line.height)};
}

float text_width(const std::string& text, float size, bool bold) { return line_size(text, size, bold).width; }

// The view that shows an item in the bar, of the bar's height or its own: the item's custom view
// (a system button in it takes the bar's item colour, as its tint), or a button with the item's
// title (the system Cancel item: "Cancel") that sends the item's action.
std::shared_ptr<View> item_view(const std::shared_ptr<BarButtonItem>& item, float bar_height, const Color& colour) {
    // A custom view keeps its own size; only a system button without an image is recoloured.
    if (item->custom_view) {
        if (auto* button = dynamic_cast<Button*>(item->custom_view.get());
            button != nullptr && button->button_type() == kButtonTypeSystem && !button->current_image())
            button->title_label()->text_color = colour;
        return item->custom_view;
    }
    const std::string title = item->system_item == 1 ? "Cancel" : item->title;
    // Width is the title width plus 4 points on each side: a 60-point title gives 68.
    auto button = std::make_shared<Button>(Rect{0, 0, text_width(title, kItemSize, false) + 2 * kItemPadding, bar_height},
                                           kButtonTypeSystem);
    button->set_title(title, kControlStateNormal);
    button->title_label()->font = FontDescription{"system", kItemSize};
    button->title_label()->text_color = colour;
    button->enabled = item->enabled;
    // The button holds the item weakly, so it does not keep the item alive, and a tap after the
    // item is gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->add_target(kControlEventTouchUpInside, [weak](Control*) {
        if (std::shared_ptr<BarButtonItem> i = weak.lock()) i->tap();
    });
    return button;
}

}  // namespace

void NavigationController::load_view() { set_view(std::make_shared<NavigationView>(screen_bounds(), this)); }

float NavigationBar::height() {
    const Rect screen = screen_bounds();
    // 32 points for a phone in landscape (width above height), otherwise 44.
    return user_interface_idiom() == kIdiomPhone && screen.width > screen.height ? 32 : 44;
}

void NavigationBar::layout_subviews() {
    while (!subviews().empty()) subviews().back()->remove_from_superview();
    title_label_.reset();
    if (superview() != nullptr) frame.width = superview()->frame.width;
    frame.height = height();
    // The bar colour: the bar tint (from system version 7.0 on) or the tint, which below 7.0
    // colours the whole bar and leaves the items white; a light grey without either.
    const NavigationBarAppearance& look = navigation_bar_appearance();
    const Color white{1, 1, 1, 1}, blue{0.0f, 0.48f, 1.0f, 1};
    background_color = look.bar_tint_color ? *look.bar_tint_color : look.tint_color ? *look.tint_color : Color{0.97f, 0.97f, 0.97f, 1};
    // Items are white when only the tint is set, and otherwise take the tint or the default blue.
    const Color items = !look.bar_tint_color && look.tint_color ? white : look.tint_color.value_or(blue);
    ViewController* top = owner_ != nullptr ? owner_->top_view_controller() : nullptr;
    if (top == nullptr) return;
    const float h = frame.height;
    // Left items pack rightward from the left margin, and right items pack leftward from the right
    // margin, 8 points apart.
    float left = kBarMargin, right = frame.width - kBarMargin;
    for (const std::shared_ptr<BarButtonItem>& item : top->navigation_item.left_bar_button_items) {
        if (!item) continue;
        std::shared_ptr<View> v = item_view(item, h, items);
        v->frame.x = left;
        v->frame.y = std::round((h - v->frame.height) / 2);
        add_subview(v);
        left += v->frame.width + kItemSpacing;
    }
    for (const std::shared_ptr<BarButtonItem>& item : top->navigation_item.right_bar_button_items) {
        if (!item) continue;
        std::shared_ptr<View> v = item_view(item, h, items);
        right -= v->frame.width;
        v->frame.x = right;
        v->frame.y = std::round((h - v->frame.height) / 2);
        add_subview(v);
        right -= kItemSpacing;
    }
    if (top->title.empty()) return;
    // The title centred on the bar, between the items.
    const float room = std::max(0.0f, frame.width / 2 - std::max(frame.width / 2 - right, left));
    const TextSize line = line_size(top->title, kTitleSize, true);
    // The title is cut to the room and to the bar height.
    const float w = std::min(2 * room, line.width), th = std::min(h, line.height);
    title_label_ = std::make_shared<Label>(Rect{std::round((frame.width - w) / 2), std::round((h - th) / 2), w, th});
    title_label_->text = top->title;
    title_label_->font = FontDescription{"LiberationSans-Bold", kTitleSize};
    title_label_->text_color = look.title_text_color.value_or(Color{0, 0, 0, 1});
    title_label_->text_alignment = kTextAlignCenter;
    add_subview(title_label_);
}

bool AlertViewController::answer(size_t index) {
    if (index >= actions.size()) return false;
    // The handler is copied before dismiss, which can drop the presenter's reference to this
    // alert; keep holds it until the handler has run.
    std::function<void()> handler = actions[index].handler;
    std::shared_ptr<ViewController> keep = weak_from_this().lock();  // null for one not held by a shared pointer
    dismiss(false, nullptr);
    if (handler) handler();
    return true;
}

// ---- Windows ----

namespace {

std::vector<std::weak_ptr<Window>>& windows() {
    // Never deleted, so it stays usable during static destruction; weak pointers keep the registry
    // from holding windows alive.
    static auto* list = new std::vector<std::weak_ptr<Window>>();
    return *list;
}

}  // namespace

std::shared_ptr<Window> Window::make() {
    auto w = std::make_shared<Window>(screen_bounds());
    windows().push_back(w);
    return w;
}

void Window::set_root_view_controller(const std::shared_ptr<ViewController>& controller) {
    // The old root's view leaves the window, and the new root's view fills the window's bounds.
    if (root_ && root_->is_view_loaded()) root_->view()->remove_from_superview();
    root_ = controller;
    if (!root_) return;
    const std::shared_ptr<View>& v = root_->view();
    v->frame = Rect{0, 0, frame.width, frame.height};
    add_subview(v);
}

void Window::make_key_and_visible() {
    // Only windows made with Window::make and still alive lose the key flag.
    for (auto& w : application_windows()) w->key_window = false;
    key_window = true;
    hidden = false;
}

std::vector<std::shared_ptr<Window>> application_windows() {
    std::vector<std::shared_ptr<Window>> out;
    auto& list = windows();
    // Expired entries are removed on every call.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (auto& w : list)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

// Forgets every window without changing any of them.
void windows_reset() { windows().clear(); }

namespace {

void find_web_view(View* v, WebView** found) {
    // Hidden views hide their whole subtree. Later matches overwrite earlier ones, so the result
    // is the last visible web view in depth-first order.
    if (v->hidden) return;
    if (auto* page = dynamic_cast<WebView*>(v)) *found = page;
    for (const auto& s : v->subviews()) find_web_view(s.get(), found);
}

}  // namespace

WebView* open_web_view() {
    WebView* found = nullptr;
    for (const auto& w : application_windows()) find_web_view(w.get(), &found);
    return found;
}

}  // namespace host

namespace host {

NavigationBarAppearance& navigation_bar_appearance() {
    // One appearance is shared by all bars, made on first use.
    static NavigationBarAppearance appearance;
    return appearance;
}

// Restores every appearance setting to its default.
void navigation_bar_appearance_reset() { navigation_bar_appearance() = NavigationBarAppearance{}; }

}  // namespace host
