// The mercenaries' guild and the status dice, headless on the virtual clock:
// tests/scripts/guild_hire.txt buys a recruit's seal from the merchant, gives it to the guild
// master, visits the newbie in the wait room and takes it on into the roster;
// tests/scripts/guild_info.txt cycles the pages of the guild master's information sheet;
// tests/scripts/status_dice.txt buys a bone die and rolls it from the inventory page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "character/s_character.h"
#include "character/s_act.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/gamestate_mercenary.h"
#include "gamestate/gamestate_mercenary_info.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"
#include "world/s_money.h"
#include "world/s_party.h"

namespace gamestate_play_guild_test {

namespace {

constexpr int kPlay = 2, kNpc = 14, kSeals = 35, kInfo = 40, kDice = 44;
constexpr int kRecruitSeal = 31, kBoneDie = 811, kGuildMaster = 23, kWaitRoom = 97, kTown = 0;
constexpr int kRogue = 436;  // the recruit's seal's class on the virtual clock

class Guild : public testsupport::AppletTest {
protected:
    static const MERCENARYSLOT& WaitRoom() { return MERCENARYSYSTEM_pSlotList[MERCENARYSYSTEM_nSlotCount]; }
    static std::string Box() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    // Focus yellow in the six device pixels from logical (x, y) rightwards, or downwards.
    static bool YellowFrom(int x, int y, bool down) {
        for (int i = 0; i < 6; ++i) {
            const std::array<int, 4> p = down ? Pixel(2 * x + 1, 2 * y + i) : Pixel(2 * x + i, 2 * y + 1);
            if (p[0] > 220 && p[1] > 220 && p[2] < 80) return true;
        }
        return false;
    }
};

TEST_F(Guild, ASealBecomesANewbieWhoWaitsAndIsTakenOnIntoTheRoster) {
    LoadScript("guild_hire.txt");
    DelegateCall_startClet();
    RunWithTouches(255);
    EXPECT_EQ(INVEN_GetItemCount(kRecruitSeal), 1);
    EXPECT_EQ(INVEN_GetMoney(), 10u);
    RunWithTouches(545);
    ASSERT_EQ(GAMESTATE_nState, kSeals);
    ASSERT_NE(MERCENARY_pListBox.pBox, nullptr);
    EXPECT_EQ(MERCENARY_pListBox.nCount, 5);
    EXPECT_NE(MERCENARY_pListBox.pItems[0], nullptr);
    EXPECT_EQ(MERCENARY_pListBox.pItems[1], nullptr);
    // The focused seal is framed in the focus yellow all round its cell, over the cell art; the
    // next cell is not. The lines are one device pixel wide: each edge is looked for over the
    // device pixels of three logical columns (or rows) from the given place on.
    {
        const LISTBOX* box = MERCENARY_pListBox.pBox;
        ASSERT_EQ(box->nFocus, 0);
        const int x = box->nFocusX, y = box->nFocusY, w = box->nCellWidth, h = box->nCellHeight;
        const int next = x + w + box->nGapX;
        const struct {
            int x, y;
            bool down, framed;
        } edges[] = {{x - 3, y + h / 2, false, true},      {x + w, y + h / 2, false, true},
                     {x + w / 2, y - 3, true, true},       {x + w / 2, y + h, true, true},
                     {next + w, y + h / 2, false, false}, {next + w / 2, y + h, true, false}};
        for (const auto& e : edges) EXPECT_EQ(YellowFrom(e.x, e.y, e.down), e.framed) << e.x << ", " << e.y;
    }
    RunWithTouches(565);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(Box(), "A new mercenary waits for you in the guild's wait room.");
    EXPECT_EQ(INVEN_GetItemCount(kRecruitSeal), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 1);
    EXPECT_EQ(WaitRoom().nDataID, kRogue);

    // The wait room: the newbie stands at its place.
    RunWithTouches(745);
    ASSERT_EQ(MAP_nID, kWaitRoom);
    const CHARACTER* newbie = CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount);
    ASSERT_NE(newbie, nullptr);
    EXPECT_EQ(newbie->nDataID, kRogue);
    EXPECT_EQ(newbie->x, 168);
    EXPECT_EQ(newbie->y, 200);
    EXPECT_EQ(newbie->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(newbie->nSide, CHAR_SIDE_NEUTRAL);

    // Back in the town the newbie is only in the save's keeping.
    RunWithTouches(830);
    ASSERT_EQ(MAP_nID, kTown);
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount), nullptr);
    RunWithTouches(985);
    EXPECT_EQ(Box(), "Take the waiting mercenary into your service?");

