// The creation screen on the sample game in the town: the picker's rows, the ids it writes and
// the NPC made one tile down and right of the hero.
#include "shell/CreationViewController.h"

#include "developer_fixture.h"

namespace {

using devtest::DeveloperScreens;

// The NPC of the row standing at the pixel, or null.
CHARACTER* NpcAt(int id, int x, int y) {
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER& ch = CHARSYSTEM_pPool[i];
        if (ch.nSituation != CHAR_SITUATION_FREE && ch.nKind == CHAR_KIND_NPC && ch.nDataID == id && ch.x == x && ch.y == y)
            return &ch;
    }
    return nullptr;
}

TEST_F(DeveloperScreens, NpcRowSevenIsMadeOneTileDownAndRightOfTheHero) {
    auto screen = Open<CreationViewController>();
    EXPECT_EQ(screen->mosterIdField->text, "0");
    EXPECT_EQ(screen->npcIdField->text, "0");
    EXPECT_EQ(screen->picker->number_of_rows(0), MONDATABASE_nRecordCount);
    EXPECT_EQ(screen->picker->number_of_rows(1), NPCINFOBASE_nRecordCount);
    EXPECT_EQ(screen->picker->title(7, 1), "Sister Ilse");
    EXPECT_EQ(screen->picker->reload_count(0), 1);
    EXPECT_EQ(screen->picker->reload_count(1), 1);
    ASSERT_EQ(NpcAt(7, hero->x + 16, hero->y + 16), nullptr);
    const int characters = Characters();

    ASSERT_TRUE(screen->picker->spin_to(7, 1));
    EXPECT_EQ(screen->npcIdField->text, "7");
    EXPECT_EQ(screen->mosterIdField->text, "0");
    screen->npcButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(Characters(), characters + 1);
    CHARACTER* npc = NpcAt(7, hero->x + 16, hero->y + 16);
    ASSERT_NE(npc, nullptr);
    Frames(3);  // the town plays on with it
    EXPECT_EQ(Characters(), characters + 1);

    // Shown again: both fields back to 0 and both components at their first row.
    screen->picker->spin_to(3, 0);
    screen->begin_appearance_transition(true, true);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->npcIdField->text, "0");
    EXPECT_EQ(screen->picker->selected_row(0), 0);
}

// The picker's rows are left-aligned bold labels of the component's width less 6 points, the one
// offered for reuse taken again.
TEST_F(DeveloperScreens, PickerRowsAreReusedBoldLabels) {
    auto screen = Open<CreationViewController>();
    std::shared_ptr<host::View> first = screen->picker->row_view(2, 0);
    auto* label = dynamic_cast<host::Label*>(first.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Grey Wolf LV.3");
    const host::Rect size = screen->picker->row_size_for_component(0);
    EXPECT_EQ(label->frame, (host::Rect{0, 0, size.width - 6, size.height}));
    EXPECT_EQ(label->font, (host::FontDescription{"boldSystem", 14}));
    EXPECT_EQ(label->text_alignment, 0);
    EXPECT_EQ(label->number_of_lines, 0);
    EXPECT_FALSE(label->background_color.has_value());
    EXPECT_EQ(screen->picker->row_view(1, 0), first);
    EXPECT_EQ(label->text, "Slime LV.1");
}

}  // namespace
