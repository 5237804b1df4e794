// The shortcut registration page: a drag of the icon onto slot 3, a tap on slot 5 without a drag
// and a press alone; the pad object's scale before, during and after the bump, and the return to
// the skill page once the bump has run out; the strip along the top edge on the screen. Also the
// party page's view arrows, which wrap, and its action buttons, which keep above the view chooser.
#include <gtest/gtest.h>

#include <algorithm>

#include "touch/gl/touch_fixture.h"

#include "support/bundle_images.h"

#include "character/s_character.h"
#include "engine/i_appinfo.h"
#include "gamestate/gamestate_mercenary_manager.h"
#include "gamestate/state_game.h"
#include "touch/w_MenuList.h"
#include "touch/w_PartyPages.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_control.h"
#include "world/s_party.h"

namespace {

class ShortcutPage : public touchtest::TouchGl {
protected:
    void SetUp() override {
        TouchGl::SetUp();
        ResetGameMenu();
        InitEnvInfoVPad(1);
        VP_ObjectInit();
        ASSERT_GT(gVpControl[VP_SKILL1].hitW, 0);
        g_TouchEffect = TOUCHEFFECT{};
        TouchUIView_Init();
        GAMESTATE_nState = GAMESTATE_GAME_MENU;
        hero = CHARSYSTEM_Allocate();
        ASSERT_NE(hero, nullptr);
        hero->nKind = CHAR_KIND_HERO;
        hero->nSituation = CHAR_SITUATION_ACTIVE;
        PARTY_AddMember(0, hero);
        PARTY_nMenuIndex = 0;
        isAddSkillSlot = 1;
        selectedSkill = 7;
        selectedSkillId = 3;
        TouchUIView_SetState(12);
    }
    void TearDown() override {
        TouchUIView_SetState(TOUCHUI_PAGE_CLOSE);
        g_uiView = TOUCHUIVIEW{};
        g_TouchEffect = TOUCHEFFECT{};
        GAMESTATE_Reset();
        LISTBOXPOOL_Reset();
        MENULIST_Reset();
        TouchGl::TearDown();
    }
    // The centre of the shortcut list's node id.
    static void Centre(uint32_t id, int32_t* x, int32_t* y) {
        const MENUNODE* n = GetNode(&shortcutList, id);
        ASSERT_NE(n, nullptr);
        *x = (n->rect.x1 + n->rect.x2) / 2;
        *y = (n->rect.y1 + n->rect.y2) / 2;
    }
    static void Touch(int32_t event, int32_t x, int32_t y) { TouchUIView_TouchEvent_Process(x, y, event); }
    CHARACTER* hero = nullptr;
};

TEST_F(ShortcutPage, TheListHoldsTheIconThePadSlotsAndTheCloseButton) {
    ASSERT_EQ(GetListCount(&shortcutList), 8);
    for (uint32_t id = 1; id <= 6; ++id) {
        const MENUNODE* n = GetNode(&shortcutList, id);
        const VPOBJECT& o = gVpControl[id + 2];
        EXPECT_EQ(n->rect.x1, o.hitX);
        EXPECT_EQ(n->rect.y1, o.hitY);
        EXPECT_EQ(n->rect.width, o.hitW);
    }
    EXPECT_EQ(gVpControl[VP_MENU].used, 2u) << "the other pad objects are hidden";
    EXPECT_EQ(gVpControl[VP_SKILL1].used, 1u);
    TouchUIView_SetState(3);
    EXPECT_EQ(gVpControl[VP_MENU].used, 1u) << "and shown again when the page goes";
    EXPECT_EQ(GetListCount(&shortcutList), 0);
}

// Registration by a drag, by a tap without a drag, and a press alone; the bump of the slot's
// object grows it by 2 and takes 1 back on each of the next two frames.
TEST_F(ShortcutPage, RegistrationsAndTheBumpOfTheSlot) {
    struct Case {
        const char* what;
        uint32_t node;  // the slot's node: pad slot node - 1, pad object node + 2
        bool drag, release;
    } cases[] = {
        {"the icon dragged onto slot 3", 3, true, true},
        {"a tap on slot 5", 5, false, true},
        {"a press alone on slot 5", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchUIView_SetState(12);
        PLAYER_RemoveShortcut(hero, static_cast<int32_t>(c.node) - 1);
        VPOBJECT& object = gVpControl[c.node + 2];
        const int32_t scale = object.scale;
        int32_t ix = 0, iy = 0, sx = 0, sy = 0;
        Centre(0, &ix, &iy);
        Centre(c.node, &sx, &sy);
        if (c.drag) {
            Touch(TOUCHUI_PRESS, ix, iy);
            Touch(TOUCHUI_MOVE, sx, sy);
            Touch(TOUCHUI_MOVE, sx, sy);  // the long move finishes over the following frames
            for (int i = 0; i < 12; ++i) SkillMenu_ProcessEquipAnimation();
        } else {
            Touch(TOUCHUI_PRESS, sx, sy);
        }
        EXPECT_EQ(CHAR_GetShortcutType(hero, static_cast<int32_t>(c.node) - 1), 0) << "nothing before the release";
        if (!c.release) {
            EXPECT_EQ(object.scale, scale);
            EXPECT_EQ(TouchUIView_getState(), 12);
            continue;
        }
        Touch(TOUCHUI_RELEASE, sx, sy);
        EXPECT_EQ(CHAR_GetShortcutType(hero, static_cast<int32_t>(c.node) - 1), 1);
        EXPECT_EQ(CHAR_GetShortcutID(hero, static_cast<int32_t>(c.node) - 1), 7);
        EXPECT_EQ(object.scale, scale + 2) << "the bump grows the slot's object";
        SkillMenu_ProcessEquipAnimation();
        EXPECT_EQ(object.scale, scale + 1);
        SkillMenu_ProcessEquipAnimation();
        EXPECT_EQ(object.scale, scale) << "and shrinks that same object back";
        for (int i = 0; i < 3 && TouchUIView_getState() == 12; ++i) SkillMenu_ProcessEquipAnimation();
        EXPECT_EQ(object.scale, scale);
        EXPECT_EQ(TouchUIView_getState(), 3) << "back to the skill page";
    }
}

TEST_F(ShortcutPage, TheBumpWithoutATouchedNodeChangesNothing) {
    const int32_t scales[3] = {gVpControl[3].scale, gVpControl[5].scale, gVpControl[8].scale};
    cursor = nullptr;
    SetAnimationStart(MENU_ANI_PADSLOT, 2);
    SkillMenu_ProcessEquipAnimation();
    SkillMenu_ProcessEquipAnimation();
    EXPECT_EQ(gVpControl[3].scale, scales[0]);
    EXPECT_EQ(gVpControl[5].scale, scales[1]);
    EXPECT_EQ(gVpControl[8].scale, scales[2]);
}

TEST_F(ShortcutPage, TheCloseButtonReturnsToTheEquipmentPageForAnItem) {
    isAddSkillSlot = 0;
    int32_t x = 0, y = 0;
    Centre(7, &x, &y);
    Touch(TOUCHUI_PRESS, x, y);
    Touch(TOUCHUI_RELEASE, x, y);
    EXPECT_EQ(isValidTouchEvent, 0) << "touches wait for the button to fade";
    for (int i = 0; i < 6 && TouchUIView_getState() == 12; ++i) SkillMenu_ProcessEquipAnimation();
    EXPECT_EQ(TouchUIView_getState(), 2);
}

// The page shows the customisation strip along the top edge, ten pieces of 1:52 side by side,
// under the pad's shortcut slots, the portraits of the party and the close button.
TEST_F(ShortcutPage, TheStripRunsAlongTheTopEdge) {
    const IMGLOC* piece = IMGSYS_GetLoc(1, 52);
    ASSERT_NE(piece, nullptr);
    GRPX_Start();
    TouchUIView_DrawSkillEquip();
    const testsupport::Atlas atlas = testsupport::BundleAtlas("UI2.png");
    // Whether the piece at x is overlaid by another part of the page.
    auto covered = [&](int x) {
        const int x1 = x + piece->ox, y1 = piece->oy, x2 = x1 + piece->w, y2 = y1 + piece->h;
        for (uint32_t id = 0; id < 8; ++id) {
            const MENUNODE* n = GetNode(&shortcutList, id);
            if (n->rect.x1 < x2 && x1 < n->rect.x2 && n->rect.y1 < y2 && y1 < n->rect.y2) return true;
        }
        for (const VPOBJECT& o : gVpControl) {
            if (o.used == 1 && o.hitX < x2 && x1 < o.hitX + o.hitW && o.hitY < y2 && y1 < o.hitY + o.hitH) return true;
        }
        return false;
    };
    int checked = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (covered(48 * i)) continue;
        const testsupport::Match m = testsupport::CompareScreen(atlas, piece->sx, piece->sy, piece->w, piece->h,
                                                                48 * i + piece->ox, piece->oy);
        EXPECT_GT(m.compared, 10);
        EXPECT_GE(m.matched * 10, m.compared * 9) << m.matched << " of " << m.compared;
        ++checked;
    }
    EXPECT_GE(checked, 6);
    GRPX_End();
}

class PartyPage : public ShortcutPage {};

TEST_F(PartyPage, TheViewArrowsWrap) {
    TouchUIView_SetState(4);
    struct Case {
        int32_t from, rect, to;
    } cases[] = {{0, 15, 2}, {2, 15, 1}, {2, 16, 0}, {0, 16, 1}};
    for (const Case& c : cases) {
        Party_state = c.from;
        const TOUCHRECT r = g_PartyButton[c.rect];
        TouchUIView_TouchParty(static_cast<int32_t>(r.left) + 5, static_cast<int32_t>(r.top) + 5, TOUCHUI_PRESS);
        EXPECT_EQ(Party_state, c.to) << c.from << " by arrow " << c.rect;
    }
    Party_state = 0;
}

// The join, leave and release buttons and the release button's bed are painted inside their
// touch rectangles and end above the view chooser's box, which the page draws clipped from y 210:
// no opaque pixel of theirs reaches that row.
TEST_F(PartyPage, TheActionButtonsKeepAboveTheViewChooser) {
    constexpr int kChooserTop = 210;
    TouchUIView_SetState(4);
    MERCENARYMANAGERMENU_pCharacter = hero;  // the join, leave and release rectangles need a character
    TouchUIView_SetTouchData(&g_uiView, 4);
    MERCENARYMANAGERMENU_pCharacter = nullptr;
    const testsupport::Atlas atlas = testsupport::BundleAtlas("UI2.png");
    struct Case {
        int32_t part, rect;  // rect -1: the bed, drawn at (116, 134)
    } cases[] = {{19, -1}, {20, 17}, {21, 17}, {22, 18}, {23, 17}, {24, 17}, {25, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const IMGLOC* l = IMGSYS_GetLoc(1, c.part);
        ASSERT_NE(l, nullptr);
        const TOUCHRECT r = c.rect < 0 ? TOUCHRECT{116, 134, 116, 134} : g_PartyButton[c.rect];
        const int x = static_cast<int>(r.left) + l->ox, y = static_cast<int>(r.top) + l->oy;
        int top = -1, bottom = -1, left = -1, right = -1;
        for (int py = 0; py < l->h; ++py) {
            for (int px = 0; px < l->w; ++px) {
                if (atlas.At(l->sx + px, l->sy + py)[3] == 0) continue;
                if (top < 0) top = y + py;
                bottom = y + py;
                left = left < 0 ? x + px : std::min(left, x + px);
                right = std::max(right, x + px);
            }
        }
        ASSERT_GE(top, 0) << "the part paints something";
        EXPECT_LT(bottom, kChooserTop);
        if (c.rect < 0) continue;
        EXPECT_GE(top, static_cast<int>(r.top));
        EXPECT_GE(left, static_cast<int>(r.left));
        EXPECT_LT(right, static_cast<int>(r.right));
        EXPECT_LT(bottom, static_cast<int>(r.bottom));
    }
}

}  // namespace
