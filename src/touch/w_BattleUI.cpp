// The battle display's drawing routines.
#include "touch/w_BattleUI.h"

#include <algorithm>
#include <cstdio>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "world/s_item.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Bar rows are picked by gauge kind itself (2 life, 3 mana, 4 experience), and the other rows sit
// around them: 0 and 1 are the backgrounds, 5 and 6 the caps. Moving a row changes which part a
// kind draws.
const int32_t Gauge_Img_Loc[7][4] = {
    {3, 51, 21, 4}, {333, 454, 38, 2}, {29, 51, 21, 4}, {55, 51, 21, 4}, {333, 459, 38, 2}, {81, 51, 1, 4}, {87, 81, 1, 4},
};

namespace {

// Image units passed to Unit(). Unit 0 supplies the digits, gauges and skill-point mark; unit 3
// supplies the shortcut frames, act icons, pie wedges, buff icons and class icons.
constexpr int32_t kPadUnit = 0, kIconUnit = 3;
// Part numbers in unit 3 for the pie wedge. UI_SHORTCUT_Draw_CoolPie picks kWedgeReady only in
// ready mode; cooling and unavailable share kWedgeCooling.
constexpr int32_t kWedgeCooling = 6, kWedgeReady = 7;
// kSmallDigit is the part for digit 0, and digits 1 to 9 follow it in order, because
// UI_Skill_Number adds the character's value minus '0'. kDigitWidthPart is read only for its
// width, which sets the step between digits.
constexpr int32_t kSmallDigit = 65, kDigitWidthPart = 55, kSkillPointPart = 79;
// Skill objects begin at id 3. Object id 3 shows the bar entry at PLAYER_nShortcutIndex, id 4 the
// one after it, and so on.
constexpr int32_t kFirstSkillObject = 3;
constexpr int32_t kItemSiege = 879, kItemFreeWill = 878;
// These totals are compared with readyTick minus now in the pie, so they count the same ticks as
// g_nGlobalCoolTimeCount and the CHECKTIME ready ticks.
constexpr int32_t kSiegeCool = 450, kFreeWillCool = 180, kPotionCool = 180, kBuffItemCool = 15;
constexpr int32_t kBlinkTicks = 30;
// Row sizes handed to EXCELDATA_GetRowSized. The reads below stay inside them: byte 3 of an
// 11-byte portrait row, bytes 3 and 4 of a 5-byte state row, and bytes 0 and 8 of a 9-byte buff
// row.
constexpr int32_t kPortraitRow = 11, kStateRow = 5, kBuffRow = 9;

SGL_Texture* Unit(int32_t unit) { return IMGSYS_GetGroup(unit); }

// The shortcut item's cool-down: its ready tick and total; false for items without one.
bool ItemCoolDown(int32_t id, uint32_t* ready, int32_t* total) {
    // The tests run in this order, so the two named items come before the flag tests, and an item
    // that matches both flags uses the potion clock. Example: flag5 200 and flag6 1 gives
    // CHECKTIME_nPotionTick with 180.
    if (id == kItemSiege) {
        *ready = CHECKTIME_nSiegeItemTick;
        *total = kSiegeCool;
    } else if (id == kItemFreeWill) {
        *ready = CHECKTIME_nFreeWillTick;
        *total = kFreeWillCool;
    } else if (ITEMDATABASE_GetFlag5(id) >= 128) {
        *ready = CHECKTIME_nPotionTick;
        *total = kPotionCool;
    } else if ((ITEMDATABASE_GetFlag6(id) & 1) != 0) {
        *ready = CHECKTIME_nBuffItemTick;
        *total = kBuffItemCool;
    } else {
        // The outputs are left as they were. UI_SHORTCUT_Draw then returns without a cooling pie.
        return false;
    }
    return true;
}

// The class icon of a party member: its PORTRAITBASE row's icon, -1 when it has none.
int32_t ClassIcon(const CHARACTER* ch) {
    // An NPC member first tries a portrait row by its data id. Other members, and NPCs without
    // such a row, fall back to the hero row of their class when the class is not negative.
    int32_t row = ch->nKind == CHAR_KIND_NPC ? CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, ch->nDataID) : -1;
    if (row < 0 && ch->nClass >= 0) row = CHARSYSTEM_FindPortrait(CHAR_KIND_HERO, ch->nClass);
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, kPortraitRow);
    // The icon is a signed byte, so stored values of 128 to 255 read as negative and count as no
    // icon.
    return r != nullptr ? MEM_ReadInt8(r + 3) : -1;
}

