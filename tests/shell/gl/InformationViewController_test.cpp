// The character screen on the sample game: the hero's level and skill points shown, applied, a
// lower level refused by the character while the points are set, and the sliders rounding half up.
#include "shell/InformationViewController.h"

#include <utility>

#include "character/s_character_attr.h"
#include "developer_fixture.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, Level30With5PointsAppliedToALevel20HeroAndALowerLevelRefused) {
    ASSERT_TRUE(CHAR_SetLevel(hero, 20));
    CHAR_SetSkillPoint(hero, 9);
    auto screen = Open<InformationViewController>();
    EXPECT_EQ(screen->levelField->text, "20");
    EXPECT_EQ(screen->levelSlider->value(), 20.f);
    EXPECT_EQ(screen->skillPointField->text, "9");

    screen->levelField->type("30");
    screen->skillPointField->type("5");
    screen->applyButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(hero->nLevel, 30);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 5);

    screen->levelField->type("12");
    screen->skillPointField->type("2");
    screen->applyButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(hero->nLevel, 30);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 2);

    // Skill points are one byte: typed numbers outside it are held at its ends.
    for (const auto& [typed, held] : {std::pair{"300", 255}, std::pair{"-4", 0}}) {
        screen->skillPointField->type(typed);
        screen->applyButton->send_actions(host::kControlEventTouchUpInside);
        EXPECT_EQ(CHAR_GetSkillPoint(hero), held) << typed;
    }
    screen->skillPointField->type("2");
    screen->applyButton->send_actions(host::kControlEventTouchUpInside);

    // Shown again, the fields follow the hero.
    screen->begin_appearance_transition(true, false);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->levelField->text, "30");
    EXPECT_EQ(screen->skillPointField->text, "2");
}

TEST_F(DeveloperScreens, SlidersShowTheirValueRoundedHalfUp) {
    auto screen = Open<InformationViewController>();
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{12.5f, "13"}, {12.49f, "12"}, {1.f, "1"}, {29.5f, "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        screen->levelSlider->slide_to(c.value);
        EXPECT_EQ(screen->levelField->text, c.shown);
        screen->skillPointSlider->slide_to(c.value);
        EXPECT_EQ(screen->skillPointField->text, c.shown);
    }
    // The slider moves nothing in the game by itself.
    EXPECT_EQ(hero->nLevel, 1);
}

}  // namespace
