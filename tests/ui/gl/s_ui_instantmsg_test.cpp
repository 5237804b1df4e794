// Timed messages, stepped frame by frame: replacement by kind and by speaker, eviction of the
// youngest, delay and duration, the bubble's longer life, the centre text's fade, the map name's
// rows and the NPC name's alphas as recorded draws, and a bubble kept on the map, clear of what is
// in its way, with its tail toward its speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_instantmsg.h"
#include "support/ui_fixture.h"
#include "touch/vp_control.h"
#include "world/s_map.h"
#include "world/s_party.h"

namespace {

using flattest::Px;
using glrec::Draw;

const int32_t F = 65536;

// Opacity in per cent of a recorded draw's colour.
int Opacity(const Draw& d) { return static_cast<int>(std::lround(d.color[3] * 100.0 / F)); }
// Sides of a filled rectangle, whose corners are recorded round the rectangle from its top left.
double FillRight(const Draw& d) { return Px(d.vertex[2]); }
double FillBottom(const Draw& d) { return Px(d.vertex[5]); }

class TimedMessages : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GRPX_ReSetClip();
        IMGSYS_UnitLoad(2);
        ASSERT_NE(IMGSYS_GetGroup(2), nullptr);
        OriginalDisplay_ConfigInfo(1, &OriginalDisplay_Info);
        MAP_nW = 40;
        MAP_nH = 30;
        MAP_nDisplayBTX = MAP_nDisplayBTY = MAP_nDisplayBX = MAP_nDisplayBY = 0;
        INSTANTMSGSYSTEM_Reset();
        INSTANTMSGSYSTEM_Create();
        ASSERT_NE(INSTANTMSGSYSTEM_pPool, nullptr);
        used = MEM_GetUsedPoolSize();
        // No party on the field: no gauges stand in a bubble's way.
        std::copy(std::begin(PARTY_pChar), std::end(PARTY_pChar), party);
        std::fill(std::begin(PARTY_pChar), std::end(PARTY_pChar), nullptr);
    }
    void TearDown() override {
        std::copy(std::begin(party), std::end(party), PARTY_pChar);
        INSTANTMSGSYSTEM_Unload();
        EXPECT_EQ(MEM_GetUsedPoolSize(), used) << "every text and record given back";
        INSTANTMSGSYSTEM_Reset();
        MAP_nW = MAP_nH = 0;
        UiTest::TearDown();
    }
    static std::vector<Draw> Frame() {
        return Record([] { INSTANTMSGSYSTEM_Draw(); });
    }
    // Kinds of the records in use, in record order, with their texts.
    static std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            out.push_back(std::to_string(m.nKind) + ":" + (m.pText ? m.pText : "-"));
        }
        return out;
    }
    uint32_t used = 0;
    CHARACTER* party[PARTY_SIZE] = {};
};

TEST_F(TimedMessages, AKindShownIsReplacedAndBubblesPerSpeaker) {
    CHARACTER anna{}, bert{};
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "first banner", 0, 0, 0, 50, 1, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "notice", 0, 0, 0, 50, 1, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "second banner", 0, 0, 0, 50, 1, nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0:notice", "1:second banner"}));
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "anna", 0, 0, 0, 50, 1, &anna);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "bert", 0, 0, 0, 50, 1, &bert);
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 4);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "anna again", 0, 0, 0, 50, 1, &anna);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0:notice", "1:second banner", "2:bert", "2:anna again"}));
    EXPECT_EQ(INSTANTMSGSYSTEM_nLastAddSlot, 3);
    // A bubble without a speaker replaces the first bubble.
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "sign", 100, 100, 0, 50, 1, nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0:notice", "1:second banner", "2:anna again", "2:sign"}));
}

