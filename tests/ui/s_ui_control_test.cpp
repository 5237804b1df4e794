// Forms and controls: the colour table, buttons and their labels, focus movement through a form
// with skipping and wrap-around, hot keys, list boxes inside forms and on their own, combo boxes,
// list controls and the pools; then the drawing of combo boxes, buttons and input-mode icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "grp_fixture.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_textctrl2.h"
#include "ui/s_ui_textinput.h"

namespace {

// The keys of the navigation layout (layout 0).
const int32_t kLeft = KEY_CODE_LEFT, kRight = KEY_CODE_RIGHT, kUp = KEY_CODE_UP, kDown = KEY_CODE_DOWN,
              kSelect = KEY_CODE_SELECT, kBack = KEY_CODE_BACK;

std::vector<std::string> g_calls;

void Pressed(BUTTON* b, int32_t focused) { g_calls.push_back(std::string("press ") + b->pLabel + (focused ? " focused" : "")); }
void Back(FORM*) { g_calls.push_back("back"); }
void Selected(LISTBOX* box, int32_t enabled) {
    g_calls.push_back("select " + std::to_string(box->nFocus) + (enabled ? " enabled" : ""));
}
void Changed(COMBOBOX* box) { g_calls.push_back("change " + std::to_string(box->nSelected)); }
void Paged(LISTCONTROL* c, int32_t) { g_calls.push_back("page " + std::to_string(c->nPage)); }
void Chosen(LISTCONTROL* c, int32_t) { g_calls.push_back("choose " + std::to_string(c->nFocus)); }

class Forms : public ::testing::Test {
protected:
    void SetUp() override {
        KEYSET_Update(0);
        MEM_Reset();
        MEM_Create();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        FORM_ResetPools();
        LISTBOXPOOL_Reset();
        LISTBOXPOOL_Create();
        TEXTINPUTSYSTEM_Reset();
        g_calls.clear();
    }
    void TearDown() override {
        FORM_ResetPools();
        LISTBOXPOOL_Reset();
        TEXTINPUTSYSTEM_Reset();
        TEXTCTRLSYSTEM2_Reset();
        MEM_Reset();
    }
    static BUTTON* Button(const char* label, bool canFocus = true) {
        BUTTON* b = BUTTON_New(label, canFocus, 0, 0);
        EXPECT_NE(b, nullptr);
        b->fpPress = Pressed;
        return b;
    }
    // A list box of columns x rows cells, all visible unless given.
    static LISTBOX* Box(int columns, int rows, int visibleColumns = 0, int visibleRows = 0) {
        LISTBOX* box = LISTBOXPOOL_Allocate();
        EXPECT_NE(box, nullptr);
        box->nColumns = static_cast<uint8_t>(columns);
        box->nRows = static_cast<uint8_t>(rows);
        box->nVisibleColumns = static_cast<uint8_t>(visibleColumns ? visibleColumns : columns);
        box->nVisibleRows = static_cast<uint8_t>(visibleRows ? visibleRows : rows);
        box->fpSelect = Selected;
        return box;
    }
    // Which slot holds the focus, from the controls' own flags; -1 when none, -2 when several.
    static int Focused(const FORM* f) {
        int at = -1;
        for (int i = 0; i < f->nCount; ++i) {
            bool on = false;
            void* c = f->pSlot[i].pControl;
            switch (f->pSlot[i].nType) {
            case FORM_CONTROL_BUTTON: on = static_cast<BUTTON*>(c)->bFocused; break;
            case FORM_CONTROL_COMBOBOX: on = static_cast<COMBOBOX*>(c)->bFocused; break;
            case FORM_CONTROL_TEXTINPUT: on = TEXTINPUTSYSTEM_pActiveTextInput == c; break;
            case FORM_CONTROL_LISTCONTROL: on = static_cast<LISTCONTROL*>(c)->bEnabled; break;
            case FORM_CONTROL_LISTBOX: on = static_cast<LISTBOX*>(c)->bEnabled; break;
            }
            if (on) at = at == -1 ? i : -2;
        }
        return at;
    }
};

TEST(Colors, TableIsMadeInTheFrameBufferFormat) {
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    COLOR_Initialize();
    EXPECT_EQ(COLOR_nValue[0], 0xFFFFu);  // white, the default text colour
    EXPECT_EQ(COLOR_nValue[1], 0x0000u);  // black
    EXPECT_EQ(COLOR_nValue[2], 0x2484u);  // the sprites' colour key (32, 144, 32)
    EXPECT_EQ(COLOR_nValue[3], GRP_GetPixelFromRGB_565(255, 255, 128));
    EXPECT_EQ(COLOR_nValue[9], GRP_GetPixelFromRGB_565(161, 63, 231));
    EXPECT_EQ(COLOR_nValue[14], 0xA81Fu);     // (168, 0, 255)
    EXPECT_EQ(COLOR_nValue[15], GRP_GetPixelFromRGB_565(151, 99, 181));
    GRP_MainFrameBuffer = GRP_BackFrameBuffer = 0;
    RZ_cpufbReset();
    RZ_grpResetTable();
}

TEST_F(Forms, ButtonLabelsAreCutOnCharacterBoundaries) {
    struct Case {
        const char* label;
        const char* kept;
    } cases[] = {
        {"OK", "OK"},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},     // 15 bytes: all of it
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"가나다라마바", "가나다라마"},               // five 3-byte characters fill 15 bytes
        {"ABCDEFGHIJKLM가", "ABCDEFGHIJKLM"},       // the character would end at byte 16
        {"ABCDEFGHIJKL가", "ABCDEFGHIJKL가"},       // ends exactly at byte 15
        {"", ""},
    };
    for (const Case& c : cases) {
        BUTTON* b = BUTTON_New(c.label, 1, 5, 6);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->pLabel, c.kept) << c.label;
        BUTTON_FreePool(&b);
    }
    BUTTON* none = BUTTON_New(nullptr, 0, 7, 8);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->pLabel, "");
    EXPECT_EQ(none->x, 7);
    EXPECT_EQ(none->bCanFocus, 0);
    EXPECT_EQ(none->nHotKey, 0);
    EXPECT_EQ(none->fpPress, nullptr);
}