// One buff or state icon in its row at (x, y).
void DrawBuffIcon(int32_t icon, int32_t x, int32_t y) {
    // Eight icons sit in each 10-pixel row, four rows make a block of 32, and blocks lie 80 pixels
    // apart. Example: icon 45 gives sx = 73 + 5*10 + 1*80 = 203 and sy = 470 + (5 % 4)*10 = 480.
    const int32_t sx = 73 + (icon % 8) * 10 + (icon / 32) * 80, sy = 470 + ((icon / 8) % 4) * 10;
    GRPX_DrawPartEx(Unit(kIconUnit), x, y, sx, sy, 9, 9, 0, 0, 0, 1, 10);
}

}  // namespace

void UI_Skill_Draw(VPOBJECT* object, int32_t id) {
    if (object == nullptr) return;
    // Example: object id 5 with PLAYER_nShortcutIndex 4 reads slot 6. Objects whose slot falls
    // outside the bar draw nothing.
    const int32_t i = id - kFirstSkillObject + PLAYER_nShortcutIndex;
    if (i < 0 || i >= PLAYER_SHORTCUT_COUNT) return;
    CHARACTER* ch = GAMESTATE_nState == GAMESTATE_SKILL ? PARTY_GetMenuCharacter() : PLAYER_pActivePlayer;
    UI_SHORTCUT_Draw(object, ch, &PLAYER_ShortcutBar[i], object->x, object->y);
}

void UI_SHORTCUT_Draw(VPOBJECT* object, CHARACTER* ch, SHORTCUT* slot, int32_t x, int32_t y) {
    if (object == nullptr) return;
    // A missing or empty slot draws only the empty frame, with no state overlay or pie.
    if (slot == nullptr || slot->nType == SHORTCUT_TYPE_EMPTY) {
        GRPX_DrawObjectEx2(object, Unit(kIconUnit), x, y, 1, 469, 38, 38, 6, 6);
        return;
    }
    const int32_t icon = slot->nIcon;
    if (slot->nType == SHORTCUT_TYPE_ACT) {
        // Act icons lie eight to a row in 39-pixel cells and are drawn 38 pixels wide. Example:
        // icon 10 gives sx = 2*39 + 1 = 79 and sy = 39.
        GRPX_DrawObjectEx2(object, Unit(kIconUnit), x, y, (icon & 7) * 39 + 1, (icon / 8) * 39, 38, 38, 6, 6);
    } else {
        // Item icons are split between units 4 and 5 at 225 icons per sheet, 15 per row in
        // 33-pixel cells. Example: icon 230 uses unit 5, cell 5, so sx = 166 and sy = 1.
        const int32_t cell = icon < 225 ? icon : icon - 225;
        GRPX_DrawObjectEx2(object, Unit(icon < 225 ? 4 : 5), x, y, (cell % 15) * 33 + 1, (cell / 15) * 33 + 1, 32, 32,
                           9, 9);
    }
    // A ready slot gets only its flash, and only while nBlink is positive. Every other state
    // except wait is shaded, and waiting or shaded slots may then also get the cooling pie.
    const int32_t state = SHORTCUT_GetState(ch, slot);
    if (state == SHORTCUT_STATE_READY) {
        if (slot->nBlink > 0) {
            UI_SHORTCUT_Draw_CoolPie(object, 0, 0, 0, UI_PIE_READY);
            // This changes the caller's slot. The flash therefore lasts one draw for each count
            // nBlink started with.
            --slot->nBlink;
        }
        return;
    }
    if (state != SHORTCUT_STATE_WAIT) UI_SHORTCUT_Draw_CoolPie(object, 0, 0, 0, UI_PIE_UNAVAILABLE);
    uint32_t ready = 0;
    int32_t total = 0;
    if (slot->nType == SHORTCUT_TYPE_ACT) {
        // An act slot with no action keeps just its shade and gets no pie.
        if (slot->pAct == nullptr) return;
        ready = slot->pAct->nCoolEnd;
        total = CHAR_GetActionCoolTime(ch, slot->pAct);
    } else if (!ItemCoolDown(slot->nID, &ready, &total)) {
        return;
    }
    // A pie is drawn only while the ready tick is still ahead of the global count. Once that tick
    // is reached, the overlay ends.
    if (ready > g_nGlobalCoolTimeCount) UI_SHORTCUT_Draw_CoolPie(object, ready, g_nGlobalCoolTimeCount, total, UI_PIE_COOLING);
}

