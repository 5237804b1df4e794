/*
 * Reads and writes RIFF WAVE images of PCM audio. wav_decode walks the chunks after the 12-byte
 * header, takes the format from the "fmt " chunk and turns the first "data" chunk after it into
 * interleaved 16-bit samples. wav_read_file loads a whole file into memory and hands it to
 * wav_decode. wav_encode always writes a 44-byte header for 16-bit PCM followed by the samples,
 * and wav_write_file saves that image. wav_resample converts a WavData to another rate by linear
 * interpolation between neighbouring frames.
 */
#include "host/host_wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace host {

namespace {

// Files above 64 MiB (64 << 20 bytes) are refused by wav_read_file before any byte is read.
constexpr size_t kMaxFileBytes = 64u << 20;
// The sample rates a format chunk may name, both ends included; any other rate is refused.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;

// Reads a little-endian unsigned value of width bytes (2 or 4 here): the bytes 0x44 0xAC give
// 0xAC44, which is 44100.
uint32_t Le(const uint8_t* p, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

// Appends the low width bytes of value, least significant first, as the inverse of Le.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A chunk's four-letter tag.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Stores the reason when the caller gave a place for it and returns false, so each failure is a
// single return statement.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool wav_decode(const uint8_t* data, size_t size, WavData* out, std::string* error) {
    // The 12-byte header must read "RIFF", a size, then "WAVE"; anything shorter or different is
    // refused before any chunk is read.
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    size_t end = size;
    uint32_t riff = Le(data + 4, 4);
    // The RIFF size counts the bytes after its own 8-byte header. A smaller value narrows the
    // scan, so bytes after the RIFF body are ignored: a 100-byte file with size 50 ends the scan
    // at byte 58. A size that reaches past the buffer leaves the end at the buffer's size.
    if (riff >= 4 && static_cast<size_t>(riff) + 8 < end) end = static_cast<size_t>(riff) + 8;
    bool haveFormat = false;
    int channels = 0, bits = 0, rate = 0;
    size_t at = 12;
    // Each chunk is an 8-byte header (tag, then length) followed by its body; the loop stops when
    // fewer than 8 bytes are left.
    while (at + 8 <= end) {
        const uint8_t* chunk = data + at;
        size_t length = Le(chunk + 4, 4);
        size_t body = at + 8;
        // Written as end - body so that the check cannot overflow on a huge length.
        if (length > end - body) return Fail(error, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return Fail(error, "the format chunk is too short");
            const uint8_t* f = data + body;
            // Format tag 1 is integer PCM; the other fields sit at fixed offsets: channels at 2,
            // rate at 4, block align at 12, bits at 14.
            if (Le(f, 2) != 1) return Fail(error, "only uncompressed PCM is supported");
            channels = static_cast<int>(Le(f + 2, 2));
            uint32_t frameRate = Le(f + 4, 4);
            bits = static_cast<int>(Le(f + 14, 2));
            uint32_t align = Le(f + 12, 2);
            if (channels < 1 || channels > 2) return Fail(error, "only mono and stereo are supported");
            if (bits != 8 && bits != 16) return Fail(error, "only 8- and 16-bit samples are supported");
            if (frameRate < kMinRate || frameRate > kMaxRate) return Fail(error, "the sample rate is out of range");
            rate = static_cast<int>(frameRate);
            // The block align must equal the bytes of one frame: 16-bit stereo needs 4.
            if (align != static_cast<uint32_t>(channels * bits / 8)) return Fail(error, "the block size does not match");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only the first data chunk is decoded, and the function returns at once, so later
            // chunks are never looked at.
            if (!haveFormat) return Fail(error, "the data chunk comes before the format chunk");
            size_t frameBytes = static_cast<size_t>(channels * bits / 8);
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 whole frames,
            // which is 4 samples.
            size_t count = length / frameBytes * static_cast<size_t>(channels);
            if (count == 0) return Fail(error, "the file holds no samples");
            WavData wav;
            wav.rate = rate;
            wav.channels = channels;
            wav.samples.resize(count);
            const uint8_t* s = data + body;
            for (size_t i = 0; i < count; ++i) {
                // 8-bit samples are unsigned around 128; subtracting 128 and shifting left by 8
                // spreads them over the 16-bit range, so 255 becomes 32512 and 0 becomes -32768.
                wav.samples[i] = bits == 16 ? static_cast<int16_t>(Le(s + 2 * i, 2))
                                            : static_cast<int16_t>((static_cast<int>(s[i]) - 128) << 8);
            }
            *out = std::move(wav);
            return true;
        }
        // A chunk body of odd length is followed by one pad byte: after a 5-byte chunk, the next
        // header starts 6 bytes after the body's start.
        at = body + length + (length & 1);
    }
    // Reached when the scan ends without a data chunk; the reason tells whether a format chunk was
    // seen.
    return Fail(error, haveFormat ? "the file has no data chunk" : "the file has no format chunk");
}

bool wav_read_file(const std::string& path, WavData* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "the file cannot be opened");
    in.seekg(0, std::ios::end);
    // The size comes from seeking to the end. tellg gives -1 on failure, which is refused here
    // along with oversized files.
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) return Fail(error, "the file is too large");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and reaches wav_decode, which refuses it as too short.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail(error, "the file cannot be read");
    return wav_decode(bytes.data(), bytes.size(), out, error);
}

