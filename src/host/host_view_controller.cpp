#include "host/host_view_controller.h"

#include <algorithm>

namespace host {

ViewController::~ViewController() {
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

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
    std::shared_ptr<ViewController> keep = child;
    if (child->parent_ != nullptr && child->parent_ != this) child->remove_from_parent();
    if (child->parent_ == this) return;
    child->will_move_to_parent(this);
    child->parent_ = this;
    children_.push_back(keep);
}

void ViewController::remove_from_parent() {
    ViewController* parent = parent_;
    if (parent == nullptr) return;
    std::shared_ptr<ViewController> keep = weak_from_this().lock();  // null for one not held by a shared pointer
    parent_ = nullptr;
    auto& list = parent->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }), list.end());
    did_move_to_parent(nullptr);
}

void ViewController::begin_appearance_transition(bool appearing, bool animated) {
    transition_ = appearing ? 1 : -1;
    transition_animated_ = animated;
    if (appearing) view_will_appear(animated);
    else view_will_disappear(animated);
}

void ViewController::end_appearance_transition() {
    const int t = transition_;
    transition_ = 0;
    if (t == 1) view_did_appear(transition_animated_);
    else if (t == -1) view_did_disappear(transition_animated_);
}

namespace {

View* window_of(View* v) {
    while (v != nullptr && v->superview() != nullptr) v = v->superview();
    return v;
}

}  // namespace

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    if (!controller || presented_ || controller.get() == this || controller->presenting_ != nullptr) return;
    presented_ = controller;
    controller->presenting_ = this;
    const std::shared_ptr<View>& v = controller->view();
    v->frame = screen_bounds();
    if (View* window = is_view_loaded() ? window_of(view().get()) : nullptr) window->add_subview(v);
    controller->begin_appearance_transition(true, animated);
    controller->end_appearance_transition();
    if (completion) completion();
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    if (!presented_ && presenting_ != nullptr) {
        presenting_->dismiss(animated, std::move(completion));
        return;
    }
    std::shared_ptr<ViewController> child = presented_;
    if (!child) {
        if (completion) completion();
        return;
    }
    // What the child presents goes with it.
    if (child->presented_) child->dismiss(false, nullptr);
    child->begin_appearance_transition(false, animated);
    if (child->is_view_loaded()) child->view()->remove_from_superview();
    presented_.reset();
    child->presenting_ = nullptr;
    child->end_appearance_transition();
    if (completion) completion();
}

void ViewController::unload_view() {
    if (!view_) return;
    view_->remove_from_superview();
    view_.reset();
    view_did_unload();
}

NavigationController::NavigationController(const std::shared_ptr<ViewController>& root) {
    if (!root) return;
    root->navigation_ = this;
    view_controllers.push_back(root);
}

NavigationController::~NavigationController() {
    for (auto& c : view_controllers)
        if (c && c->navigation_ == this) c->navigation_ = nullptr;
}

void NavigationController::push_view_controller(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller || controller->navigation_ != nullptr) return;
    ViewController* below = top_view_controller();
    if (below != nullptr) {
        below->begin_appearance_transition(false, animated);
        below->end_appearance_transition();
    }
    controller->navigation_ = this;
    view_controllers.push_back(controller);
    controller->view();
    controller->begin_appearance_transition(true, animated);
    controller->end_appearance_transition();
}

std::shared_ptr<ViewController> NavigationController::pop_view_controller(bool animated) {
    if (view_controllers.size() < 2) return nullptr;
    std::shared_ptr<ViewController> top = view_controllers.back();
    top->begin_appearance_transition(false, animated);
    view_controllers.pop_back();
    top->navigation_ = nullptr;
    top->end_appearance_transition();
    ViewController* below = top_view_controller();
    below->begin_appearance_transition(true, animated);
    below->end_appearance_transition();
    return top;
}

bool AlertViewController::answer(size_t index) {
    if (index >= actions.size()) return false;
    std::function<void()> handler = actions[index].handler;
    std::shared_ptr<ViewController> keep = weak_from_this().lock();  // null for one not held by a shared pointer
    dismiss(false, nullptr);
    if (handler) handler();
    return true;
}

// ---- Windows ----

namespace {

std::vector<std::weak_ptr<Window>>& windows() {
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
    if (root_ && root_->is_view_loaded()) root_->view()->remove_from_superview();
    root_ = controller;
    if (!root_) return;
    const std::shared_ptr<View>& v = root_->view();
    v->frame = Rect{0, 0, frame.width, frame.height};
    add_subview(v);
}

void Window::make_key_and_visible() {
    for (auto& w : application_windows()) w->key_window = false;
    key_window = true;
    hidden = false;
}

std::vector<std::shared_ptr<Window>> application_windows() {
    std::vector<std::shared_ptr<Window>> out;
    auto& list = windows();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (auto& w : list)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

void windows_reset() { windows().clear(); }

namespace {

void find_web_view(View* v, WebView** found) {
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
    static NavigationBarAppearance appearance;
    return appearance;
}

void navigation_bar_appearance_reset() { navigation_bar_appearance() = NavigationBarAppearance{}; }

}  // namespace host
