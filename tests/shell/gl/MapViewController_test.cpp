// The map screen on the sample game: one picker row per map row, the chosen map's id, a move to
// a typed tile of the field, and the button doing nothing with both position fields 0 or empty.
#include "shell/MapViewController.h"

#include "developer_fixture.h"
#include "world/s_mapchange.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, TheMapButtonWithBothPositionsZeroOrEmptyDoesNothing) {
    auto screen = Open<MapViewController>();
    EXPECT_EQ(screen->picker->number_of_rows(0), MAPINFOBASE_nRecordCount);
    EXPECT_EQ(screen->picker->title(0, 0), "Millbrook");
    EXPECT_EQ(screen->idField->text, "");
    ASSERT_TRUE(screen->picker->spin_to(1, 0));
    ASSERT_EQ(screen->idField->text, "1");
    const int16_t x = hero->x, y = hero->y;
    const MAPPREVLINK before = MAPPREVLINK_Info;
    struct Case {
        const char* x;
        const char* y;
    } cases[] = {{"0", "0"}, {"", ""}, {" +0", "-0"}, {"", "0x5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + "," + c.y);
        screen->posXField->type(c.x);
        screen->posYField->type(c.y);
        screen->button->send_actions(host::kControlEventTouchUpInside);
        EXPECT_EQ(MAP_nID, 0);
        EXPECT_EQ(hero->x, x);
        EXPECT_EQ(hero->y, y);
        EXPECT_EQ(MAPPREVLINK_Info.nMap, before.nMap);
    }
}

// The last tile of the field is inside it; the party stands there.
TEST_F(DeveloperScreens, ThePartyMovesToTheFieldsLastTile) {
    int32_t w = 0, h = 0;
    ASSERT_TRUE(MapViewController_MapSize(1, &w, &h));
    auto screen = Open<MapViewController>();
    screen->idField->type("1");
    screen->posXField->type(std::to_string(w - 1));
    screen->posYField->type(std::to_string(h - 1));
    screen->button->send_actions(host::kControlEventTouchUpInside);
    ASSERT_EQ(MAP_nID, 1);
    EXPECT_EQ(static_cast<int32_t>(MAP_nW), w);
    EXPECT_EQ(static_cast<int32_t>(MAP_nH), h);
    EXPECT_EQ(hero->x, (w - 1) * 16 + 8);
    EXPECT_EQ(hero->y, (h - 1) * 16 + 8);
    EXPECT_EQ(MAPPREVLINK_Info.nMap, 0);
    // Shown again: the first map selected, the id field cleared, the typed tile kept.
    screen->begin_appearance_transition(true, true);
    screen->end_appearance_transition();
    EXPECT_EQ(screen->idField->text, "");
    EXPECT_EQ(screen->picker->selected_row(0), 0);
    EXPECT_EQ(screen->posXField->text, std::to_string(w - 1));
}

}  // namespace
