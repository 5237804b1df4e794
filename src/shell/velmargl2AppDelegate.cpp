/*
 * Holds the application's shared globals (language code, landscape screen size, music and rotation
 * flags, the server notice) and the delegate that turns lifecycle calls into work on the game
 * view. AppMain_Prepare fills the language and screen size before the view exists.
 * applicationDidFinishLaunching registers the delegate in g_AppDelegate, builds the music and
 * restore screens and starts the view. Resigning sets suspended_ and suspends the view, and
 * becoming active resumes it only if that flag is set. A background task covers the switch to the
 * background and ends on the next run-loop pass or at expiry, whichever comes first.
 */
#include "shell/velmargl2AppDelegate.h"

#include <algorithm>
#include <cstring>

#include "engine/main.h"
#include "frontend/RestoreViewController.h"
#include "frontend/w_HubSave.h"
#include "host/host_device.h"
#include "host/host_runloop.h"
#include "host/host_textinput.h"
#include "online/hub_glue.h"
#include "platform/RZ_kernel.h"
#include "host/host_window.h"
#include "shell/MusicBase.h"
#include "shell/MyEAGLView.h"
#include "shell/w_Extend.h"

char g_szLanguage[64];
float g_fDeviceWidth = 480.0f;
float g_fDeviceHeight = 320.0f;
uint8_t isMp3Playing;
uint8_t isOpenMp3List;
uint8_t stopAutoRotate;
NoticeRecord g_Notice;
velmargl2AppDelegate* g_AppDelegate = nullptr;

// Any non-zero flag is stored as 1, so Check_MP3Play always answers 0 or 1.
void Set_MP3Play(int32_t flag) { isMp3Playing = flag ? 1 : 0; }
int32_t Check_MP3Play() { return isMp3Playing ? 1 : 0; }
void OpenMp3List() { isOpenMp3List = 1; }
void CloseMp3List() { isOpenMp3List = 0; }
void StopAutoRotate() { stopAutoRotate = 1; }
void ResumeAutoRotate() { stopAutoRotate = 0; }

void GetDeviceResolution(float* width, float* height) {
    const host::DeviceProfile& dev = host::device_profile();
    if (width) *width = static_cast<float>(dev.screen_width);
    if (height) *height = static_cast<float>(dev.screen_height);
}

void AppMain_Prepare() {
    const std::string& language = host::device_profile().preferred_language;
    // At most 63 characters are copied, leaving room for the terminator in the 64-byte buffer.
    const size_t n = std::min<size_t>(language.size(), sizeof g_szLanguage - 1);
    std::memcpy(g_szLanguage, language.data(), n);
    g_szLanguage[n] = '\0';
    // A region in capitals ends the code: "en-US" becomes "en"; "zh-Hans" stays whole.
    if (n > 3 && (g_szLanguage[n - 1] & 0x20) == 0 && (g_szLanguage[n - 2] & 0x20) == 0) g_szLanguage[n - 3] = '\0';
    GetDeviceResolution(&g_fDeviceWidth, &g_fDeviceHeight);
    // A portrait profile is turned to landscape: a profile of 320 by 480 becomes 480 by 320.
    if (g_fDeviceWidth < g_fDeviceHeight) std::swap(g_fDeviceWidth, g_fDeviceHeight);
}

// Puts every global back to the value it starts with, including the 480 by 320 default size.
void AppDelegate_Reset() {
    std::memset(g_szLanguage, 0, sizeof g_szLanguage);
    g_fDeviceWidth = 480.0f;
    g_fDeviceHeight = 320.0f;
    isMp3Playing = 0;
    isOpenMp3List = 0;
    stopAutoRotate = 0;
    g_Notice = NoticeRecord{};
    g_AppDelegate = nullptr;
}

// ---- Application model ----

uint64_t UIApplicationModel::beginBackgroundTask(std::function<void()> expiration) {
    // Each call takes a new id from the running counter, so a task that has ended is never reused
    // by a later one.
    const uint64_t id = next_++;
    tasks_[id] = std::move(expiration);
    return id;
}

void UIApplicationModel::endBackgroundTask(uint64_t task) { tasks_.erase(task); }

void UIApplicationModel::expireBackgroundTasks() {
    // The handlers are copied out first because a handler may call endBackgroundTask, which erases
    // from tasks_ and would break a loop running over the map. Expiry does not remove tasks by
    // itself.
    std::vector<std::function<void()>> due;
    for (auto& [id, handler] : tasks_) due.push_back(handler);
    for (auto& handler : due)
        if (handler) handler();
}

// ---- Delegate ----

velmargl2AppDelegate::velmargl2AppDelegate(UIApplicationModel* application, UIWindowModel* window,
                                           MyEAGLView* glView)
    : application_(application), window_(window), glView_(glView), alive_(std::make_shared<bool>(true)) {}

// The global is cleared only while it still names this delegate, so one registered later is left
// in place.
velmargl2AppDelegate::~velmargl2AppDelegate() {
    if (g_AppDelegate == this) g_AppDelegate = nullptr;
}

bool velmargl2AppDelegate::applicationDidFinishLaunching(std::string* error, std::string* warning) {
    g_AppDelegate = this;
    if (glView_) glView_->setMultipleTouchEnabled(true);
    InitMusicLibrarySupport();
    Set_MP3Play(0);
    // The music screen exists only where the music library is supported, which it is not here.
    if (!GetMusicLibrarySupport() || host::device_profile().model == "iPhone Simulator") musicBase_.reset();
    else musicBase_ = std::make_shared<MusicBase>("MusicBase", nullptr);
    restoreViewController_ = std::make_shared<RestoreViewController>();
    isAlertMusicBase_ = 0;
    alertViewType_ = 0;
    CloseMp3List();
    // If start fails without giving a reason, the caller still gets a message.
    if (glView_ == nullptr || !glView_->start(window_, 0, nullptr, error, warning)) {
        if (error && error->empty()) *error = "no game view";
        return false;
    }
    // appInitSubFunction, on the next pass of the run loop, does nothing.
    DelegateCall_startClet();
    return true;
}

