// The module screens' presentation: a child controller slides up into its presenter's view and
// down out of it again, held as a child controller meanwhile; and the search for the controller
// on top of the application's windows.
#pragma once
#include <functional>
#include <memory>

#include "host/host_view_controller.h"

struct UIViewControllerQuorPresent {
    // Animation of both slides: 0.3 s, ease-out.
    static constexpr double kSlideDuration = 0.3;

    // The child's view takes the screen's bounds and grows with its superview; animated, it
    // starts one view-height below the receiver's frame and slides up to it. The child hears
    // will-appear before the slide and did-appear at its end, then did-move-to-parent, then the
    // completion runs.
    static void quor_presentViewController(host::ViewController* receiver,
                                           const std::shared_ptr<host::ViewController>& child, bool animated,
                                           std::function<void()> completion);
    // The receiver (a presented child) slides one view-height down, hearing will-disappear before
    // and did-disappear after; then it leaves its parent and its view its superview, and the
    // completion runs.
    static void quor_dismissViewControllerAnimated(host::ViewController* receiver, bool animated,
                                                   std::function<void()> completion);
};

// The root controller of the first window that has one, followed along what each presents; an
// alert on top gives the controller that presented it. Null when no window has a root.
host::ViewController* GetTopMostViewController();
