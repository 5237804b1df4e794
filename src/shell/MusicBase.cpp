/*
 * Lets the player pick songs of their own and play them in place of the game's music. The
 * constructor chooses the system or the application player and registers two player notifications,
 * guarded by the alive_ token so that a callback arriving after the object is gone does nothing.
 * The first tap on the add control opens the song picker; once songs exist it opens the song list
 * instead. Songs from either screen go through updatePlayerQueueWithMediaCollection, which either
 * starts a new queue or appends to the old one. Every way out of the picker or the list ends in
 * closeScreen. The three free functions do nothing until g_AppDelegate is set.
 */
#include "shell/MusicBase.h"

#include "host/host_defaults.h"
#include "host/host_notify.h"
#include "host/host_strings.h"
#include "host/host_textinput.h"
#include "shell/MusicTableViewController.h"
#include "shell/velmargl2AppDelegate.h"
#include "shell/w_Extend.h"

std::string MusicBase_LocalizedString(const std::string& key) {
    // Looks the key up in the "Localizable" table for the language from Extend_GetConfigLanguage,
    // not the device language. A missing entry yields the key itself, so "AddMusic" still shows as
    // "AddMusic".
    return host::bundle_string("Localizable", key, static_cast<int>(Extend_GetConfigLanguage())).value_or(key);
}

// Calls made before the application delegate exists are silently dropped; the same holds for the
// two functions below.
void StartMusicBase() {
    if (g_AppDelegate != nullptr) g_AppDelegate->StartMusicBase();
}

void AddViewMusicBase() {
    if (g_AppDelegate != nullptr) g_AppDelegate->AddViewMusicBase();
}

void EndMusicBase() {
    if (g_AppDelegate != nullptr) g_AppDelegate->EndMusicBase();
}

// Both arguments are ignored. alive_ is created first so that the weak copies taken in
// registerForMediaPlayerNotifications and load_view have something to watch.
MusicBase::MusicBase(const std::string&, const host::ResourceBundle*) : alive_(std::make_shared<bool>(true)) {
    playedMusicOnce_ = false;
    // The system player is used as it is found, with its shuffle and repeat left alone; only the
    // application player is forced to play in order with no repeat.
    if (useiPodPlayer()) {
        musicPlayer_ = &host::MusicPlayer::system_player();
    } else {
        musicPlayer_ = &host::MusicPlayer::application_player();
        musicPlayer_->shuffle_mode = host::kMusicShuffleOff;
        musicPlayer_->repeat_mode = host::kMusicRepeatNone;
    }
    // This must come after musicPlayer_ is set, because registration reads the notification names
    // from the player.
    registerForMediaPlayerNotifications();
}

MusicBase::~MusicBase() {
    host::notification_remove_observer(nowPlayingObserver_);
    host::notification_remove_observer(stateObserver_);
    // Observers are removed before the player stops posting, so no handler runs while the object
    // is being torn down.
    if (musicPlayer_ != nullptr) musicPlayer_->end_generating_playback_notifications();
}

bool MusicBase::useiPodPlayer() { return host::defaults_bool("player_type_preference"); }

void MusicBase::registerForMediaPlayerNotifications() {
    // The lambdas hold only this weak copy, so they never keep the token alive themselves.
    std::weak_ptr<bool> alive = alive_;
    nowPlayingObserver_ = host::notification_add_observer(musicPlayer_->now_playing_item_notification(),
                                                          [this, alive](const std::string&) {
                                                              if (alive.lock()) handle_NowPlayingItemChanged();
                                                          });
    stateObserver_ = host::notification_add_observer(musicPlayer_->playback_state_notification(),
                                                     [this, alive](const std::string&) {
                                                         if (alive.lock()) handle_PlaybackStateChanged();
                                                     });
    // Notifications are turned on only after both observers are in place.
    musicPlayer_->begin_generating_playback_notifications();
}

void MusicBase::load_view() {
    // The view is made at full screen size, but view_did_load collapses its frame to zero right
    // after.
    auto v = std::make_shared<host::View>(host::screen_bounds());
    // The two controls sit where the settings page shows the music view.
    addOrShowButton_ = std::make_shared<host::Button>(host::Rect{20, 60, 140, 36}, host::kButtonTypeSystem);
    addOrShowButton_->set_title(MusicBase_LocalizedString("AddMusic"), host::kControlStateNormal);
    playOrPauseButton_ = std::make_shared<host::Button>(host::Rect{20, 104, 140, 36}, host::kButtonTypeSystem);
    playOrPauseButton_->set_title(">||", host::kControlStateNormal);
    std::weak_ptr<bool> alive = alive_;
    // A tap first presents the list or the picker and then calls OpenMp3List, in that order.
    addOrShowButton_->add_target(host::kControlEventTouchUpInside, [this, alive](host::Control*) {
        if (!alive.lock()) return;
        AddMusicOrShowMusic();
        OpenMp3List();
    });
    playOrPauseButton_->add_target(host::kControlEventTouchUpInside, [this, alive](host::Control*) {
        if (alive.lock()) playOrPauseMusic();
    });
    v->add_subview(addOrShowButton_);
    v->add_subview(playOrPauseButton_);
    set_view(v);
}