TEST_F(TimedMessages, ANinthMessageEvictsTheYoungest) {
    CHARACTER speakers[8]{};
    for (CHARACTER& c : speakers) c.nSituation = CHAR_SITUATION_ACTIVE;
    for (int i = 0; i < 8; ++i) {
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, ("m" + std::to_string(i)).c_str(), i, 0, 0, 100, 1, &speakers[i]);
        // Each message is three frames older than the next.
        for (int f = 0; f < (i == 7 ? 0 : 3); ++f) INSTANTMSGSYSTEM_Process();
    }
    INSTANTMSGSYSTEM_pPool[5].nAge = 0;
    INSTANTMSGSYSTEM_pPool[7].nAge = 0;  // m5 and m7 are equally young: the first in record order goes
    ASSERT_EQ(INSTANTMSGSYSTEM_nCount, 8);
    EXPECT_EQ(INSTANTMSGSYSTEM_GetOldestSlot(), 5);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "ninth", 0, 0, 0, 10, 1, nullptr);
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 8);
    // The last record moved into the freed place; the oldest message is still there.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2:m0", "2:m1", "2:m2", "2:m3", "2:m4", "2:m7", "2:m6", "0:ninth"}));
    EXPECT_EQ(INSTANTMSGSYSTEM_nLastAddSlot, 7);
}

// A speaker taken off the map (a boss fallen in the middle of its line, its servant before its
// line shows) says no more; falling, it still speaks, and the others' bubbles go on.
TEST_F(TimedMessages, ABubbleEndsWithItsSpeakersRecord) {
    CHARACTER troll{}, ghoul{}, hero{};
    troll.nSituation = CHAR_SITUATION_DYING;
    ghoul.nSituation = hero.nSituation = CHAR_SITUATION_ACTIVE;
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "The dark gathers...", 0, 0, 0, 50, 1, &troll);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Rise!", 0, 0, 9, 50, 1, &ghoul);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Hold the line!", 0, 0, 0, 50, 1, &hero);
    INSTANTMSGSYSTEM_Process();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2:The dark gathers...", "2:Rise!", "2:Hold the line!"}));
    troll.nSituation = ghoul.nSituation = CHAR_SITUATION_FREE;
    INSTANTMSGSYSTEM_Process();
    INSTANTMSGSYSTEM_Process();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"2:Hold the line!"}));
}

TEST_F(TimedMessages, DelayThenDurationFrameByFrame) {
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "later", 0, 0, 5, 10, 0, nullptr);
    std::vector<int> drawn;
    for (int step = 1; step <= 16; ++step) {
        INSTANTMSGSYSTEM_Process();
        if (!Frame().empty()) drawn.push_back(step);
    }
    EXPECT_EQ(drawn, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 0);  // removed on the step after its last frame
}

TEST_F(TimedMessages, BubblesLiveHalfAsLongAgainAndAtMost255Frames) {
    struct Case {
        uint8_t given, kept;
    } cases[] = {{20, 30}, {0, 0}, {170, 255}, {171, 255}, {200, 255}, {255, 255}};
    for (const Case& c : cases) {
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "hm", 50, 50, 0, c.given, 0, nullptr);
        EXPECT_EQ(INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot].nDuration, c.kept) << int(c.given);
    }
    INSTANTMSGSYSTEM_Add(INSTANTMSG_NPCNAME, "Tom", 0, 0, 0, 200, 0, nullptr);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot].nDuration, 200);
}

TEST_F(TimedMessages, CentreTextFadesOverItsLastThreeFrames) {
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "Saved", 0, 0, 0, 6, 0, nullptr);
    INSTANTMSGSYSTEM_SetAlarmFontColor(0xFF20C0FFu);
    std::vector<int> shadow, text;
    for (int step = 0; step < 6; ++step) {
        if (step > 0) INSTANTMSGSYSTEM_Process();
        std::vector<Draw> d = Frame();
        ASSERT_EQ(d.size(), 2u) << step;
        shadow.push_back(Opacity(d[0]));
        text.push_back(Opacity(d[1]));
        // The shadow lies one pixel right of and below the text, in black; the text in its colour.
        EXPECT_NEAR(Px(d[0].vertex[0] - d[1].vertex[0]), 1, 0.01);
        EXPECT_NEAR(Px(d[0].vertex[1] - d[1].vertex[1]), 1, 0.01);
        EXPECT_EQ(d[0].color[0], 0);
        EXPECT_EQ(d[1].color[0], F);
        EXPECT_EQ(d[1].color[1], 0xC0 * F / 255);
    }
    EXPECT_EQ(text, (std::vector<int>{100, 100, 100, 75, 50, 25}));
    EXPECT_EQ(shadow, text);
}

