/*
 * Builds and tears down the platform layer's managers in a fixed order. initialize makes the text
 * inputs, version object, graphic manager, sound manager, application versions, country
 * information, promotion centre and settings store, stopping at the first step that fails and
 * calling rollBack to undo whatever stands. uninitialize takes down the same objects except the
 * promotion centre, which only rollBack drops, here from the destructor. A test-only switch makes
 * one named step fail once.
 */
#include "shell/ApplicationHelper.h"

#include "platform/RZ_uic.h"
#include "platform/SoundManager.h"

namespace {
// Injected clears this the first time its step is reached, so a failure set with
// failStepForTesting hits one initialize only; for example, kStepSound fails the next start and
// the one after it succeeds.
ApplicationHelper::Step g_failingStep = ApplicationHelper::kStepNone;

// True when a test made this step fail (once).
bool Injected(ApplicationHelper::Step step) {
    if (g_failingStep != step) return false;
    g_failingStep = ApplicationHelper::kStepNone;
    return true;
}
}  // namespace

ApplicationHelper* ApplicationHelper::create() { return new ApplicationHelper(); }

ApplicationHelper::~ApplicationHelper() {
    uninitialize();
    // What a failed start left (none after its roll-back) goes with the object.
    rollBack();
}

void ApplicationHelper::failStepForTesting(Step step) { g_failingStep = step; }

int32_t ApplicationHelper::getRotationViewType(int32_t orientation) {
    switch (orientation) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 0;
    }
}

int32_t ApplicationHelper::getDisplayOrientationFromRotationViewType(int32_t viewType) {
    switch (viewType) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    default: return 0;
    }
}

void ApplicationHelper::setDefaultOrientation(int32_t orientation) {
    // -1, the unset value, becomes 0, and the current orientation restarts from the default.
    defaultOrientation_ = orientation == -1 ? 0 : orientation;
    nowOrientation_ = defaultOrientation_;
}

int ApplicationHelper::initializeGraphic(const RZ_GraphicConf* graphic) {
    if (graphic == nullptr) return 0;
    setDefaultOrientation(static_cast<int32_t>(graphic->displayOrientation));
    graphic_ = std::make_unique<GraphicManager>();
    // The orientation is set before the manager starts because its rotate view type comes from it;
    // a manager that fails to start is dropped without calling its uninitialize.
    if (Injected(kStepGraphic) || !graphic_->initialize(graphic, getRotationViewType(defaultOrientation_))) {
        graphic_.reset();
        return 0;
    }
    return 1;
}

int ApplicationHelper::initializeSound(RZ_SoundConf* sound) {
    if (sound == nullptr) return 0;
    sound_ = SoundManager::init();
    if (sound_ == nullptr || Injected(kStepSound) || !sound_->initialize(sound)) {
        // Unlike the graphic step, a sound manager that failed is uninitialised before it is
        // deleted.
        if (sound_ != nullptr) sound_->uninitialize();
        delete sound_;
        sound_ = nullptr;
        return 0;
    }
    return 1;
}

int ApplicationHelper::initializeApp(const RZ_AppConf* app) {
    // Needs version_, which initialize makes before the graphic step.
    if (app == nullptr || version_ == nullptr || Injected(kStepApp)) return 0;
    version_->setVersion(1, app->version1);
    version_->setVersion(2, app->version2);
    return 1;
}

void ApplicationHelper::uninitializeGraphic() {
    if (graphic_) graphic_->uninitialize();
    graphic_.reset();
}

void ApplicationHelper::uninitializeSound() {
    if (sound_ != nullptr) sound_->uninitialize();
    delete sound_;
    sound_ = nullptr;
}

void ApplicationHelper::uninitializeCountry() {
    if (country_) country_->uninitialize();
    country_.reset();
}

void ApplicationHelper::uninitializeTextInputs() {
    if (!textInputStarted_) return;
    uninitializeTextInput();
    textInputStarted_ = false;
}

void ApplicationHelper::rollBack() {
    // Each member is checked before use, so this works on any partial start and again on an object
    // that is already emptied.
    if (setting_) setting_->uninitialize();
    setting_.reset();
    if (promotion_) promotion_->uninitialize();
    promotion_.reset();
    uninitializeCountry();
    uninitializeSound();
    uninitializeGraphic();
    version_.reset();
    uninitializeTextInputs();
}

int ApplicationHelper::initialize(void* instance, const RZ_GraphicConf* graphic, RZ_SoundConf* sound,
                                  const RZ_AppConf* app) {
    if (initialized_ == 1) return 1;
    instance_ = instance;
    mainWindow_ = nullptr;
    mainView_ = graphic != nullptr ? graphic->view : nullptr;
    if (!textInputStarted_) {
        initializeTextInput();
        textInputStarted_ = true;
    }
    version_ = std::make_unique<ApplicationVersion>();
    // && stops at the first failing step, so the managers after it are never made once one fails.
    bool ok = initializeGraphic(graphic) && initializeSound(sound) && initializeApp(app);
    if (ok) {
        country_ = std::make_unique<CountryInformation>();
        ok = !Injected(kStepCountry) && country_->initialize();
    }
    if (ok) {
        promotion_ = Injected(kStepPromotion) ? nullptr : std::make_unique<RZPromotionNotificationCenter>();
        ok = promotion_ != nullptr;
    }
    if (ok) {
        setting_ = std::make_unique<ApplicationSetting>();
        // A store that did not load has nothing to save: it is dropped without its uninitialise.
        if (Injected(kStepSettings) || !setting_->initialize()) {
            setting_.reset();
            ok = false;
        }
    }
    if (!ok) {
        // Also rolls back the text inputs, so the next initialize starts them again.
        rollBack();
        return 0;
    }
    initialized_ = 1;
    return 1;
}

void ApplicationHelper::uninitialize() {
    if (initialized_ != 1) return;
    version_.reset();
    if (setting_) setting_->uninitialize();
    setting_.reset();
    uninitializeCountry();
    uninitializeSound();
    uninitializeGraphic();
    uninitializeTextInputs();
    initialized_ = 0;
}

void ApplicationHelper::release() { delete this; }
