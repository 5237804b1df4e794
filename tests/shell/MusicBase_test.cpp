// The user's music over the music player stand-in: the picker and the song list opened from the
// delegate, the queue growing pick by pick, playing and pausing, events 5 and 6 to the engine,
// the status bar, the player chosen by the user default, and the localised texts of a bundle of
// our own (a missing entry shows its key).
#include "shell/MusicBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/main.h"
#include "host/host_defaults.h"
#include "host/host_notify.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_strings.h"
#include "host/host_textinput.h"
#include "host/host_window.h"
#include "shell/MusicTableViewController.h"
#include "shell/velmargl2AppDelegate.h"
#include "support/engine_reset.h"
#include "support/temp_dir.h"

namespace {

using host::MediaItem;
using host::MusicPlayer;

const MediaItem kSongA{1, "Harbour Lights", 180};
const MediaItem kSongB{2, "Slow River", 200};
const MediaItem kSongC{3, "Night Market", 150};

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        AppDelegate_Reset();
        host::notification_reset();
        MusicPlayer::reset_players();
        host::defaults_reset();
        host::bundle_strings_reset();
        host::set_status_bar_hidden(true);
        host::set_status_bar_orientation(3);
        host::set_status_bar_style(host::kStatusBarStyleBlackOpaque);
        // The default table of this bundle lacks "AddSongsPrompt".
        tmp.write("bundle/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict></dict></plist>");
        tmp.write("bundle/Localizable.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                  "<key>Add songs to play</key><array><string>Pick songs</string><string>ko</string></array>"
                  "<key>AddMusic</key><array><string>More music</string><string>ko</string></array>"
                  "</dict></plist>");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    }
    void TearDown() override {
        delegate.setMusicBase(nullptr);
        AppDelegate_Reset();
        host::notification_reset();
        MusicPlayer::reset_players();
        host::defaults_reset();
        host::bundle_strings_reset();
        host::paths_reset();
        testsupport::ResetEngine();
    }
    // The music screen made as launching makes it, put in the delegate.
    MusicBase& Make() {
        auto music = std::make_shared<MusicBase>("MusicBase", nullptr);
        delegate.setMusicBase(music);
        g_AppDelegate = &delegate;
        return *music;
    }
    static host::MediaPickerController* Picker(host::ViewController* over) {
        return dynamic_cast<host::MediaPickerController*>(over != nullptr ? over->presented() : nullptr);
    }
    static std::vector<std::string> Titles(const std::vector<MediaItem>& songs) {
        std::vector<std::string> out;
        for (const MediaItem& s : songs) out.push_back(s.title);
        return out;
    }
    static std::vector<std::string> Rows(MusicTableViewController& list) {
        std::vector<std::string> out;
        host::TableView& table = *list.mediaItemCollectionTable();
        for (int r = 0; r < table.number_of_rows(0); ++r) out.push_back(table.cell_at({0, r})->text_label()->text);
        return out;
    }
    // The engine's marks of events 5 and 6, cleared for the next step.
    static bool TookEvent5() {
        const bool took = Check_MP3Play() == 1;
        Set_MP3Play(0);
        return took;
    }
    static bool TookEvent6() {
        const bool took = isOpenMp3List == 0 && gAppSleepInfo == 0;
        OpenMp3List();
        gAppSleepInfo = 1;
        return took;
    }
    static void Seconds(double s) { host::clock_advance_us(static_cast<int64_t>(s * 1e6)); }

    testsupport::TempDir tmp;
    velmargl2AppDelegate delegate{nullptr, nullptr, nullptr};
};