TEST_F(Forms, PoolsHandOutTheirRecordsUntilEmpty) {
    std::vector<BUTTON*> buttons;
    for (int i = 0; i < 15; ++i) buttons.push_back(BUTTON_New("b", 1, 0, 0));
    EXPECT_EQ(BUTTON_New("b", 1, 0, 0), nullptr);
    BUTTON_FreePool(&buttons[3]);
    EXPECT_EQ(buttons[3], nullptr);
    EXPECT_EQ(BUTTON_New("b", 1, 0, 0), &BUTTON_pPool[3]);
    for (int i = 0; i < 5; ++i) EXPECT_NE(FORM_New(i, 0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(FORM_New(9, 0, 0, nullptr, nullptr), nullptr);
    FORM* f = &FORM_pPool[1];
    FORM_FreePool(&f);
    EXPECT_EQ(FORM_Allocate(), &FORM_pPool[1]);
    for (int i = 0; i < 5; ++i) EXPECT_NE(LISTBOXPOOL_Allocate(), nullptr);
    EXPECT_EQ(LISTBOXPOOL_Allocate(), nullptr);
    LISTBOXPOOL_Free(&LISTBOXPOOL_pPool[2]);
    LISTBOX* again = LISTBOXPOOL_Allocate();
    ASSERT_EQ(again, &LISTBOXPOOL_pPool[2]);
    EXPECT_EQ(again->nFocus, -1);
    EXPECT_EQ(again->nGapX, 2);
    EXPECT_EQ(again->nGapY, 2);
    LISTBOXPOOL_FreeAll();
    EXPECT_EQ(LISTBOXPOOL_Allocate(), &LISTBOXPOOL_pPool[0]);
}

TEST_F(Forms, ListBoxPoolStaysEmptyWithoutMemory) {
    LISTBOXPOOL_Reset();
    void* hog = MEM_Malloc(MEM_GetFreeMemory() - 64);
    ASSERT_NE(hog, nullptr);
    LISTBOXPOOL_Create();
    EXPECT_EQ(LISTBOXPOOL_pPool, nullptr);
    EXPECT_EQ(LISTBOXPOOL_Allocate(), nullptr);
    MEM_Free(hog);
}

TEST_F(Forms, FocusSkipsControlsThatCannotTakeItAndWraps) {
    FORM* f = FORM_New(1, 0, 0, Back, nullptr);
    ASSERT_NE(f, nullptr);
    BUTTON* a = Button("a");
    BUTTON* b = Button("b", false);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, a);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, b);
    ASSERT_EQ(FORM_EnableControl(f, 0, 1), 1);
    EXPECT_EQ(FORM_EnableControl(f, 1, 1), 0);
    // Down from the first skips the second and comes back to the first.
    EXPECT_EQ(FORM_KeyPressed(f, kDown), 1);
    EXPECT_EQ(f->nFocus, 0);
    EXPECT_EQ(Focused(f), 0);

    // A third control: up from the first wraps to the last, right from the last to the first.
    COMBOBOX combo{};
    FORM_AddControl(f, FORM_CONTROL_COMBOBOX, &combo);
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(f->nFocus, 2);
    EXPECT_EQ(Focused(f), 2);
    FORM_KeyPressed(f, kRight);
    EXPECT_EQ(f->nFocus, 0);
    FORM_KeyPressed(f, kLeft);
    EXPECT_EQ(f->nFocus, 2);
    EXPECT_EQ(a->bFocused, 0);

    // Back runs the back callback; a form without controls ignores the moves.
    FORM_KeyPressed(f, kBack);
    EXPECT_EQ(g_calls, std::vector<std::string>{"back"});
    FORM* empty = FORM_New(2, 0, 0, nullptr, nullptr);
    EXPECT_EQ(FORM_CanEnableControl(empty, 0), 0);
    EXPECT_EQ(FORM_KeyPressed(empty, kDown), 1);
    EXPECT_EQ(FORM_KeyPressed(empty, 48), 0);
    EXPECT_EQ(FORM_GetControlType(f, 3), -1);
    EXPECT_EQ(FORM_GetControlPtr(f, -1), nullptr);
    EXPECT_EQ(FORM_GetControlType(f, 2), FORM_CONTROL_COMBOBOX);
}

