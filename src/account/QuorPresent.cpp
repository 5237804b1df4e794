/*
 * Slides module screens in and out as child controllers of a presenter, rather than by modal
 * presentation, and finds the controller currently on top. Presenting adds the child, puts its
 * view into the presenter's view and runs the appearance calls in order. Dismissing reverses this
 * on the child itself, so it must be called with the child, not the presenter. Both run the
 * completion synchronously when not animated, or from the animation's end when animated.
 */
#include "account/QuorPresent.h"

#include "account/AgreementUtil.h"

namespace {

// Top and bottom margins are left fixed, while the sides, width and height follow the superview.
const unsigned kFlexibleAllButTopBottom = host::kAutoresizingFlexibleLeftMargin | host::kAutoresizingFlexibleWidth |
                                          host::kAutoresizingFlexibleRightMargin | host::kAutoresizingFlexibleHeight;

}  // namespace

void UIViewControllerQuorPresent::quor_presentViewController(host::ViewController* receiver,
                                                             const std::shared_ptr<host::ViewController>& child,
                                                             bool animated, std::function<void()> completion) {
    // With no receiver or child, nothing happens and the completion is not run.
    if (receiver == nullptr || !child) return;
    const std::shared_ptr<host::View>& view = child->view();
    view->autoresizing_mask = kFlexibleAllButTopBottom;
    const AgreementUtil::Rect screen = AgreementUtil::getScreenBounds();
    view->frame = host::Rect{static_cast<float>(screen.x), static_cast<float>(screen.y),
                             static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const std::shared_ptr<host::View>& parentView = receiver->view();
    // Without animation, the full parent-child sequence runs at once, with appearance marked not
    // animated.
    if (!animated) {
        receiver->add_child(child);
        parentView->add_subview(view);
        child->begin_appearance_transition(true, false);
        child->end_appearance_transition();
        child->did_move_to_parent(receiver);
        if (completion) completion();
        return;
    }
    // The slide ends on the parent's frame. It starts with y set to the child's own height, which
    // is the screen height just assigned, so the view begins below the screen.
    const host::Rect to = parentView->frame;
    const float childHeight = view->frame.height;
    receiver->add_child(child);
    parentView->add_subview(view);
    view->frame = host::Rect{to.x, childHeight, to.width, to.height};
    child->begin_appearance_transition(true, true);
    // The parent is held weakly so the animation does not keep it alive. If it is gone by the end,
    // did-move is skipped but the completion still runs.
    std::weak_ptr<host::ViewController> parent = receiver->weak_from_this();
    // The strong copy keeps the child alive until the end of its appearance transition.
    std::shared_ptr<host::ViewController> keep = child;
    host::view_animate(
        kSlideDuration, 0, host::kAnimationCurveEaseOut, [&] { view->set_frame(to); },
        [keep, parent, completion = std::move(completion)](bool) {
            keep->end_appearance_transition();
            if (auto p = parent.lock()) keep->did_move_to_parent(p.get());
            if (completion) completion();
        });
}

void UIViewControllerQuorPresent::quor_dismissViewControllerAnimated(host::ViewController* receiver, bool animated,
                                                                     std::function<void()> completion) {
    if (receiver == nullptr) return;
    // Holds the receiver while it removes itself, since its parent may hold the last reference to
    // it.
    std::shared_ptr<host::ViewController> keep = receiver->weak_from_this().lock();
    if (!animated) {
        receiver->remove_from_parent();
        // An unloaded view is in no superview, so there is nothing to remove.
        if (receiver->is_view_loaded()) receiver->view()->remove_from_superview();
        if (completion) completion();
        return;
    }
    const std::shared_ptr<host::View>& view = receiver->view();
    const host::Rect from = view->frame;
    receiver->begin_appearance_transition(false, true);
    std::weak_ptr<host::ViewController> self = receiver->weak_from_this();
    host::view_animate(
        kSlideDuration, 0, host::kAnimationCurveEaseOut,
        [&] { view->set_frame(host::Rect{from.x, from.height, from.width, from.height}); },
        [self, completion = std::move(completion)](bool) {
            // If the controller is gone before the slide ends, only the completion runs.
            if (auto c = self.lock()) {
                c->end_appearance_transition();
                c->remove_from_parent();
                c->view()->remove_from_superview();
            }
            if (completion) completion();
        });
}

host::ViewController* GetTopMostViewController() {
    host::ViewController* top = nullptr;
    // Takes the first window, in the order the application lists them, that has a root controller.
    for (const auto& window : host::application_windows()) {
        if (window->root_view_controller() != nullptr) {
            top = window->root_view_controller();
            break;
        }
    }
    if (top == nullptr) return nullptr;
    while (top->presented() != nullptr) top = top->presented();
    // An alert is not treated as a screen of its own; its presenter is answered instead.
    if (dynamic_cast<host::AlertViewController*>(top) != nullptr && top->presenting() != nullptr) top = top->presenting();
    return top;
}
