/*
 * Checks the base GL view: its fixed table of virtual keys, how key areas are named, hit and
 * turned, how orientation notifications and touches reach the engine, and how it passes text input
 * events to the records that own the controls. The fixture routes key events into g_keys and
 * engine events into g_engine and g_touches through sink callbacks. It resets the engine, the
 * renderer table, the display and the rotation state both before and after each test, so every
 * test starts with an empty key table and no recorded rotation.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/host_camera.h"
#include "host/host_device.h"
#include "host/host_textinput.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_uic.h"
#include "shell/EAGLView.h"
#include "shell/grp_renderers.h"
#include "support/engine_reset.h"

namespace {

// Each pair is a key event code and the key id it named; in the expectations below 2 is a press
// and 3 a release.
std::vector<std::pair<uint32_t, int32_t>> g_keys;
void RecordKey(uint32_t event, int32_t code) { g_keys.emplace_back(event, code); }
// g_engine keeps only the event codes; g_touches keeps the first two values as well.
std::vector<uint32_t> g_engine;
// event, first value, second value
std::vector<std::array<int64_t, 3>> g_touches;
// A null value array is recorded as zeros, so an event sent without values still leaves a row.
void RecordEngine(uint32_t event, int32_t* values, int32_t) {
    g_engine.push_back(event);
    g_touches.push_back({event, values ? values[0] : 0, values ? values[1] : 0});
}

class BaseView : public ::testing::Test {
protected:
    // The recording vectors are cleared after the resets and the sink setup, so anything sent
    // while resetting is dropped.
    void SetUp() override {
        testsupport::ResetEngine();
        RZ_grpResetTable();
        RZ_grpResetDisplay();
        EAGLView::resetRotation();
        EAGLView_SetKeySink(RecordKey);
        RZ_grpSetEngineEventSink(RecordEngine);
        g_keys.clear();
        g_engine.clear();
        g_touches.clear();
    }
    void TearDown() override {
        // The key sink is unset here; the engine sink stays until the next SetUp replaces it.
        EAGLView_SetKeySink(nullptr);
        RZ_grpResetDisplay();
        RZ_grpResetTable();
        EAGLView::resetRotation();
        testsupport::ResetEngine();
    }
    // Registers one key of count areas, each 10 x 10, side by side from x, with ids 100, 101 and
    // on. The default names are 8 bytes: "n", "p0" and "p1", each ended by its null, the last by
    // the literal's terminator. For count 3 at x 20 the areas start at 20, 30 and 40 and the draw
    // rect is {20, 0, 30, 10}.
    int32_t Register(EAGLView& view, int32_t count, int32_t x, const char* names = "n\0p0\0p1", size_t len = 8) {
        std::vector<int32_t> ids(count), rects;
        for (int32_t i = 0; i < count; ++i) {
            ids[i] = 100 + i;
            rects.insert(rects.end(), {x + 10 * i, 0, 10, 10});
        }
        const int32_t draw[4] = {x, 0, 10 * count, 10};
        return view.registerVirtualKey(count, ids.data(), draw, rects.data(), names, len);
    }
};

// Each registration takes the lowest free slot. With all VIRTUAL_KEY_COUNT slots taken the answer
// is -1, a destroyed slot (5) is the next one given, and each key adds one subview.
TEST_F(BaseView, AFullTableAnswersMinusOneNotTheFirstIndex) {
    EAGLView view(nullptr, 480, 320);
    for (int32_t i = 0; i < VIRTUAL_KEY_COUNT; ++i) ASSERT_EQ(Register(view, 1, 0), i);
    EXPECT_EQ(Register(view, 1, 0), -1);
    EXPECT_EQ(view.subviews().size(), 64u);
    view.destroyVirtualKey(5);
    EXPECT_EQ(Register(view, 1, 0), 5);
    view.destroyAllVirtualKeys();
    EXPECT_TRUE(view.subviews().empty());
}

TEST_F(BaseView, ImageNamesAreReadWithinTheGivenLength) {
    EAGLView view(nullptr, 480, 320);
    struct {
        const char* what;
        const char* names;
        size_t len;
        const char* normal;
        const char* pressed0;
        const char* pressed1;
    } cases[] = {
        {"all names", "n\0p0\0p1", 8, "n", "p0", "p1"},
        {"the last name cut by the length", "n\0p0\0p1", 6, "n", "p0", ""},
        {"fewer names than areas", "n\0p0", 5, "n", "p0", ""},
        {"no bytes", "n", 0, "", "", ""},
    };
    // Each case registers two areas, so a key has one normal and two pressed image names. A name
    // not ended by a null within len reads as empty, as the "p" of the 6-byte case does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t k = Register(view, 2, 0, c.names, c.len);
        ASSERT_GE(k, 0);
        EXPECT_EQ(view.virtualKey(k).image, c.normal);
        EXPECT_EQ(view.virtualKey(k).eventImage[0], c.pressed0);
        EXPECT_EQ(view.virtualKey(k).eventImage[1], c.pressed1);
        view.destroyVirtualKey(k);
    }
}

TEST_F(BaseView, KeysKeepEightAreasAndHitTheLowerIndexFirst) {
    EAGLView view(nullptr, 480, 320);
    EXPECT_EQ(Register(view, 12, 0), 0);
    // Twelve areas are given but the key keeps eight.
    EXPECT_EQ(view.virtualKey(0).eventCount, 8);
    EXPECT_EQ(Register(view, 1, 75), 1);  // overlaps area 7 of key 0 (x 70 to 80)
    // hitTestButton answers key * 256 + area, so 256 below is key 1, area 0, 7 is key 0, area 7,
    // and -1 means no key.
    EXPECT_EQ(view.hitTestButton(ViewPoint{10, 5}), 0);       // on the edge of areas 0 and 1: area 0
    EXPECT_EQ(view.hitTestButton(ViewPoint{76, 5}), 7);       // key 0 before key 1
    EXPECT_EQ(view.hitTestButton(ViewPoint{82, 5}), 256);     // only key 1
    EXPECT_EQ(view.hitTestButton(ViewPoint{200, 200}), -1);
    // Area 1 of key 0 has id 101: the press sends 2 and the release 3 with that id, and afterwards
    // the key shows its normal image again.
    view.touchedButton(0, 1, true);
    view.touchedButton(0, 1, false);
    EXPECT_EQ(g_keys, (std::vector<std::pair<uint32_t, int32_t>>{{2, 101}, {3, 101}}));
    EXPECT_EQ(view.virtualKey(0).imageView->image, "n");
}

TEST_F(BaseView, KeysTurnWithTheViewType) {
    EAGLView view(nullptr, 480, 320);
    // With view type 1, the rect {10, 20, 30, 40} in a 480 x 320 view becomes x 260, y 10, with
    // width and height swapped, and the image view is marked one quarter turn.
    __viewType = 1;
    const int32_t ids[1] = {1}, rect[4] = {10, 20, 30, 40};
    ASSERT_EQ(view.registerVirtualKey(1, ids, rect, rect, "a", 2), 0);
    const ViewRect r = view.virtualKey(0).eventRect[0];
    EXPECT_EQ(r.x, 320 - 20 - 40);
    EXPECT_EQ(r.y, 10);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 30);
    EXPECT_EQ(view.virtualKey(0).imageView->quarterTurns, 1);
}

TEST_F(BaseView, TheFirstNotificationOnlyStartsTheHandler) {
    // Renderer functions set 2 must answer 1 before any view is built.
    ASSERT_EQ(InitializeRendererFunctions(2), 1);
    __AUTOROTATE = 1;  // the view's requests are automatic ones
    EAGLView view(nullptr, 480, 320);
    // Orientation 3 is the first delivery, so nothing is sent and lastOrientation stays 0;
    // orientation 4 then sends 0x80000007 + 3.
    view.deviceOrientationChanged(3);
    EXPECT_TRUE(g_engine.empty());
    EXPECT_EQ(EAGLView::lastOrientation(), 0);
    view.deviceOrientationChanged(4);
    EXPECT_EQ(g_engine, std::vector<uint32_t>{0x80000007u + 3});
    view.deviceOrientationChanged(5);  // face up: recorded, not reported
    EXPECT_EQ(EAGLView::lastOrientation(), 5);
    EXPECT_EQ(g_engine.size(), 1u);
}

// A view that keeps the base touch handling sends device events through the GL back end's
// adapter, at whole points times the scale (2 here), into the 480 x 320 origin space.
TEST_F(BaseView, TouchesReachTheEngineThroughTheBackEndAdapter) {
    // Origin 480 x 320 and viewport 960 x 640 give scale 2: 100.7 is taken as 100 points, 200
    // pixels, and 100 in origin space.
    __ORIGIN_WIDTH = 480;
    __ORIGIN_HEIGHT = 320;
    __VIEWPORT_WIDTH = 960;
    __VIEWPORT_HEIGHT = 640;
    EAGLView view(nullptr, 480, 320);
    ASSERT_EQ(view.scaleFactor(), 2);
    int finger = 0;
    const void* id = &finger;
    // The touch id is the finger's address cut to 32 bits, as the engine receives it.
    const int64_t ident = static_cast<int32_t>(reinterpret_cast<intptr_t>(id));
    view.touchesBegan({{id, {100.7f, 50.2f}, {100.7f, 50.2f}}}, 1);
    view.touchesMoved({{id, {110.9f, 60.0f}, {100.7f, 50.2f}}}, 1);
    view.touchesEnded({{id, {110.9f, 60.0f}, {110.9f, 60.0f}}}, 1);
    // Two moving fingers: no single-touch move, one move per finger.
    int other = 0;
    view.touchesMoved({{id, {1, 1}, {0, 0}}, {&other, {2, 2}, {0, 0}}}, 2);
    using Row = std::array<int64_t, 3>;
    // Each phase gives one single-touch row and one multi-touch row. The single-touch row has the
    // point, or for a move the difference 110 - 100 and 60 - 50. The multi-touch row has the id
    // and x << 16 | y.
    const std::vector<Row> want = {
        {0x80000001, 100, 50}, {0x80000004, ident, (100 << 16) | 50},
        {0x80000002, 10, 10},  {0x80000005, ident, (110 << 16) | 60},
        {0x80000003, 110, 60}, {0x80000006, ident, (110 << 16) | 60},
        {0x80000005, ident, (1 << 16) | 1}, {0x80000005, static_cast<int32_t>(reinterpret_cast<intptr_t>(&other)), (2 << 16) | 2},
    };
    EXPECT_EQ(g_touches, want);
    EXPECT_EQ(view.touchNum(), 2);

    // Bottom alignment shifts every touch, began and ended ones too (40 pixels: 20 in origin).
    __SCREEN_ALIGNMENT = 3;
    DISPLAY_HEIGHT = 600;
    g_touches.clear();
    view.touchesBegan({{id, {10, 10}, {10, 10}}}, 1);
    view.touchesEnded({{id, {10, 10}, {10, 10}}}, 1);
    EXPECT_EQ(g_touches, (std::vector<Row>{{0x80000001, 10, 30},
                                           {0x80000004, ident, (10 << 16) | 30},
                                           {0x80000003, 10, 30},
                                           {0x80000006, ident, (10 << 16) | 30}}));
    __SCREEN_ALIGNMENT = 0;
    DISPLAY_HEIGHT = 0;

    // A touch on a key presses and releases it and reaches the engine no other way; a cancelled
    // touch releases its key.
    g_touches.clear();
    ASSERT_EQ(Register(view, 1, 0), 0);
    view.touchesBegan({{id, {5, 5}, {5, 5}}}, 1);
    view.touchesEnded({{id, {5, 5}, {5, 5}}}, 1);
    view.touchesBegan({{id, {5, 5}, {5, 5}}}, 1);
    // The cancel passes a count of 0 and still releases the key.
    view.touchesCancelled({{id, {5, 5}, {5, 5}}}, 0);
    EXPECT_TRUE(g_touches.empty());
    EXPECT_EQ(g_keys, (std::vector<std::pair<uint32_t, int32_t>>{{2, 100}, {3, 100}, {2, 100}, {3, 100}, {3, 100}}));
}

// A turn of the device reaches the view through the orientation notification, for as long as
// the view lives.
TEST_F(BaseView, TheViewFollowsTheDevicesOrientationNotification) {
    ASSERT_EQ(InitializeRendererFunctions(2), 1);
    __AUTOROTATE = 1;
    {
        EAGLView view(nullptr, 480, 320);
        host::device_turn(3);  // the first delivery only starts the handler
        host::device_turn(4);
        EXPECT_EQ(EAGLView::lastOrientation(), 4);
        EXPECT_EQ(g_engine, std::vector<uint32_t>{0x80000007u + 3});
    }
    // lastOrientation is class-wide and keeps 4 after the view is gone; resetRotation in SetUp and
    // TearDown clears it.
    host::device_turn(3);
    EXPECT_EQ(EAGLView::lastOrientation(), 4);
    EXPECT_EQ(g_engine.size(), 1u);
    host::camera_reset();
}

// Adds one text input record to g_RZTextInput: a single-line field at most 5 long whose callback
// appends each event code to events_. The view's delegate methods find the record by its control.
class TextDelegation : public BaseView {
protected:
    void SetUp() override {
        BaseView::SetUp();
        initializeTextInput();
        record_ = new RZ_UicTextInput();
        record_->textInput = new host::TextInputControl(host::TextInputControl::kField);
        record_->maxTextLength = 5;
        record_->tempStr = new std::string();
        record_->cb = [](uint64_t, int32_t event, void* p) { static_cast<std::vector<int32_t>*>(p)->push_back(event); };
        record_->param = &events_;
        g_RZTextInput->push_back(record_);
    }
    void TearDown() override {
        uninitializeTextInput();
        BaseView::TearDown();
    }
    RZ_UicTextInput* record_ = nullptr;
    std::vector<int32_t> events_;
};

TEST_F(TextDelegation, TypingPastTheMaximumPutsThePreviousTextBack) {
    EAGLView view(nullptr, 480, 320);
    host::TextInputControl* field = record_->textInput;
    field->text = "héllo";
    EXPECT_TRUE(view.textShouldChange(field));
    // Text over the maximum is replaced by what the field held at the last textShouldChange, and
    // no event is sent; a change within the limit sends event 2.
    field->text = "héllo!";
    view.textDidChange(field);
    EXPECT_EQ(field->text, "héllo");
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(view.textShouldChange(field));
    field->text = "hé";
    view.textDidChange(field);
    EXPECT_EQ(events_, std::vector<int32_t>{2});
    // A control of no record: the field may change, nothing is sent.
    host::TextInputControl stray(host::TextInputControl::kTextView);
    EXPECT_FALSE(view.textShouldChange(&stray));
    view.textDidChange(&stray);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(TextDelegation, BeginEndAndReturnSendTheirEvents) {
    EAGLView view(nullptr, 480, 320);
    host::TextInputControl* field = record_->textInput;
    // The orientation kept for text input is applied to the status bar when editing may begin.
    // Begin sends 0, return 3 and end 1, in call order.
    g_TextInputOrientation = 4;
    EXPECT_TRUE(view.textShouldBeginEditing(field));
    EXPECT_EQ(host::status_bar_orientation(), 4);
    view.textDidBeginEditing(field);
    EXPECT_TRUE(view.textFieldShouldReturn(field));
    view.textDidEndEditing(field);
    EXPECT_EQ(events_, (std::vector<int32_t>{0, 3, 1}));
}

}  // namespace