TEST_F(TimedMessages, AlarmColourGoesOnlyToTheLastAddedRecord) {
    INSTANTMSGSYSTEM_SetAlarmFontColor(0x12345678u);  // nothing added yet: slot -1
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "a", 0, 0, 0, 5, 0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "b", 0, 0, 0, 5, 0, nullptr);
    INSTANTMSGSYSTEM_SetAlarmFontColor(0xFF0000FFu);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nColor, 0xFFFFFFFFu);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[1].nColor, 0xFF0000FFu);
    // The last added record is gone: its slot lies past the count now.
    INSTANTMSGSYSTEM_DestroySlot(1);
    INSTANTMSGSYSTEM_SetAlarmFontColor(0xFF00FF00u);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[0].nColor, 0xFFFFFFFFu);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[1].nColor, 0xFFFFFFFFu);
    // Without a pool nothing is added or coloured, and a text handed over is given back.
    INSTANTMSGSYSTEM_Unload();
    INSTANTMSGSYSTEM_Reset();
    INSTANTMSGSYSTEM_SetAlarmFontColor(1);
    char* handed = static_cast<char*>(MEM_Malloc(8));
    std::strcpy(handed, "gone");
    EXPECT_EQ(INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, handed, 0, 0, 0, 5, 2, nullptr), 0);
    EXPECT_EQ(INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, "kept by its owner", 0, 0, 0, 5, 1, nullptr), 0);
    INSTANTMSGSYSTEM_Process();
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(TimedMessages, TextsAreKeptUnderTheirPassMode) {
    char buffer[16] = "copied";
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, buffer, 0, 0, 0, 5, 1, nullptr);
    std::strcpy(buffer, "changed");
    EXPECT_STREQ(INSTANTMSGSYSTEM_pPool[0].pText, "copied");
    const char* borrowed = "borrowed";
    INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, borrowed, 0, 0, 0, 5, 0, nullptr);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[1].pText, borrowed);
    char* handed = static_cast<char*>(MEM_Malloc(8));
    std::strcpy(handed, "mine");
    INSTANTMSGSYSTEM_Add(INSTANTMSG_NPCNAME, handed, 0, 0, 0, 5, 2, nullptr);
    EXPECT_EQ(INSTANTMSGSYSTEM_pPool[2].pText, handed);
    // Everything is given back when the messages end (checked at tear-down).
    for (int i = 0; i < 7; ++i) INSTANTMSGSYSTEM_Process();
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 0);
}

TEST_F(TimedMessages, MapNameRowsByAge) {
    struct Case {
        int age;
        int band, bandAlpha;      // 0 band: none drawn
        int texts, textAlpha;     // text draws and their opacity
        int spread;
    } cases[] = {
        {0, 8, 50, 0, 0, 0},     {2, 20, 50, 0, 0, 0},    {4, 25, 50, 1, 20, 0},  {7, 25, 50, 1, 80, 0},
        {10, 25, 50, 1, 100, 0}, {16, 25, 25, 1, 100, 0}, {18, 25, 6, 1, 100, 0}, {21, 0, 0, 1, 100, 0},
        {24, 0, 0, 2, 75, 1},    {26, 0, 0, 2, 50, 3},    {29, 0, 0, 2, 12, 6},   {30, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        std::vector<Draw> d = Record([&] { INSTANTMSG_DrawMapName("Westwood", c.age); });
        ASSERT_EQ(d.size(), static_cast<size_t>((c.band ? 1 : 0) + c.texts));
        size_t at = 0;
        if (c.band) {
            const Draw& band = d[at++];
            EXPECT_EQ(band.vertex[0], 0);
            EXPECT_EQ(band.vertex[1], (160 - c.band / 2) * F);
            EXPECT_NEAR(FillBottom(band) - Px(band.vertex[1]), c.band, 0.01);
            EXPECT_NEAR(Opacity(band), c.bandAlpha, 1);
        }
        std::vector<double> lefts;
        for (; at < d.size(); ++at) {
            EXPECT_NEAR(Opacity(d[at]), c.textAlpha, 1);
            lefts.push_back(Px(d[at].vertex[0]));
        }
        if (c.texts == 2) { EXPECT_NEAR(lefts[1] - lefts[0], 2 * c.spread, 0.01); }
    }
}

TEST_F(TimedMessages, NpcNameFadesInAndOut) {
    struct Case {
        int age, band, text;
    } cases[] = {{0, 0, 0}, {1, 25, 25}, {3, 75, 75}, {4, 75, 100}, {16, 75, 100}, {17, 75, 75}, {18, 50, 50}, {19, 25, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        std::vector<Draw> d = Record([&] { INSTANTMSG_DrawNPCName("Tom", c.age, 20); });
        if (c.band == 0) {
            EXPECT_TRUE(d.empty());
            continue;
        }
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].vertex[1], 28 * F);  // a 20-pixel band around y 38
        EXPECT_NEAR(Opacity(d[0]), c.band, 1);
        EXPECT_NEAR(Opacity(d[1]), c.text, 1);
    }
}