TEST_F(Forms, AFormHoldsTenControls) {
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    BUTTON b{};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(FORM_AddControl(f, FORM_CONTROL_BUTTON, &b), 1);
    EXPECT_EQ(FORM_AddControl(f, FORM_CONTROL_BUTTON, &b), 0);
    EXPECT_EQ(f->nCount, 10);
}

TEST_F(Forms, SelectPressesTheFocusedButtonAndHotKeysAnyButton) {
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    LISTBOX* box = Box(2, 1);
    BUTTON* ok = Button("ok");
    BUTTON* cancel = Button("cancel");
    cancel->nHotKey = 35;
    FORM_AddControl(f, FORM_CONTROL_LISTBOX, box);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, ok);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, cancel);
    ASSERT_EQ(FORM_EnableControl(f, 0, 1), 1);
    // The hot key presses its button while the list box has the focus; the focus stays.
    EXPECT_EQ(FORM_KeyPressed(f, 35), 1);
    EXPECT_EQ(Focused(f), 0);
    // Select goes to the focused control only.
    EXPECT_EQ(FORM_KeyPressed(f, kSelect), 1);
    FORM_EnableControl(f, 1, 1);
    EXPECT_EQ(FORM_KeyPressed(f, kSelect), 1);
    // A key nobody takes.
    EXPECT_EQ(FORM_KeyPressed(f, 49), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"press cancel", "select 0 enabled", "press ok focused"}));
    // A button without a hot key does not answer key 0.
    EXPECT_EQ(BUTTON_KeyPressed(ok, 0), 0);
    EXPECT_EQ(BUTTON_KeyPressed(cancel, kSelect), 0);
}

TEST_F(Forms, ListBoxSteppingOffItsGridHandsTheFocusOn) {
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    BUTTON* before = Button("before");
    LISTBOX* box = Box(2, 2);
    BUTTON* after = Button("after");
    FORM_AddControl(f, FORM_CONTROL_BUTTON, before);
    FORM_AddControl(f, FORM_CONTROL_LISTBOX, box);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, after);
    FORM_EnableControl(f, 0, 1);
    // Entering forwards starts at the first cell, backwards at the last.
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(Focused(f), 1);
    EXPECT_EQ(box->nFocus, 0);
    FORM_KeyPressed(f, kRight);
    EXPECT_EQ(box->nFocus, 1);
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(box->nFocus, 3);
    // Off the last cell: the box lets go and the next control takes the focus.
    FORM_KeyPressed(f, kRight);
    EXPECT_EQ(box->bEnabled, 0);
    EXPECT_EQ(Focused(f), 2);
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(Focused(f), 1);
    EXPECT_EQ(box->nFocus, 3);
    // Up out of the first row goes back to the control before.
    FORM_KeyPressed(f, kLeft);
    EXPECT_EQ(box->nFocus, 2);
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(box->nFocus, 0);
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(Focused(f), 0);
    EXPECT_EQ(LISTBOX_KeyPressed(box, kSelect), 0);  // disabled: nothing
}