void UI_SHORTCUT_Draw_CoolPie(VPOBJECT* object, uint32_t readyTick, uint32_t now, int32_t total, int32_t mode) {
    if (object == nullptr) return;
    const IMGLOC* wedge = IMGSYS_GetLoc(kIconUnit, mode == UI_PIE_READY ? kWedgeReady : kWedgeCooling);
    if (wedge == nullptr) return;
    int32_t start = 0;
    if (mode == UI_PIE_COOLING) {
        // A cool-down cut to nothing has no share to show; a remaining time past the total
        // (the total shortened while cooling) shows as the whole turn.
        if (total <= 0) return;
        // The arithmetic is done in 64 bits, so remaining * 360 cannot overflow even for large
        // totals.
        const int64_t remaining = readyTick > now ? std::min<int64_t>(readyTick - now, total) : 0;
        // The share is rounded down to whole 10-degree wedges, and wedges run from start up to
        // 350. Example: total 180 with 100 remaining gives 200 degrees, so start is 160 and 20
        // wedges are drawn. With 4 remaining the share is 8, which rounds to 0, and nothing is
        // drawn.
        start = 360 - static_cast<int32_t>(remaining * 360 / total / 10 * 10);
    }
    // Each wedge is drawn from a copy, so the rotations set per wedge never reach the caller's
    // object.
    VPOBJECT turned = *object;
    // The pivot is a quarter of the scale in from the object's corner: 25 pixels each way at scale
    // 100.
    const int32_t cx = object->x + object->scale * 25 / 100, cy = object->y + object->scale * 25 / 100;
    const int32_t transparency = mode == UI_PIE_UNAVAILABLE ? 70 : 50;
    for (int32_t a = start; a < 360; a += 10) {
        turned.rotate = (a + 180) % 360;
        GRPX_DrawObjectEx3(&turned, Unit(kIconUnit), cx, cy, wedge->sx, wedge->sy, wedge->w, wedge->h, wedge->ox,
                           wedge->oy, transparency);
    }
}

void UI_Skill_Number(VPOBJECT* object, int32_t id) {
    if (object == nullptr) return;
    const int32_t i = id - kFirstSkillObject + PLAYER_nShortcutIndex;
    if (i < 0 || i >= PLAYER_SHORTCUT_COUNT) return;
    const SHORTCUT& slot = PLAYER_ShortcutBar[i];
    if (slot.nType != SHORTCUT_TYPE_ITEM || slot.nCount <= 0) return;
    const IMGLOC* width = IMGSYS_GetLoc(kPadUnit, kDigitWidthPart);
    if (width == nullptr) return;
    char digits[16];
    // n is the number of characters written. The count is positive here, so every character is a
    // digit.
    const int32_t n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(slot.nCount));
    for (int32_t k = 0; k < n; ++k) {
        const IMGLOC* digit = IMGSYS_GetLoc(kPadUnit, kSmallDigit + (digits[k] - '0'));
        if (digit == nullptr) continue;
        // Digits are placed right to left and end at object->x. Example: count 25 with digit width
        // w puts '2' at x - 2w and '5' at x - w.
        GRPX_DrawObjectEx2(object, Unit(kPadUnit), object->x - (n - k) * width->w, object->y, digit->sx, digit->sy,
                           digit->w, digit->h, 37, 30);
    }
}

