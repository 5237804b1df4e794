// The quest screen on the sample game: the quests' names and states, and the states read again
// each time the screen is shown.
#include "shell/QuestViewController.h"

#include "developer_fixture.h"
#include "world/s_quest.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, TheQuestScreenShowsTheStateAQuestReachedInPlay) {
    const int wolves = 1;
    auto screen = Open<QuestViewController>();
    EXPECT_EQ(screen->stateSegControl->titles, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(screen->pickerView->title(wolves, 0), "Wolves at the Gate of the Old Town");
    EXPECT_EQ(screen->idField->text, "0");
    EXPECT_EQ(screen->stateSegControl->selected_segment_index(), 0);

    // The elder's hunt is taken in play while the screen is away.
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(wolves, 1), 0);
    Key("select");
    ASSERT_EQ(QUESTSYSTEM_pState[wolves], 1);
    screen->pickerView->spin_to(wolves, 0);
    EXPECT_EQ(screen->stateSegControl->selected_segment_index(), 0);  // not yet read again

    screen->begin_appearance_transition(true, true);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->pickerView->selected_row(0), 0);
    screen->pickerView->spin_to(wolves, 0);
    EXPECT_EQ(screen->idField->text, "1");
    EXPECT_EQ(screen->stateSegControl->selected_segment_index(), 1);
}

}  // namespace