TEST_F(Forms, ListBoxScrollsTheFocusedCellIntoView) {
    LISTBOX* box = Box(6, 2, 3, 1);
    struct Case {
        int focus, firstColumn, firstRow;
    } cases[] = {{5, 3, 0}, {4, 3, 0}, {2, 2, 0}, {0, 0, 0}, {9, 1, 1}, {6, 0, 1}};
    for (const Case& c : cases) {
        box->nFocus = static_cast<int8_t>(c.focus);
        LISTBOX_Refresh(box);
        EXPECT_EQ(box->nFirstColumn, c.firstColumn) << c.focus;
        EXPECT_EQ(box->nFirstRow, c.firstRow) << c.focus;
    }
    // Keys move with wrap-around over the whole grid and scroll.
    box->nFocus = 0;
    LISTBOX_Refresh(box);
    EXPECT_EQ(LISTBOX_PressKey(box, kLeft), 1);
    EXPECT_EQ(box->nFocus, 11);
    EXPECT_EQ(box->nFirstColumn, 3);
    EXPECT_EQ(box->nFirstRow, 1);
    EXPECT_EQ(LISTBOX_PressKey(box, kDown), 1);
    EXPECT_EQ(box->nFocus, 5);
    EXPECT_EQ(box->nFirstRow, 0);
    EXPECT_EQ(LISTBOX_PressKey(box, kSelect), 0);
    // Enabling backwards starts at the last cell and shows it.
    LISTBOX* other = Box(6, 2, 3, 1);
    LISTBOX_SetEnable(other, 0);
    EXPECT_EQ(other->nFocus, 11);
    EXPECT_EQ(other->nFirstColumn, 3);
    EXPECT_EQ(other->nFirstRow, 1);
}

TEST_F(Forms, ListBoxItems) {
    LISTBOX* box = Box(2, 2);
    int a = 1, b = 2;
    void* items[2] = {&a, &b};
    box->pItems = items;
    box->nCount = 2;
    EXPECT_EQ(LISTBOX_GetItem(box, 0), &a);
    EXPECT_EQ(LISTBOX_GetItem(box, 1), &b);
    EXPECT_EQ(LISTBOX_GetItem(box, 2), nullptr);  // index equal to the count
    EXPECT_EQ(LISTBOX_GetItem(box, -1), nullptr);
    box->fpGetItem = [](LISTBOX*, int32_t index) -> void* { return reinterpret_cast<void*>(intptr_t{100} + index); };
    EXPECT_EQ(LISTBOX_GetItem(box, 1), reinterpret_cast<void*>(intptr_t{101}));
    box->pItems = nullptr;
    box->fpGetItem = nullptr;
    EXPECT_EQ(LISTBOX_GetItem(box, 1), nullptr);
}

