// The character information view.
#include "character/s_character_view.h"

#include <cstdlib>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_stat.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_skill.h"

namespace {

// SYMBOLBASE rows of the labels.
enum {
    // Row numbers in SYMBOLBASE. When a row has no text, Label draws nothing.
    kLabelExp = 38, kLabelLife = 39, kLabelMana = 40, kLabelDamage = 41, kLabelMagicDamage = 42,
    kLabelDefence = 43, kLabelMagicDefence = 44, kLabelCritical = 45, kLabelDodge = 46,
    kLabelMagicCritical = 47, kLabelMagicResist = 48,
};
// Attributes shown.
enum {
    // Attribute indices read through CHAR_GetAttr, alongside the named CHAR_ATTR_ constants.
    kAttrDodge = 6, kAttrDefence = 7, kAttrDefenceRate = 8, kAttrCriticalBase = 10, kAttrCritical = 11,
    kAttrMagicDefence = 15, kAttrMagicResist = 16, kAttrMagicCritical = 17,
};
// Only the first five STATUSINFOBASE rows are drawn.
constexpr int32_t kMainStats = 5;
// Byte size of each STATUSINFOBASE row. Its first two bytes are read as the text id.
constexpr int32_t kStatusInfoSize = 2;  // STATUSINFOBASE: +0 the short label
// Vertical step in pixels between value rows.
constexpr int32_t kRow = 7;
constexpr int32_t kFontSet = 0;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return GRP_GetPixelFromRGB(r, g, b); }
// The default text colour used by every unlabelled value.
uint32_t Plain() { return COLOR_nValue[1]; }

void Label(int32_t row, int32_t x, int32_t y, uint32_t colour) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, row);
    if (text != nullptr) IMGFONT_DrawString(text, kFontSet, x, y, 0, colour);
}

void Text(const char* text, int32_t x, int32_t y, int32_t alignment) {
    IMGFONT_DrawString(text, kFontSet, x, y, alignment, Plain());
}

// "%d/%d" of two values.
void Pair(int32_t a, int32_t b, int32_t x, int32_t y) {
    char text[32];
    const int32_t values[2] = {a, b};
    UTIL_FormatInts(text, sizeof text, "%d/%d", values, 2);
    Text(text, x, y, 0);
}

void DottedLine(int32_t x, int32_t y, int32_t length) {
    // The global draw colour is saved and restored, so later drawing keeps its colour.
    const uint32_t colour = GRP_nColor;
    GRP_nColor = Rgb(180, 171, 155);
    UI_DrawHDotLine(x, y, length);
    GRP_nColor = colour;
}

int32_t Attr(CHARACTER* ch, int32_t i) { return CHAR_GetAttr(ch, i); }
int32_t Defence(CHARACTER* ch) {
    // The defence rate is in per mille. Example: defence 200 with rate 150 gives 200*1150/1000 =
    // 230. The product is taken in 64 bits.
    return static_cast<int32_t>(static_cast<int64_t>(Attr(ch, kAttrDefence)) * (1000 + Attr(ch, kAttrDefenceRate)) / 1000);
}

// A labelled value, the value right-aligned at right.
void ValueRow(int32_t label, const char* value, int32_t x, int32_t right, int32_t y) {
    Label(label, x, y, Plain());
    // Alignment 1 anchors the value's right edge at the given x.
    Text(value, right, y, 1);
}
void NumberRow(int32_t label, int32_t value, int32_t x, int32_t right, int32_t y) {
    char text[16];
    // The buffer holds any int32 as text.
    UTIL_Itoa(value, text, sizeof text);
    ValueRow(label, text, x, right, y);
}
// A chance in per mille as "%d.%d%%": 57 is "5.7%"; the dodge row takes the remainder's size.
void FormatChance(char* out, int32_t size, int32_t perMille, bool absoluteRemainder) {
    // Example: -57 gives -5 and a remainder of -7. The dodge row makes that 7, so it reads
    // "-5.7%".
    const int32_t rest = absoluteRemainder ? std::abs(perMille % 10) : perMille % 10;
    const int32_t values[2] = {perMille / 10, rest};
    UTIL_FormatInts(out, size, "%d.%d%%", values, 2);
}
void ChanceRow(int32_t label, int32_t perMille, bool absolute, int32_t x, int32_t right, int32_t y) {
    char text[24];
    FormatChance(text, sizeof text, perMille, absolute);
    ValueRow(label, text, x, right, y);
}

}  // namespace