TEST_F(TimedMessages, BannerBandFitsItsImage) {
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "A long banner text that wraps onto a second line well before it reaches "
                                            "the right end of the screen, which leaves 100 pixels free",
                         0, 0, 0, 5, 0, nullptr);
    std::vector<Draw> d = Frame();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].vertex[1], 81 * F);
    EXPECT_GT(FillBottom(d[0]) - 81, 2 * 14);  // two lines and 4 pixels
    EXPECT_NEAR(Opacity(d[0]), 50, 1);
    EXPECT_NEAR(Px(d[1].vertex[0]), 20, 0.01);
    EXPECT_NEAR(Px(d[1].vertex[1]), 84, 0.01);
    EXPECT_LE(Px(d[1].vertex[4] - d[1].vertex[0]), 380);
}

// How far a bubble's frame reaches beyond its fill: its corners and edges, and the tail below.
struct Reach {
    int side = 0, above = 0, below = 0;
};
Reach BubbleReach() {
    Reach r;
    r.side = r.above = r.below = IMGSYS_GetLoc(2, 60)->h;
    for (int part = 55; part <= 58; ++part) {
        r.side = std::max<int>(r.side, IMGSYS_GetLoc(2, part)->w);
        r.above = std::max<int>(r.above, IMGSYS_GetLoc(2, part)->h);
        r.below = std::max<int>(r.below, IMGSYS_GetLoc(2, part)->h);
    }
    r.below = std::max<int>(r.below, IMGSYS_GetLoc(2, 59)->h);
    return r;
}

TEST_F(TimedMessages, BubbleAtTheMapsLeftEdgeMovesRightAndItsTailLeft) {
    // The fill rectangle comes first; the tail is the last draw, 7 pixels left of its offset.
    auto bubble = [&](int32_t x, int32_t y, CHARACTER* owner) {
        INSTANTMSGSYSTEM_Unload();
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Hello there", x, y, 0, 10, 0, owner);
        return Frame();
    };
    const Reach reach = BubbleReach();
    // In the open: centred over the anchor, ending at it, the tail in the middle.
    std::vector<Draw> d = bubble(200, 100, nullptr);
    ASSERT_GE(d.size(), 11u);  // fill, 4 edges, 4 corners, tail, text
    const double w = FillRight(d[0]) - Px(d[0].vertex[0]);
    EXPECT_NEAR(Px(d[0].vertex[0]), 250 - static_cast<int>(w) / 2, 0.01);
    EXPECT_NEAR(FillBottom(d[0]), 125, 0.01);
    const Draw& tail = d[d.size() - 2];
    EXPECT_NEAR(Px(tail.vertex[0]), 250 - 7, 0.01);
    EXPECT_NEAR(Px(tail.vertex[1]), 125 + 4, 0.01);

    // At the map's left edge, which is the screen's: moved right until its corners are whole and
    // 8 px in from the edge, the tail moved left as far as the bubble allows.
    constexpr int kMargin = 8;
    d = bubble(4, 100, nullptr);
    EXPECT_NEAR(Px(d[0].vertex[0]), reach.side + kMargin, 0.01);
    EXPECT_NEAR(Px(d[d.size() - 2].vertex[0]), reach.side + kMargin, 0.01);

    // A speaker at the top: the bubble's frame starts at the screen's top; one at the right edge
    // (467 on the screen) ends with its frame 8 px in from the screen's right edge.
    CHARACTER speaker{};
    speaker.x = 390;
    speaker.y = 20;
    MAP_nDisplayBTX = 1;
    d = bubble(0, 0, &speaker);
    ASSERT_GE(d.size(), 11u);
    EXPECT_NEAR(Px(d[0].vertex[1]), reach.above, 0.01);
    EXPECT_NEAR(FillRight(d[0]), 480 - reach.side - kMargin, 0.01);
    // A speaker off the screen, beyond a side (a tile's width or more) or wholly above or below
    // it, shows no bubble: the screen would hold it for nobody in sight.
    struct Off {
        int32_t x, y;
    } const offs[] = {{650, 100}, {-20, 100}, {200, 320}, {200, -10}};
    for (const Off& o : offs) {
        SCOPED_TRACE(testing::Message() << o.x << "," << o.y);
        speaker.x = o.x;
        speaker.y = o.y;
        EXPECT_TRUE(bubble(0, 0, &speaker).empty());
    }
    // Its feet just inside the bottom edge: the bubble shows.
    speaker.y = 250;
    EXPECT_FALSE(bubble(0, 0, &speaker).empty());
    MAP_nDisplayBTX = 0;

    // An anchor below the map: the bubble ends at the map's bottom.
    MAP_nH = 12;
    d = bubble(300, 1000, nullptr);
    EXPECT_NEAR(FillBottom(d[0]), 12 * 16 * 1.25, 0.01);
    // Below the screen's bottom its tail stays whole on the screen.
    MAP_nH = 30;
    d = bubble(300, 1000, nullptr);
    EXPECT_NEAR(FillBottom(d[0]), 320 - reach.below, 0.01);
}

