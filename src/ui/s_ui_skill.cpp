/*
 * Builds one character's skill panel from the SKILLTRAINBASE rows of its class and shows it as two
 * 2 x 4 list boxes over one 16-entry array, the active box reading entries 0 to 7 and the passive
 * box 8 to 15. SKILLUI_CreateEx takes the array and both boxes, and SKILLUI_SetCharacter refills
 * the array and points the boxes at it; the boxes then call back into the item, focus and getter
 * functions here. SKILLUI_nActiveArea picks the box that gets keys, and SKILLUI_Destroy gives
 * everything back and clears the pointers.
 */
#include "ui/s_ui_skill.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_skill.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_popupmsg.h"

SKILLUI_ENTRY* SKILLUI_pSkillList;
LISTBOX* SKILLUI_pActiveSkillBox;
LISTBOX* SKILLUI_pPassiveSkillBox;
int8_t SKILLUI_nActiveArea;

namespace {

constexpr int32_t kGridCount = 8;
constexpr int32_t kTrainSize = 9;
constexpr int32_t kSkillUnit = 3, kUiUnit = 0;
constexpr int32_t kFramePart = 50, kMarkPart = 51, kBadgePart = 54;
constexpr int32_t kDimmed = 60;
constexpr int32_t kTitleRow = 72, kPointsRow = 54;
constexpr int32_t kHintSprite = 47, kColumnSprite = 46, kRowSprite = 52;
constexpr int32_t kActiveHeader = 53, kPassiveHeader = 54;

SPRITE* UiSprite(int32_t id) { return SNASYS_GetSprite(UI_SPRITE_PACK, id); }

// Points the two grids at their halves of the list.
void PointBoxes() {
    // pItems holds the entry array itself, not pointers: SKILLUI_GetItem casts it back to
    // SKILLUI_ENTRY, so the passive box's index 0 is entry 8.
    if (SKILLUI_pActiveSkillBox != nullptr) SKILLUI_pActiveSkillBox->pItems = reinterpret_cast<void**>(SKILLUI_pSkillList);
    if (SKILLUI_pPassiveSkillBox != nullptr)
        SKILLUI_pPassiveSkillBox->pItems = reinterpret_cast<void**>(SKILLUI_pSkillList + kGridCount);
}

void SetUpBox(LISTBOX* box, int32_t gapX, int32_t gapY) {
    // All 8 cells are visible at once, so the grids never scroll.
    box->nColumns = box->nVisibleColumns = 2;
    box->nRows = box->nVisibleRows = 4;
    box->nFirstColumn = box->nFirstRow = 0;
    box->nCellWidth = box->nCellHeight = 38;
    box->nGapX = static_cast<int8_t>(gapX);
    box->nGapY = static_cast<int8_t>(gapY);
    box->nCount = kGridCount;
    box->fpDrawItem = SKILLUI_DrawItem;
    box->fpDrawFocus = SKILLUI_DrawItemFocus;
    box->fpGetItem = SKILLUI_GetItem;
}

void DrawUiPart(int32_t x, int32_t y, int32_t part, int32_t transparency) {
    X_DrawPartEx(kUiUnit, x, y, part, 0, 1, transparency);
}

// Where the grids' first cells stand in the panel: the active grid at (8, 3), the passive one 73 to
// its right, which holds with cells of the panel's own size.
constexpr int32_t kActiveGridX = 8, kPassiveGridX = 81, kGridsY = 3;

// The 38-pixel icon cells with their gaps are wider than the panel's own, so the passive grid moves
// right until a column's gap twice over separates the two grids.
int32_t PassiveShift() {
    const LISTBOX* box = SKILLUI_pActiveSkillBox;
    if (box == nullptr || box->nColumns <= 0) return 0;
    // Worked numbers: gap 9 gives a width of 2 x 38 + 9 = 85 and a shift of 8 + 85 + 18 - 81 = 30;
    // the compact gap 4 gives 80 and 15. A negative gap counts as 0.
    const int32_t gap = std::max<int32_t>(box->nGapX, 0);
    const int32_t width = box->nColumns * box->nCellWidth + (box->nColumns - 1) * gap;
    return std::max(0, kActiveGridX + width + 2 * gap - kPassiveGridX);
}

}  // namespace

void SKILLUI_Create(CHARACTER* character, int32_t focusFirst) { SKILLUI_CreateEx(character, focusFirst, 0); }

