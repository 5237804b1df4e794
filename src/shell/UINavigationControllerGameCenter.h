// A navigation controller that closes the game-centre screens (achievements, leaderboards) it
// presents when they report they are done, and then lets itself go. Nothing in the game makes
// one.
#pragma once
#include <memory>

#include "host/host_view_controller.h"

class UINavigationControllerGameCenter : public host::NavigationController {
public:
    // A controller that holds itself until a finish message lets it go (the caller's reference
    // handed to it).
    static std::shared_ptr<UINavigationControllerGameCenter> create();

    // Either finish message: what it presents is dismissed, animated, then it lets itself go.
    void achievementViewControllerDidFinish(host::ViewController*) { finish(); }
    void leaderboardViewControllerDidFinish(host::ViewController*) { finish(); }

private:
    void finish();
    std::shared_ptr<UINavigationControllerGameCenter> self_;
};
