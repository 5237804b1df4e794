// The music library as headless models: songs and collections of songs, a music player that
// plays a queue on the loop's clock without sound (states, shuffle and repeat, state-change
// notifications posted on the main loop), the system-wide player and the application's own, and
// the song picker, a controller that tests answer with songs or cancel.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_view_controller.h"

namespace host {

struct MediaItem {
    uint64_t persistent_id = 0;
    std::string title;
    double duration = 0;  // seconds
    bool operator==(const MediaItem&) const = default;
};

// An ordered collection of songs (duplicates kept).
struct MediaItemCollection {
    std::vector<MediaItem> items;
};

enum MusicPlaybackState {
    kMusicPlaybackStopped = 0,
    kMusicPlaybackPlaying = 1,
    kMusicPlaybackPaused = 2,
    kMusicPlaybackInterrupted = 3,
    kMusicPlaybackSeekingForward = 4,
    kMusicPlaybackSeekingBackward = 5,
};
enum MusicShuffleMode { kMusicShuffleDefault = 0, kMusicShuffleOff = 1 };
enum MusicRepeatMode { kMusicRepeatDefault = 0, kMusicRepeatNone = 1, kMusicRepeatOne = 2, kMusicRepeatAll = 3 };

class MusicPlayer {
public:
    // The player the device's own music application uses, and the application's own player.
    static MusicPlayer& system_player();
    static MusicPlayer& application_player();
    // Both players back to their start: empty queues, stopped, default modes (tests).
    static void reset_players();

    // The queue: the songs in order; the first becomes the current song at time 0.
    void set_queue(const MediaItemCollection& collection);
    const std::vector<MediaItem>& queue() const { return queue_; }
    // The current song (none for an empty queue or after the queue ran out).
    std::optional<MediaItem> now_playing_item();
    // Makes the first queued song equal to item the current one, at time 0; false when not queued.
    bool set_now_playing_item(const MediaItem& item);
    // Seconds into the current song: it runs on the loop's clock while playing.
    double current_playback_time();
    void set_current_playback_time(double seconds);

    int playback_state();
    void play();
    void pause();
    void stop();
    // What the system does to the player: a call interrupts it, the remote seeks.
    void interrupt();
    void begin_seeking_forward();
    void begin_seeking_backward();

    int shuffle_mode = kMusicShuffleDefault;
    int repeat_mode = kMusicRepeatDefault;

    // The names of this player's notifications on the notification centre.
    std::string playback_state_notification() const;
    std::string now_playing_item_notification() const;
    // While generating, each change of the state or the current song posts its notification on
    // the main loop.
    void begin_generating_playback_notifications() { generating_ = true; }
    void end_generating_playback_notifications() { generating_ = false; }
    bool generating_playback_notifications() const { return generating_; }

private:
    explicit MusicPlayer(std::string name) : name_(std::move(name)) {}
    void advance();  // moves the clock's time into the current song and past finished songs
    void set_state(int state);
    void notify(const std::string& name);

    std::string name_;
    std::vector<MediaItem> queue_;
    size_t index_ = 0;
    double time_ = 0;         // seconds into the current song at since_
    int64_t since_us_ = 0;    // the clock when time_ was taken (while playing)
    int state_ = kMusicPlaybackStopped;
    bool generating_ = false;
};

enum MediaType : unsigned { kMediaTypeMusic = 1, kMediaTypeAnyAudio = 0xFF };

class MediaPickerController;

class MediaPickerDelegate {
public:
    virtual ~MediaPickerDelegate() = default;
    virtual void media_picker_did_pick(MediaPickerController* picker, const MediaItemCollection& collection) = 0;
    virtual void media_picker_did_cancel(MediaPickerController* picker) = 0;
};

// The system song picker: what it was asked for; a test answers it as the user would.
class MediaPickerController : public ViewController {
public:
    explicit MediaPickerController(unsigned media_types) : media_types(media_types) {}
    unsigned media_types;
    bool allows_picking_multiple_items = false;
    std::string prompt;
    MediaPickerDelegate* delegate = nullptr;  // not owned
    // The user picks the songs (only the first when several are not allowed); false when none
    // are given or nobody listens.
    bool pick(const std::vector<MediaItem>& songs);
    bool cancel();
};

}  // namespace host
