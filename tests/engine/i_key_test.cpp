#include "engine/i_key.h"

#include <gtest/gtest.h>

#include "engine/i_touch.h"
#include "engine/m_state.h"
#include "gamestate/state_game.h"
#include "support/engine_reset.h"

namespace {

class Keys : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { testsupport::ResetEngine(); }
};

TEST_F(Keys, CreateFillsTheLayoutAndSwitchesKeysOn) {
    KEY_bPressed = KEY_bReleased = PLAYKEY_bPressed = 1;
    KEYSYSTEM_Create(1);
    EXPECT_EQ(KEYSET_nType, 1);
    EXPECT_EQ(KEY_bActive, 1);
    EXPECT_EQ(KEY_bPressed | KEY_bReleased | PLAYKEY_bPressed, 0);
    const int32_t keypad[KEYSET_DATA_COUNT] = {52, 54, 50, 56, 53, 49, 55, 42, 51, 57, 35, -3, -5,
                                               -4, -2, -1, -2, 48, -16, -1, 48, 42, 35, 49, 50};
    for (int i = 0; i < KEYSET_DATA_COUNT; ++i) EXPECT_EQ(KEYSET_nData[i], keypad[i]) << i;
    // Without touch support the key caps take their keypad pictures.
    EXPECT_EQ(KEYSET_nImage[0], 200);
    EXPECT_EQ(KEYSET_nImage[9], 212);
    EXPECT_EQ(KEYSET_nImage[10], 213);
    EXPECT_EQ(KEYSET_nImage[12], 75);

    KEYSET_Update(0);
    EXPECT_EQ(KEYSET_nData[0], -3);
    EXPECT_EQ(KEYSET_nData[11], 49);
    EXPECT_EQ(KEYSET_nImage[9], 74);
    g_sTouchInfo.bTouchSupport = 1;
    KEYSET_Update(0);
    EXPECT_EQ(KEYSET_nImage[9], 258);
    EXPECT_EQ(KEYSET_nImage[10], 260);
    EXPECT_EQ(KEYSET_nImage[12], 259);
    KEYSET_Update(1);
    EXPECT_EQ(KEYSET_nImage[9], 261);
    EXPECT_EQ(KEYSET_nImage[10], 263);

    KEY_ResetActive();
    EXPECT_EQ(KEY_bActive, 0);
}

TEST_F(Keys, AnUnknownTypeWritesOnlyTheSharedRoles) {
    KEYSET_Update(1);
    int32_t before[KEYSET_DATA_COUNT];
    uint16_t images[KEYSET_IMAGE_COUNT];
    for (int i = 0; i < KEYSET_DATA_COUNT; ++i) before[i] = KEYSET_nData[i] = 1000 + i;
    for (int i = 0; i < KEYSET_IMAGE_COUNT; ++i) images[i] = KEYSET_nImage[i];
    KEYSET_Update(2);
    EXPECT_EQ(KEYSET_nType, 2);
    const int32_t shared[KEYSET_DATA_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 48, -16, 0, 48, 42, 35, 49, 50};
    for (int i = 0; i < KEYSET_DATA_COUNT; ++i) EXPECT_EQ(KEYSET_nData[i], shared[i] ? shared[i] : before[i]) << i;
    for (int i = 0; i < KEYSET_IMAGE_COUNT; ++i) EXPECT_EQ(KEYSET_nImage[i], images[i]) << i;
}

TEST_F(Keys, SetCodeConvertsForTheScreenAndLayout) {
    struct Case {
        uint16_t state;
        int32_t sub;
        int32_t type;
        int32_t code;
        int32_t stored;
    } cases[] = {
        {STATE_TITLE, 0, 1, -1, 50},   // menus in the keypad layout take digits
        {STATE_TITLE, 0, 1, -5, 53},
        {STATE_TITLE, 0, 1, 50, 50},
        {STATE_TITLE, 0, 0, 56, -2},   // and navigation codes in the navigation layout
        {STATE_TITLE, 0, 0, 53, -5},
        {STATE_TITLE, 0, 0, 49, 49},
        {STATE_TITLE, 0, 0, -100, -100},
        {STATE_INIT, 0, 1, -1, -1},    // loading: unchanged
        {STATE_INIT, 0, 0, 52, 52},
        {STATE_GAME, 2, 1, -1, -1},    // play: unchanged
        {STATE_GAME, 2, 0, 53, 53},
        {STATE_GAME, 13, 0, 53, -5},   // events convert the select key only
        {STATE_GAME, 13, 0, 50, 50},
        {STATE_GAME, 13, 1, -5, 53},
        {STATE_GAME, 13, 1, -1, -1},
        {STATE_GAME, 10, 1, -4, 54},   // system menu, options and help convert like menus
        {STATE_GAME, 11, 0, 54, -4},
        {STATE_GAME, 12, 1, -3, 52},
        {STATE_CONFIG, 0, 2, -1, -1},  // no layout of type 2: unchanged
    };
    for (const Case& c : cases) {
        STATE_nState = c.state;
        GAMESTATE_nState = c.sub;
        KEYSET_Update(c.type);
        KEY_SetCode(c.code);
        EXPECT_EQ(KEY_nCode, c.stored) << "state " << c.state << "/" << c.sub << " layout " << c.type << " code "
                                       << c.code;
    }
    STATE_nState = STATE_TITLE;
    KEY_BlockReleaseEvent();
    EXPECT_EQ(KEY_nCode, KEY_CODE_NONE);
}

