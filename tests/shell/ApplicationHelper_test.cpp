/*
 * Checks the application singleton's start and teardown. A start may fail at any step, either
 * forced through the test hook or caused by bad startup records, and must then leave no managers,
 * version, settings or text-input registry behind. A second initialise on a started app must
 * change nothing, and the display orientation must pick the renderer's rotate type. Every test
 * runs between two engine resets, so the singleton and the globals start empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/RZ_kernel.h"
#include "platform/RZ_uic.h"
#include "shell/ApplicationHelper.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"

namespace {

class Singleton : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetEngine(); }
    // The forced failure step is cleared before the reset, so a test that stops early inside its
    // loop cannot carry a forced failure into the next test.
    void TearDown() override {
        ApplicationHelper::failStepForTesting(ApplicationHelper::kStepNone);
        testsupport::ResetEngine();
    }
};

// Nothing of a failed start stands: no manager, no version, no text inputs.
void ExpectNothingLeft(const ApplicationHelper& app) {
    // Checked on the object itself, not through theApp, so it also covers objects made with create
    // that were never the running app.
    EXPECT_EQ(app.initialized(), 0);
    EXPECT_EQ(app.graphicManager(), nullptr);
    EXPECT_EQ(app.soundManager(), nullptr);
    EXPECT_EQ(app.applicationVersion(), nullptr);
    EXPECT_EQ(app.countryInformation(), nullptr);
    EXPECT_EQ(app.promotionNotificationCenter(), nullptr);
    EXPECT_EQ(app.applicationSetting(), nullptr);
    EXPECT_FALSE(app.textInputStarted());
    EXPECT_EQ(g_RZTextInput, nullptr);
}

// For each step, the forced failure makes the start return 0 with no theApp and no registry. The
// retry in the same pass, with the hook not cleared, must then return 1. This shows the failed
// attempt left nothing in the way of a new start, and UninitializeApp must remove the registry
// again.
TEST_F(Singleton, AFailureAtEachStepLeavesNothingBehind) {
    for (ApplicationHelper::Step step :
         {ApplicationHelper::kStepGraphic, ApplicationHelper::kStepSound, ApplicationHelper::kStepApp,
          ApplicationHelper::kStepCountry, ApplicationHelper::kStepPromotion, ApplicationHelper::kStepSettings}) {
        SCOPED_TRACE(step);
        ApplicationHelper::failStepForTesting(step);
        EXPECT_EQ(testsupport::StartPlatform(), 0);
        EXPECT_EQ(theApp, nullptr);
        EXPECT_EQ(g_RZTextInput, nullptr);
        // The next start works and makes one registry of text inputs.
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        EXPECT_NE(g_RZTextInput, nullptr);
        UninitializeApp();
        EXPECT_EQ(g_RZTextInput, nullptr);
    }
}

TEST_F(Singleton, RealFailuresRollBackOnTheObject) {
    StartupRecords r = MakeStartupRecords(nullptr, 960, 640);
    RZ_GraphicConf badSize = r.graphic;
    // A graphic record whose size field is 48 is to be refused just as a missing one is.
    badSize.size = 48;
    RZ_SoundConf soundType1 = testsupport::GameSoundConf();
    soundType1.type = 1;
    struct Case {
        const char* what;
        const RZ_GraphicConf* graphic;
        RZ_SoundConf* sound;
        const RZ_AppConf* app;
    } cases[] = {
        {"graphic record of a wrong size", &badSize, &r.sound, &r.app},
        {"no graphic record", nullptr, &r.sound, &r.app},
        {"sound type 1", &r.graphic, &soundType1, &r.app},
        {"no application record", &r.graphic, &r.sound, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh object from create, initialised directly with its records, and
        // releases it after the rollback is checked.
        ApplicationHelper* app = ApplicationHelper::create();
        EXPECT_EQ(app->initialize(nullptr, c.graphic, c.sound, c.app), 0);
        ExpectNothingLeft(*app);
        app->release();
    }
}

// The second initialise uses 100x100 records and still returns 1. It keeps the first start's
// graphic manager, text-input registry and 960-point screen width.
TEST_F(Singleton, ASecondInitialiseChangesNothing) {
    ASSERT_EQ(testsupport::StartPlatform(), 1);
    GraphicManager* graphic = theApp->graphicManager();
    auto* registry = g_RZTextInput;
    StartupRecords r = MakeStartupRecords(nullptr, 100, 100);
    EXPECT_EQ(theApp->initialize(nullptr, &r.graphic, &r.sound, &r.app), 1);
    EXPECT_EQ(theApp->graphicManager(), graphic);
    EXPECT_EQ(g_RZTextInput, registry);
    EXPECT_EQ(GetScreenWidth(), 960);
    UninitializeApp();
}

TEST_F(Singleton, OrientationGivesTheRendererItsRotateType) {
    struct {
        uint32_t orientation;
        int32_t viewType;
    } cases[] = {{1, 1}, {2, 2}, {3, 0}, {4, 3}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        StartupRecords r = MakeStartupRecords(nullptr, 960, 640);
        r.graphic.displayOrientation = c.orientation;
        ASSERT_EQ(testsupport::StartPlatformWith(r), 1);
        EXPECT_EQ(theApp->defaultOrientation(), static_cast<int32_t>(c.orientation));
        EXPECT_EQ(theApp->nowOrientation(), static_cast<int32_t>(c.orientation));
        EXPECT_EQ(theApp->graphicManager()->renderer()->rotateViewType(), c.viewType);
        UninitializeApp();
    }
    // The reverse mapping turns rotate type 3 back into orientation 4 and type 0 into 0, not 3, so
    // orientation 3 does not round-trip.
    EXPECT_EQ(ApplicationHelper::getDisplayOrientationFromRotationViewType(3), 4);
    EXPECT_EQ(ApplicationHelper::getDisplayOrientationFromRotationViewType(0), 0);
}

}  // namespace
