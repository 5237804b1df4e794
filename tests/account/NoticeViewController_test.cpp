// The plain notice controller of the interface kit: it behaves as the base controller does.
#include "account/NoticeViewController.h"

#include <gtest/gtest.h>

#include "host/host_device.h"

namespace {

TEST(NoticeController, LoadsAPlainViewOfTheScreen) {
    host::device_profile_reset();
    auto c = NoticeViewController::initWithNibName("NoticeView", std::nullopt);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nibName(), "NoticeView");
    EXPECT_FALSE(c->is_view_loaded());
    const host::Rect screen = host::screen_bounds();
    EXPECT_EQ(c->view()->frame, (host::Rect{0, 0, screen.width, screen.height}));
    EXPECT_TRUE(c->view()->subviews().empty());
    c->viewDidLoad();
    c->didReceiveMemoryWarning();
    EXPECT_TRUE(c->is_view_loaded());
}

}  // namespace