void velmargl2AppDelegate::applicationWillResignActive() {
    // The flag lets applicationDidBecomeActive resume only a view that this method suspended, and
    // not one at first start.
    suspended_ = 1;
    if (glView_) glView_->suspend();
}

void velmargl2AppDelegate::endBackgroundTask() {
    if (bgTask_ == UIApplicationModel::kInvalidBackgroundTask) return;
    if (application_) application_->endBackgroundTask(bgTask_);
    bgTask_ = UIApplicationModel::kInvalidBackgroundTask;
}

void velmargl2AppDelegate::applicationDidEnterBackground() {
    if (application_ == nullptr || !application_->multitaskingSupported) return;
    std::weak_ptr<bool> alive = alive_;
    // Both callbacks hold only a weak token. Once the delegate is gone, lock() yields null and
    // this is never touched. Whichever callback runs second finds bgTask_ already invalid and
    // returns early.
    bgTask_ = application_->beginBackgroundTask([this, alive] {
        if (alive.lock()) endBackgroundTask();
    });
    // The task only covers the moment of the switch: it ends on the next pass of the main loop.
    host::post([this, alive] {
        if (alive.lock()) endBackgroundTask();
    });
    if (glView_) {
        glView_->set_stateBackGound(true);
        // The clet is paused here only when the view does not handle suspend and resume itself.
        if (!glView_->_enableSuspendResumeAtDoubleClick()) pauseClet();
    }
}

void velmargl2AppDelegate::applicationDidBecomeActive() {
    if (window_) window_->keyWindow = true;
    // The audio session's answer, preset to 0.
    const uint32_t otherAudio = static_cast<uint32_t>(host::device_profile().other_audio_playing);
    // Music playing in another application counts as MP3 playback.
    Set_MP3Play(otherAudio != 0);
    if (suspended_ == 1 && glView_) glView_->resume();
    suspended_ = 0;
    RZ_hubApplicationDidBecomeActive();
}

void velmargl2AppDelegate::applicationWillTerminate() {
    Store_AppFinalize();
    if (glView_) glView_->destroy();
    musicBase_.reset();
    restoreViewController_.reset();
    RZ_hubUninitialize();
}

bool velmargl2AppDelegate::applicationOpenURL(const std::string& url, const std::string& sourceApplication,
                                              const void* annotation) {
    return RZ_hubApplicationOpenURL(url, sourceApplication, annotation);
}

void velmargl2AppDelegate::alertViewWillDismiss(int32_t buttonIndex) {
    // Type 1 with button 1 confirms and opens the review. Every other type only resumes
    // auto-rotation, and the type is cleared after each dismissal.
    if (alertViewType_ == 1) {
        if (buttonIndex == 1) {
            ConfirmReview();
            GotoReview();
        }
    } else {
        ResumeAutoRotate();
    }
    alertViewType_ = 0;
}

void velmargl2AppDelegate::didHttpNoticeReceiveFinished(const std::string& reply) {
    // The reply is split at each bar: "OK|Title|Text" gives three fields, an empty reply gives one
    // empty field, and fields after the third are ignored.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = reply.find('|', start);
        fields.push_back(reply.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // An "OK" without both a title and a message is no notice either.
    if (fields.size() >= 3 && fields[0] == "OK") {
        g_Notice.flag = 1;
        g_Notice.title = fields[1];
        g_Notice.message = fields[2];
    } else {
        g_Notice.flag = 0;
    }
    // The raw reply is logged whether or not it became a notice.
    RZ_knlPrintk("[%s %s:%d] result:%s\n", "velmargl2AppDelegate", "didHttpNoticeReceiveFinished", __LINE__,
                 reply.c_str());
}

void velmargl2AppDelegate::applicationWifiOff() {
    // Each call appends another alert, so repeated calls queue repeated alerts.
    alerts_.push_back(AlertModel{"Connection failed",
                                 "You are not connected to the network. Please,Check Your network Connection",
                                 {"OK"},
                                 true});
}

void velmargl2AppDelegate::AddViewMusicBase() {
    // With no music screen (unsupported library), this call and the other music calls do nothing,
    // and getPlayMusicBase answers -1.
    if (musicBase_ == nullptr) return;
    host::app_window().add_subview(musicBase_->view());
    host::set_status_bar_orientation(1);
}

void velmargl2AppDelegate::EndMusicBase() {
    // The view is removed only if it has already been loaded, so ending never makes one.
    if (musicBase_ != nullptr && musicBase_->is_view_loaded()) musicBase_->view()->remove_from_superview();
    host::set_status_bar_orientation(3);
    host::set_status_bar_hidden(true);
}

int32_t velmargl2AppDelegate::getPlayMusicBase() const {
    return musicBase_ == nullptr ? -1 : musicBase_->getPlayMusicBase();
}

void velmargl2AppDelegate::AddMusicOrShowMusic() {
    if (musicBase_ == nullptr) return;
    musicBase_->AddMusicOrShowMusic();
    OpenMp3List();
}

void velmargl2AppDelegate::playOrPauseMusic() {
    if (musicBase_ != nullptr) musicBase_->playOrPauseMusic();
}

bool velmargl2AppDelegate::statusBarHidden() const { return host::status_bar_hidden(); }