void SKILLUI_CreateEx(CHARACTER* character, int32_t focusFirst, int32_t compact) {
    // Cleared first, so after a failed list allocation SKILLUI_GetActiveBox returns null rather
    // than an old box.
    SKILLUI_pActiveSkillBox = nullptr;
    SKILLUI_pPassiveSkillBox = nullptr;
    SKILLUI_pSkillList = static_cast<SKILLUI_ENTRY*>(MEM_Malloc(SKILLUI_ENTRY_COUNT * sizeof(SKILLUI_ENTRY)));
    if (SKILLUI_pSkillList == nullptr) return;
    std::memset(static_cast<void*>(SKILLUI_pSkillList), 0, SKILLUI_ENTRY_COUNT * sizeof(SKILLUI_ENTRY));
    SKILLUI_pActiveSkillBox = LISTBOXPOOL_Allocate();
    SKILLUI_pPassiveSkillBox = LISTBOXPOOL_Allocate();
    // Nothing of a half-built panel is kept: all three pointers end null.
    if (SKILLUI_pActiveSkillBox == nullptr || SKILLUI_pPassiveSkillBox == nullptr) {
        SKILLUI_Destroy();
        return;
    }
    const int32_t gapX = compact ? 4 : 9, gapY = compact ? 4 : 6;
    SetUpBox(SKILLUI_pActiveSkillBox, gapX, gapY);
    SetUpBox(SKILLUI_pPassiveSkillBox, gapX, gapY);
    SKILLUI_SetCharacter(character);
    // SKILLUI_SetCharacter has already focused the active box's first cell; this also gives that
    // box the keys.
    if (focusFirst) {
        SKILLUI_nActiveArea = 0;
        SKILLUI_pActiveSkillBox->nFocus = 0;
    }
}

void SKILLUI_Destroy() {
    LISTBOXPOOL_Free(SKILLUI_pActiveSkillBox);
    LISTBOXPOOL_Free(SKILLUI_pPassiveSkillBox);
    SKILLUI_pActiveSkillBox = nullptr;
    SKILLUI_pPassiveSkillBox = nullptr;
    SKILLUI_nActiveArea = 0;
    if (SKILLUI_pSkillList != nullptr) MEM_Free(SKILLUI_pSkillList);
    SKILLUI_pSkillList = nullptr;
}

void SKILLUI_SetCharacter(CHARACTER* character) {
    if (SKILLUI_pSkillList == nullptr) return;
    SKILLUI_MakeInfo(character);
    PointBoxes();
    if (SKILLUI_pActiveSkillBox != nullptr) SKILLUI_pActiveSkillBox->nFocus = 0;
    DESC_SetRemake(DESC_TYPE_SKILL, reinterpret_cast<uintptr_t>(&SKILLUI_pSkillList[0]), character);
}

void SKILLUI_MakeInfo(CHARACTER* character) {
    if (SKILLUI_pSkillList == nullptr) return;
    // Cells left unfilled stay zero, which draws as a bare frame.
    std::memset(static_cast<void*>(SKILLUI_pSkillList), 0, SKILLUI_ENTRY_COUNT * sizeof(SKILLUI_ENTRY));
    SKILLUI_MakeInfoEx(character, 0, SKILLUI_pSkillList, kGridCount);
    SKILLUI_MakeInfoEx(character, 1, SKILLUI_pSkillList + kGridCount, kGridCount);
}