TEST_F(Forms, ListBoxDrawsItsVisibleCellsAndRecordsTheFocus) {
    static std::vector<std::string> cells;
    cells.clear();
    LISTBOX* box = Box(4, 3, 2, 2);
    box->nCellWidth = 10;
    box->nCellHeight = 8;
    box->nGapX = 3;
    box->nFirstColumn = 1;
    box->nFirstRow = 1;
    box->nFocus = 10;
    box->fpDrawItem = [](LISTBOX*, int32_t cell, int32_t x, int32_t y) {
        cells.push_back(std::to_string(cell) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    box->fpDrawFocus = [](LISTBOX* b) { cells.push_back("focus " + std::to_string(b->nFocusX) + "," + std::to_string(b->nFocusY)); };
    LISTBOX_Draw(box, 100, 50);
    EXPECT_EQ(cells, (std::vector<std::string>{"5@100,50", "6@113,50", "9@100,60", "10@113,60", "focus 113,60"}));
    // Without a draw-item callback nothing is drawn.
    cells.clear();
    box->fpDrawItem = nullptr;
    LISTBOX_Draw(box, 0, 0);
    EXPECT_TRUE(cells.empty());
}

TEST_F(Forms, FocusMovesBetweenTwoGrids) {
    // A bag of 4 x 2 below an equipment row of 3 x 1 showing all of itself.
    LISTBOX* equip = Box(3, 1);
    LISTBOX* bag = Box(4, 4, 4, 2);
    bag->nFirstRow = 2;
    equip->nFocus = 2;
    LISTBOX_MoveArea(equip, bag, 2, 0);  // entering the bag from above: its first visible row
    EXPECT_EQ(equip->nFocus, -1);
    EXPECT_EQ(bag->nFocus, 2 + 2 * 4);
    // A grid scrolled sideways: the entry cell lies in the visible columns of its row.
    LISTBOX* wide = Box(6, 2, 3, 2);
    wide->nFirstColumn = 3;
    LISTBOX_MoveArea(bag, wide, 7, 3);  // from the bag's right column into the left side, second row
    EXPECT_EQ(wide->nFocus, 3 + 1 * 6);
    EXPECT_EQ(bag->nFocus, -1);
}

TEST_F(Forms, ComboBoxOpensMovesAndChooses) {
    const char* items[] = {"Low", "Middle", "High"};
    COMBOBOX combo{};
    combo.pItems = items;
    combo.nCount = 3;
    combo.nSelected = 1;
    combo.fpChange = Changed;
    EXPECT_EQ(COMBOBOX_KeyPressed(&combo, kSelect), 0);  // not focused
    FORM* f = FORM_New(1, 0, 0, Back, nullptr);
    BUTTON* ok = Button("ok");
    FORM_AddControl(f, FORM_CONTROL_COMBOBOX, &combo);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, ok);
    FORM_EnableControl(f, 0, 1);
    EXPECT_EQ(COMBOBOX_KeyPressed(&combo, kDown), 0);  // closed: only select
    EXPECT_EQ(FORM_KeyPressed(f, kSelect), 1);
    EXPECT_EQ(combo.bOpen, 1);
    EXPECT_EQ(combo.nHighlight, 1);
    // Open, it takes every key: the moves wrap, the form's focus stays, back closes unchanged.
    FORM_KeyPressed(f, kDown);
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(combo.nHighlight, 0);
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(combo.nHighlight, 2);
    EXPECT_EQ(FORM_KeyPressed(f, 51), 1);
    EXPECT_EQ(Focused(f), 0);
    FORM_KeyPressed(f, kBack);
    EXPECT_EQ(combo.bOpen, 0);
    EXPECT_EQ(combo.nSelected, 1);
    EXPECT_TRUE(g_calls.empty());
    // Select chooses the highlighted item.
    FORM_KeyPressed(f, kSelect);
    FORM_KeyPressed(f, kUp);
    FORM_KeyPressed(f, kSelect);
    EXPECT_EQ(combo.bOpen, 0);
    EXPECT_EQ(combo.nSelected, 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"change 0"});
    // Closed, back belongs to the form again.
    FORM_KeyPressed(f, kBack);
    EXPECT_EQ(g_calls.back(), "back");
}

TEST_F(Forms, ListControlsTakeTheFocusOnlyWhenUsableWithItems) {
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    BUTTON* a = Button("a");
    LISTCONTROL disabled{};
    disabled.bUsable = 0;
    disabled.nCount = 4;
    LISTCONTROL empty{};
    empty.bUsable = 1;
    LISTCONTROL list{};
    list.bUsable = 1;
    list.nCount = 3;
    list.nPageCount = 2;
    list.nPrevPageKey = 42;
    list.nNextPageKey = 35;
    list.fpPage = Paged;
    list.fpSelect = Chosen;
    FORM_AddControl(f, FORM_CONTROL_BUTTON, a);
    FORM_AddControl(f, FORM_CONTROL_LISTCONTROL, &disabled);
    FORM_AddControl(f, FORM_CONTROL_LISTCONTROL, &empty);
    FORM_AddControl(f, FORM_CONTROL_LISTCONTROL, &list);
    EXPECT_EQ(FORM_CanEnableControl(f, 1), 0);
    EXPECT_EQ(FORM_CanEnableControl(f, 2), 0);
    EXPECT_EQ(FORM_CanEnableControl(f, 3), 1);
    FORM_EnableControl(f, 0, 1);
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(Focused(f), 3);
    EXPECT_EQ(list.nFocus, 0);
    FORM_KeyPressed(f, kDown);
    FORM_KeyPressed(f, kRight);
    EXPECT_EQ(list.nFocus, 2);
    FORM_KeyPressed(f, kSelect);
    // Past the last item the list lets go and the focus wraps to the first control.
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(Focused(f), 0);
    // Paging keys work as hot keys while another control has the focus.
    EXPECT_EQ(FORM_KeyPressed(f, 42), 0);  // no page before the first
    EXPECT_EQ(FORM_KeyPressed(f, 35), 1);
    EXPECT_EQ(FORM_KeyPressed(f, 35), 0);  // no page after the last
    EXPECT_EQ(FORM_KeyPressed(f, 42), 1);
    // Entering backwards lands on the last item; a kept position is limited to the items.
    FORM_KeyPressed(f, kUp);
    EXPECT_EQ(list.nFocus, 2);
    list.nFocus = 7;
    list.bKeepPosition = 1;
    LISTCONTROL_SetEnable(&list, 1);
    EXPECT_EQ(list.nFocus, 2);
    EXPECT_EQ(list.bKeepPosition, 0);
    list.nFocus = 1;
    list.bKeepPosition = 1;
    LISTCONTROL_SetEnable(&list, 1);
    EXPECT_EQ(list.nFocus, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"choose 2", "page 1", "page 0"}));
}

