// The application delegate: its launch order and lifecycle hooks, the globals it sets at
// start-up, the headless models of the application, its window and its alerts, and its plain
// functions for the engine (the user's own music, automatic rotation).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MusicBase;
class MyEAGLView;
class RestoreViewController;
struct MyViewController;

// The first preferred language of the device, cut as main cuts it.
extern char g_szLanguage[64];
// The screen's longer and shorter side in points, landscape.
extern float g_fDeviceWidth;
extern float g_fDeviceHeight;

extern uint8_t isMp3Playing;   // music of the user's library or another application plays
extern uint8_t isOpenMp3List;  // the music list is open
extern uint8_t stopAutoRotate;

// The game notice received from the notice server.
struct NoticeRecord {
    uint8_t flag = 0;  // 1: a notice is ready to show
    std::string message;
    std::string title;
};
extern NoticeRecord g_Notice;

void Set_MP3Play(int32_t flag);
// 1 while the user's own music plays, else 0.
int32_t Check_MP3Play();
void OpenMp3List();
void CloseMp3List();
void StopAutoRotate();
void ResumeAutoRotate();

// The main screen's bounds in points as the screen reports them (the device profile's sides).
void GetDeviceResolution(float* width, float* height);
// What main does before the application loop: g_szLanguage from the first preferred language
// (at most 63 characters; a region of two capitals cut: "en-US" becomes "en") and the screen's
// size, landscape, in g_fDeviceWidth and g_fDeviceHeight.
void AppMain_Prepare();

// The application object, headless: its background tasks and whether the device multitasks.
class UIApplicationModel {
public:
    static constexpr uint64_t kInvalidBackgroundTask = 0;
    bool multitaskingSupported = true;
    // A new task's identifier; the handler runs if the task is still open when time runs out.
    uint64_t beginBackgroundTask(std::function<void()> expiration);
    void endBackgroundTask(uint64_t task);
    // Runs the expiration handlers of the open tasks (the system's time ran out).
    void expireBackgroundTasks();
    size_t openBackgroundTasks() const { return tasks_.size(); }

private:
    uint64_t next_ = 1;
    std::map<uint64_t, std::function<void()>> tasks_;
};

// The application window, headless: the key window flag and its root view controller.
struct UIWindowModel {
    bool keyWindow = false;
    MyViewController* rootViewController = nullptr;
};

// An alert as it would be shown.
struct AlertModel {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool delegateIsAppDelegate = false;
};

class velmargl2AppDelegate {
public:
    velmargl2AppDelegate(UIApplicationModel* application, UIWindowModel* window, MyEAGLView* glView);
    ~velmargl2AppDelegate();
    velmargl2AppDelegate(const velmargl2AppDelegate&) = delete;
    velmargl2AppDelegate& operator=(const velmargl2AppDelegate&) = delete;

    // The launch order: the music library (not supported: no music screen), the save-move
    // screen, the game view's start, the engine's start timer. False, with the failing step in
    // *error, when the game view cannot start; nothing of the engine starts then.
    bool applicationDidFinishLaunching(std::string* error = nullptr, std::string* warning = nullptr);
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    // The hub's answer.
    bool applicationOpenURL(const std::string& url, const std::string& sourceApplication = "",
                            const void* annotation = nullptr);
    // Dismissing an alert whose delegate is this object.
    void alertViewWillDismiss(int32_t buttonIndex);
    // The notice server's reply: "OK|title|message" makes a notice ready.
    void didHttpNoticeReceiveFinished(const std::string& reply);
    // Shows the no-network alert.
    void applicationWifiOff();
    // Music screen hooks. Without the music screen (the music library is not supported here)
    // they do nothing, but EndMusicBase still turns the status bar landscape and hides it.
    void StartMusicBase() {}
    void AddViewMusicBase();
    void EndMusicBase();
    // -1 without the music screen, else its answer.
    int32_t getPlayMusicBase() const;
    // Forwarded to the music screen; the first also marks the music list open.
    void AddMusicOrShowMusic();
    void playOrPauseMusic();
    // Puts a music screen in place, as launching does where the music library is supported
    // (tests, over the music player stand-in); null removes it.
    void setMusicBase(std::shared_ptr<MusicBase> musicBase) { musicBase_ = std::move(musicBase); }

    int32_t alertViewType() const { return alertViewType_; }
    void setAlertViewType(int32_t type) { alertViewType_ = type; }
    int32_t suspended() const { return suspended_; }
    uint64_t bgTask() const { return bgTask_; }
    MusicBase* musicBase() const { return musicBase_.get(); }
    bool hasRestoreViewController() const { return restoreViewController_ != nullptr; }
    // The save-move screen made at launch; nothing in the game shows it.
    RestoreViewController* restoreViewController() const { return restoreViewController_.get(); }
    MyEAGLView* glView() const { return glView_; }
    // The alerts shown, latest last.
    const std::vector<AlertModel>& alerts() const { return alerts_; }
    bool statusBarHidden() const;

private:
    void endBackgroundTask();

    UIApplicationModel* application_;
    UIWindowModel* window_;
    MyEAGLView* glView_;
    std::shared_ptr<MusicBase> musicBase_;  // the music screen; null where the music library is not supported
    int32_t orientation_ = 0;
    int32_t suspended_ = 0;
    int32_t isAlertMusicBase_ = 0;
    int32_t alertViewType_ = 0;
    uint64_t bgTask_ = UIApplicationModel::kInvalidBackgroundTask;
    std::shared_ptr<RestoreViewController> restoreViewController_;
    std::vector<AlertModel> alerts_;
    std::shared_ptr<bool> alive_;
};

// The delegate, stored at the start of launching; null when none.
extern velmargl2AppDelegate* g_AppDelegate;

// Back to process start: flags, notice, language (tests).
void AppDelegate_Reset();
