// The one press effect, frame by frame: lengths 0 and 3, a new effect replacing a running one
// without its final call, and Init during an effect ending it on the next frame.
#include <gtest/gtest.h>

#include <string>

#include "touch/w_TouchUIView.h"
#include "ui/s_ui_desc.h"

namespace {

// Each call appends one letter: lowercase while the effect runs (end 0) and uppercase for its
// final call. Effect and Other use different letters, so a test can tell which routine ran.
std::string g_calls;
void Effect(int32_t end) { g_calls += end != 0 ? "E" : "r"; }
void Other(int32_t end) { g_calls += end != 0 ? "X" : "o"; }

// Resets the shared g_TouchEffect before and after every test, so one test's effect never carries
// into the next.
class PressEffect : public ::testing::Test {
protected:
    void SetUp() override {
        g_TouchEffect = TOUCHEFFECT{};
        g_calls.clear();
    }
    void TearDown() override { g_TouchEffect = TOUCHEFFECT{}; }
    // The calls of each of n frames, "|" between frames.
    static std::string Frames(int n) {
        std::string out;
        // Each frame's calls are collected alone and joined with "|", so an empty segment is a
        // frame that called nothing; length 1 over three frames gives "rE||".
        for (int i = 0; i < n; ++i) {
            g_calls.clear();
            TouchUIView_TouchEffectDraw();
            out += (i > 0 ? "|" : "") + g_calls;
        }
        return out;
    }
};

TEST_F(PressEffect, Lengths) {
    struct Case {
        int length;
        const char* frames;
    } cases[] = {
        {0, "E|"},
        {1, "rE||"},
        {3, "r|r|rE||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        DESC_bDisplay = 1;
        TouchUIView_TouchEffectSetWithFuc(10, 20, 7, c.length, Effect);
        EXPECT_EQ(DESC_bDisplay, 0) << "the description is hidden";
        EXPECT_EQ(g_TouchEffect.x, 10u);
        EXPECT_EQ(g_TouchEffect.nParam, 7u);
        // Two frames past the length: the last running call and the final call share one frame,
        // then the idle frames show that nothing follows.
        EXPECT_EQ(Frames(c.length + 2), c.frames);
        EXPECT_EQ(g_TouchEffect.fpFunc, nullptr);
        EXPECT_EQ(g_TouchEffect.nLength, 0u);
    }
}

TEST_F(PressEffect, ANewEffectReplacesARunningOneWithoutItsEnd) {
    TouchUIView_TouchEffectSetWithFuc(0, 0, 0, 3, Effect);
    EXPECT_EQ(Frames(1), "r");
    TouchUIView_TouchEffectSetWithFuc(0, 0, 0, 2, Other);
    // Effect's "E" never appears because the replaced effect gets no final call, and Other runs
    // its two frames from the start.
    EXPECT_EQ(Frames(3), "o|oX|");
}

TEST_F(PressEffect, InitDuringAnEffectEndsItOnTheNextFrame) {
    TouchUIView_TouchEffectSetWithFuc(5, 6, 1, 5, Effect);
    EXPECT_EQ(Frames(2), "r|r");
    TouchUIView_TouchEffectInit();
    EXPECT_EQ(g_TouchEffect.fpFunc, Effect) << "the routine stays for its final call";
    EXPECT_EQ(g_TouchEffect.x, 0u);
    EXPECT_EQ(Frames(2), "E|");
}

TEST_F(PressEffect, NothingRunsWithoutARoutine) {
    g_TouchEffect.nLength = 4;
    EXPECT_EQ(Frames(2), "|");
    EXPECT_EQ(g_TouchEffect.nFrame, 0u);
}

}  // namespace
