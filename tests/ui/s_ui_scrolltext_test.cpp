// The scrolling line: its wait, scroll and re-entry cycle, and the target's name cut to the
// line's buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_memorytext.h"
#include "ui/s_ui_scrolltext.h"

namespace {

TEST(ScrollingLine, WaitsScrollsOutComesBackAndWaitsAgain) {
    SCROLLTEXT line{};
    SCROLLTEXT_Initialize(&line);
    EXPECT_EQ(line.nFont, 1u);
    line.nWait = 10;
    line.nStep = 5;
    line.nTextWidth = 200;
    line.nBoxWidth = 170;
    std::vector<int> offsets;
    for (int frame = 0; frame < 10 + 40 + 1 + 35 + 10; ++frame) {
        SCROLLTEXT_Process(&line);
        offsets.push_back(line.nOffset);
    }
    for (int f = 0; f < 10; ++f) EXPECT_EQ(offsets[f], 0) << f;            // waits 10 frames
    for (int f = 0; f < 40; ++f) EXPECT_EQ(offsets[10 + f], -5 * (f + 1));  // out to -200
    EXPECT_EQ(offsets[50], 175);                                          // in from the right
    for (int f = 0; f < 34; ++f) EXPECT_EQ(offsets[51 + f], 170 - 5 * f);   // back to 5
    EXPECT_EQ(offsets[85], 0);                                            // at its start
    EXPECT_EQ(line.nWaitCount, 10);                                       // and waiting again
    for (int f = 86; f < 96; ++f) EXPECT_EQ(offsets[f], 0) << f;
}

TEST(ScrollingLine, TheTargetsNameIsCutOnACharacterBoundary) {
    // One NPC row naming text 0 of a text table of the test's own.
    struct Case {
        std::string name, kept;
    } cases[] = {
        {"Tom", "Tom"},
        {std::string(600, 'a'), std::string(511, 'a')},
        {std::string(509, 'a') + "가나", std::string(509, 'a')},     // the character would end at 512
        {std::string(508, 'a') + "가나", std::string(508, 'a') + "가"},  // ends at 511
    };
    uint8_t row[2] = {0, 0};
    for (const Case& c : cases) {
        std::vector<uint8_t> image = {1, 0, 0, 0, 7, 0, 0};
        image.insert(image.end(), c.name.begin(), c.name.end());
        image.push_back(0);
        uint8_t* const savedRows = NPCINFOBASE_pData;
        NPCINFOBASE_pData = row;
        NPCINFOBASE_nRecordCount = 1;
        NPCINFOBASE_nRecordSize = 2;
        MEMORYTEXT_pData = image.data();
        MEMORYTEXT_nRecordCount = 1;
        CHARACTER npc{};
        npc.nKind = CHAR_KIND_NPC;
        SCROLLTEXT_SetTarget(&npc);
        EXPECT_EQ(std::string(SCROLLTEXT_Target.pText), c.kept);
        EXPECT_EQ(SCROLLTEXT_Target.pChar, &npc);
        EXPECT_EQ(SCROLLTEXT_Target.nStep, 5);
        EXPECT_EQ(SCROLLTEXT_Target.nWait, 10);
        EXPECT_EQ(SCROLLTEXT_Target.x, 155);
        EXPECT_EQ(SCROLLTEXT_Target.y, 9);
        EXPECT_EQ(SCROLLTEXT_Target.nBoxWidth, 170);
        NPCINFOBASE_pData = savedRows;
        NPCINFOBASE_nRecordCount = 0;
        NPCINFOBASE_nRecordSize = 0;
        MEMORYTEXT_Reset();
    }
    // A character without a name leaves the line empty.
    SCROLLTEXT_SetTarget(nullptr);
    EXPECT_STREQ(SCROLLTEXT_Target.pText, "");
}

}  // namespace
