// The event layer's bookkeeping: the frame-size counter of the opening and closing phases, the
// overlay list (seven at most, insertion order, places freed in the frame an overlay ends, what
// each overlay holds released), the overlay fades and the grid cells of text overlays.
#include <gtest/gtest.h>

#include <vector>

#include "engine/i_mem.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"

namespace {

// What the test overlays saw when they were drawn: their id (data block) and alpha.
struct Seen {
    intptr_t id;
    int32_t frame, alpha;
};
std::vector<Seen> g_seen;
std::vector<intptr_t> g_destroyed;

void RecordProcess(EventObject* o) {
    g_seen.push_back({reinterpret_cast<intptr_t>(o->pData), o->nFrame, EventObject_GetAlpha(o->nFrame, o->nDuration)});
}
void RecordDestroy(EventObject* o) { g_destroyed.push_back(reinterpret_cast<intptr_t>(o->pData)); }

EventObject Overlay(intptr_t id, uint16_t layer, uint16_t duration) {
    EventObject o{};
    o.nLayer = layer;
    o.nDuration = duration;
    o.pData = reinterpret_cast<void*>(id);
    o.Process = RecordProcess;
    o.Destroy = RecordDestroy;
    return o;
}

class EventUi : public ::testing::Test {
protected:
    void SetUp() override {
        MEM_Reset();
        MEM_Create();
        TEXTCTRLSYSTEM2_Reset();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        EventObjectSystem_Clear();
        EVTUI_Initialize();
        g_seen.clear();
        g_destroyed.clear();
    }
    void TearDown() override {
        EventObjectSystem_Clear();
        TEXTCTRLSYSTEM2_Reset();
        MEM_Reset();
    }
    static std::vector<intptr_t> Ids() {
        std::vector<intptr_t> ids;
        for (int i = 0; i < EventObject_nCount; ++i)
            ids.push_back(reinterpret_cast<intptr_t>(EventObject_List[i].pData));
        return ids;
    }
};

TEST_F(EventUi, TheFrameSizeGrowsAndShrinksInFiveStepsAndHoldsAtItsEnds) {
    EVTUI_nFrameSize = 25;
    EVTUI_Initialize();
    EXPECT_EQ(EVTUI_nFrameSize, 0);
    EXPECT_EQ(EVTUI_nFrameSizeLimit, 40);
    EXPECT_EQ(EVTUI_nFrameUnitSize, 10);
    const struct {
        uint32_t grow;
        int size, result;
    } steps[] = {
        {1, 10, 1}, {1, 20, 1}, {1, 30, 1}, {1, 40, 1}, {1, 40, 0}, {3, 40, 0},  // only bit 0 counts
        {0, 30, 1}, {2, 20, 1}, {0, 10, 1}, {0, 0, 1},  {0, 0, 0},  {0, 0, 0},
    };
    for (const auto& s : steps) {
        const int result = EVTUI_ProcessFrame(s.grow);
        EXPECT_EQ(result, s.result) << "grow " << s.grow << " to " << s.size;
        EXPECT_EQ(EVTUI_nFrameSize, s.size);
    }
}

TEST_F(EventUi, OverlayAlphaFadesInOverTenFramesHoldsAndFadesOutOverTheLastTen) {
    const struct {
        int frame, duration, alpha;
    } cases[] = {
        {0, 40, 0},   {1, 40, 10},  {9, 40, 90},  {10, 40, 100}, {30, 40, 100}, {31, 40, 90}, {39, 40, 10},
        {0, 15, 0},   {9, 15, 90},  {10, 15, 50}, {14, 15, 10},  // the fade-in takes precedence
        {5, 8, 50},   {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventObject_GetAlpha(c.frame, c.duration), c.alpha) << c.frame << " of " << c.duration;
}

// An overlay of 15 frames is drawn at frames 0..14 with its fade, destroyed after frame 14 and
// gone from the list in that same pass.
TEST_F(EventUi, AnOverlayOfFifteenFramesIsDestroyedAfterItsLastFrame) {
    EventObject o = Overlay(1, EVENTOBJECT_LAYER_TEXT, 15);
    ASSERT_EQ(EventObjectSystem_Add(&o), 1);
    for (int f = 0; f < 15; ++f) {
        EventObjectSystem_Process();
        ASSERT_EQ(g_seen.size(), static_cast<size_t>(f + 1));
        EXPECT_EQ(g_seen.back().frame, f);
        EXPECT_EQ(g_destroyed.empty(), f < 14) << f;
    }
    std::vector<int> alphas;
    for (const Seen& s : g_seen) alphas.push_back(s.alpha);
    EXPECT_EQ(alphas, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 50, 40, 30, 20, 10}));
    EXPECT_EQ(g_destroyed, std::vector<intptr_t>{1});
    EXPECT_EQ(EventObject_nCount, 0);
    EventObjectSystem_Process();
    EXPECT_EQ(g_seen.size(), 15u);
}