// A bubble that would lie on a banner's band stands above it (below it and its speaker when there
// is no room above), and a second bubble at the same place stands clear of the first: nothing is
// drawn over another message, and every bubble keeps a tail toward its speaker.
TEST_F(TimedMessages, BubblesKeepClearOfBannersAndOfEachOther) {
    const Reach reach = BubbleReach();
    struct Box {
        double x, y, w, h;
    };
    // The frames' rectangles of the bubbles drawn (their fills are the 0xCCFFFFFF rectangles).
    auto bubbles = [&](const std::vector<Draw>& d) {
        std::vector<Box> out;
        for (const Draw& e : d) {
            if (e.texturing0 || std::lround(e.color[3] * 255.0 / F) != 0xCC) continue;
            const double x = Px(e.vertex[0]), y = Px(e.vertex[1]);
            out.push_back({x - reach.side, y - reach.above, FillRight(e) - x + 2 * reach.side,
                           FillBottom(e) - y + reach.above + reach.below});
        }
        return out;
    };
    auto apart = [](const Box& a, const Box& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    // Tails drawn: the tail part without its top 4 rows.
    const IMGLOC tailPart = *IMGSYS_GetLoc(2, 59);
    auto tails = [&](const std::vector<Draw>& d) {
        return std::count_if(d.begin(), d.end(), [&](const Draw& e) {
            const uitest::Quad q = uitest::QuadOf(e);
            return e.texturing0 && q.w == tailPart.w && q.h == tailPart.h - 4;
        });
    };
    const char* tip = "Tip: talk to the villagers. A mark over a head means they have something to tell you.";
    CHARACTER hero{}, guard{};
    hero.x = guard.x = 120;
    hero.y = guard.y = 120;  // the bubble would end at 1.25 x 84 = 105, inside the band
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, tip, 0, 0, 0, 50, 0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Something out here is watching us...", 0, 0, 0, 50, 0, &hero);
    std::vector<Draw> d = Frame();
    ASSERT_GE(d.size(), 2u);
    const Box band{0, 81, 480, FillBottom(d[0]) - 81};
    std::vector<Box> b = bubbles(d);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(apart(b[0], band));
    EXPECT_NEAR(b[0].y + b[0].h, 81, 0.01);  // right above the band
    // Its speaker stands below the band: the tail still points down at it.
    EXPECT_EQ(tails(d), 1);
    // A bubble too tall for the room above the band stands below it.
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE,
                         "Something out here is watching us from the tall grass, and it has been following us "
                         "since we left the gate behind, so keep your eyes open and stay together. The elder said the "
                         "lanterns went out one by one, and nobody has seen the old road's keeper since.",
                         0, 0, 0, 50, 0, &hero);
    d = Frame();
    b = bubbles(d);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(apart(b[0], band));
    // Right under the band it would cover its speaker, whose feet stand at 1.25 x 120 = 150: it
    // stands below them, its tail pointing up.
    EXPECT_NEAR(b[0].y, 150, 0.01);
    EXPECT_EQ(tails(d), 1);
    // Two speakers side by side: the first bubble stands over its speaker, the second moves up
    // clear of it; both point at their speakers.
    CHARACTER left{}, right{};
    left.x = 200;
    right.x = 210;
    left.y = right.y = 200;
    INSTANTMSGSYSTEM_Unload();
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Stay close.", 0, 0, 0, 50, 0, &left);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Stay close.", 0, 0, 0, 50, 0, &right);
    d = Frame();
    b = bubbles(d);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(apart(b[0], b[1]));
    EXPECT_NEAR(b[0].y + b[0].h - reach.below, 1.25 * (200 - 36), 0.01);
    EXPECT_LT(b[1].y, b[0].y);
    EXPECT_EQ(tails(d), 2);
    // Two speakers on one spot, with and without the banner.
    INSTANTMSGSYSTEM_Unload();
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, tip, 0, 0, 0, 50, 0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE,
                         "Something out here is watching us from the tall grass, and it has been following us "
                         "since we left the gate behind, so keep your eyes open and stay together. The elder said the "
                         "lanterns went out one by one, and nobody has seen the old road's keeper since.",
                         0, 0, 0, 50, 0, &hero);
    hero.y = 200;
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Stay close.", 0, 0, 0, 50, 0, &guard);
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner);
        if (!banner) INSTANTSYSTEM_DestroyDuplication(INSTANTMSG_BANNER, nullptr);
        d = Frame();
        b = bubbles(d);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_TRUE(apart(b[0], b[1]));
        for (const Box& one : b) {
            EXPECT_GE(one.x, 0);
            EXPECT_GE(one.y, 0);
            EXPECT_LE(one.x + one.w, 480);
            EXPECT_LE(one.y + one.h, 320);
            if (banner) {
                EXPECT_TRUE(apart(one, band));
            }
        }
    }
}