std::vector<uint8_t> wav_encode(const WavData& wav) {
    std::vector<uint8_t> out;
    // The output is always 16-bit, two bytes per sample, whatever the source was.
    uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
    out.reserve(44 + wav.samples.size() * 2);
    PutTag(out, "RIFF");
    // The RIFF size is everything after the first 8 bytes: the 36 remaining header bytes plus the
    // samples, since the whole header is 44 bytes.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(wav.channels), 2);
    PutLe(out, static_cast<uint32_t>(wav.rate), 4);
    // Byte rate and block align follow from 16 bits per sample: 44100 Hz stereo gives 176400 bytes
    // a second and 4-byte frames.
    PutLe(out, static_cast<uint32_t>(wav.rate * wav.channels * 2), 4);
    PutLe(out, static_cast<uint32_t>(wav.channels * 2), 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int16_t s : wav.samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

bool wav_write_file(const std::string& path, const WavData& wav) {
    std::vector<uint8_t> bytes = wav_encode(wav);
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Success is the stream's state after flushing, which reflects both a file that failed to open
    // and a failed write.
    return static_cast<bool>(outFile.flush());
}

WavData wav_resample(const WavData& wav, int rate) {
    // The same rate, no channels or a non-positive target returns a copy of the input unchanged.
    if (wav.rate == rate || wav.channels < 1 || rate <= 0) return wav;
    WavData out;
    out.rate = rate;
    out.channels = wav.channels;
    size_t inFrames = wav.frames();
    // The frame count scales by rate / wav.rate, rounded to nearest: 4 frames taken from 8000 Hz
    // to 16000 Hz give (64000 + 4000) / 8000 = 8 frames.
    size_t outFrames = static_cast<size_t>((static_cast<uint64_t>(inFrames) * static_cast<uint64_t>(rate) +
                                            static_cast<uint64_t>(wav.rate) / 2) / static_cast<uint64_t>(wav.rate));
    // An input that rounds to zero frames, such as one frame taken from 48000 Hz to 16000 Hz,
    // still gives one frame.
    if (outFrames == 0) outFrames = 1;
    out.samples.resize(outFrames * static_cast<size_t>(wav.channels));
    // step is how far in input frames each output frame advances: 0.5 when the rate doubles.
    double step = static_cast<double>(wav.rate) / rate;
    for (size_t f = 0; f < outFrames; ++f) {
        double pos = static_cast<double>(f) * step;
        size_t i0 = static_cast<size_t>(pos);
        // Positions past the last frame are clamped to it, and the last frame pairs with itself,
        // so the tail repeats the final value. In the example above, output frame 7 sits at 3.5
        // and repeats input frame 3.
        if (i0 >= inFrames) i0 = inFrames - 1;
        size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
        // t is the fraction of the way from frame i0 to i1. Each channel is interpolated on its
        // own and truncated toward zero.
        double t = pos - static_cast<double>(i0);
        for (int c = 0; c < wav.channels; ++c) {
            double a = wav.samples[i0 * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)];
            double b = wav.samples[i1 * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)];
            out.samples[f * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(a + (b - a) * t);
        }
    }
    return out;
}

}  // namespace host
