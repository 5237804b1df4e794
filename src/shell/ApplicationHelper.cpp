#include "shell/ApplicationHelper.h"

#include "host/host_device.h"
#include "platform/SoundManager.h"

void GraphicManager::configure(const RZ_GraphicConf& conf) {
    screenWidth_ = static_cast<int32_t>(conf.sw);
    screenHeight_ = static_cast<int32_t>(conf.sh);
    fbWidth_ = static_cast<int32_t>(conf.fw);
    fbHeight_ = static_cast<int32_t>(conf.fh);
}

std::string ApplicationVersion::getOsVersion() const { return host::device_profile().system_version; }

ApplicationHelper* ApplicationHelper::create() { return new ApplicationHelper(); }

int ApplicationHelper::initialize(void*, const RZ_GraphicConf* graphic, RZ_SoundConf* sound, const RZ_AppConf*) {
    if (graphic == nullptr || sound == nullptr) return 0;
    if (graphic->size != 40 && graphic->size != 44) return 0;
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
    started_ = true;
    return 1;
}

void ApplicationHelper::uninitialize() {
    started_ = false;
    graphic_ = GraphicManager();
    if (sound_ != nullptr) sound_->uninitialize();
    delete sound_;
    sound_ = nullptr;
}

void ApplicationHelper::release() { delete this; }
