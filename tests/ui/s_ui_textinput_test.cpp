// Text input fields: sizes and maxima of number and text fields, the pool and its rich-text
// slots, and the focus.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_mem.h"
#include "ui/s_ui_textctrl2.h"
#include "ui/s_ui_textinput.h"

namespace {

// Every test starts from a fresh engine pool with the rich-text system created before any field
// exists, since each field takes one of its slots; TearDown resets the same systems in reverse
// order.
class TextInputs : public ::testing::Test {
protected:
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        TEXTINPUTSYSTEM_Reset();
    }
    void TearDown() override {
        TEXTINPUTSYSTEM_Reset();
        TEXTCTRLSYSTEM2_Reset();
        MEM_Reset();
    }
};

// Six pixels per digit and a height of 10, with a maximum of 10^digits - 1 capped at 0x7FFFFFFF;
// zero or negative digit counts give width 0 and maximum 0.
TEST_F(TextInputs, DigitFieldsFitTheirNumbers) {
    struct Case {
        int32_t digits, width, maximum;
    } cases[] = {
        {3, 18, 999},          {1, 6, 9},
        {0, 0, 0},             {9, 54, 999999999},
        {10, 60, 0x7FFFFFFF},  // 10^10 - 1 leaves 32 bits: the field's first maximum
        {12, 72, 0x7FFFFFFF},  {-2, 0, 0},
    };
    TEXTINPUT field;
    for (const Case& c : cases) {
        // Reinitialising before each case keeps one case's width and maximum from reaching the
        // next.
        TEXTINPUT_Initialize(&field);
        TEXTINPUT_SetDigitNumber(&field, c.digits);
        EXPECT_EQ(field.nWidth, c.width) << c.digits;
        EXPECT_EQ(field.nHeight, 10) << c.digits;
        EXPECT_EQ(field.nNumberMax, c.maximum) << c.digits;
    }
    // Nine pixels per character: 7 gives 63.
    TEXTINPUT_SetWidthHanText(&field, 7);
    EXPECT_EQ(field.nWidth, 63);
    // Thirteen pixels per line, plus the gap only between lines: 3 lines with gap 2 give 39 + 4 =
    // 43.
    TEXTINPUT_SetHeightMultiLine(&field, 3, 2);
    EXPECT_EQ(field.nHeight, 13 * 3 + 2 * 2);
    EXPECT_EQ(field.nLineCount, 3);
    EXPECT_EQ(field.nLineGap, 2);
}

TEST_F(TextInputs, NewFieldsStartAsTextFieldsWithoutIcon) {
    TEXTINPUT* field = TEXTINPUTSYSTEM_Allocate();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->nFlag, TEXTINPUT_FLAG_USED);
    EXPECT_EQ(field->nMode, TEXTINPUT_MODE_TEXT);
    EXPECT_EQ(field->nMaxLength, 256);
    EXPECT_EQ(field->nNumberMax, 0x7FFFFFFF);
    // Both positions start at -1.
    EXPECT_EQ(field->nModeX, -1);
    EXPECT_EQ(field->nModeY, -1);
    EXPECT_STREQ(TEXTINPUTSYSTEM_GetText(field), "");
    // A null field gives back null instead of a text.
    EXPECT_EQ(TEXTINPUTSYSTEM_GetText(nullptr), nullptr);
    // Focusing sets the active field and the on flag but does not enter edit mode.
    TEXTINPUTSYSTEM_FocusOn(field);
    EXPECT_EQ(TEXTINPUTSYSTEM_pActiveTextInput, field);
    EXPECT_EQ(TEXTINPUTSYSTEM_bOn, 1);
    EXPECT_EQ(TEXTINPUTSYSTEM_IsEditMode(), 0);
    TEXTINPUTSYSTEM_FocusOff();
    EXPECT_EQ(TEXTINPUTSYSTEM_pActiveTextInput, nullptr);
    EXPECT_EQ(TEXTINPUTSYSTEM_bOn, 0);
    // Setting the form flag before Free shows that Free clears it along with the used flag; the
    // field is still readable afterwards because it stays in the pool.
    field->nFlag |= TEXTINPUT_FLAG_IN_FORM;
    TEXTINPUTSYSTEM_Free(field);
    EXPECT_EQ(field->nFlag & (TEXTINPUT_FLAG_USED | TEXTINPUT_FLAG_IN_FORM), 0);
}

TEST_F(TextInputs, EachFieldTakesARichTextSlot) {
    std::vector<TEXTINPUT*> fields;
    // Allocates until the pool refuses, to find the real limit.
    for (;;) {
        TEXTINPUT* f = TEXTINPUTSYSTEM_Allocate();
        if (f == nullptr) break;
        fields.push_back(f);
    }
    // Eight rich-text slots: the pool of ten fields cannot hand out more.
    EXPECT_EQ(fields.size(), 8u);
    // With eight fields out, no rich-text slot is left to hand out directly.
    EXPECT_EQ(TEXTCTRLSYSTEM2_Allocate(), -1);
    // Freeing returns both the field and its slot, so the next allocation reuses that same entry.
    TEXTINPUTSYSTEM_Free(fields[2]);
    EXPECT_EQ(TEXTINPUTSYSTEM_Allocate(), fields[2]);
}

}  // namespace