TEST_F(Keys, MoveCursorWrapsAndFlagsTheEdge) {
    struct Case {
        int32_t role;  // KEYSET_nData entry, -1 for a key of no move role
        int32_t columns, rows, from;
        int32_t result, to;
        uint8_t edge;
    } cases[] = {
        {0, 4, 3, 4, 1, 3, 1},    // left from the first column: last cell of the row above
        {0, 4, 3, 5, 1, 4, 0},
        {0, 4, 3, 0, 1, 11, 1},
        {1, 4, 3, 11, 1, 0, 1},   // right from the last cell: the first
        {1, 4, 3, 5, 1, 6, 0},
        {2, 4, 3, 1, 1, 9, 1},    // up wraps within the column
        {2, 4, 3, 9, 1, 5, 0},
        {3, 4, 3, 9, 1, 1, 1},
        {3, 4, 3, 13, 1, 4, 0},   // past the grid: from cell 0
        {3, 4, 3, -1, 1, 4, 0},
        {1, 4, 3, 12, 1, 1, 0},   // the index equal to the total moves from itself
        {-1, 4, 3, 6, 0, 6, 0},   // no move role
        {1, 0, 3, 2, 0, 2, 0},    // an empty grid: nowhere to go
        {3, 4, 0, 2, 0, 2, 0},
        {0, 0, 0, 0, 0, 0, 0},
    };
    KEYSET_Update(0);
    for (const Case& c : cases) {
        int32_t index = c.from;
        uint8_t edge = 7;
        int32_t key = c.role >= 0 ? KEYSET_nData[c.role] : 42;
        EXPECT_EQ(KEY_MoveCursor(key, c.columns, c.rows, &index, &edge), c.result)
            << "role " << c.role << " from " << c.from << " in " << c.columns << "x" << c.rows;
        EXPECT_EQ(index, c.to) << "role " << c.role << " from " << c.from;
        EXPECT_EQ(edge, c.edge) << "role " << c.role << " from " << c.from;
    }
    // The keypad layout moves with its own keys.
    KEYSET_Update(1);
    int32_t index = 4;
    uint8_t edge = 0;
    EXPECT_EQ(KEY_MoveCursor(52, 4, 3, &index, &edge), 1);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(KEY_MoveCursor(-3, 4, 3, &index, &edge), 0);
}

TEST_F(Keys, MoveAreaEntersTheTargetGridAtTheSide) {
    struct Case {
        int32_t index, side, sc, sr, tc, tr, result;
    } cases[] = {
        {7, 3, 4, 2, 2, 2, 2},   // row 1, column 0
        {7, 1, 4, 2, 2, 2, 3},   // row 1, last column
        {7, 0, 4, 2, 5, 3, 3},   // column 3 at the top
        {7, 2, 4, 2, 5, 3, 13},  // column 3 at the bottom
        {7, 0, 4, 2, 2, 3, 1},   // column 3 beyond two columns: the last
        {11, 3, 4, 3, 2, 2, 2},  // row 2 beyond two rows: the last
        {5, 9, 4, 2, 2, 2, 0},   // no such side
        {5, 0, 0, 2, 2, 2, 0},   // an empty source
        {5, 0, 4, 0, 2, 2, 0},
        {5, 3, 4, 2, 0, 2, 0},   // an empty target
        {5, 3, 4, 2, 2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KEY_MoveArea(c.index, c.side, c.sc, c.sr, c.tc, c.tr), c.result)
            << c.index << " side " << c.side << " " << c.sc << "x" << c.sr << " -> " << c.tc << "x" << c.tr;
}

}  // namespace
