/*
 * Tests the host audio player against a virtual clock. SetUp encodes half a second of silent mono
 * audio at 1000 samples per second, so playing, pausing and ending depend only on Advance.
 * TearDown resets the run loop between tests.
 */
#include "host/host_audio_player.h"

#include <gtest/gtest.h>

#include "host/host_runloop.h"

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::clock_set_virtual(true, 1700000000000000LL);
        host::WavData wav;
        wav.rate = 1000;
        wav.channels = 1;
        // 500 samples at a rate of 1000 gives the 0.5 second duration checked below.
        wav.samples.assign(500, 0);  // half a second
        image = host::wav_encode(wav);
    }
    void TearDown() override { host::loop_reset(); }
    // Milliseconds are converted to the microseconds the clock counts.
    void Advance(int ms) { host::clock_advance_us(ms * 1000LL); }
    std::vector<uint8_t> image;
};

TEST_F(AudioPlayerTest, PlaysPausesAndEndsByTheClock) {
    auto player = host::AudioPlayer::create_with_data(image.data(), image.size(), nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 0.5);
    EXPECT_TRUE(player->prepare_to_play());
    EXPECT_TRUE(player->play());
    Advance(200);
    player->pause();
    EXPECT_FALSE(player->is_playing());
    // Paused time does not count, so the position stays at 0.2 seconds.
    Advance(1000);
    EXPECT_NEAR(player->current_time(), 0.2, 1e-9);
    player->play();
    // 200 + 299 = 499 ms of the 500 have played. One more millisecond reaches the end, which stops
    // playback and rewinds it to 0.
    Advance(299);
    EXPECT_TRUE(player->is_playing());
    Advance(1);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->current_time(), 0.0);
    player->play();  // from the beginning again
    Advance(100);
    EXPECT_NEAR(player->current_time(), 0.1, 1e-9);
}

TEST_F(AudioPlayerTest, LoopsAndVolume) {
    auto player = host::AudioPlayer::create_with_data(image.data(), image.size(), nullptr);
    // -1 keeps looping, so after 10 seconds, or twenty lengths, it still plays.
    player->set_number_of_loops(-1);
    player->play();
    Advance(10000);
    EXPECT_TRUE(player->is_playing());
    // More than two lengths have already passed, so it stops at once.
    player->set_number_of_loops(1);  // plays twice in all
    EXPECT_FALSE(player->is_playing());
    // Volume is clamped to the range 0 to 1.
    player->set_volume(1.5f);
    EXPECT_EQ(player->volume(), 1.0f);
    player->set_volume(-1.0f);
    EXPECT_EQ(player->volume(), 0.0f);
}

TEST_F(AudioPlayerTest, NoSoundNoPlayer) {
    std::string error;
    uint8_t junk[] = {1, 2, 3};
    // Three bytes are not a readable sound, so creation returns null and fills in the error text.
    EXPECT_EQ(host::AudioPlayer::create_with_data(junk, sizeof junk, &error), nullptr);
    EXPECT_FALSE(error.empty());
    host::AudioPlayer empty;
    EXPECT_FALSE(empty.has_sound());
    EXPECT_FALSE(empty.play());
    EXPECT_FALSE(empty.is_playing());
}

}  // namespace
