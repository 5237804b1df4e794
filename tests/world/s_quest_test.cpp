// Text helpers of the quest module.
#include <gtest/gtest.h>

#include "world/s_quest.h"

namespace {

TEST(QuestText, CharByteFromLeadByte) {
    const struct {
        uint32_t lead;
        int32_t bytes;
    } cases[] = {
        {0x00, 1}, {'A', 1}, {0x7F, 1},
        {0x80, 0}, {0xBF, 0},              // continuation bytes
        {0xC0, 2}, {0xC3, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEA, 3}, {0xEF, 3},
        {0xF0, 4}, {0xF7, 4},
        {0xF8, 5}, {0xFB, 5},
        {0xFC, 6}, {0xFD, 6},
        {0xFE, 0}, {0xFF, 0},
        {0xFFFFFFC3, 2},                   // a sign-extended char reads by its low byte
        {0x141, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCharByte(c.lead), c.bytes) << std::hex << c.lead;
}

}  // namespace