// A bubble that would lie on the band of a map's name (across the screen's middle) or of an NPC's
// name (round y 38) stands clear of it: above it where there is room, else below it and below its
// speaker who stands under it.
TEST_F(TimedMessages, BubblesKeepClearOfTheNameBands) {
    const Reach reach = BubbleReach();
    const int32_t font = GRPX_GetFontHeight(3);
    struct Case {
        int32_t kind;
        int32_t speakerY;     // the bubble would end at 1.25 x (y - 36)
        int32_t centre, band; // the name's band at its fullest
        bool above;
        const char* text;     // two lines leave no room above the NPC's name
    } const cases[] = {
        {INSTANTMSG_MAPNAME, 166, 160, 25, true, "Something out here is watching us..."},
        {INSTANTMSG_NPCNAME, 72, 38, 20, false,
         "Something out here is watching us from the tall grass, keep close to me and do not stray."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        INSTANTMSGSYSTEM_Unload();
        CHARACTER hero{};
        hero.nSituation = CHAR_SITUATION_ACTIVE;
        hero.x = 200;
        hero.y = c.speakerY;
        INSTANTMSGSYSTEM_Add(c.kind, "Greenmoor Fields", 0, 0, 0, 30, 0, nullptr);
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, c.text, 0, 0, 0, 50, 0, &hero);
        for (int frame = 0; frame < 12; ++frame) INSTANTMSGSYSTEM_Process();
        const std::vector<Draw> d = Frame();
        const auto fill = std::find_if(d.begin(), d.end(), [](const Draw& e) {
            return !e.texturing0 && std::lround(e.color[3] * 255.0 / F) == 0xCC;
        });
        ASSERT_NE(fill, d.end());
        const int32_t h = std::max(c.band, font), top = c.centre - h / 2;
        if (c.above) {
            EXPECT_NEAR(FillBottom(*fill) + reach.below, top, 0.01);
        } else {
            EXPECT_NEAR(Px(fill->vertex[1]) - reach.above, std::max(top + h, c.speakerY * 5 / 4), 0.01);
        }
    }
}