void MusicBase::view_did_load() { view()->frame = host::Rect{0, 0, 0, 0}; }

void MusicBase::AddMusicOrShowMusic() {
    // The collection is present after the first successful pick. Both branches show the status bar
    // before presenting, and closeScreen hides it again.
    if (userMediaItemCollection_) {
        auto list = std::make_shared<MusicTableViewController>("MusicTableView", nullptr);
        list->delegate = this;
        list->modal_transition_style = 0;  // cover vertical
        host::set_status_bar_hidden(false);
        present(list, true, nullptr);
    } else {
        auto picker = std::make_shared<host::MediaPickerController>(host::kMediaTypeMusic);
        picker->delegate = this;
        picker->allows_picking_multiple_items = true;
        picker->prompt = MusicBase_LocalizedString("Add songs to play");
        host::set_status_bar_hidden(false);
        present(picker, true, nullptr);
    }
}

void MusicBase::playOrPauseMusic() {
    // Stopped and paused resume playback, and playing pauses. Any other state is forced through a
    // stop and then a play.
    switch (musicPlayer_->playback_state()) {
    case host::kMusicPlaybackStopped:
    case host::kMusicPlaybackPaused: musicPlayer_->play(); break;
    case host::kMusicPlaybackPlaying: musicPlayer_->pause(); break;
    default:
        musicPlayer_->stop();
        musicPlayer_->play();
        break;
    }
}

int32_t MusicBase::getPlayMusicBase() {
    if (!userMediaItemCollection_) return -1;
    return musicPlayer_->playback_state() == host::kMusicPlaybackPlaying ? 1 : 0;
}

void MusicBase::updatePlayerQueueWithMediaCollection(const host::MediaItemCollection* collection) {
    // A null collection leaves both the queue and the played flag untouched.
    if (collection == nullptr) return;
    // Appending replaces the queue, so the current song, its position and the playing state are
    // saved first and restored afterwards. Example: with three songs queued and song 2 playing at
    // 42.5 s, picking two more gives a five-song queue that is still on song 2 at 42.5 s and still
    // playing.
    if (userMediaItemCollection_) {
        const bool wasPlaying = musicPlayer_->playback_state() == host::kMusicPlaybackPlaying;
        const std::optional<host::MediaItem> current = musicPlayer_->now_playing_item();
        const double time = musicPlayer_->current_playback_time();
        host::MediaItemCollection grown = *userMediaItemCollection_;
        grown.items.insert(grown.items.end(), collection->items.begin(), collection->items.end());
        userMediaItemCollection_ = grown;
        musicPlayer_->set_queue(*userMediaItemCollection_);
        if (current) musicPlayer_->set_now_playing_item(*current);
        musicPlayer_->set_current_playback_time(time);
        if (wasPlaying) musicPlayer_->play();
    } else {
        // On the first pick playedMusicOnce_ is set, so restorePlaybackState will not start
        // playback a second time. Event 5 goes to the game before playback starts.
        userMediaItemCollection_ = *collection;
        musicPlayer_->set_queue(*userMediaItemCollection_);
        playedMusicOnce_ = true;
        Extend_handleEvent(5, 0);
        musicPlayer_->play();
    }
}

void MusicBase::restorePlaybackState() {
    // All three conditions must hold, so this starts playback at most once and only when songs
    // exist.
    if (musicPlayer_->playback_state() == host::kMusicPlaybackStopped && userMediaItemCollection_ && !playedMusicOnce_) {
        playedMusicOnce_ = true;
        musicPlayer_->play();
    }
}

// Shared by every way of closing: the status bar is hidden again, the view is collapsed and event
// 6 goes to the game.
void MusicBase::closeScreen() {
    host::set_status_bar_hidden(true);
    view()->frame = host::Rect{0, 0, 0, 0};
    Extend_handleEvent(6, 0);
}

// The picker is dismissed before the queue changes and the screen closes.
void MusicBase::media_picker_did_pick(host::MediaPickerController*, const host::MediaItemCollection& collection) {
    dismiss(true, nullptr);
    updatePlayerQueueWithMediaCollection(&collection);
    closeScreen();
}

void MusicBase::media_picker_did_cancel(host::MediaPickerController*) {
    dismiss(true, nullptr);
    closeScreen();
}

// Closing the list may start songs that were chosen but never played.
void MusicBase::musicTableViewControllerDidFinish(MusicTableViewController*) {
    dismiss(true, nullptr);
    restorePlaybackState();
    closeScreen();
}

void MusicBase::handle_PlaybackStateChanged() {
    // A change to the stopped state is answered with an explicit stop; every other state change is
    // ignored.
    if (musicPlayer_->playback_state() == host::kMusicPlaybackStopped) musicPlayer_->stop();
}