TEST_F(Forms, TextInputsTakeTheFocusButNoKeys) {
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    TEXTINPUT* field = TEXTINPUTSYSTEM_Allocate();
    ASSERT_NE(field, nullptr);
    BUTTON* ok = Button("ok");
    FORM_AddControl(f, FORM_CONTROL_TEXTINPUT, field);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, ok);
    FORM_EnableControl(f, 0, 1);
    EXPECT_EQ(TEXTINPUTSYSTEM_pActiveTextInput, field);
    EXPECT_EQ(TEXTINPUTSYSTEM_bOn, 1);
    EXPECT_EQ(FORM_KeyPressed(f, kSelect), 0);
    FORM_KeyPressed(f, kDown);
    EXPECT_EQ(TEXTINPUTSYSTEM_pActiveTextInput, nullptr);
    EXPECT_EQ(TEXTINPUTSYSTEM_bOn, 0);
    EXPECT_EQ(ok->bFocused, 1);
}

}  // namespace

// ---- Drawing, with the interface pack of the sample bundle ----

namespace {

using grptest::rgb;

const uint16_t kLine = rgb(123, 117, 90), kWhite = rgb(255, 255, 255), kHighlight = rgb(198, 255, 0);

class FormScreen : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        use_font();
        InstallPacks();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        FORM_ResetPools();
        TEXTINPUTSYSTEM_Reset();
    }
    void TearDown() override {
        TEXTINPUTSYSTEM_Reset();
        FORM_ResetPools();
        SampleBundleScreen::TearDown();
    }
    // Pixels of the colour inside the rectangle.
    int CountIn(int x, int y, int w, int h, uint16_t colour) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += px(i, j) == colour;
        return n;
    }
};

const char* kLevels[] = {"Low", "Middle", "High"};

TEST_F(FormScreen, ComboBoxClosedFocusedAndOpen) {
    COMBOBOX combo{};
    combo.x = 40;
    combo.y = 30;
    combo.nWidth = 60;
    combo.nHeight = 70;
    combo.pItems = kLevels;
    combo.nCount = 3;
    combo.nSelected = 1;
    const uint16_t focusOuter = rgb(175, 197, 0);
    // Closed: a 13-pixel box with the selected item and the arrow at its right end.
    COMBOBOX_Draw(&combo);
    EXPECT_EQ(px(40, 28), kLine);          // the outline's top edge
    EXPECT_EQ(px(38, 30), kWhite);         // the filled box inside it
    EXPECT_EQ(px(40, 30 + 13 + 1), kLine);  // the bottom edge: closed height 13
    EXPECT_GT(CountIn(40, 30, 40, 11, 0x0000), 10);  // "Middle" in black
    EXPECT_EQ(CountIn(40 + 60 - 7, 34, 7, 1, kLine), 7);  // the arrow's top row
    EXPECT_EQ(count(focusOuter), 0);
    // Focused: the focus frame around the box.
    combo.bFocused = 1;
    COMBOBOX_Draw(&combo);
    EXPECT_GT(count(focusOuter), 0);
    // Open: the full height, a line under the selection, the highlight behind its item.
    fill_all(0x1234);
    COMBOBOX_SetSelectMode(&combo, 1);
    combo.nHighlight = 2;
    COMBOBOX_Draw(&combo);
    EXPECT_EQ(px(40, 30 + 70 + 1), kLine);
    EXPECT_EQ(CountIn(38, 44, 65, 1, kLine), 65);  // x - 2 .. x + width + 2 at y + 14
    const int highW = FONT_GetStringWidth("High") + 2;
    EXPECT_EQ(CountIn(39, 30 + 18 + 30, highW, 15, kHighlight) +
                  CountIn(39, 30 + 18 + 30, highW, 15, 0x0000),
              highW * 15);
    EXPECT_GT(CountIn(40, 48, 40, 11, 0x0000), 5);  // "Low" at y + 18
    EXPECT_EQ(count(focusOuter), 0);                // the open list shows no focus frame
}

