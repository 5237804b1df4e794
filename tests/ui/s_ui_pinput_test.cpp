// The input form: sizes and places of number and text forms, the focus on the field, OK and
// Cancel, the too-wide text, and a form that cannot be built.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/i_key.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_pinput.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "ui/s_ui_textinput.h"
#include "grp_fixture.h"
#include "support/sample_bundle.h"

namespace s_ui_pinput_test {

namespace {

// Keys of the navigation layout, which the screen fixture sets up.
const int32_t kDown = KEY_CODE_DOWN, kSelect = KEY_CODE_SELECT, kBack = KEY_CODE_BACK;

// Each callback appends the value it receives, so a test can check both how many times a callback
// ran and with what value; SetUp empties both lists so no test sees an earlier test's calls.
std::vector<uint32_t> g_ok, g_cancelled;

class InputForm : public grptest::SampleBundleScreen {
protected:
    void SetUp() override {
        SampleBundleScreen::SetUp();
        use_font();
        TEXTCTRLSYSTEM2_Reset();
        // The text-control system is reset first and must then report 1 from Create; if it fails,
        // the whole test stops here instead of building forms on a missing system.
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        FORM_ResetPools();
        TEXTINPUTSYSTEM_Reset();
        g_ok.clear();
        g_cancelled.clear();
    }
    void TearDown() override {
        PINPUT_Destroy();
        POPUPMSG_Reset();
        FORM_ResetPools();
        TEXTINPUTSYSTEM_Reset();
        TEXTCTRLSYSTEM2_Reset();
        SampleBundleScreen::TearDown();
    }
    // Static members, so they can be passed as plain function pointers to PINPUT_Create and
    // assigned to PINPUT_fpCancel.
    static void Ok(uint32_t value) { g_ok.push_back(value); }
    static void Cancelled(uint32_t value) { g_cancelled.push_back(value); }
    // Every record of the pools is free again.
    static void ExpectPoolsFree() {
        for (int i = 0; i < BUTTON_POOL_SIZE; ++i) EXPECT_EQ(BUTTON_pPool[i].bUsed, 0) << "button " << i;
        for (int i = 0; i < FORM_POOL_SIZE; ++i) EXPECT_EQ(FORM_pPool[i].bUsed, 0) << "form " << i;
        // Text-input records mark use with the TEXTINPUT_FLAG_USED bit in nFlag, not with a bUsed
        // field like buttons and forms.
        for (int i = 0; i < TEXTINPUT_POOL_SIZE; ++i)
            EXPECT_EQ(TEXTINPUTSYSTEM_POOL[i].nFlag & TEXTINPUT_FLAG_USED, 0) << "field " << i;
        EXPECT_EQ(PINPUT_bOn, 0);
    }
};

// Worked numbers from the cases: a number field is 6 pixels a digit (3 digits give 18, 5 give 30,
// 14 give 84), and its maximum is p1 nines (999, 99999), held at 0x7FFFFFFF for 14 digits. The
// form stays 120 wide until the field needs more: 84 + 40 = 124. A title raises the field's offset
// from 17 to 32 and the number form's height from 62 to 75.
TEST_F(InputForm, SizesAndPlacesOfNumberAndTextForms) {
    const int32_t cx = GRP_nDisplayW / 2, cy = GRP_nDisplayH / 2;
    struct Case {
        int32_t type;
        const char* title;
        int32_t p1, p2;
        int32_t fieldW, fieldH, formW, formH, titleSpace, maximum;
    } cases[] = {
        {PINPUT_NUMBER, nullptr, 3, 0, 18, 13, 120, 62, 17, 999},  // the smallest form
        {PINPUT_NUMBER, "", 3, 0, 18, 13, 120, 62, 17, 999},       // an empty title takes no room
        {PINPUT_NUMBER, "How many?", 5, 0, 30, 13, 120, 75, 32, 99999},
        {PINPUT_NUMBER, nullptr, 14, 0, 84, 13, 124, 62, 17, 0x7FFFFFFF},
        {PINPUT_TEXT, "Name", 10, 2, 90, 28, 130, 90, 32, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        // Every case runs the same assertions, so the trace names the case that failed.
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.p1));
        ASSERT_EQ(PINPUT_Create(c.type, c.title, Ok, c.p1, c.p2), 1);
        const FORM* form = PINPUT_pFormMain;
        const TEXTINPUT* field = PINPUT_pTextInput;
        EXPECT_EQ(PINPUT_bOn, 1);
        EXPECT_EQ(field->nWidth, c.fieldW);
        EXPECT_EQ(field->nHeight, c.fieldH);
        EXPECT_EQ(field->nNumberMax, c.maximum);
        EXPECT_EQ(form->nWidth, c.formW);
        EXPECT_EQ(form->nHeight, c.formH);
        // Form and field are both centred on the display, e.g. a 120-wide form starts at cx - 60.
        EXPECT_EQ(form->x, cx - c.formW / 2);
        EXPECT_EQ(form->y, cy - c.formH / 2);
        EXPECT_EQ(field->x, cx - c.fieldW / 2);
        EXPECT_EQ(field->y, form->y + c.titleSpace);
        // The mode indicator sits 13 pixels in from the form's right edge and 2 below its top.
        EXPECT_EQ(field->nModeX, form->x + form->nWidth - 13);
        EXPECT_EQ(field->nModeY, form->y + 2);
        // OK and Cancel sit 28 pixels either side of the centre, on one row 15 pixels above the
        // form's bottom.
        EXPECT_EQ(PINPUT_pButtonOK->x, cx - 28);
        EXPECT_EQ(PINPUT_pButtonCancel->x, cx + 28);
        EXPECT_EQ(PINPUT_pButtonOK->y, form->y + form->nHeight - 15);
        EXPECT_EQ(PINPUT_pButtonCancel->y, PINPUT_pButtonOK->y);
        EXPECT_EQ(field->nMode, c.type == PINPUT_NUMBER ? TEXTINPUT_MODE_DIGITS : TEXTINPUT_MODE_TEXT);
        if (c.type == PINPUT_TEXT) {
            // For a text form p1 is the columns and p2 the lines: 10 x 2 x 2 gives a limit of 40.
            EXPECT_EQ(field->nMaxLength, c.p1 * c.p2 * 2);
            EXPECT_NE(field->nFlag & TEXTINPUT_FLAG_LINES, 0);
        }
        // The field has the focus; the form holds it and the two buttons.
        EXPECT_EQ(TEXTINPUTSYSTEM_pActiveTextInput, field);
        EXPECT_EQ(form->nCount, 3);
        EXPECT_EQ(FORM_GetControlType(form, 0), FORM_CONTROL_TEXTINPUT);
        // Destroying inside the loop returns every record, so each case starts from empty pools.
        PINPUT_Destroy();
        ExpectPoolsFree();
    }
}

TEST_F(InputForm, OkGivesTheNumberAndClosesCancelCloses) {
    ASSERT_EQ(PINPUT_Create(PINPUT_NUMBER, "Amount", Ok, 3, 0), 1);
    PINPUT_pTextInput->nNumber = 42;
    // Select on the focused field returns 0, so the key is left to the caller and nothing is
    // submitted.
    EXPECT_EQ(PINPUT_KeyPressed(kSelect), 0);  // the field takes no keys
    // The focus goes field, OK, Cancel: one Down reaches OK, two reach Cancel.
    PINPUT_KeyPressed(kDown);                  // to OK
    EXPECT_EQ(PINPUT_pButtonOK->bFocused, 1);
    PINPUT_KeyPressed(kSelect);
    EXPECT_EQ(g_ok, std::vector<uint32_t>{42});
    ExpectPoolsFree();
    EXPECT_EQ(PINPUT_pFormMain, nullptr);

    // Cancel: the button or the back key; the cancel callback gets the value when set.
    ASSERT_EQ(PINPUT_Create(PINPUT_NUMBER, nullptr, Ok, 3, 0), 1);
    // Set after Create, because each Create clears the cancel callback, as the check below shows.
    PINPUT_fpCancel = Cancelled;
    PINPUT_pTextInput->nNumber = 7;
    PINPUT_KeyPressed(kDown);
    PINPUT_KeyPressed(kDown);
    EXPECT_EQ(PINPUT_pButtonCancel->bFocused, 1);
    PINPUT_KeyPressed(kSelect);
    EXPECT_EQ(g_cancelled, std::vector<uint32_t>{7});
    ExpectPoolsFree();
    ASSERT_EQ(PINPUT_Create(PINPUT_NUMBER, nullptr, Ok, 3, 0), 1);
    EXPECT_EQ(PINPUT_fpCancel, nullptr);  // cleared by each new form
    // Back closes the form without calling Ok: g_ok still holds only the earlier 42.
    PINPUT_KeyPressed(kBack);
    ExpectPoolsFree();
    EXPECT_EQ(g_ok, std::vector<uint32_t>{42});
}

TEST_F(InputForm, ATextTooWideForTheFieldKeepsTheFormOpen) {
    ASSERT_TRUE(testsupport::LoadSampleData());
    ASSERT_EQ(PINPUT_Create(PINPUT_TEXT, "Name", Ok, 4, 1), 1);  // 9 x 4 x 1 - 1 = 35 pixels
    // Ten characters are wider than the 35-pixel field, so OK shows a message and the form stays
    // open.
    std::strcpy(PINPUT_pTextInput->pText, "ABCDEFGHIJ");
    PINPUT_KeyPressed(kDown);
    PINPUT_KeyPressed(kSelect);
    EXPECT_EQ(PINPUT_bOn, 1);
    EXPECT_TRUE(g_ok.empty());
    ASSERT_EQ(POPUPMSG_bOn & 1, 1);
    EXPECT_STREQ(POPUPMSG_pText, "The text is too long for the field.");
    POPUPMSG_Free();
    // A text that fits closes it.
    std::strcpy(PINPUT_pTextInput->pText, "ABC");
    // The focus is still on OK after the message is freed, so one Select submits the shorter text.
    PINPUT_KeyPressed(kSelect);
    EXPECT_EQ(g_ok.size(), 1u);
    EXPECT_EQ(POPUPMSG_bOn & 1, 0);
    ExpectPoolsFree();
}

// Each block uses up one pool, expects Create to return 0 with the panel off, then frees what it
// took; ExpectPoolsFree shows that a failed Create gave back any record it had already taken.
TEST_F(InputForm, WithoutFreeRecordsNothingOpensAndNothingStaysTaken) {
    // No form free.
    std::vector<FORM*> forms;
    while (FORM* f = FORM_Allocate()) forms.push_back(f);
    EXPECT_EQ(PINPUT_Create(PINPUT_NUMBER, nullptr, Ok, 3, 0), 0);
    EXPECT_EQ(PINPUT_bOn, 0);
    for (FORM*& f : forms) FORM_FreePool(&f);
    ExpectPoolsFree();
    // One button short.
    std::vector<BUTTON*> buttons;
    // One button stays free but the form needs two, so Create fails after it may already hold the
    // form and one button.
    for (int i = 0; i < BUTTON_POOL_SIZE - 1; ++i) buttons.push_back(BUTTON_New("x", 1, 0, 0));
    EXPECT_EQ(PINPUT_Create(PINPUT_NUMBER, nullptr, Ok, 3, 0), 0);
    EXPECT_EQ(PINPUT_bOn, 0);
    EXPECT_EQ(PINPUT_pFormMain, nullptr);
    for (BUTTON*& b : buttons) BUTTON_FreePool(&b);
    ExpectPoolsFree();
    // No field free.
    std::vector<TEXTINPUT*> fields;
    while (TEXTINPUT* t = TEXTINPUTSYSTEM_Allocate()) fields.push_back(t);
    EXPECT_EQ(PINPUT_Create(PINPUT_TEXT, "t", Ok, 3, 1), 0);
    EXPECT_EQ(PINPUT_bOn, 0);
    for (TEXTINPUT* t : fields) TEXTINPUTSYSTEM_Free(t);
    ExpectPoolsFree();
    // Then it opens.
    EXPECT_EQ(PINPUT_Create(PINPUT_NUMBER, nullptr, Ok, 3, 0), 1);
}

}  // namespace

}  // namespace s_ui_pinput_test
