/*
 * Builds RIFF WAVE images byte by byte and checks that host::wav_decode reads them and refuses
 * malformed ones with a readable reason. It also checks that wav_encode, the file helpers and
 * wav_resample agree with the decoder. Put, Chunk, Format and Riff compose an image from the
 * inside out: a format body goes into a chunk, chunks are concatenated, and Riff wraps them in the
 * RIFF header. Chunk takes its declared length apart from its body so the refusal cases can
 * declare sizes that do not match the bytes present.
 */
#include "host/host_wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low width bytes of v, least significant first, so Put(out, 0x1234, 2) appends 0x34
// and then 0x12.
void Put(Bytes& out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Chunk(Bytes& out, const char* id, const Bytes& body, uint32_t length) {
    out.insert(out.end(), id, id + 4);
    Put(out, length, 4);
    out.insert(out.end(), body.begin(), body.end());
    // An odd-sized body gets one pad byte that the declared length does not count, so the next
    // chunk starts on an even offset; the LIST chunk in the first test exercises this.
    if (body.size() & 1) out.push_back(0);
}

Bytes Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
    Bytes f;
    Put(f, tag, 2);
    Put(f, channels, 2);
    Put(f, rate, 4);
    // Byte rate and block align are derived from the other fields: Format(1, 2, 8000, 8) gives
    // 8000 * 2 * 8 / 8 = 16000 bytes a second and 2 bytes a frame.
    Put(f, rate * channels * bits / 8, 4);
    Put(f, channels * bits / 8, 2);
    Put(f, bits, 2);
    return f;
}

// A RIFF WAVE image of the chunks.
Bytes Riff(const Bytes& chunks) {
    Bytes out{'R', 'I', 'F', 'F'};
    // The RIFF size covers the "WAVE" tag as well as the chunks, hence the extra 4.
    Put(out, static_cast<uint32_t>(chunks.size() + 4), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

TEST(Wav, ReadsEightAndSixteenBitMonoAndStereoPastOtherChunks) {
    Bytes chunks;
    Chunk(chunks, "LIST", {1, 2, 3}, 3);  // odd size: padded
    Chunk(chunks, "fmt ", Format(1, 2, 8000, 8), 16);
    Chunk(chunks, "data", {0, 255, 128, 129}, 4);
    host::WavData wav;
    std::string error;
    Bytes eight = Riff(chunks);
    ASSERT_TRUE(host::wav_decode(eight.data(), eight.size(), &wav, &error)) << error;
    EXPECT_EQ(wav.rate, 8000);
    EXPECT_EQ(wav.channels, 2);
    // Unsigned 8-bit samples are centred on 128 and scaled by 256: 0 gives (0 - 128) * 256 =
    // -32768, 255 gives 32512, 128 gives 0 and 129 gives 256.
    EXPECT_EQ(wav.samples, (std::vector<int16_t>{-32768, 32512, 0, 256}));

    host::WavData original;
    original.rate = 22050;
    original.channels = 1;
    original.samples = {0, -1, 32767, -32768, 1234};
    Bytes sixteen = host::wav_encode(original);
    ASSERT_TRUE(host::wav_decode(sixteen.data(), sixteen.size(), &wav, &error)) << error;
    EXPECT_EQ(wav.samples, original.samples);
    // frames() counts samples per channel, so 5 mono samples make 5 frames.
    EXPECT_EQ(wav.frames(), 5u);

    testsupport::TempDir tmp;
    ASSERT_TRUE(host::wav_write_file(tmp.file("a.wav"), original));
    ASSERT_TRUE(host::wav_read_file(tmp.file("a.wav"), &wav, &error)) << error;
    EXPECT_EQ(wav.samples, original.samples);
    // Reading a file that was never written fails.
    EXPECT_FALSE(host::wav_read_file(tmp.file("none.wav"), &wav, &error));
}

TEST(Wav, RefusesWhatItCannotReadSafely) {
    Bytes data16 = {1, 0, 2, 0};
    auto with = [&](const Bytes& format, uint32_t formatLength, const Bytes& data, uint32_t dataLength) {
        Bytes chunks;
        Chunk(chunks, "fmt ", format, formatLength);
        Chunk(chunks, "data", data, dataLength);
        return Riff(chunks);
    };
    Bytes noData;
    Chunk(noData, "fmt ", Format(1, 1, 22050, 16), 16);
    Bytes dataFirst;
    Chunk(dataFirst, "data", data16, 4);
    Bytes truncated = with(Format(1, 1, 22050, 16), 16, data16, 4);
    // Dropping the last two bytes leaves the data chunk declaring 4 bytes with only 2 present.
    truncated.resize(truncated.size() - 2);
    struct Case {
        const char* what;
        Bytes image;
        const char* reason;
    } cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
        {"compressed", with(Format(3, 1, 22050, 16), 16, data16, 4), "only uncompressed PCM"},
        {"three channels", with(Format(1, 3, 22050, 16), 16, data16, 4), "only mono and stereo"},
        {"24-bit", with(Format(1, 1, 22050, 24), 16, data16, 4), "only 8- and 16-bit"},
        {"rate 0", with(Format(1, 1, 0, 16), 16, data16, 4), "sample rate"},
        {"short format", with(Format(1, 1, 22050, 16), 12, data16, 4), "format chunk is too short"},
        {"data past the end", with(Format(1, 1, 22050, 16), 16, data16, 400), "a chunk runs past"},
        {"cut in the data", truncated, "a chunk runs past"},
        {"no samples", with(Format(1, 1, 22050, 16), 16, {}, 0), "no samples"},
        {"no data chunk", Riff(noData), "no data chunk"},
        {"data before format", Riff(dataFirst), "before the format chunk"},
    };
    for (const Case& c : cases) {
        host::WavData wav;
        std::string error;
        EXPECT_FALSE(host::wav_decode(c.image.data(), c.image.size(), &wav, &error)) << c.what;
        // Each reason only has to appear as a substring of the error text, so the message may
        // carry more detail.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Wav, ResamplingKeepsTheDurationAndTheShape) {
    host::WavData ramp;
    ramp.rate = 11025;
    ramp.channels = 2;
    for (int i = 0; i < 100; ++i) {
        ramp.samples.push_back(static_cast<int16_t>(i * 100));
        ramp.samples.push_back(static_cast<int16_t>(-i * 100));
    }
    host::WavData up = host::wav_resample(ramp, 22050);
    EXPECT_EQ(up.rate, 22050);
    ASSERT_EQ(up.frames(), 200u);
    // Indices count samples, two per frame, so 2 * 2 is the left channel of frame 2; doubling the
    // rate puts output frame 2 exactly on input frame 1, whose value is 100.
    EXPECT_EQ(up.samples[2 * 2], 100);   // frame 2 is input frame 1
    // Output frame 3 falls at input position 1.5, halfway between 100 and 200, giving 150 on the
    // left and -150 on the right.
    EXPECT_EQ(up.samples[2 * 3], 150);   // frame 3 lies between frames 1 and 2
    EXPECT_EQ(up.samples[2 * 3 + 1], -150);
    host::WavData same = host::wav_resample(ramp, 11025);
    // Resampling to the same rate returns the samples unchanged.
    EXPECT_EQ(same.samples, ramp.samples);
}

}  // namespace
