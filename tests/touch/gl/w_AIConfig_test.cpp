// The party AI dialog through its touch controls: the AI value cycling 1, 2, 0 on a place that
// takes a setting; places that cannot take one, empty places (fewer than eight skills) and every
// place while skill usage is off taking no touch; cancel leaving the character unchanged; OK
// writing the settings back and saving only on a map that allows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "touch/gl/touch_fixture.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_skill.h"
#include "support/save_world.h"
#include "touch/w_AIConfig.h"
#include "touch/w_TouchUIView.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_skill.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"

namespace {

constexpr uint16_t kSkill = 1;

class AIDialog : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        hero = CHARSYSTEM_Allocate();
        ASSERT_NE(hero, nullptr);
        hero->nKind = CHAR_KIND_HERO;
        act = ACT{};
        act.nID = kSkill;
        act.nLevel = 1;
        act.nAIUse = 0;
        act.pNext = hero->pActList;
        hero->pActList = &act;
        CHAR_SetSkillOpenOn(hero, 0);
        CHAR_SetSkillUsage(hero, 1);
        CHAR_SetAutoAttack(hero, 1);
        savedMap = MAP_nID;
        TouchUIView_OpenAIConfig(hero);
        ASSERT_NE(AIConfig_pSave, nullptr);
        // Place 0 a learned skill, place 1 one not learned (no AI setting), the rest empty.
        for (int i = 0; i < AICONFIG_SKILL_PLACES; ++i) AIConfig_pSave->pSkill[i] = SKILLUI_ENTRY{};
        AIConfig_pSave->pSkill[0] = SKILLUI_ENTRY{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED, kSkill, 1, 0};
        AIConfig_pSave->pSkill[1] = SKILLUI_ENTRY{SKILLUI_FLAG_OPEN, 2, 0, 0};
        slot.Start();
    }
    void TearDown() override {
        TouchUIView_CloseAIConfig();
        MAP_nID = savedMap;
        hero->pActList = act.pNext;
        TouchGl::TearDown();
    }
    // The control of the nth control drawn with the drawer (skill place, option button...).
    static UICONTROL* Control(int index) { return &UI_listControl.pControl[index]; }
    static void Tap(const UICONTROL* c) {
        const int32_t x = c->cx, y = c->cy;
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_PRESS, x, y, 0);
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_RELEASE, x, y, 0);
    }
    // Controls in the order they were built: 0 title, 1 usage off, 2 usage on, 3 title, 4 attack
    // off, 5 attack on, 6 title, 7 to 14 skill places, 15 OK, 16 cancel.
    static UICONTROL* Place(int i) { return Control(7 + i); }
    // Whether the game was saved (the slot's file written) since the last look.
    bool Saved() { return slot.Written(); }
    CHARACTER* hero = nullptr;
    ACT act{};
    int32_t savedMap = 0;
    testsupport::SlotWatch slot;
};

TEST_F(AIDialog, TheValueCyclesOnAPlaceThatTakesASetting) {
    ASSERT_EQ(UI_listControl.nCount, 17);
    EXPECT_EQ(TouchUIView_bAIConfig & 1, 1);
    for (int expected : {1, 2, 0, 1}) {
        Tap(Place(0));
        EXPECT_EQ(AIConfig_pSave->pSkill[0].nAIUse, expected);
    }
    EXPECT_EQ(act.nAIUse, 0) << "the character is changed only by OK";
    Tap(Place(1));
    EXPECT_EQ(AIConfig_pSave->pSkill[1].nAIUse, 0) << "a skill not learned takes no setting";
    Tap(Place(5));
    EXPECT_EQ(AIConfig_pSave->pSkill[5].nAIUse, 0) << "an empty place takes no touch";
    EXPECT_EQ(AIConfig_pSave->pSkill[5].nFlags, 0);
}

TEST_F(AIDialog, UsageOffGreysThePlacesAndTheirTouchesChangeNothing) {
    Tap(Control(1));
    EXPECT_EQ(AIConfig_pSave->nSkillUsage, 0);
    Tap(Place(0));
    EXPECT_EQ(AIConfig_pSave->pSkill[0].nAIUse, 0);
    Tap(Control(2));
    EXPECT_EQ(AIConfig_pSave->nSkillUsage, 1);
    Tap(Place(0));
    EXPECT_EQ(AIConfig_pSave->pSkill[0].nAIUse, 1) << "usage on: the place reacts again";
}

TEST_F(AIDialog, CancelLeavesTheCharacterUnchanged) {
    Tap(Control(1));
    Tap(Control(4));
    Tap(Place(0));
    Tap(Control(16));
    EXPECT_EQ(AIConfig_pSave, nullptr);
    EXPECT_EQ(TouchUIView_bAIConfig & 1, 0);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
    EXPECT_EQ(CHAR_GetSkillUsage(hero), 1);
    EXPECT_EQ(CHAR_GetAutoAttack(hero), 1);
    EXPECT_EQ(act.nAIUse, 0);
    EXPECT_FALSE(Saved());
}

TEST_F(AIDialog, OKAppliesAndSavesOnlyWhereSavingIsAllowed) {
    struct Case {
        const char* what;
        int32_t map;
        bool saved;
    } cases[] = {{"the dungeon, where nothing is saved", 2, false}, {"the town", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MAP_nID = c.map;
        CHAR_SetSkillUsage(hero, 1);
        CHAR_SetAutoAttack(hero, 1);
        act.nAIUse = 0;
        TouchUIView_OpenAIConfig(hero);
        AIConfig_pSave->pSkill[0] = SKILLUI_ENTRY{SKILLUI_FLAG_OPEN | SKILLUI_FLAG_LEARNED, kSkill, 1, 0};
        slot.Start();
        Tap(Control(4));
        Tap(Place(0));
        Tap(Place(0));
        Tap(Control(15));
        EXPECT_EQ(AIConfig_pSave, nullptr);
        EXPECT_EQ(CHAR_GetAutoAttack(hero), 0);
        EXPECT_EQ(CHAR_GetSkillUsage(hero), 1);
        EXPECT_EQ(act.nAIUse, 2);
        EXPECT_EQ(Saved(), c.saved);
    }
}

// A page switch under the dialog (an item used up, another subsystem closing the menu) takes the
// dialog down with it, so its touch routing does not outlive the status page.
TEST_F(AIDialog, APageSwitchClosesTheDialog) {
    ASSERT_EQ(TouchUIView_bAIConfig & 1, 1);
    TouchUIView_SetState(6);
    EXPECT_EQ(TouchUIView_bAIConfig, 0);
    EXPECT_EQ(AIConfig_pSave, nullptr);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
    g_uiView = TOUCHUIVIEW{};
}

TEST_F(AIDialog, TheDialogDrawsItsPanelAndNothingOnceClosed) {
    EXPECT_FALSE(Record([] { TouchUIView_DrawAIConfig(); }).empty());
    TouchUIView_CloseAIConfig();
    EXPECT_TRUE(Record([] { TouchUIView_DrawAIConfig(); }).empty());
}

}  // namespace