TEST_F(Music, TwoSongsPickedPausedOneMoreAddedFromTheListAndClosed) {
    MusicBase& music = Make();
    MusicPlayer& player = *music.musicPlayer();
    OpenMp3List();
    gAppSleepInfo = 1;
    EXPECT_EQ(delegate.getPlayMusicBase(), -1);

    // No songs yet: the picker for music, several songs, the localised prompt, the status bar shown.
    delegate.AddMusicOrShowMusic();
    host::MediaPickerController* picker = Picker(&music);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->media_types, host::kMediaTypeMusic);
    EXPECT_TRUE(picker->allows_picking_multiple_items);
    EXPECT_EQ(picker->prompt, "Pick songs");
    EXPECT_FALSE(host::status_bar_hidden());
    EXPECT_EQ(isOpenMp3List, 1);

    ASSERT_TRUE(picker->pick({kSongA, kSongB}));
    EXPECT_EQ(music.presented(), nullptr);
    EXPECT_EQ(Titles(player.queue()), (std::vector<std::string>{"Harbour Lights", "Slow River"}));
    EXPECT_EQ(player.now_playing_item(), kSongA);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackPlaying);
    EXPECT_TRUE(music.playedMusicOnce());
    EXPECT_TRUE(TookEvent5());
    EXPECT_TRUE(TookEvent6());
    EXPECT_TRUE(host::status_bar_hidden());
    EXPECT_EQ(music.view()->frame, (host::Rect{0, 0, 0, 0}));
    EXPECT_EQ(delegate.getPlayMusicBase(), 1);

    // Into the second song, then paused.
    Seconds(190);
    delegate.playOrPauseMusic();
    EXPECT_EQ(delegate.getPlayMusicBase(), 0);
    Seconds(30);

    // Songs chosen: the list of them, its add button titled from the table.
    delegate.AddMusicOrShowMusic();
    auto* list = dynamic_cast<MusicTableViewController*>(music.presented());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(host::status_bar_hidden());
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"Harbour Lights", "Slow River"}));
    EXPECT_EQ(list->addMusicButton()->title, "More music");
    EXPECT_EQ(list->mediaItemCollectionTable()->cell_at({0, 1})->reuse_identifier(), "Cell");

    // More from the list: any audio, the key shown for the missing prompt.
    ASSERT_TRUE(list->addMusicButton()->tap());
    picker = Picker(list);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->media_types, host::kMediaTypeAnyAudio);
    EXPECT_EQ(picker->prompt, "AddSongsPrompt");
    EXPECT_EQ(host::status_bar_style(), host::kStatusBarStyleDefault);
    ASSERT_TRUE(picker->pick({kSongC}));
    EXPECT_EQ(list->presented(), nullptr);
    EXPECT_EQ(host::status_bar_style(), host::kStatusBarStyleBlackOpaque);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"Harbour Lights", "Slow River", "Night Market"}));
    // The same song at the same time, still paused; no second event 5.
    EXPECT_EQ(player.now_playing_item(), kSongB);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 10);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackPaused);
    EXPECT_FALSE(TookEvent5());

    ASSERT_TRUE(list->doneButton()->tap());
    EXPECT_EQ(music.presented(), nullptr);
    EXPECT_TRUE(TookEvent6());
    EXPECT_TRUE(host::status_bar_hidden());
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackPaused);  // the list's close restarts nothing
    EXPECT_EQ(Titles(player.queue()), (std::vector<std::string>{"Harbour Lights", "Slow River", "Night Market"}));
}

TEST_F(Music, APickWhilePlayingAppendsAndPlaysOnAtTheSameSongAndTime) {
    MusicBase& music = Make();
    MusicPlayer& player = *music.musicPlayer();
    music.AddMusicOrShowMusic();
    Picker(&music)->pick({kSongA, kSongB});
    TookEvent5();
    Seconds(190);
    music.AddMusicOrShowMusic();
    auto* list = dynamic_cast<MusicTableViewController*>(music.presented());
    ASSERT_NE(list, nullptr);
    list->addMusicButton()->tap();
    Picker(list)->pick({kSongC, kSongA});  // duplicates are kept
    EXPECT_EQ(Titles(player.queue()),
              (std::vector<std::string>{"Harbour Lights", "Slow River", "Night Market", "Harbour Lights"}));
    EXPECT_EQ(player.now_playing_item(), kSongB);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 10);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackPlaying);
    Seconds(5);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 15);
    EXPECT_FALSE(TookEvent5());
}

TEST_F(Music, ACancelledPickerOrListPickerLeavesSongsAndPlaybackAndAClosedPickerSendsEvent6) {
    MusicBase& music = Make();
    MusicPlayer& player = *music.musicPlayer();
    OpenMp3List();
    gAppSleepInfo = 1;
    music.AddMusicOrShowMusic();
    ASSERT_TRUE(Picker(&music)->cancel());
    EXPECT_EQ(music.presented(), nullptr);
    EXPECT_EQ(music.getPlayMusicBase(), -1);
    EXPECT_TRUE(player.queue().empty());
    EXPECT_FALSE(TookEvent5());
    EXPECT_TRUE(TookEvent6());
    EXPECT_TRUE(host::status_bar_hidden());

    music.AddMusicOrShowMusic();
    Picker(&music)->pick({kSongA});
    TookEvent5();
    TookEvent6();
    Seconds(20);
    music.AddMusicOrShowMusic();
    auto* list = dynamic_cast<MusicTableViewController*>(music.presented());
    ASSERT_NE(list, nullptr);
    list->addMusicButton()->tap();
    ASSERT_TRUE(Picker(list)->cancel());
    EXPECT_EQ(list->presented(), nullptr);
    EXPECT_EQ(host::status_bar_style(), host::kStatusBarStyleBlackOpaque);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"Harbour Lights"}));
    EXPECT_EQ(player.queue().size(), 1u);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 20);
    list->doneButton()->tap();
    EXPECT_TRUE(TookEvent6());
}

