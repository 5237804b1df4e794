// The user's own music in place of the game's: an invisible controller that owns the music
// player, the songs the user chose and the song picker, with the two controls the settings page
// shows (add or show songs, play or pause), and the plain functions through which the game asks
// the application delegate to show and hide it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/host_music.h"
#include "host/host_view.h"
#include "host/host_view_controller.h"

class MusicTableViewController;

// What the song list asks of the controller that opened it.
class MusicTableViewControllerDelegate {
public:
    virtual ~MusicTableViewControllerDelegate() = default;
    virtual void musicTableViewControllerDidFinish(MusicTableViewController* controller) = 0;
    virtual void updatePlayerQueueWithMediaCollection(const host::MediaItemCollection* collection) = 0;
    // The songs chosen so far, or null before the first pick.
    virtual const host::MediaItemCollection* userMediaItemCollection() const = 0;
};

class MusicBase : public host::ViewController,
                  public host::MediaPickerDelegate,
                  public MusicTableViewControllerDelegate {
public:
    // Creation from the interface file of that name: the player chosen by useiPodPlayer (the
    // application's own with shuffle off and no repeat) and its notifications observed.
    MusicBase(const std::string& nibName, const host::ResourceBundle* bundle);
    ~MusicBase() override;

    // The interface file "MusicBase": a view holding the two controls.
    void load_view() override;
    // The view's frame is (0, 0, 0, 0): the controller is never seen as a view of its own.
    void view_did_load() override;

    // The song list when songs were chosen, else the song picker.
    void AddMusicOrShowMusic();
    void playOrPauseMusic();
    // -1 before any songs were chosen, 1 while the player plays, else 0.
    int32_t getPlayMusicBase();
    void updatePlayerQueueWithMediaCollection(const host::MediaItemCollection* collection) override;
    // Starts the chosen songs once when the player stands stopped and they never played.
    void restorePlaybackState();

    void media_picker_did_pick(host::MediaPickerController* picker, const host::MediaItemCollection& collection) override;
    void media_picker_did_cancel(host::MediaPickerController* picker) override;
    void musicTableViewControllerDidFinish(MusicTableViewController* controller) override;
    const host::MediaItemCollection* userMediaItemCollection() const override {
        return userMediaItemCollection_ ? &*userMediaItemCollection_ : nullptr;
    }

    void handle_NowPlayingItemChanged() {}
    void handle_iPodLibraryChanged() {}
    void handle_PlaybackStateChanged();

    // The user default "player_type_preference" (false when absent).
    static bool useiPodPlayer();
    void registerForMediaPlayerNotifications();

    host::MusicPlayer* musicPlayer() const { return musicPlayer_; }
    bool playedMusicOnce() const { return playedMusicOnce_; }
    const std::shared_ptr<host::BarButtonItem>& artworkItem() const { return artworkItem_; }
    // The controls of the view (made with it).
    const std::shared_ptr<host::Button>& addOrShowButton() const { return addOrShowButton_; }
    const std::shared_ptr<host::Button>& playOrPauseButton() const { return playOrPauseButton_; }

private:
    void closeScreen();  // status bar hidden, frame (0, 0, 0, 0), event 6

    std::shared_ptr<host::BarButtonItem> artworkItem_;
    std::optional<host::MediaItemCollection> userMediaItemCollection_;
    host::MusicPlayer* musicPlayer_ = nullptr;
    bool playedMusicOnce_ = false;
    int nowPlayingObserver_ = 0;
    int stateObserver_ = 0;
    std::shared_ptr<bool> alive_;
    std::shared_ptr<host::Button> addOrShowButton_;
    std::shared_ptr<host::Button> playOrPauseButton_;
};

// The text of the key in the bundle's default string table for the device language; the key
// itself when there is none.
std::string MusicBase_LocalizedString(const std::string& key);

// The game's requests, forwarded to the application delegate.
void StartMusicBase();
void AddViewMusicBase();
void EndMusicBase();
