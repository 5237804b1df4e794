// The application singleton behind theApp: owns the graphic manager, the sound manager, the
// version object, the country information, the settings store and the promotion centre that the
// platform layer reaches through it, and remembers the main window, view and orientation.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ApplicationSetting.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_types.h"
#include "shell/grp_renderers.h"

class SoundManager;

// A holder the singleton makes beside its managers; nothing reads its handle.
class RZPromotionNotificationCenter {
public:
    uint64_t promotionGlobalHandle() const { return promotionGlobalHandle_; }
    void setPromotionGlobalHandle(uint64_t handle) { promotionGlobalHandle_ = handle; }
    void promotionNotificationCallback(void*) {}
    void uninitialize() {}

private:
    uint64_t promotionGlobalHandle_ = 0;
};

class ApplicationHelper {
public:
    // The steps of initialize, in order (failures injected by tests name them).
    enum Step {
        kStepNone = 0,
        kStepGraphic,
        kStepSound,
        kStepApp,
        kStepCountry,
        kStepPromotion,
        kStepSettings,
    };

    // alloc/init: a new, not yet initialised object.
    static ApplicationHelper* create();
    ~ApplicationHelper();
    ApplicationHelper(const ApplicationHelper&) = delete;
    ApplicationHelper& operator=(const ApplicationHelper&) = delete;

    // Once: the text inputs (started only once, however often this is called), the version
    // object, the graphic manager, the sound manager (which writes the type it runs back into
    // the sound record), the application record's versions, the country information, the
    // promotion centre and the settings store (which loads app.conf). 1 on success (and at once
    // when already initialised); 0 when a step fails, with every step before it undone.
    int initialize(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound, const RZ_AppConf* app);
    // Tears down what initialize made; the settings store saves app.conf first. The promotion
    // centre stays until the object goes.
    void uninitialize();
    void release();

    int32_t initialized() const { return initialized_; }
    void* instance() const { return instance_; }
    void setMainWindow(void* window) { mainWindow_ = window; }
    void* mainWindow() const { return mainWindow_; }
    void* mainView() const { return mainView_; }
    void setMainView(void* view) { mainView_ = view; }
    // Null before the platform layer has started.
    GraphicManager* graphicManager() const { return graphic_.get(); }
    SoundManager* soundManager() const { return sound_; }
    ApplicationVersion* applicationVersion() const { return version_.get(); }
    void setApplicationVersion(std::unique_ptr<ApplicationVersion> version) { version_ = std::move(version); }
    ApplicationSetting* applicationSetting() const { return setting_.get(); }
    void setApplicationSetting(std::unique_ptr<ApplicationSetting> setting) { setting_ = std::move(setting); }
    CountryInformation* countryInformation() const { return country_.get(); }
    RZPromotionNotificationCenter* promotionNotificationCenter() const { return promotion_.get(); }
    bool textInputStarted() const { return textInputStarted_; }

    int32_t defaultOrientation() const { return defaultOrientation_; }
    int32_t nowOrientation() const { return nowOrientation_; }
    void setNowOrientation(int32_t orientation) { nowOrientation_ = orientation; }
    // Display orientation 1 to 4 of the graphic record as a rotate view type: 1->1, 2->2, 3->0,
    // 4->3, other 0.
    static int32_t getRotationViewType(int32_t orientation);
    // Rotate view type as a display orientation: 1->1, 2->2, 3->4, other 0.
    static int32_t getDisplayOrientationFromRotationViewType(int32_t viewType);

    // Makes the given step fail at the next initialize, as if its object could not be made
    // (tests; kStepNone for none).
    static void failStepForTesting(Step step);

private:
    ApplicationHelper() = default;
    int initializeGraphic(const RZ_GraphicConf* graphic);
    int initializeSound(RZ_SoundConf* sound);
    int initializeApp(const RZ_AppConf* app);
    void uninitializeGraphic();
    void uninitializeSound();
    void uninitializeCountry();
    void uninitializeTextInputs();
    void setDefaultOrientation(int32_t orientation);
    // Undoes every step of initialize that stands.
    void rollBack();

    int32_t initialized_ = 0;
    void* instance_ = nullptr;
    void* mainWindow_ = nullptr;
    void* mainView_ = nullptr;
    bool textInputStarted_ = false;  // the text input overlays' registry stands
    std::unique_ptr<GraphicManager> graphic_;
    SoundManager* sound_ = nullptr;
    std::unique_ptr<CountryInformation> country_;
    std::unique_ptr<ApplicationSetting> setting_;
    std::unique_ptr<ApplicationVersion> version_;
    std::unique_ptr<RZPromotionNotificationCenter> promotion_;
    int32_t defaultOrientation_ = -1;
    int32_t nowOrientation_ = -1;
};