void SKILLUI_MakeInfoEx(CHARACTER* character, int32_t kind, SKILLUI_ENTRY* entries, int32_t count) {
    if (character == nullptr || entries == nullptr) return;
    int32_t taken = 0;
    for (int32_t r = 0; r < SKILLTRAINBASE_nRecordCount && taken < count; ++r) {
        // Bytes read from a 9-byte row: 0 class, 1 act id, 2 kind, 5 and 6 summed as the maximum
        // level, 8 passed to CHAR_IsSkillOpen. Reading stops once count cells are taken.
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, r, kTrainSize);
        if (row == nullptr || MEM_ReadUint8(row) != static_cast<uint8_t>(character->nClass) ||
            static_cast<int32_t>(MEM_ReadUint8(row + 2)) != kind)
            continue;
        // A matching row takes its cell even when the skill is not open, so the grid keeps the
        // table's order.
        SKILLUI_ENTRY& e = entries[taken++];
        e = SKILLUI_ENTRY{};
        if (!CHAR_IsSkillOpen(character, MEM_ReadUint8(row + 8))) continue;
        e.nFlags = SKILLUI_FLAG_OPEN;
        e.nActID = MEM_ReadUint8(row + 1);
        int32_t level = 0;
        if (const ACT* act = CHAR_FindAction(character, e.nActID)) {
            e.nFlags |= SKILLUI_FLAG_LEARNED;
            level = act->nLevel;
            if (kind == 0) e.nFlags |= SKILLUI_FLAG_ACTIVE;
            e.nAIUse = act->nAIUse;
        }
        e.nLevel = static_cast<uint8_t>(level);
        const int32_t bought = MEM_ReadUint8(row + 5), extra = MEM_ReadUint8(row + 6);
        // Example with bytes 5 and 6 of 5 and 2: level 7 is the maximum; levels 5 and 6 are below
        // it but get no SKILLUI_FLAG_RAISE, which also needs a level below byte 5, a character
        // level reaching the one needed for the next level, and a skill point.
        if (level < bought + extra) {
            const int32_t needed = CHAR_GetNeededLevelForSkill(character, e.nActID, level + 1);
            if (needed <= character->nLevel && level < bought && CHAR_GetSkillPoint(character) > 0)
                e.nFlags |= SKILLUI_FLAG_RAISE;
        } else {
            e.nFlags |= SKILLUI_FLAG_MAXIMUM;
        }
    }
}

void SKILLUI_SetActiveArea(int32_t area) { SKILLUI_nActiveArea = static_cast<int8_t>(area); }

LISTBOX* SKILLUI_GetActiveBox() {
    if (SKILLUI_nActiveArea == 0) return SKILLUI_pActiveSkillBox;
    if (SKILLUI_nActiveArea == 1) return SKILLUI_pPassiveSkillBox;
    return nullptr;
}

void* SKILLUI_GetItem(LISTBOX* box, int32_t index) {
    if (box == nullptr || box->pItems == nullptr) return nullptr;
    return reinterpret_cast<SKILLUI_ENTRY*>(box->pItems) + index;
}

void SKILLUI_Draw(CHARACTER* character, int32_t x, int32_t y) {
    // The header box sits above the grids; title and points are centred on x + 108, 8 pixels
    // apart.
    UI_DrawGameMenuContentBox(x + 73, y - 27, 71, 24, 1);
    const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kTitleRow);
    if (title != nullptr) IMGFONT_DrawString(title, 0, x + 108, y - 20, 2, COLOR_nValue[10]);
    // The format text comes from the tables: only its integer conversions take the two numbers.
    char points[64];
    const int32_t values[2] = {character != nullptr ? CHAR_GetSkillPoint(character) : 0,
                               character != nullptr ? character->nLevel : 0};
    UTIL_FormatInts(points, sizeof points, UI_GetTableText(EXCELDATA_SYMBOLBASE, kPointsRow), values, 2);
    IMGFONT_DrawString(points, 0, x + 108, y - 12, 2, COLOR_nValue[1]);
    // Each grid stands 8 pixels inside its background: the active one at x and x + 8, the passive
    // one at x + 73 + shift and x + 81 + shift.
    const int32_t shift = PassiveShift();
    SKILLUI_DrawBack(x, y, kActiveHeader);
    SKILLUI_DrawBack(x + 73 + shift, y, kPassiveHeader);
    LISTBOX_Draw(SKILLUI_pActiveSkillBox, x + kActiveGridX, y + kGridsY);
    LISTBOX_Draw(SKILLUI_pPassiveSkillBox, x + kPassiveGridX + shift, y + kGridsY);
}

void SKILLUI_DrawCellsOverFrame(int32_t x, int32_t y) {
    const struct {
        LISTBOX* box;
        int32_t x;
    } grids[] = {{SKILLUI_pActiveSkillBox, x + kActiveGridX},
                 {SKILLUI_pPassiveSkillBox, x + kPassiveGridX + PassiveShift()}};
    // Only cells are drawn again, not the focus; the cell places come in frame-buffer pixels and
    // are turned into screen places first.
    for (const auto& grid : grids) {
        LISTBOX* box = grid.box;
        if (box == nullptr || box->fpDrawItem == nullptr) continue;
        LISTBOX_ForEachVisibleCell(box, grid.x, y + kGridsY, [box](int32_t cell, int32_t cx, int32_t cy) {
            box->fpDrawItem(box, cell, GRPX_FromFrameX(cx), GRPX_FromFrameY(cy));
        });
    }
}

