#include "shell/ApplicationHelper.h"

#include "platform/RZ_uic.h"
#include "platform/SoundManager.h"

void GraphicManager::configure(const RZ_GraphicConf& conf) {
    screenWidth_ = static_cast<int32_t>(conf.sw);
    screenHeight_ = static_cast<int32_t>(conf.sh);
    fbWidth_ = static_cast<int32_t>(conf.fw);
    fbHeight_ = static_cast<int32_t>(conf.fh);
}

ApplicationHelper* ApplicationHelper::create() { return new ApplicationHelper(); }

int ApplicationHelper::initialize(void*, const RZ_GraphicConf* graphic, RZ_SoundConf* sound, const RZ_AppConf* app) {
    if (started_) return 1;
    if (!textInputStarted_) {
        initializeTextInput();
        textInputStarted_ = true;
    }
    if (graphic == nullptr || sound == nullptr) return 0;
    if (graphic->size != 40 && graphic->size != 44) return 0;
    version_ = std::make_unique<ApplicationVersion>();
    graphic_.configure(*graphic);
    orientation_ = static_cast<int32_t>(graphic->displayOrientation);
    mainView_ = graphic->view;
    if (sound_ == nullptr) {
        sound_ = SoundManager::init();
        if (sound_ == nullptr || !sound_->initialize(sound)) {
            delete sound_;
            sound_ = nullptr;
            return 0;
        }
    }
    if (app != nullptr) {
        version_->setVersion(1, app->version1);
        version_->setVersion(2, app->version2);
    }
    country_ = std::make_unique<CountryInformation>();
    if (!country_->initialize()) return 0;
    setting_ = std::make_unique<ApplicationSetting>();
    if (!setting_->initialize()) return 0;
    started_ = true;
    return 1;
}

void ApplicationHelper::uninitialize() {
    version_.reset();
    if (setting_) setting_->uninitialize();
    setting_.reset();
    if (country_) country_->uninitialize();
    country_.reset();
    graphic_ = GraphicManager();
    if (sound_ != nullptr) sound_->uninitialize();
    delete sound_;
    sound_ = nullptr;
    if (textInputStarted_) {
        uninitializeTextInput();
        textInputStarted_ = false;
    }
    started_ = false;
}

void ApplicationHelper::release() { delete this; }
