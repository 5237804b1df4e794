/*
 * Runs each music player as a clock-driven model without a timer: the player's queries and
 * commands, apart from queue(), first call advance, which turns the loop-clock time elapsed since
 * since_us_ into seconds of the current song and steps past songs whose durations it covers. State
 * changes go through set_state and song changes call notify, which posts to the main loop only
 * while notifications are being generated. The picker hands the chosen songs, or a cancellation,
 * to its delegate.
 */
#include "host/host_music.h"

#include "host/host_notify.h"
#include "host/host_runloop.h"

namespace host {

MusicPlayer& MusicPlayer::system_player() {
    // Allocated on the first call and not destroyed at exit; its name ends up in the notification
    // names.
    static MusicPlayer* p = new MusicPlayer("system");
    return *p;
}

MusicPlayer& MusicPlayer::application_player() {
    static MusicPlayer* p = new MusicPlayer("application");
    return *p;
}

void MusicPlayer::reset_players() {
    // Fields are set directly, so no notifications are posted, and generating is switched off as
    // well.
    for (MusicPlayer* p : {&system_player(), &application_player()}) {
        p->queue_.clear();
        p->index_ = 0;
        p->time_ = 0;
        p->since_us_ = 0;
        p->state_ = kMusicPlaybackStopped;
        p->shuffle_mode = kMusicShuffleDefault;
        p->repeat_mode = kMusicRepeatDefault;
        p->generating_ = false;
    }
}

// The player's name keeps the two players' notifications apart, e.g.
// "MusicPlayerPlaybackStateDidChange:system".
std::string MusicPlayer::playback_state_notification() const { return "MusicPlayerPlaybackStateDidChange:" + name_; }
std::string MusicPlayer::now_playing_item_notification() const { return "MusicPlayerNowPlayingItemDidChange:" + name_; }

void MusicPlayer::notify(const std::string& name) {
    if (!generating_) return;
    // Posted rather than called, so observers run from the loop after the current call has
    // returned.
    post([name] { notification_post(name); });
}

void MusicPlayer::set_state(int state) {
    // Setting the same state again posts nothing, e.g. pausing twice.
    if (state_ == state) return;
    state_ = state;
    notify(playback_state_notification());
}

void MusicPlayer::advance() {
    // Only the playing state moves time; paused, interrupted and seeking players keep their
    // position.
    if (state_ != kMusicPlaybackPlaying) return;
    const int64_t now = clock_now_us();
    time_ += static_cast<double>(now - since_us_) / 1e6;
    since_us_ = now;
    bool changed = false;
    // Example: songs of 3 s and 5 s, time_ 1 at since_us_, 4.5 s pass: time_ becomes 5.5, the
    // first song is passed and time_ is 2.5 into the second. With repeat-one the index stays put
    // and the same song restarts; with repeat-all passing the last song wraps to 0. A song whose
    // duration is 0 or less stops the loop, so it plays on without end.
    while (index_ < queue_.size() && queue_[index_].duration > 0 && time_ >= queue_[index_].duration) {
        time_ -= queue_[index_].duration;
        if (repeat_mode != kMusicRepeatOne) ++index_;
        if (index_ == queue_.size() && repeat_mode == kMusicRepeatAll) index_ = 0;
        changed = true;
    }
    if (changed) notify(now_playing_item_notification());
    // index_ stays at the queue's size, so now_playing_item answers none until play starts again
    // from the first song.
    if (index_ >= queue_.size()) {
        // The queue ran out.
        time_ = 0;
        set_state(kMusicPlaybackStopped);
    }
}

void MusicPlayer::set_queue(const MediaItemCollection& collection) {
    // Settles the old queue first so its finished songs are counted; the state is kept, so a
    // playing player plays the new first song from now.
    advance();
    queue_ = collection.items;
    index_ = 0;
    time_ = 0;
    since_us_ = clock_now_us();
    notify(now_playing_item_notification());
}

std::optional<MediaItem> MusicPlayer::now_playing_item() {
    advance();
    if (index_ >= queue_.size()) return std::nullopt;
    return queue_[index_];
}

bool MusicPlayer::set_now_playing_item(const MediaItem& item) {
    advance();
    for (size_t i = 0; i < queue_.size(); ++i) {
        // Compares every field (defaulted ==); among duplicates the first match becomes current.
        if (!(queue_[i] == item)) continue;
        index_ = i;
        time_ = 0;
        since_us_ = clock_now_us();
        notify(now_playing_item_notification());
        return true;
    }
    return false;
}

double MusicPlayer::current_playback_time() {
    advance();
    return index_ < queue_.size() ? time_ : 0;
}

void MusicPlayer::set_current_playback_time(double seconds) {
    advance();
    // Negative times become 0. The second advance, while playing, carries a time beyond the song's
    // duration into the following songs; otherwise the time stays as set.
    time_ = seconds < 0 ? 0 : seconds;
    since_us_ = clock_now_us();
    advance();
}

int MusicPlayer::playback_state() {
    advance();
    return state_;
}

void MusicPlayer::play() {
    advance();
    if (queue_.empty()) return;
    // After the queue ran out, play starts again at the first song from 0.
    if (index_ >= queue_.size()) {
        index_ = 0;
        time_ = 0;
    }
    // Restarting the clock here keeps time spent paused or stopped out of the song's position.
    since_us_ = clock_now_us();
    set_state(kMusicPlaybackPlaying);
}

void MusicPlayer::pause() {
    advance();
    // A stopped player stays stopped; interrupted or seeking players become paused.
    if (state_ == kMusicPlaybackStopped) return;
    set_state(kMusicPlaybackPaused);
}

void MusicPlayer::stop() {
    advance();
    // The current song stays; only its time goes back to 0.
    time_ = 0;
    set_state(kMusicPlaybackStopped);
}

void MusicPlayer::interrupt() {
    advance();
    if (state_ == kMusicPlaybackPlaying) set_state(kMusicPlaybackInterrupted);
}

void MusicPlayer::begin_seeking_forward() {
    advance();
    // Seeking is entered from any state, even stopped; the position does not move while seeking,
    // because advance works only while playing.
    set_state(kMusicPlaybackSeekingForward);
}

void MusicPlayer::begin_seeking_backward() {
    advance();
    set_state(kMusicPlaybackSeekingBackward);
}

bool MediaPickerController::pick(const std::vector<MediaItem>& songs) {
    // Returns false without calling the delegate.
    if (songs.empty() || delegate == nullptr) return false;
    MediaItemCollection c;
    c.items = songs;
    // Keeps only the first song given.
    if (!allows_picking_multiple_items) c.items.resize(1);
    std::shared_ptr<ViewController> keep = weak_from_this().lock();  // the delegate may dismiss it
    delegate->media_picker_did_pick(this, c);
    return true;
}

bool MediaPickerController::cancel() {
    if (delegate == nullptr) return false;
    // Holds the picker alive during the callback when a shared pointer owns it.
    std::shared_ptr<ViewController> keep = weak_from_this().lock();
    delegate->media_picker_did_cancel(this);
    return true;
}

}  // namespace host