    // Taken on: the party is full, so it holds the roster's first free slot and leaves the town.
    RunWithTouches(1060);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 0);
    const MERCENARYSLOT& slot = MERCENARYSYSTEM_pSlotList[3];
    EXPECT_NE(slot.nFlags & MERCENARYSLOT_USED, 0);
    EXPECT_EQ(slot.nKind, CHAR_KIND_NPC);
    EXPECT_EQ(slot.nDataID, kRogue);
    EXPECT_EQ(PARTY_GetSize(), 3);
    const CHARACTER* hired = CHARSYSTEM_FindAsMercenarySlot(3);
    ASSERT_NE(hired, nullptr);
    EXPECT_EQ(PARTY_IsMember(hired), 0);
    EXPECT_EQ(hired->nSide, CHAR_SIDE_PLAYER);
}

TEST_F(Guild, TheInformationSheetCyclesItsPages) {
    LoadScript("guild_info.txt");
    // It ends beside the guild master, the companions at rest by him: watched up to the talk.
    watch.Rest(0, 362);
    DelegateCall_startClet();
    RunWithTouches(412);
    ASSERT_EQ(GAMESTATE_nState, kInfo);
    ASSERT_NE(MERCENARYINFO_pCharacter, nullptr);
    EXPECT_EQ(MERCENARYINFO_pCharacter->nDataID, kGuildMaster);
    EXPECT_EQ(MERCENARYINFO_nReturnState, kNpc);
    // The sheet is the guild master's own: a level-8 warrior with his stats and his steel on.
    CHARACTER* master = MERCENARYINFO_pCharacter;
    EXPECT_EQ(master->nLevel, 8);
    EXPECT_EQ(master->nClass, 0);
    for (int stat = 0; stat < 5; ++stat) EXPECT_GT(CHAR_GetStat(master, stat), 0) << stat;
    EXPECT_GT(CHAR_GetNormalDamage(master), 0);
    const struct {
        int slot;
        uint32_t item;
    } gear[] = {{0, 16}, {1, 15}, {6, 18}, {7, 17}};
    for (const auto& g : gear) {
        const ITEM* item = CHAR_GetEquipItem(master, g.slot);
        ASSERT_NE(item, nullptr) << g.slot;
        EXPECT_EQ(ITEM_GetItemData(item), g.item) << g.slot;
    }
    const struct {
        uint32_t frame;
        int page;
    } steps[] = {{427, 0}, {437, 1}, {467, 2}, {497, 0}, {527, 2}};
    for (const auto& s : steps) {
        RunWithTouches(s.frame);
        EXPECT_EQ(MERCENARYINFO_nState, s.page) << s.frame;
    }
    // The skill page (the last step) shows his skills: power strike and crazy rush in the active
    // grid's first row, sword mastery first in the passive one.
    ASSERT_NE(SKILLUI_pSkillList, nullptr);
    const struct {
        int entry, act, level;
    } skills[] = {{0, 30, 4}, {1, 14, 2}, {8, 108, 3}};
    for (const auto& k : skills) {
        const SKILLUI_ENTRY& e = SKILLUI_pSkillList[k.entry];
        EXPECT_NE(e.nFlags & SKILLUI_FLAG_LEARNED, 0) << k.entry;
        EXPECT_EQ(e.nActID, k.act) << k.entry;
        EXPECT_EQ(e.nLevel, k.level) << k.entry;
    }
    // Their icons stand on the screen over the flushed frame: inside the two cells the screen is
    // the icons' art, not the frame's grid background under them.
    const LISTBOX* active = SKILLUI_pActiveSkillBox;
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->nFocus, 0);
    for (int cell = 0; cell < 2; ++cell) {
        const int fx = active->nFocusX + cell * (active->nCellWidth + active->nGapX), fy = active->nFocusY;
        int differing = 0, samples = 0;
        for (int dy = 8; dy <= 28; dy += 5) {
            for (int dx = 8; dx <= 28; dx += 5) {
                const uint16_t f = Px(fx + dx, fy + dy);
                const int frame[3] = {((f >> 11) & 31) * 255 / 31, ((f >> 5) & 63) * 255 / 63, (f & 31) * 255 / 31};
                const std::array<int, 4> screen = Logical(GRPX_FromFrameX(fx + dx), GRPX_FromFrameY(fy + dy));
                int off = 0;
                for (int ch = 0; ch < 3; ++ch) off = std::max(off, std::abs(screen[ch] - frame[ch]));
                differing += off > 24;
                ++samples;
            }
        }
        EXPECT_GE(differing * 4, samples * 3) << "cell " << cell << ": " << differing << " of " << samples;
    }
    // The focus is framed round the focused cell as it is drawn, its art the cell's size in screen
    // pixels: the frame's yellow lines run just outside that size on the right and at the bottom,
    // and not round the cell's size taken as frame pixels, which is larger here. The lines are one
    // device pixel wide: each edge is looked for over the device pixels of its two logical columns
    // (or rows).
    {
        const int cx = GRPX_FromFrameX(active->nFocusX), cy = GRPX_FromFrameY(active->nFocusY);
        const int w = active->nCellWidth, h = active->nCellHeight;
        const int mappedW = GRPX_FromFrameX(active->nFocusX + w) - cx;
        const int mappedH = GRPX_FromFrameY(active->nFocusY + h) - cy;
        ASSERT_GT(mappedW, w + 4);
        ASSERT_GT(mappedH, h + 4);
        const struct {
            int x, y;
            bool down, framed;
        } edges[] = {{cx + w, cy + h / 2, false, true},
                     {cx + w / 2, cy + h, true, true},
                     {cx + mappedW, cy + h / 2, false, false},
                     {cx + w / 2, cy + mappedH, true, false}};
        for (const auto& e : edges) EXPECT_EQ(YellowFrom(e.x, e.y, e.down), e.framed) << e.x << ", " << e.y;
    }
    RunWithTouches(557);
    EXPECT_EQ(GAMESTATE_nState, kNpc);
    RunWithTouches(600);
    EXPECT_EQ(GAMESTATE_nState, kPlay);
}

