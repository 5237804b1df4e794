// The game-centre navigation controller: either finish message closes the screen it presents and
// lets the controller itself go.
#include "shell/UINavigationControllerGameCenter.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/host_view_controller.h"

namespace {

// The loop runs the same checks once per finish message, so both messages are held to the same
// rule: the screen is closed and the controller's hold on itself is released.
TEST(GameCenterNavigation, EitherFinishClosesTheScreenAndLetsItselfGo) {
    for (bool achievements : {true, false}) {
        SCOPED_TRACE(achievements ? "achievements" : "leaderboard");
        std::weak_ptr<UINavigationControllerGameCenter> alive;
        auto board = std::make_shared<host::ViewController>();
        {
            // nav lives only in this block. Once the block closes, alive stays unexpired only if
            // the controller keeps a reference to itself while its screen is presented.
            auto nav = UINavigationControllerGameCenter::create();
            alive = nav;
            nav->present(board, false, nullptr);
            ASSERT_EQ(nav->presented(), board.get());
        }
        ASSERT_FALSE(alive.expired()) << "it holds itself while its screen shows";
        // A fresh strong reference for the finish call. Dropping it at the end leaves the
        // controller's own reference as the only one.
        auto nav = alive.lock();
        if (achievements) nav->achievementViewControllerDidFinish(board.get());
        else nav->leaderboardViewControllerDidFinish(board.get());
        EXPECT_EQ(nav->presented(), nullptr);
        EXPECT_EQ(board->presenting(), nullptr);
        nav.reset();
        EXPECT_TRUE(alive.expired()) << "released after the finish";
    }
}

}  // namespace
