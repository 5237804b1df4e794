// The music player stand-in on the virtual clock: the queue played song after song, pause and
// seek, the queue running out, repeat, notifications posted on the main loop while generated,
// and the song picker answering its delegate.
#include "host/host_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_notify.h"
#include "host/host_runloop.h"

namespace {

using host::MediaItem;
using host::MusicPlayer;

// The third field is the song's length in seconds: the timings below pass from A to B at 100 s and
// run out after 150 s.
const MediaItem kA{1, "A", 100};
const MediaItem kB{2, "B", 50};

// Each test starts with an empty loop, the virtual clock at 0, no observers and the players reset.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        host::loop_reset();
        host::clock_set_virtual(true, 0);
        host::notification_reset();
        MusicPlayer::reset_players();
    }
    void TearDown() override {
        MusicPlayer::reset_players();
        host::notification_reset();
        host::loop_reset();
    }
    static void Seconds(double s) { host::clock_advance_us(static_cast<int64_t>(s * 1e6)); }
    // Bound when the fixture is built, before SetUp calls reset_players, so the tests rely on that
    // call keeping the same application player object.
    MusicPlayer& player = MusicPlayer::application_player();
};

TEST_F(Player, TheQueuePlaysSongAfterSongOnTheClockAndStopsAtItsEnd) {
    player.set_queue({{kA, kB}});
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackStopped);
    EXPECT_EQ(player.now_playing_item(), kA);
    player.play();
    Seconds(30);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 30);
    player.pause();
    Seconds(500);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 30);
    player.play();
    // 30 + 80 = 110 s of play runs past A's 100 s, so B is 10 s in.
    Seconds(80);
    EXPECT_EQ(player.now_playing_item(), kB);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 10);
    // 10 + 40 = 50 s finishes B, the last in the queue, so the player stops with no item.
    Seconds(40);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackStopped);
    EXPECT_FALSE(player.now_playing_item().has_value());
    player.play();  // from the start again
    EXPECT_EQ(player.now_playing_item(), kA);
    EXPECT_TRUE(player.set_now_playing_item(kB));
    // Only an item in the queue can become the current one.
    EXPECT_FALSE(player.set_now_playing_item(MediaItem{9, "none", 1}));
}

TEST_F(Player, RepeatAllStartsOverAndRepeatOnePlaysTheSameSong) {
    player.set_queue({{kA, kB}});
    player.repeat_mode = host::kMusicRepeatAll;
    player.play();
    // 160 s = A's 100 + B's 50, then 10 s into A again.
    Seconds(160);
    EXPECT_EQ(player.now_playing_item(), kA);
    EXPECT_DOUBLE_EQ(player.current_playback_time(), 10);
    player.repeat_mode = host::kMusicRepeatOne;
    // From 10 s in, 90 s ends A and repeat-one starts A over, leaving it 10 s in and still
    // playing.
    Seconds(100);
    EXPECT_EQ(player.now_playing_item(), kA);
    EXPECT_EQ(player.playback_state(), host::kMusicPlaybackPlaying);
}

// Changes post the player's own notifications on the main loop, only while it generates them.
TEST_F(Player, NotificationsArriveOnTheMainLoopForTheirPlayerOnly) {
    std::vector<std::string> heard;
    for (MusicPlayer* p : {&player, &MusicPlayer::system_player()})
        for (const std::string& name : {p->playback_state_notification(), p->now_playing_item_notification()})
            host::notification_add_observer(name, [&heard](const std::string& n) { heard.push_back(n); });
    player.set_queue({{kA}});
    player.play();
    // Nothing is heard before begin_generating_playback_notifications, even though play changed
    // the state.
    EXPECT_TRUE(heard.empty());
    player.begin_generating_playback_notifications();
    player.pause();
    player.pause();  // no change: no notification
    EXPECT_TRUE(heard.empty());
    // Posts wait for the main loop; run_once(0) delivers the single pause.
    host::run_once(0);
    EXPECT_EQ(heard, (std::vector<std::string>{player.playback_state_notification()}));
    heard.clear();
    player.play();
    // The lone 100 s song ends, so after the play come the item running out and then the stopped
    // state, three posts in that order.
    Seconds(100);
    player.playback_state();
    host::run_once(0);
    EXPECT_EQ(heard, (std::vector<std::string>{player.playback_state_notification(), player.now_playing_item_notification(),
                                               player.playback_state_notification()}));
    // Each player has its own names, so the system player's observers hear nothing of this one.
    EXPECT_NE(player.playback_state_notification(), MusicPlayer::system_player().playback_state_notification());
}

// Records each pick and counts cancels so the test can see what the picker sent.
class Listener : public host::MediaPickerDelegate {
public:
    void media_picker_did_pick(host::MediaPickerController*, const host::MediaItemCollection& c) override { picks.push_back(c); }
    void media_picker_did_cancel(host::MediaPickerController*) override { ++cancels; }
    std::vector<host::MediaItemCollection> picks;
    int cancels = 0;
};

TEST_F(Player, ThePickerGivesOneSongUnlessSeveralAreAllowed) {
    Listener listener;
    auto picker = std::make_shared<host::MediaPickerController>(host::kMediaTypeMusic);
    EXPECT_FALSE(picker->pick({kA}));  // nobody listens
    picker->delegate = &listener;
    // An empty list gives nothing to pick, so the pick fails.
    EXPECT_FALSE(picker->pick({}));
    // Two songs while multiple picks are off: the delegate gets only the first, kA.
    EXPECT_TRUE(picker->pick({kA, kB}));
    picker->allows_picking_multiple_items = true;
    EXPECT_TRUE(picker->pick({kA, kB}));
    EXPECT_TRUE(picker->cancel());
    ASSERT_EQ(listener.picks.size(), 2u);
    EXPECT_EQ(listener.picks[0].items, (std::vector<MediaItem>{kA}));
    EXPECT_EQ(listener.picks[1].items, (std::vector<MediaItem>{kA, kB}));
    EXPECT_EQ(listener.cancels, 1);
}

}  // namespace
