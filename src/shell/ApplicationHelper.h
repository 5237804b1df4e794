// The application singleton behind theApp: owns the graphic manager, the sound manager, the
// version object, the country information and the settings store that the platform layer
// reaches through it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ApplicationSetting.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_types.h"

class SoundManager;

class GraphicManager {
public:
    int32_t getScreenWidth() const { return screenWidth_; }
    int32_t getScreenHeight() const { return screenHeight_; }
    int32_t getFrameBufferWidth() const { return fbWidth_; }
    int32_t getFrameBufferHeight() const { return fbHeight_; }
    void configure(const RZ_GraphicConf& conf);

private:
    int32_t screenWidth_ = 0, screenHeight_ = 0, fbWidth_ = 0, fbHeight_ = 0;
};

class ApplicationHelper {
public:
    // alloc/init: a new, not yet initialised object.
    static ApplicationHelper* create();
    // Sets up, in order: the version object, the graphic manager, the sound manager (which writes
    // the type it runs back into the sound record; without a sound system the start-up fails),
    // the application record's versions, the country information (whose failure fails the
    // start) and the settings store, which loads app.conf. Nonzero on success.
    int initialize(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound, const RZ_AppConf* app);
    // Tears down what initialize made; the settings store saves app.conf first.
    void uninitialize();
    void release();

    void setMainWindow(void* window) { mainWindow_ = window; }
    void* mainView() const { return mainView_; }
    void setMainView(void* view) { mainView_ = view; }
    GraphicManager* graphicManager() { return &graphic_; }
    SoundManager* soundManager() const { return sound_; }
    int32_t defaultOrientation() const { return orientation_; }
    // Null before the platform layer has started.
    ApplicationVersion* applicationVersion() { return version_.get(); }
    ApplicationSetting* applicationSetting() { return setting_.get(); }
    CountryInformation* countryInformation() { return country_.get(); }

private:
    bool started_ = false;
    bool textInputStarted_ = false;  // the text input overlays' registry stands
    void* mainWindow_ = nullptr;
    void* mainView_ = nullptr;
    int32_t orientation_ = 0;
    GraphicManager graphic_;
    SoundManager* sound_ = nullptr;
    std::unique_ptr<ApplicationVersion> version_;
    std::unique_ptr<CountryInformation> country_;
    std::unique_ptr<ApplicationSetting> setting_;
};