void UI_CharacterState_Process(VPOBJECT* object, int32_t place) {
    if (object == nullptr) return;
    // The object's used flag follows whether the party place has a member.
    object->used = PARTY_GetMember(place) != nullptr ? 1 : 2;
}

int32_t UI_CharacterState_Draw(VPOBJECT* object, int32_t place) {
    CHARACTER* ch = PARTY_GetMember(place);
    if (object == nullptr || ch == nullptr) return 0;
    const int32_t icon = ClassIcon(ch);
    if (icon >= 0) {
        // Only members in the dead-member situation use look 1; every other member uses look 0.
        UI_CharacterDraw_Icon(object->x + 4, object->y + 1, icon, ch->nSituation == CHAR_SITUATION_DEAD_MEMBER ? 1 : 0,
                              object->scale, object->alpha);
    }
    UI_DrawGauge(object, 37, 22, ch->nLife, CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE), UI_GAUGE_LIFE);
    UI_DrawGauge(object, 37, 28, ch->nMana, CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA), UI_GAUGE_MANA);
    UI_DrawGauge(object, 20, 34, ch->nExp, CHAR_GetNextExperience(ch), UI_GAUGE_EXP);
    // The buff rows start 61 and 19 pixels in, scaled like the object, and their icon size follows
    // the same scale.
    UI_DrawBuffInfo(ch, object->x + 61 * object->scale / 100, object->y + 19 * object->scale / 100, object->scale);
    UI_DrawSkillPoint(object, ch->nSkillPoint);
    return ch == PLAYER_pActivePlayer ? 1 : 0;
}

void UI_DrawGauge(VPOBJECT* object, int32_t dx, int32_t dy, int64_t value, int64_t maximum, int32_t kind) {
    // A kind outside 2 to 4 draws nothing at all, not even the background, because the rows used
    // depend on the kind.
    if (object == nullptr || kind < UI_GAUGE_LIFE || kind > UI_GAUGE_EXP) return;
    const bool exp = kind == UI_GAUGE_EXP;
    SGL_Texture* texture = Unit(kPadUnit);
    // Experience has its own background in row 1; life and mana share row 0.
    const int32_t* back = Gauge_Img_Loc[exp ? 1 : 0];
    GRPX_DrawObjectEx2(object, texture, object->x, object->y, back[0], back[1], back[2], back[3], dx, dy);
    if (value <= 0 || maximum <= 0) return;
    const int32_t* bar = Gauge_Img_Loc[kind];
    // A full value takes the whole frame width with no division. Otherwise the width is truncated
    // and capped. Example: frame width 21 with life 50 of 120 gives 50*21/120 = 8 pixels, and life
    // 300 of 120 gives min(52, 21) = 21.
    const int64_t width = value == maximum ? bar[2] : std::min<int64_t>(value * bar[2] / maximum, bar[2]);
    GRPX_DrawObjectEx2(object, texture, object->x, object->y, bar[0], bar[1], static_cast<int32_t>(width), bar[3], dx,
                       dy);
    if (exp || value == maximum) return;
    // The cap is drawn over the bar's last column, at dx + width - 1.
    const int32_t* cap = Gauge_Img_Loc[kind == UI_GAUGE_LIFE ? 5 : 6];
    GRPX_DrawObjectEx2(object, texture, object->x, object->y, cap[0], cap[1], cap[2], cap[3],
                       dx + static_cast<int32_t>(width) - 1, dy);
}

void UI_DrawSkillPoint(VPOBJECT* object, int32_t points) {
    if (object == nullptr || points < 1) return;
    const IMGLOC* mark = IMGSYS_GetLoc(kPadUnit, kSkillPointPart);
    if (mark == nullptr) return;
    // The mark blinks: three frames of every six are drawn with transparency 20 and three with 0.
    const int32_t transparency = g_nGlobalFrame % 6 < 3 ? 20 : 0;
    GRPX_DrawObjectEx3(object, Unit(kPadUnit), object->x, object->y, mark->sx, mark->sy, mark->w, mark->h, 38, 5,
                       transparency);
}

