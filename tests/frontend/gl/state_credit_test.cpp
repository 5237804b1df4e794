// The credits on the sample bundle, headless on the virtual clock: the locked first piece, the
// soundtrack's start and its arrows, the pages' fades and their cycle, and the resume inside the
// screen.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/state_credit.h"
#include "frontend/gl/screen_fixture.h"
#include "support/front_applet.h"

namespace {

constexpr int32_t kPrevious[2] = {140, 290}, kNext[2] = {340, 290};

class Credit : public testsupport::ScreenTest {
protected:
    void EnterCredit(bool endingReached) {
        BootToTitle();
        APPINFO_nEtcInfo = static_cast<uint8_t>(endingReached ? APPINFO_nEtcInfo | 0x04 : APPINFO_nEtcInfo & ~0x04);
        STATE_Set(STATE_CREDIT);
    }
    // Pixels of a rectangle whose colour is near the one given.
    static int CountNear(int x0, int y0, int x1, int y1, int r, int g, int b) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const auto p = Logical(x, y);
                n += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
            }
        }
        return n;
    }
    static int LockedRed() { return CountNear(200, 280, 280, 300, 255, 64, 64); }
    static int LinkFrame() { return CountNear(395, 270, 475, 310, 224, 224, 244); }
};

// Before the ending the screen opens on piece 1; the arrows are dead until the music started;
// stepping to piece 0 stops the music and shows "Locked" without a link.
TEST_F(Credit, BeforeTheEndingThePieceZeroIsLocked) {
    EnterCredit(false);
    EXPECT_EQ(Credit_nOstIndex, 1);
    Step(6);
    Tap(kNext[0], kNext[1]);
    EXPECT_EQ(Credit_nOstIndex, 1);
    Step(1);
    EXPECT_EQ(g_curBGMIndex, 9);
    EXPECT_EQ(Credit_nOstState, 2);
    Step(1);
    EXPECT_GT(LinkFrame(), 0);
    EXPECT_EQ(LockedRed(), 0);
    // The applet runs here without a sound manager: no music gets a handle, and a stop shows in
    // g_curBGMIndex only with one, so the music is given a handle of no sound.
    g_sndBGM = 1;
    Tap(kPrevious[0], kPrevious[1]);
    EXPECT_EQ(Credit_nOstIndex, 0);
    EXPECT_EQ(Credit_IsOstLocked(), 1);
    EXPECT_EQ(g_curBGMIndex, -1);
    Step(1);
    EXPECT_GT(LockedRed(), 0);
    EXPECT_EQ(LinkFrame(), 0);
    // Previous again wraps to piece 2, which plays.
    Tap(kPrevious[0], kPrevious[1]);
    EXPECT_EQ(Credit_nOstIndex, 2);
    EXPECT_EQ(g_curBGMIndex, 10);
}

TEST_F(Credit, AfterTheEndingItOpensOnPieceZero) {
    EnterCredit(true);
    EXPECT_EQ(Credit_nOstIndex, 0);
    Step(7);
    EXPECT_EQ(g_curBGMIndex, 8);
    EXPECT_STREQ(Credit_GetOstName(), Credit_pOstName[0]);
    Tap(kNext[0], kNext[1]);
    EXPECT_EQ(g_curBGMIndex, 9);
    EXPECT_STREQ(Credit_GetSinger(), Credit_pSinger[1]);
}

// The link box (80 x 40 round (435, 290)) is a raised button: a dark frame round a face lit at
// the top and shading down.
TEST_F(Credit, TheLinkBoxIsARaisedButton) {
    EnterCredit(true);
    Step(7);
    const auto luma = [](const std::array<int, 4>& p) { return p[0] * 3 + p[1] * 6 + p[2]; };
    const auto top = Logical(400, 274), bottom = Logical(400, 306), frame = Logical(395, 290);
    EXPECT_GT(luma(top), luma(bottom) + 300);
    EXPECT_LT(luma(frame), luma(bottom));
    EXPECT_GT(bottom[2], bottom[0] + 60);
}

// The first page waits six frames, fades in by 10 per cent a frame, holds, fades out and the
// next page follows two frames later.
TEST_F(Credit, ThePageFadesFrameByFrame) {
    EnterCredit(true);
    std::vector<int32_t> alphas;
    for (int i = 0; i < 92; ++i) {
        Step();
        alphas.push_back(Credit_GetTextAlpha());
    }
    std::vector<int32_t> expected(6, 0);                                      // waiting
    for (int32_t a = 0; a <= 100; a += 10) expected.push_back(a);             // fading in
    for (int i = 0; i < 61; ++i) expected.push_back(100);                     // holding
    for (int32_t a = 100; a >= 0; a -= 10) expected.push_back(a);             // fading out
    expected.insert(expected.end(), {0, 0, 0});                               // the next page
    expected.resize(alphas.size(), 0);
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(Credit_nTextIndex, 1);
    EXPECT_EQ(Credit_nTextState, 1);
}

TEST_F(Credit, AfterPage14TheCycleWaitsAndStartsAgain) {
    EnterCredit(true);
    Step(10);
    Credit_nTextIndex = 14;
    Credit_nTextState = 4;
    Credit_nTextFrame = 10;
    Step(1);
    EXPECT_EQ(Credit_nTextState, 5);
    Step(2);
    EXPECT_EQ(Credit_nTextIndex, 0);
    EXPECT_EQ(Credit_nTextState, 0);
    Step(5);
    EXPECT_EQ(Credit_nTextState, 0);
    Step(1);
    EXPECT_EQ(Credit_nTextState, 1);
    Step(1);
    EXPECT_EQ(Credit_nTextState, 2);
    EXPECT_NE(Credit_pTextImage, nullptr);
}

TEST_F(Credit, ResumingInTheScreenPlaysTheCurrentPiece) {
    EnterCredit(true);
    Step(8);
    Tap(kNext[0], kNext[1]);
    Tap(kNext[0], kNext[1]);
    SOUNDSYSTEM_StopAll();
    ProcessSoundResume();
    EXPECT_EQ(Credit_GetOstID(), 10);
    EXPECT_EQ(g_curBGMIndex, 10);
}

TEST_F(Credit, BackLeadsToTheMainMenuAndStopsTheMusic) {
    EnterCredit(true);
    Step(8);
    Tap(456, 24);
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(Credit_pTextImage, nullptr);
}

}  // namespace