TEST_F(EventUi, AnEighthOverlayIsRefusedUntilOneEndsAndTheListKeepsItsOrder) {
    // Durations 5, 3, 9, ...: the second ends first.
    const uint16_t durations[] = {5, 3, 9, 9, 9, 9, 9};
    for (int i = 0; i < 7; ++i) {
        EventObject o = Overlay(i + 1, i % 2 == 0 ? EVENTOBJECT_LAYER_PORTRAIT : EVENTOBJECT_LAYER_TEXT, durations[i]);
        ASSERT_EQ(EventObjectSystem_Add(&o), 1) << i;
    }
    EventObject eighth = Overlay(8, EVENTOBJECT_LAYER_TEXT, 9);
    EXPECT_EQ(EventObjectSystem_Add(&eighth), 0);
    EXPECT_EQ(EventObjectSystem_Add(nullptr), 0);
    EXPECT_EQ(EventObject_nCount, 7);

    // Portraits are drawn before texts in each pass.
    EventObjectSystem_Process();
    std::vector<intptr_t> order;
    for (const Seen& s : g_seen) order.push_back(s.id);
    EXPECT_EQ(order, (std::vector<intptr_t>{1, 3, 5, 7, 2, 4, 6}));

    EventObjectSystem_Process();
    EventObjectSystem_Process();  // overlay 2 draws its third and last frame and leaves
    EXPECT_EQ(g_destroyed, std::vector<intptr_t>{2});
    EXPECT_EQ(Ids(), (std::vector<intptr_t>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(EventObjectSystem_Add(&eighth), 1);
    EXPECT_EQ(Ids(), (std::vector<intptr_t>{1, 3, 4, 5, 6, 7, 8}));
}

TEST_F(EventUi, CopyAndCompactKeepTheLiveObjectsInOrder) {
    EventObject a = Overlay(1, EVENTOBJECT_LAYER_PORTRAIT, 4), b{};
    EXPECT_EQ(EventObject_Copy(&b, &a), 1);
    EXPECT_EQ(b.pData, a.pData);
    EXPECT_EQ(b.nDuration, 4);
    EXPECT_EQ(EventObject_Copy(nullptr, &a), 0);
    EXPECT_EQ(EventObject_Copy(&b, nullptr), 0);

    for (int i = 1; i <= 5; ++i) {
        EventObject o = Overlay(i, EVENTOBJECT_LAYER_TEXT, 10);
        ASSERT_EQ(EventObjectSystem_Add(&o), 1);
    }
    EventObject_List[0].nLayer = 0;
    EventObject_List[3].nLayer = 0;
    EventObjectSystem_Compact();
    EXPECT_EQ(Ids(), (std::vector<intptr_t>{2, 3, 5}));
    EXPECT_EQ(EventObject_List[3].nLayer, 0);  // the freed places are empty
    EXPECT_EQ(EventObject_List[3].pData, nullptr);
}

// The overlays' own data: a portrait's block and a text's block and text control go back to their
// pools when the overlay ends, and when the list is cleared.
TEST_F(EventUi, EndedOverlaysGiveBackTheirBlocksAndTextControls) {
    const int32_t blocks = MEM_nCurChainCnt;
    auto* portrait = static_cast<PortraitInfo*>(MEM_Malloc(sizeof(PortraitInfo)));
    auto* text = static_cast<TextInfo*>(MEM_Malloc(sizeof(TextInfo)));
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(text, nullptr);
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    ASSERT_GE(slot, 0);
    *text = TextInfo{static_cast<uint32_t>(slot), 10, 20};
    *portrait = PortraitInfo{0, 1};

    EventObject p{EVENTOBJECT_LAYER_PORTRAIT, 0, 1, portrait, RecordProcess, PortraitInfo_Destroy};
    EventObject t{EVENTOBJECT_LAYER_TEXT, 0, 2, text, RecordProcess, TextInfo_Destroy};
    ASSERT_EQ(EventObjectSystem_Add(&p), 1);
    ASSERT_EQ(EventObjectSystem_Add(&t), 1);
    EventObjectSystem_Process();
    EXPECT_EQ(EventObject_nCount, 1);
    EXPECT_EQ(MEM_nCurChainCnt, blocks + 1);
    EXPECT_NE(TEXTCTRLSYSTEM2_nUsedInfo & (1u << slot), 0u);
    EventObjectSystem_Process();
    EXPECT_EQ(EventObject_nCount, 0);
    EXPECT_EQ(MEM_nCurChainCnt, blocks);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo & (1u << slot), 0u);

    // Clearing the list releases what the live overlays hold.
    text = static_cast<TextInfo*>(MEM_Malloc(sizeof(TextInfo)));
    ASSERT_NE(text, nullptr);
    *text = TextInfo{static_cast<uint32_t>(TEXTCTRLSYSTEM2_Allocate()), 0, 0};
    t.pData = text;
    t.nDuration = 50;
    ASSERT_EQ(EventObjectSystem_Add(&t), 1);
    EventObjectSystem_Clear();
    EXPECT_EQ(EventObject_nCount, 0);
    EXPECT_EQ(MEM_nCurChainCnt, blocks);
    EXPECT_EQ(TEXTCTRLSYSTEM2_nUsedInfo, 0u);
}

// Cells of a 5 x 5 grid over the 480 x 320 screen (96 x 64 each); blocks are centred in their
// cell and kept on the screen.
TEST_F(EventUi, TextOverlaysAreCentredInTheirCellAndKeptOnScreen) {
    const struct {
        int column, row, width, height, x, y;
    } cases[] = {
        {2, 2, 200, 26, 140, 147},   // centre
        {0, 0, 60, 20, 18, 22},      // fits inside its cell
        {0, 0, 200, 100, 0, 0},      // would start left of and above the screen
        {4, 4, 200, 26, 280, 275},   // would reach past the right edge
        {4, 4, 60, 90, 402, 230},    // taller than a cell: ends on the bottom edge
        {1, 3, 600, 400, 0, 0},      // larger than the screen: starts on its corner
    };
    for (const auto& c : cases) {
        int32_t x = -1, y = -1;
        TextInfo_GetCoord(c.column, c.row, c.width, c.height, &x, &y);
        EXPECT_EQ(x, c.x) << c.column << "," << c.row << " " << c.width << "x" << c.height;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row << " " << c.width << "x" << c.height;
    }
    TextInfo_GetCoord(1, 1, 10, 10, nullptr, nullptr);  // nowhere to write: nothing happens
}

}  // namespace
