// The toggle button: its parts placed on phone and pad, a press that shows the other look, a
// drag out that restores it, a release outside that changes nothing, completed taps that switch
// it and tell the delegate.
#include "account/UIToggleButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_view_fixture.h"

namespace {

struct DelegateLog : UIToggleButtonDelegate {
    std::vector<bool> heard;
    void toggleButtonStatusChanged(UIToggleButton*, bool toggled) override { heard.push_back(toggled); }
};

// A picture's name without its scale and extension: "00_btn_select_l@2x.png" is "00_btn_select_l".
std::string Base(const std::string& file) { return file.substr(0, file.find_first_of("@.")); }
std::string Base(const std::shared_ptr<const host::ViewImage>& image) {
    return image ? Base(image->path.substr(image->path.rfind('/') + 1)) : "<none>";
}

class ToggleButton : public AccountViewTest {
protected:
    // The look shown: left cap, right cap, the middle's normal and highlighted pictures, the
    // label's colour (white or not) and the check mark.
    static std::string Look(const UIToggleButton& b) {
        return Base(b.leftSideOfButton()->image) + " " + Base(b.rightSideOfButton()->image) + " " +
               Base(b.mainButton()->image_for_state(host::kControlStateNormal)) + "/" +
               Base(b.mainButton()->image_for_state(host::kControlStateHighlighted)) + " " +
               (b.buttonLabel()->text_color == host::Color{1, 1, 1, 1} ? "white" : "default") + " " +
               (b.checkBtn()->hidden ? "unchecked" : "checked");
    }
};

TEST_F(ToggleButton, PartsArePlacedOnPhoneAndPad) {
    const struct {
        bool pad;
        host::Rect frame, left, middle, right, check, label;
    } rows[] = {
        {false, {0, 0, 200, 30}, {0, 0, 10, 30}, {10, 0, 180, 30}, {190, 0, 10, 30}, {10, -5, 25, 24}, {-10, 8, 200, 14}},
        {true, {0, 0, 400, 60}, {0, 0, 20, 60}, {20, 0, 360, 60}, {380, 0, 20, 60}, {20, -10, 50, 48}, {-20, 16, 400, 28}},
    };
    const host::ResourceBundle resources = Resources();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pad ? "pad" : "phone");
        if (row.pad) UsePad();
        else UsePhone();
        for (bool framed : {true, false}) {
            auto b = framed ? UIToggleButton::initWithFrame(row.frame, resources) : UIToggleButton::initWithBundle(resources);
            b->frame = row.frame;
            b->layout_if_needed();
            EXPECT_EQ(b->leftSideOfButton()->frame, row.left);
            EXPECT_EQ(b->mainButton()->frame, row.middle);
            EXPECT_EQ(b->rightSideOfButton()->frame, row.right);
            EXPECT_EQ(b->checkBtn()->frame, row.check);
            EXPECT_EQ(b->buttonLabel()->frame, row.label);  // in the middle's coordinates
            EXPECT_EQ(b->mainButton()->content_mode, host::kContentModeScaleToFill);
            EXPECT_EQ(b->buttonLabelFontSize(), 12);
            EXPECT_EQ(b->buttonLabel()->font, (host::FontDescription{"Helvetica-Bold", 12}));
            EXPECT_EQ(b->buttonLabel()->text, "TitleText");
            EXPECT_FALSE(b->isToggled());
            EXPECT_EQ(Look(*b), "00_btn_default_l 00_btn_default_r 00_btn_default_m_1/00_btn_select_m_1 default unchecked");
            // The picture of the screen's scale: 10 x 30 points either way.
            ASSERT_NE(b->leftSideOfButton()->picture, nullptr);
            EXPECT_EQ(b->leftSideOfButton()->picture->width(), 10);
            EXPECT_EQ(b->leftSideOfButton()->picture->scale, row.pad ? 1 : 2);
        }
    }
}

TEST_F(ToggleButton, PressDragOutReleaseAndCompletedTaps) {
    UsePhone();
    auto window = std::make_shared<host::View>(host::Rect{0, 0, 480, 320});
    auto b = UIToggleButton::initWithFrame({100, 100, 200, 30}, Resources());
    window->add_subview(b);
    b->layout_if_needed();
    b->setDefaultButtonColor(host::Color{0.2f, 0.2f, 0.2f, 1});
    DelegateLog delegate;
    b->setDelegate(&delegate);
    host::Button& middle = *b->mainButton();

    middle.touch_began({150, 110});  // pressed: the look a release would give
    EXPECT_EQ(Look(*b), "00_btn_select_l 00_btn_select_r 00_btn_default_m_1/00_btn_select_m_1 white unchecked");
    middle.touch_moved({150, 200});  // dragged out: the current look again
    EXPECT_EQ(Look(*b), "00_btn_default_l 00_btn_default_r 00_btn_default_m_1/00_btn_default_m_1 default unchecked");
    EXPECT_EQ(b->buttonLabel()->text_color, (host::Color{0.2f, 0.2f, 0.2f, 1}));
    middle.touch_moved({150, 110});  // back in
    EXPECT_EQ(Look(*b), "00_btn_select_l 00_btn_select_r 00_btn_default_m_1/00_btn_select_m_1 white unchecked");
    middle.touch_moved({150, 200});
    middle.touch_ended({150, 200});  // released outside: nothing changes
    EXPECT_FALSE(b->isToggled());
    EXPECT_TRUE(delegate.heard.empty());

    EXPECT_TRUE(host::send_tap(window.get(), {150, 110}));
    EXPECT_TRUE(b->isToggled());
    EXPECT_EQ(Look(*b), "00_btn_select_l 00_btn_select_r 00_btn_select_m_1/00_btn_select_m_1 white checked");
    middle.touch_began({150, 110});  // pressing the on button shows the off look
    EXPECT_EQ(Look(*b), "00_btn_default_l 00_btn_default_r 00_btn_select_m_1/00_btn_default_m_1 default checked");
    middle.touch_ended({150, 110});
    EXPECT_FALSE(b->isToggled());
    EXPECT_EQ(Look(*b), "00_btn_default_l 00_btn_default_r 00_btn_default_m_1/00_btn_default_m_1 default unchecked");
    EXPECT_EQ(delegate.heard, (std::vector<bool>{true, false}));
}

TEST_F(ToggleButton, TitleColourAndFontSize) {
    UsePhone();
    auto b = UIToggleButton::initWithBundle(Resources());
    b->setTitleText("I agree");
    b->setButtonLabelFontSize(15);
    EXPECT_EQ(b->titleText(), "I agree");
    EXPECT_EQ(b->buttonLabel()->text, "I agree");
    EXPECT_EQ(b->buttonLabel()->font, (host::FontDescription{"Helvetica-Bold", 15}));
    EXPECT_EQ(b->buttonLabelFontSize(), 15);
}

// Without the pictures the views stay empty and nothing breaks.
TEST_F(ToggleButton, MissingPicturesLeaveTheViewsEmpty) {
    UsePhone();
    auto b = UIToggleButton::initWithFrame({0, 0, 100, 30}, host::ResourceBundle{home.path() + "/none"});
    EXPECT_EQ(b->leftSideOfButton()->picture, nullptr);
    b->toggleState();
    EXPECT_TRUE(b->isToggled());
    EXPECT_EQ(b->mainButton()->current_image(), nullptr);
}

}  // namespace
