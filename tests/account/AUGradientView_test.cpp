/*
 * Checks both gradient layers: white holds one grey from 0 to 0.2 and then lightens towards 1,
 * black runs between two blue-greys, both from y 0 to y 1, and each call builds a new layer.
 */
#include "account/AUGradientView.h"

#include <gtest/gtest.h>

TEST(Gradients, WhiteAndBlackRunTopToBottom) {
    auto white = AUGradientView::whiteGradient();
    auto black = AUGradientView::blackGradient();
    // Channels are byte values divided by 255, so 239 becomes about 0.937.
    const float g239 = 239 / 255.0f, g253 = 253 / 255.0f;
    EXPECT_EQ(white->colors, (std::vector<host::Color>{{g239, g239, g239, 1}, {g239, g239, g239, 1}, {g253, g253, g253, 1}}));
    EXPECT_EQ(white->locations, (std::vector<float>{0, 0.2f, 1}));
    EXPECT_EQ(black->colors,
              (std::vector<host::Color>{{120 / 255.0f, 135 / 255.0f, 150 / 255.0f, 1}, {57 / 255.0f, 79 / 255.0f, 96 / 255.0f, 1}}));
    EXPECT_EQ(black->locations, (std::vector<float>{0, 1}));
    EXPECT_EQ(white->start_point.y, 0);
    EXPECT_EQ(white->end_point.y, 1);
    EXPECT_NE(AUGradientView::whiteGradient(), white);  // a new layer each time
}