TEST_F(FormScreen, CombosAreDrawnLastAndButtonsAsTextButtons) {
    static const uint16_t red = rgb(255, 0, 0);
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    COMBOBOX combo{};
    combo.x = 40;
    combo.y = 30;
    combo.nWidth = 60;
    combo.nHeight = 50;
    combo.pItems = kLevels;
    combo.nCount = 3;
    combo.bOpen = 1;
    BUTTON* cover = BUTTON_New("cover", 1, 30, 40);
    cover->fpDraw = [](BUTTON* b) {
        GRP_nColor = red;
        GRP_FillRect(b->x, b->y, 100, 40);
    };
    BUTTON* ok = BUTTON_New("OK", 1, 200, 100);
    FORM_AddControl(f, FORM_CONTROL_COMBOBOX, &combo);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, cover);
    FORM_AddControl(f, FORM_CONTROL_BUTTON, ok);
    FORM_EnableControl(f, 2, 1);
    FORM_DrawForm(f);
    EXPECT_EQ(px(38 + 50, 70), kWhite);  // the open list lies over the button drawn before it
    EXPECT_EQ(px(30, 40), red);           // where the list does not reach, the button shows
    // The label on the fill colour, focused in yellow around it.
    EXPECT_EQ(px(200, 100), static_cast<uint16_t>(COLOR_nValue[9]));
    EXPECT_EQ(px(198, 98), rgb(255, 246, 0));
    EXPECT_GT(CountIn(204, 102, FONT_GetStringWidth("OK"), 10, static_cast<uint16_t>(COLOR_nValue[0])), 5);
}

TEST_F(FormScreen, TextInputsShowTheirModeIconUnlessBeingEdited) {
    const uint16_t face = rgb(0xf4, 0xf0, 0xe0), focus = rgb(0xff, 0xf2, 0x00), ink = rgb(0x28, 0x20, 0x18);
    FORM* f = FORM_New(1, 0, 0, nullptr, nullptr);
    TEXTINPUT* a = TEXTINPUTSYSTEM_Allocate();
    TEXTINPUT* b = TEXTINPUTSYSTEM_Allocate();
    TEXTINPUT* digits = TEXTINPUTSYSTEM_Allocate();
    a->nModeX = 20, a->nModeY = 20;
    b->nModeX = 60, b->nModeY = 20;
    digits->nMode = TEXTINPUT_MODE_DIGITS;
    digits->nModeX = 100, digits->nModeY = 20;
    FORM_AddControl(f, FORM_CONTROL_TEXTINPUT, a);
    FORM_AddControl(f, FORM_CONTROL_TEXTINPUT, b);
    FORM_AddControl(f, FORM_CONTROL_TEXTINPUT, digits);
    FORM_EnableControl(f, 1, 1);
    FORM_DrawForm(f);
    EXPECT_NE(a->nFlag & TEXTINPUT_FLAG_IN_FORM, 0);
    EXPECT_EQ(px(21, 21), face);   // not focused: frame 114
    EXPECT_EQ(px(61, 21), focus);  // the active field: frame 113
    EXPECT_GT(CountIn(60, 20, 14, 12, ink), 5);  // with the letter of text mode on it
    EXPECT_EQ(CountIn(100, 20, 14, 12, face) + CountIn(100, 20, 14, 12, focus), 0);  // digits: no icon
    // While the active field is edited it shows no icon, and neither does any field after it.
    fill_all(0);
    TEXTINPUTSYSTEM_bEditMode = 1;
    FORM_EnableControl(f, 0, 1);
    FORM_DrawForm(f);
    EXPECT_EQ(CountIn(20, 20, 14, 12, focus), 0);
    EXPECT_EQ(CountIn(60, 20, 14, 12, face), 0);
}

}  // namespace