void UI_DrawBuffInfo(CHARACTER* ch, int32_t x, int32_t y, int32_t scale) {
    if (ch == nullptr) return;
    // At scale 100 the icon step is 10 pixels. at[0] and at[1] hold the next x in the upper and
    // lower rows.
    const int32_t step = scale * 10 / 100;
    int32_t at[2] = {x, x};
    // Bit 1 of the counter flips every two ticks, so icons close to running out are shown for two
    // ticks and then hidden for two.
    const bool shown = (g_nGlobalCoolTimeCount & 2) == 0;
    // GRPX_Scale is a shared setting used by DrawBuffIcon. It is set to 100 again once both lists
    // are drawn.
    GRPX_Scale = scale;
    auto put = [&](int32_t icon, int32_t lower, int32_t remaining) {
        if (icon < 0) return;
        // A hidden blinking icon still advances its row, so the icons after it do not shift while
        // it blinks.
        if (remaining > kBlinkTicks || shown) DrawBuffIcon(icon, at[lower], y + lower * step);
        at[lower] += step;
    };
    for (const CHARSTATE* s = ch->pStateList; s != nullptr; s = s->pNext) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_CHARACTERSTATEBASE, s->nID, kStateRow);
        if (row == nullptr) continue;
        // State rows store the icon as a signed byte at offset 4, and bit 1 of byte 3 picks the
        // lower row.
        put(MEM_ReadInt8(row + 4), (MEM_ReadUint8(row + 3) >> 1) & 1, s->nDuration - s->nElapsed);
    }
    for (const BUFF* b = ch->pBuffList; b != nullptr; b = b->pNext) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_BUFFDATABASE, b->nID, kBuffRow);
        if (row == nullptr) continue;
        // Buff rows store the icon at offset 8, and bit 0 of byte 0 picks the row. The duration is
        // widened to int32 before the subtraction.
        put(MEM_ReadInt8(row + 8), MEM_ReadUint8(row) & 1, int32_t{b->nDuration} - b->nElapsed);
    }
    GRPX_Scale = 100;
}

void UI_CharacterDraw_Icon(int32_t x, int32_t y, int32_t icon, int32_t look, int32_t scale, int32_t transparency) {
    if (look < 0 || look > 4 || icon < 0) return;
    // The icon is split by tens: icon / 10 picks a 41-pixel step in x and icon % 10 a 46-pixel
    // step in y. Example: icon 23 in look 0 gives sx = 323 + 2*41 = 405 and sy = 2 + 3*46 = 140.
    const int32_t column = icon % 10, row = icon / 10;
    const int32_t sx = (look == 1 || look == 4 ? 405 : 323) + row * 41, sy = 2 + column * 46;
    const int32_t h = look == 2 ? 36 : 45;
    // Each look has its own mask column in the texture's row at y 464.
    const int32_t maskX = look <= 1 ? 404 : look == 2 ? 361 : 447;
    // The dead look adds 50 to the transparency, capped at 80. Looks 2 to 4 ignore the caller's
    // scale and transparency and use 100 and 0.
    if (look == 1) transparency = std::min(transparency + 50, 80);
    if (look >= 2) {
        scale = 100;
        transparency = 0;
    }
    SGL_Texture* texture = Unit(kIconUnit);
    GRPX_DrawPartExWithMask(texture, x, y, sx, sy, 40, h, texture, maskX, 464, 0, 0, 1, transparency, scale, 0);
}

void UI_StoreBox(int32_t x, int32_t y, int32_t scale) {
    const IMGLOC* page = IMGSYS_GetLoc(2, 1);
    const IMGLOC* box = IMGSYS_GetLoc(1, 0);
    GRPX_Scale = scale;
    // Only the part of page 1 to the right of its first 229 source pixels is drawn, shifted 59
    // pixels right, and only when the page is wider than that. The box part of unit 1 is drawn
    // after it at (x, y).
    if (page != nullptr && page->w > 229)
        GRPX_DrawPartEx(Unit(2), x + 59, y, page->sx + 229, page->sy, page->w - 229, page->h, 0, 0, 0, 1, 0);
    if (box != nullptr) GRPX_DrawPart(Unit(1), x, y, box, 0, 1, 0);
    GRPX_Scale = 100;
}
