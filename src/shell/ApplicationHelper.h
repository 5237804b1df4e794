// The application singleton behind theApp: owns the graphic manager, the sound manager and the
// version object that the platform layer reaches through it.
#pragma once
#include <cstdint>
#include <string>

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

class ApplicationVersion {
public:
    std::string getOsVersion() const;
};

class ApplicationHelper {
public:
    // alloc/init: a new, not yet initialised object.
    static ApplicationHelper* create();
    // Sets up the managers from the records; nonzero on success. The sound manager writes the
    // type it runs back into the sound record; without a sound system the start-up fails.
    int initialize(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound, const RZ_AppConf* app);
    void uninitialize();
    void release();

    void setMainWindow(void* window) { mainWindow_ = window; }
    void* mainView() const { return mainView_; }
    void setMainView(void* view) { mainView_ = view; }
    GraphicManager* graphicManager() { return &graphic_; }
    SoundManager* soundManager() const { return sound_; }
    int32_t defaultOrientation() const { return orientation_; }
    ApplicationVersion* applicationVersion() { return &version_; }

private:
    bool started_ = false;
    void* mainWindow_ = nullptr;
    void* mainView_ = nullptr;
    int32_t orientation_ = 0;
    GraphicManager graphic_;
    SoundManager* sound_ = nullptr;
    ApplicationVersion version_;
};