TEST_F(Guild, ADieFromTheBagsRollsNineFramesBeforeTheFinalValues) {
    LoadScript("status_dice.txt");
    DelegateCall_startClet();
    RunWithTouches(255);
    EXPECT_EQ(INVEN_GetItemCount(kBoneDie), 1);
    RunWithTouches(355);
    ASSERT_EQ(GAMESTATE_nState, kDice);
    EXPECT_EQ(STATUSDICE_nType, 0);
    CHARACTER* hero = PARTY_GetMember(0);
    ASSERT_NE(hero, nullptr);
    int8_t before[6];
    for (int s = 0; s < 6; ++s) before[s] = hero->pStatBase[s];
    // The select at frame 360 starts the roll; each frame of it shows new values.
    std::vector<uint8_t> states;
    std::set<std::vector<int>> shown;
    for (uint32_t f = 361; f <= 372; ++f) {
        RunWithTouches(f);
        states.push_back(STATUSDICE_nState);
        shown.insert(std::vector<int>(STATUSDICE_nStatus, STATUSDICE_nStatus + 6));
    }
    const std::vector<uint8_t> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0};
    EXPECT_EQ(states, expected);
    EXPECT_GE(shown.size(), 5u);
    EXPECT_NE(STATUSDICE_nInfo & STATUSDICE_INFO_WAITING, 0);
    EXPECT_EQ(INVEN_GetItemCount(kBoneDie), 0);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(hero->pStatBase[s], before[s]) << s;  // not applied yet
    RunWithTouches(420);
    EXPECT_EQ(GAMESTATE_nState, kDice);
}

}  // namespace

}  // namespace gamestate_play_guild_test