// A speaker beside a pad button: the bubble moves the shortest way clear of the button, which the
// pad draws over the field's messages: up over a low button, beside a tall one, and keeps its tail
// pointing at the speaker (at its end nearest the speaker when beside); a hidden button takes no
// room.
TEST_F(TimedMessages, ABubbleStandsClearOfThePadsShownButtons) {
    const Reach reach = BubbleReach();
    CHARACTER troll{};
    troll.x = 360;  // 450 on the screen
    troll.y = 250;  // the bubble ends at 1.25 x 214 = 267
    struct Case {
        int32_t buttonY, buttonH;
        bool beside;
    } const cases[] = {{240, 80, false}, {100, 220, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonY);
        INSTANTMSGSYSTEM_Unload();
        uitest::ShownPadButton attack(VP_ATTACK, 400, c.buttonY, 80, c.buttonH);
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Rot where you stand!", 0, 0, 0, 50, 0, &troll);
        std::vector<Draw> d = Frame();
        // Fill, 4 edges, 4 corners, the tail and the text; the tail pointing down.
        ASSERT_EQ(d.size(), 11u);
        const Draw& tail = d[9];
        EXPECT_NEAR(Px(tail.vertex[1]), FillBottom(d[0]) + 4, 0.01);
        if (c.beside) {
            EXPECT_NEAR(FillRight(d[0]) + reach.side, 400, 0.01);
            EXPECT_NEAR(FillBottom(d[0]), 267, 0.01);
            EXPECT_NEAR(Px(tail.vertex[0]), FillRight(d[0]) - 14, 0.01);
        } else {
            EXPECT_NEAR(FillRight(d[0]) + reach.side, 480 - 8, 0.01);  // 8 px in from the edge
            EXPECT_NEAR(FillBottom(d[0]) + reach.below, 240, 0.01);
            EXPECT_NEAR(Px(tail.vertex[0]), 450 - 7, 0.01);
        }
        attack.Hide();
        d = Frame();
        ASSERT_EQ(d.size(), 11u);  // over the troll again, with its tail
        EXPECT_NEAR(FillBottom(d[0]), 267, 0.01);
        EXPECT_GT(FillRight(d[0]) + reach.side, 400);
    }
}

// The bubble's fill (the 0xCCFFFFFF rectangle) among a frame's draws: left, top, right, bottom.
struct Fill {
    double x0, y0, x1, y1;
};
Fill BubbleFill(const std::vector<Draw>& d) {
    for (const Draw& e : d)
        if (!e.texturing0 && std::lround(e.color[3] * 255.0 / F) == 0xCC)
            return {Px(e.vertex[0]), Px(e.vertex[1]), FillRight(e), FillBottom(e)};
    ADD_FAILURE() << "no bubble drawn";
    return {};
}

// The gauge over a party member's head on the screen: 18 x 7 map pixels from 9 px left of its
// face and 20 px above it.
struct GaugeBox {
    double x0, y0, x1, y1;
};
GaugeBox GaugeOf(CHARACTER& c) {
    int32_t fx = 0, fy = 0;
    CHAR_GetFaceOffset(&c, &fx, &fy);
    const int32_t x = c.x - fx - 9, y = c.y - fy - 20;
    return {std::floor(x * 1.25), std::floor(y * 1.25), std::floor((x + 18) * 1.25), std::floor((y + 7) * 1.25)};
}

// A bubble keeps its body and frame clear of the gauges over the other members' heads; its own
// speaker's gauge lies under its tail.
TEST_F(TimedMessages, ABubbleKeepsClearOfTheOtherMembersGauges) {
    const Reach reach = BubbleReach();
    CHARACTER hero{}, ilse{};
    hero.x = 200;
    hero.y = 200;  // the bubble would end at 1.25 x 164 = 205
    ilse.x = 230;
    ilse.y = 190;  // her gauge from (276, 200) to (298, 208)
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Nothing happened.", 0, 0, 0, 50, 0, &hero);
    // Outside the party the gauge is not drawn: the bubble stands over its speaker.
    Fill f = BubbleFill(Frame());
    EXPECT_NEAR(f.y1, 205, 0.01);
    const GaugeBox g = GaugeOf(ilse);
    EXPECT_TRUE(f.x1 + reach.side > g.x0 && f.y1 + reach.above > g.y0) << "it would lie on her gauge";
    PARTY_pChar[0] = &hero;
    PARTY_pChar[1] = &ilse;
    f = BubbleFill(Frame());
    const bool apart = f.x1 + reach.side <= g.x0 || f.x0 - reach.side >= g.x1 || f.y1 + reach.above <= g.y0 ||
                       f.y0 - reach.above >= g.y1;
    EXPECT_TRUE(apart) << f.x0 << "," << f.y0 << " " << f.x1 << "," << f.y1;
    // A short way off its place: moved up clear of the gauge, or aside.
    EXPECT_LE(std::abs(f.y1 - 205) + std::abs((f.x0 + f.x1) / 2 - 250), 24.01);
    // The speaker alone in the party: its own gauge does not move the bubble.
    PARTY_pChar[1] = nullptr;
    f = BubbleFill(Frame());
    EXPECT_NEAR(f.y1, 205, 0.01);
}