void SKILLUI_DrawBack(int32_t x, int32_t y, int32_t header) {
    if (SPRITE* back = UiSprite(header)) SPR_Draw(back, x, y);
    // Column lines at x + 37 and x + 69, and five row lines from x + 8 at y, y + 22 ... y + 88; a
    // missing sprite leaves its part out.
    if (SPRITE* column = UiSprite(kColumnSprite)) {
        SPR_DrawPattern(column, x + 37, y + 2, 2, 86);
        SPR_DrawPattern(column, x + 69, y + 2, 2, 86);
    }
    if (SPRITE* line = UiSprite(kRowSprite)) {
        for (int32_t i = 0; i < 5; ++i) SPR_DrawPattern(line, x + 8, y + 22 * i, 63, 2);
    }
}

int32_t SKILLUI_PressKey(int32_t key) {
    LISTBOX* box = SKILLUI_GetActiveBox();
    if (box == nullptr) return 0;
    // Focus 5 in 2 columns is column 1; a focus below 0 gives -1, so no key crosses.
    const int32_t column = box->nFocus >= 0 && box->nColumns > 0 ? box->nFocus % box->nColumns : -1;
    const bool left = key == KEYSET_nData[0] && column == 0;
    const bool right = key == KEYSET_nData[1] && column == box->nColumns - 1;
    // With two grids, either edge of either grid leads to the other: left from the active grid's
    // column 0 also lands in the passive grid.
    if (left || right) {
        const bool fromActive = box == SKILLUI_pActiveSkillBox;
        LISTBOX* other = fromActive ? SKILLUI_pPassiveSkillBox : SKILLUI_pActiveSkillBox;
        if (other == nullptr) return 0;
        SKILLUI_nActiveArea = fromActive ? 1 : 0;
        LISTBOX_MoveArea(box, other, box->nFocus, left ? 1 : 3);
        return 1;
    }
    return LISTBOX_PressKey(box, key);
}

void SKILLUI_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y) {
    const SKILLUI_ENTRY* entry = static_cast<const SKILLUI_ENTRY*>(LISTBOX_GetItem(box, index));
    if (entry != nullptr) SKILLUI_DrawItemAsSkillInfo(entry, x, y);
}

void SKILLUI_DrawItemAsSkillInfo(const SKILLUI_ENTRY* entry, int32_t x, int32_t y) {
    if (entry == nullptr) return;
    int32_t transparency = 0;
    bool showLevel = false;
    // A closed cell draws only its frame. An open, unlearned one is dimmed to 60 and still shows a
    // level badge reading 0 unless SKILLUI_FLAG_MARK is set.
    if ((entry->nFlags & SKILLUI_FLAG_OPEN) != 0) {
        if ((entry->nFlags & SKILLUI_FLAG_LEARNED) == 0) transparency = kDimmed;
        SKILLUI_DrawIcon(entry->nActID, x, y, transparency);
        if ((entry->nFlags & SKILLUI_FLAG_MARK) != 0)
            DrawUiPart(x, y, kMarkPart, 0);
        else
            showLevel = true;
    }
    DrawUiPart(x, y, kFramePart, transparency);
    if (!showLevel) return;
    DrawUiPart(x + 23, y + 22, kBadgePart, 0);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(entry->nLevel));
    IMGFONT_DrawNumberEx(entry->nLevel < 11 ? x + 37 : x + 40, y + 25, digits, 1);
}

int32_t SKILLUI_DrawIcon(int32_t actID, int32_t x, int32_t y, int32_t transparency) {
    const uint8_t* act = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, actID, 10);
    const int32_t icon = act != nullptr ? MEM_ReadUint8(act + 9) : 0;
    // The sheet has 8 icons a row on a 39-pixel pitch, each 38 x 38 from one pixel in: icon 10 is
    // read from (79, 39).
    GRPX_DrawPartEx(IMGSYS_GetGroup(kSkillUnit), x, y, (icon % 8) * 39 + 1, (icon / 8) * 39, 38, 38, 0, 0, 0, 1,
                    transparency);
    return icon;
}

void SKILLUI_DrawItemFocus(LISTBOX* box) {
    if (box == nullptr) return;
    const int32_t x = box->nFocusX, y = box->nFocusY;
    UI_DrawItemFocus(x + 1, y + 1, 16, 16);  // its outer edge 22 pixels square from (x - 2, y - 2)
    if (!DESC_bOn) {
        if (SPRITE* hint = UiSprite(kHintSprite)) SPR_Draw(hint, x + 13, y - 2);
    }
}