void CHARACTERVIEW_DrawInfo(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr) return;
    // The top-left box is only drawn here; nothing is placed inside it.
    UI_DrawGameMenuContentBox(x, y, 75, 47, 0);

    // Experience, life and mana.
    UI_DrawGameMenuContentBox(x, y + 48, 75, 60, 0);
    // The dotted line separates experience from life and mana.
    DottedLine(x + 3, y + 74, 70);
    const int32_t tx = x + 14;
    int32_t ty = y + 52;
    Label(kLabelExp, tx, ty, Rgb(237, 127, 0));
    ty += 7;
    // Experience is narrowed to 32 bits for drawing.
    IMGFONT_DrawNumber(static_cast<int32_t>(CHAR_GetExperience(ch)), kFontSet, tx, ty, 0, Plain());
    ty += 7;
    char next[24];
    const int32_t nextValue[1] = {static_cast<int32_t>(CHAR_GetNextExperience(ch))};
    UTIL_FormatInts(next, sizeof next, "/%d", nextValue, 1);
    // Drawn 2 pixels left of the other values, so the slash leads the next-level figure.
    Text(next, tx - 2, ty, 0);
    ty += 12;
    Label(kLabelLife, tx, ty, Rgb(21, 161, 13));
    ty += 6;
    Pair(ch->nLife, Attr(ch, CHAR_ATTR_MAX_LIFE), tx, ty);
    ty += 7;
    Label(kLabelMana, tx, ty, Rgb(0, 196, 255));
    ty += 6;
    Pair(ch->nMana, Attr(ch, CHAR_ATTR_MAX_MANA), tx, ty);

    // The combat values.
    UI_DrawGameMenuContentBox(x + 77, y, 71, 108, 0);
    DottedLine(x + 80, y + 64, 66);
    const int32_t lx = x + 86, right = x + 132;
    int32_t ry = y + 6;
    NumberRow(kLabelDamage, CHAR_GetNormalDamage(ch), lx, right, ry);
    // The pre-increment inside the argument moves each row kRow lower than the one before, while
    // the first row sits at y+6.
    NumberRow(kLabelMagicDamage, CHAR_GetNormalMagicDamage(ch), lx, right, ry += kRow);
    // Both critical chances add the shared base attribute to their own, in per mille.
    ChanceRow(kLabelCritical, Attr(ch, kAttrCritical) + Attr(ch, kAttrCriticalBase), false, lx, right, ry += kRow);
    ChanceRow(kLabelMagicCritical, Attr(ch, kAttrMagicCritical) + Attr(ch, kAttrCriticalBase), false, lx, right,
              ry += kRow);
    NumberRow(kLabelDefence, Defence(ch), lx, right, ry += kRow);
    NumberRow(kLabelMagicDefence, Attr(ch, kAttrMagicDefence), lx, right, ry += kRow);
    ChanceRow(kLabelDodge, Attr(ch, kAttrDodge), true, lx, right, ry += kRow);
    NumberRow(kLabelMagicResist, Attr(ch, kAttrMagicResist), lx, right, ry += kRow);

    // The five main stats: the short label, the stored total, then the equipment and skill part.
    ry += 14;
    for (int32_t i = 0; i < kMainStats; ++i, ry += kRow) {
        const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, i, kStatusInfoSize);
        // A missing row or text leaves the label out, but the numbers are still drawn.
        const char* label = info != nullptr ? MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(info))) : nullptr;
        if (label != nullptr) Text(label, lx, ry, 0);
        // The total is right-aligned at lx+40, and the sub part starts one pixel to its right.
        IMGFONT_DrawNumber(CHAR_GetStatBase(ch, i) + CHAR_GetStatMain(ch, i) + CHAR_GetStatBonus(ch, i), kFontSet,
                           lx + 40, ry, 1, Plain());
        char part[24];
        const int32_t sub[1] = {CHAR_GetStatSub(ch, i)};
        UTIL_FormatInts(part, sizeof part, " + %d", sub, 1);
        Text(part, lx + 41, ry, 0);
    }
}

void CHARACTERVIEW_DrawEquip(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr) return;
    // The boxes are drawn first, so the equipment view lands on top of them.
    CHARACTERVIEW_DrawEquipBoxes(ch, x, y);
    EQUIPUI_Draw(x + 4, y + 10);
}

void CHARACTERVIEW_DrawEquipBoxes(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr) return;
    UI_DrawGameMenuContentBox(x, y, 28, 106, 0);
    UI_DrawGameMenuContentBox(x + 108, y, 28, 106, 0);
    UI_DrawGameMenuContentBox(x + 30, y + 46, 76, 60, 0);
    const int32_t tx = x + 45;
    Label(kLabelLife, tx, y + 57, Rgb(21, 161, 13));
    // Life and mana values are right-aligned at x+92.
    IMGFONT_DrawNumber(ch->nLife, kFontSet, x + 92, y + 57, 1, Plain());
    Label(kLabelMana, tx, y + 64, Rgb(0, 196, 255));
    IMGFONT_DrawNumber(ch->nMana, kFontSet, x + 92, y + 64, 1, Plain());
    DottedLine(x + 48, y + 72, 71);
    const int32_t right = x + 91;
    int32_t ry = y + 75;
    NumberRow(kLabelDamage, CHAR_GetNormalDamage(ch), tx, right, ry);
    NumberRow(kLabelMagicDamage, CHAR_GetNormalMagicDamage(ch), tx, right, ry += kRow);
    NumberRow(kLabelDefence, Defence(ch), tx, right, ry += kRow);
    NumberRow(kLabelMagicDefence, Attr(ch, kAttrMagicDefence), tx, right, ry += kRow);
}

void CHARACTERVIEW_DrawSkill(CHARACTER* ch, int32_t x, int32_t y) { SKILLUI_Draw(ch, x, y); }