// Where the party stands close round the speaker under a banner, keeping clear of a member's
// gauge would carry the bubble above the banner, far from its speaker: it stands right under the
// banner instead, its tail reaching into the gap above its speaker's head, and lies over the gauge.
TEST_F(TimedMessages, CrowdedByThePartyUnderABannerTheBubbleStaysByItsSpeaker) {
    const Reach reach = BubbleReach();
    CHARACTER hero{}, brannoc{};
    hero.x = 120;
    hero.y = 128;  // the bubble would end at 1.25 x 92 = 115; the feet stand at 160
    brannoc.x = 140;
    brannoc.y = 120;  // his gauge from (163, 112) to (186, 121), across the bubble's lower rows
    PARTY_pChar[0] = &hero;
    PARTY_pChar[1] = &brannoc;
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, "Tip: a villager with a mark over the head has news for you.", 0, 0, 0, 50,
                         0, nullptr);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, "Something is watching us...", 0, 0, 0, 50, 0, &hero);
    const std::vector<Draw> d = Frame();
    ASSERT_GE(d.size(), 2u);
    const double bandBottom = FillBottom(d[0]);
    ASSERT_LE(bandBottom, 100) << "a one-line band";
    const Fill f = BubbleFill(d);
    // Right under the band, a few rows lower than its place: the tail's tip stays above the head,
    // 24 px (30 on the screen) over the feet.
    EXPECT_NEAR(f.y0 - reach.above, bandBottom, 0.01);
    EXPECT_GT(f.y1, 115);
    EXPECT_LE(f.y1 + reach.below, 160 - 30);
    const GaugeBox g = GaugeOf(brannoc);
    EXPECT_TRUE(f.x1 > g.x0 && f.y1 > g.y0) << "over his gauge";
}

TEST_F(TimedMessages, BubbleEdgesCornersAndTails) {
    const IMGLOC edge = *IMGSYS_GetLoc(2, 60), tail = *IMGSYS_GetLoc(2, 59), corner = *IMGSYS_GetLoc(2, 55);
    // Fill, the four edges, the four corners and the tail below.
    std::vector<Draw> d = Record([] { DrawSpeechBubble(100, 100, 60, 20, INSTANTMSG_TAIL_DOWN, 30); });
    ASSERT_EQ(d.size(), 10u);
    EXPECT_NEAR(Px(d[1].vertex[1]), 100 - edge.h, 0.01);  // the top edge sits on the fill
    EXPECT_NEAR(Px(d[5].vertex[0]), 100 - corner.w, 0.01);
    EXPECT_NEAR(Px(d[9].vertex[0]), 100 + 30 - 7, 0.01);
    EXPECT_NEAR(Px(d[9].vertex[1]), 120 + 4, 0.01);
    EXPECT_NEAR(Px(d[9].vertex[3] - d[9].vertex[1]), tail.h - 4, 0.01);  // without its top 4 rows
    EXPECT_EQ(GRPX_Rotate, 0);
    // The tail above, turned half round: it hangs up and left from its anchor point.
    d = Record([] { DrawSpeechBubble(100, 100, 60, 20, INSTANTMSG_TAIL_UP, 30); });
    ASSERT_EQ(d.size(), 10u);
    double left = 1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        left = std::min(left, Px(d[9].vertex[2 * i]));
        bottom = std::max(bottom, Px(d[9].vertex[2 * i + 1]));
    }
    EXPECT_NEAR(left, 100 + 30 + 7 - tail.w, 0.01);
    EXPECT_NEAR(bottom, 100 - 4, 0.01);
    // A bubble wider than the edge part takes its top and bottom edges in two pieces.
    d = Record([] { DrawSpeechBubble(10, 100, 300, 20, INSTANTMSG_TAIL_DOWN, 150); });
    ASSERT_EQ(d.size(), 12u);
    EXPECT_NEAR(Px(d[1].vertex[4] - d[1].vertex[0]), edge.w, 0.01);
    EXPECT_NEAR(Px(d[2].vertex[4] - d[2].vertex[0]), 300 - edge.w, 0.01);
    EXPECT_NEAR(Px(d[2].vertex[0]), 10 + edge.w, 0.01);
}

}  // namespace