// Stopped or paused plays; playing pauses; interrupted or seeking stops and plays from the start
// of the song.
TEST_F(Music, PlayOrPauseFromEveryState) {
    MusicBase& music = Make();
    MusicPlayer& player = *music.musicPlayer();
    music.AddMusicOrShowMusic();
    Picker(&music)->pick({kSongA, kSongB});
    struct Case {
        const char* name;
        void (*into)(MusicPlayer&);
        int after;
        double time;  // the song's time after the toggle
    } cases[] = {
        {"stopped", [](MusicPlayer& p) { p.stop(); }, host::kMusicPlaybackPlaying, 0},
        {"paused", [](MusicPlayer& p) { p.pause(); }, host::kMusicPlaybackPlaying, 30},
        {"playing", [](MusicPlayer& p) { p.play(); }, host::kMusicPlaybackPaused, 30},
        {"interrupted", [](MusicPlayer& p) { p.interrupt(); }, host::kMusicPlaybackPlaying, 0},
        {"seeking forward", [](MusicPlayer& p) { p.begin_seeking_forward(); }, host::kMusicPlaybackPlaying, 0},
        {"seeking backward", [](MusicPlayer& p) { p.begin_seeking_backward(); }, host::kMusicPlaybackPlaying, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.play();
        player.set_current_playback_time(30);
        c.into(player);
        music.playOrPauseMusic();
        EXPECT_EQ(player.playback_state(), c.after);
        EXPECT_DOUBLE_EQ(player.current_playback_time(), c.time);
        EXPECT_EQ(music.getPlayMusicBase(), c.after == host::kMusicPlaybackPlaying ? 1 : 0);
    }
}

// The player's state changes reach the screen on the main loop, for its own player only; a
// stop after the queue ran out leaves it stopped, and closing the list does not start it again.
TEST_F(Music, StateChangesArriveOnTheMainLoopAndTheListsCloseRestartsNothing) {
    MusicBase& music = Make();
    MusicPlayer& player = *music.musicPlayer();
    int seen = 0;
    host::notification_add_observer(player.playback_state_notification(), [&seen](const std::string&) { ++seen; });
    music.AddMusicOrShowMusic();
    Picker(&music)->pick({kSongA});
    EXPECT_EQ(seen, 0);  // not during the pick
    host::run_once(0);
    EXPECT_EQ(seen, 1);

    MusicPlayer::system_player().set_queue({{kSongB}});
    MusicPlayer::system_player().begin_generating_playback_notifications();
    MusicPlayer::system_player().play();
    host::run_once(0);
    EXPECT_EQ(seen, 1);

    Seconds(181);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackStopped);
    host::run_once(0);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackStopped);
    EXPECT_EQ(music.getPlayMusicBase(), 0);

    music.AddMusicOrShowMusic();
    auto* list = dynamic_cast<MusicTableViewController*>(music.presented());
    ASSERT_NE(list, nullptr);
    list->doneButton()->tap();
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackStopped);
}

// With "player_type_preference" set the screen drives the system-wide player and leaves its
// modes; otherwise the application's own, shuffle off and no repeat.
TEST_F(Music, ThePreferenceChoosesTheSystemWidePlayer) {
    struct Case {
        bool preference;
        MusicPlayer* player;
        int shuffle, repeat;
    } cases[] = {
        {true, &MusicPlayer::system_player(), host::kMusicShuffleDefault, host::kMusicRepeatDefault},
        {false, &MusicPlayer::application_player(), host::kMusicShuffleOff, host::kMusicRepeatNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        MusicPlayer::reset_players();
        host::defaults_set_bool("player_type_preference", c.preference);
        EXPECT_EQ(MusicBase::useiPodPlayer(), c.preference);
        MusicBase music("MusicBase", nullptr);
        EXPECT_EQ(music.musicPlayer(), c.player);
        EXPECT_TRUE(c.player->generating_playback_notifications());
        EXPECT_EQ(c.player->shuffle_mode, c.shuffle);
        EXPECT_EQ(c.player->repeat_mode, c.repeat);
    }
    host::defaults_remove("player_type_preference");
    EXPECT_FALSE(MusicBase::useiPodPlayer());
}

// The settings page's plain functions: the screen's view over the game view in portrait, then
// gone with the status bar hidden in landscape; its two controls open the picker and play.
TEST_F(Music, ThePlainFunctionsShowTheViewAndItsControlsWork) {
    MusicBase& music = Make();
    StartMusicBase();
    AddViewMusicBase();
    EXPECT_EQ(music.view()->superview(), &host::app_window());
    EXPECT_EQ(host::status_bar_orientation(), 1);

    music.addOrShowButton()->send_actions(host::kControlEventTouchUpInside);
    ASSERT_NE(Picker(&music), nullptr);
    EXPECT_EQ(isOpenMp3List, 1);
    Picker(&music)->pick({kSongA});
    music.playOrPauseButton()->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(music.getPlayMusicBase(), 0);
    music.playOrPauseButton()->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(music.getPlayMusicBase(), 1);

    host::set_status_bar_hidden(false);
    EndMusicBase();
    EXPECT_EQ(music.view()->superview(), nullptr);
    EXPECT_EQ(host::status_bar_orientation(), 3);
    EXPECT_TRUE(host::status_bar_hidden());
    // The songs play on after the page closed.
    EXPECT_EQ(delegate.getPlayMusicBase(), 1);
}

}  // namespace
