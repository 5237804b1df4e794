// The nine-part box: 11-point corners and edges around a stretching centre, on phone and pad, in
// its light or dark colour.
#include "account/CustomRectangleView.h"

#include <gtest/gtest.h>

#include <string>

#include "account_view_fixture.h"

namespace {

// Uses the account view fixture as it is.
class RectangleBox : public AccountViewTest {};

// Frames are in the box's own points: corners 11 × 11, the centre 200 − 22 = 178 wide and 100 − 22
// = 78 high, the bottom row at 100 − 11 = 89 and the right column at 200 − 11 = 189.
TEST_F(RectangleBox, NinePartsAroundAStretchingCentreOnPhoneAndPad) {
    const host::ResourceBundle resources = Resources();
    const struct {
        const char* part;
        host::Rect frame;
        const char* picture;  // "" for the plain centre
    } parts[] = {
        {"centerBottom", {11, 89, 178, 11}, "00_board_textbox_center_down"},
        {"centerTop", {11, 0, 178, 11}, "00_board_textbox_center_top"},
        {"centerView", {11, 11, 178, 78}, ""},
        {"leftTopEdge", {0, 0, 11, 11}, "00_board_textbox_edge_1"},
        {"leftBottomEdge", {0, 89, 11, 11}, "00_board_textbox_edge_3"},
        {"rightTopEdge", {189, 0, 11, 11}, "00_board_textbox_edge_2"},
        {"rightBottomEdge", {189, 89, 11, 11}, "00_board_textbox_edge_4"},
        {"leftSide", {0, 11, 11, 78}, "00_board_textbox_side_left"},
        {"rightSide", {189, 11, 11, 78}, "00_board_textbox_side_right"},
    };
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        if (pad) UsePad();
        else UsePhone();
        auto box = CustomRectangleView::initWithFrame({30, 40, 200, 100});
        // The bundle is set before setupLayout so the edge pictures can be found.
        box->resourceBundle = resources;
        box->setupLayout();
        // Frames are checked only after layout has been applied.
        box->layout_if_needed();
        ASSERT_EQ(box->subviews().size(), 9u);
        for (size_t i = 0; i < 9; ++i) {
            SCOPED_TRACE(parts[i].part);
            auto v = box->part(parts[i].part);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(box->subviews()[i], v);  // added in this order
            EXPECT_EQ(v->frame, parts[i].frame);
            auto* image = dynamic_cast<host::ImageView*>(v.get());
            // Only the centre has no picture, and it is not an image view.
            if (*parts[i].picture == 0) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr);
            // The pad uses the plain name, the phone the "@2x" name.
            EXPECT_EQ(image->image, std::string(parts[i].picture) + (pad ? ".png" : "@2x.png"));
            ASSERT_NE(image->picture, nullptr);
            EXPECT_EQ(image->picture->width(), 11);
        }
    }
}

// Only 0 gives the light grey; 1, −1 and 7 all give the dark one, and no bundle is needed for the
// centre.
TEST_F(RectangleBox, TheCentreIsLightForColourTypeZeroElseDark) {
    for (int32_t type : {0, 1, -1, 7}) {
        auto box = CustomRectangleView::initWithFrame({0, 0, 50, 50});
        box->colorType = type;
        box->setupLayout();
        const float grey = type == 0 ? 0.84375f : 0.05859375f;
        EXPECT_EQ(box->part("centerView")->background_color, (host::Color{grey, grey, grey, 1})) << type;
    }
}

}  // namespace
