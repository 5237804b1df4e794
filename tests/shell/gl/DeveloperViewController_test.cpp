// What the developer screens refuse on the sample game: ids that are no rows of their tables, a
// tile outside the target map, an empty item field; the world stays as it was.
#include "shell/DeveloperViewController.h"

#include <functional>
#include <string>

#include "developer_fixture.h"
#include "shell/CreationViewController.h"
#include "shell/ItemViewController.h"
#include "shell/MapViewController.h"

namespace {

using devtest::DeveloperScreens;

TEST_F(DeveloperScreens, TypedIdsOutsideTheirTablesAndTilesOutsideTheMapDoNothing) {
    auto creation = Open<CreationViewController>();
    auto item = Open<ItemViewController>();
    auto map = Open<MapViewController>();
    int32_t fieldW = 0, fieldH = 0;
    // The field's size is read first, so the out-of-field cases use its exact width and height.
    // Valid tiles run from 0 to w - 1, so w and h are each one past the last tile.
    ASSERT_TRUE(MapViewController_MapSize(1, &fieldW, &fieldH));
    const std::string w = std::to_string(fieldW), h = std::to_string(fieldH);
    // Each helper types into the screen's fields and then taps its button, the same path a user
    // takes.
    auto monster = [&](const std::string& id) {
        creation->mosterIdField->type(id);
        creation->monsterButton->send_actions(host::kControlEventTouchUpInside);
    };
    auto npc = [&](const std::string& id) {
        creation->npcIdField->type(id);
        creation->npcButton->send_actions(host::kControlEventTouchUpInside);
    };
    auto make = [&](const std::string& id) {
        item->idField->type(id);
        item->button->send_actions(host::kControlEventTouchUpInside);
    };
    auto move = [&](const std::string& id, const std::string& x, const std::string& y) {
        map->idField->type(id);
        map->posXField->type(x);
        map->posYField->type(y);
        map->button->send_actions(host::kControlEventTouchUpInside);
    };
    // Each case pairs a trace label with the action, so a failing expectation names the input that
    // got through.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"monster past the table", [&] { monster(std::to_string(MONDATABASE_nRecordCount)); }},
        {"monster below it", [&] { monster("-1"); }},
        {"NPC past the table", [&] { npc("99999"); }},
        {"item past the table", [&] { make(std::to_string(ITEMDATABASE_nRecordCount)); }},
        {"item field empty", [&] { make(""); }},
        {"item field without digits", [&] { make("sword"); }},
        {"map past the table", [&] { move(std::to_string(MAPINFOBASE_nRecordCount), "3", "3"); }},
        {"map row without a map", [&] { move("3", "3", "3"); }},
        {"tile right of the field", [&] { move("1", w, "3"); }},
        {"tile below the field", [&] { move("1", "3", h); }},
        {"tile left of the field", [&] { move("1", "-1", "3"); }},
    };
    // The world is recorded once, before any case. Each case is checked against this untouched
    // start, so a change made by one case also fails every case after it.
    const int characters = Characters(), bagged = BagItems(), ground = MAPITEMSYSTEM_nCount;
    const uint32_t money = INVEN_GetMoney();
    const int16_t x = hero->x, y = hero->y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Characters(), characters);
        EXPECT_EQ(BagItems(), bagged);
        EXPECT_EQ(MAPITEMSYSTEM_nCount, ground);
        EXPECT_EQ(INVEN_GetMoney(), money);
        // The start map is 0, and it stays 0 after every case, the refused map moves included.
        EXPECT_EQ(MAP_nID, 0);
        EXPECT_EQ(hero->x, x);
        EXPECT_EQ(hero->y, y);
    }
}

}  // namespace
