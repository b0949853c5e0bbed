/*
 * Writes clips to a temporary folder with WavFile::write, reads them back with WavFile::read, and
 * compares the samples, or the error text when the bytes have been damaged in between. The damage
 * is done by patching header fields at fixed offsets with set16 and set32, so those tests rely on
 * the writer producing a plain 44-byte header with the fmt chunk first and the data chunk right
 * after it. A rejected file gives a null clip and a message holding both the path and the fault.
 */
#include "engine/audio/WavFile.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

using namespace engine;
using audiotest::TempDir;

namespace {

std::vector<unsigned char> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream truncates an existing file and closes on return, so a read that follows sees exactly
// these bytes.
void writeBytes(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// WAV fields are little-endian, so the low byte goes first. There is no bounds check: the field
// must already lie inside the vector.
void set16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
// Byte i takes bits 8*i and up: 601 is 0x0259 and is stored as 59 02 00 00.
void set32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// The sine advances with the interleaved sample, not the frame, so the two channels of a stereo
// clip differ and a swap would show. The 0.9 peak keeps 16-bit output away from clipping.
AudioClip sineClip(int channels, int rate) {
    AudioClip clip;
    clip.name = "tone";
    clip.channels = channels;
    clip.sampleRate = rate;
    for (int i = 0; i < 300 * channels; ++i) clip.samples.push_back(0.9f * std::sin(0.05f * static_cast<float>(i)));
    return clip;
}

}  // namespace

TEST(WavFile, RoundTripKeepsSamplesChannelsAndRate) {
    TempDir dir("wav-roundtrip");
    struct Case {
        WavFormat format;
        int channels;
        int rate;
        // 16-bit samples may be off by about one step (1/32768), which 1/32000 just covers; floats
        // must come back exactly.
        float tolerance;
    };
    const Case cases[] = {
        {WavFormat::Pcm16, 1, 44100, 1.0f / 32000.0f},
        {WavFormat::Pcm16, 2, 22050, 1.0f / 32000.0f},
        {WavFormat::Float32, 1, 48000, 0.0f},
        {WavFormat::Float32, 2, 44100, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "channels " << c.channels << " rate " << c.rate << " float "
                                          << (c.format == WavFormat::Float32));
        const AudioClip clip = sineClip(c.channels, c.rate);
        const auto path = dir.path / "shot_a.wav";
        std::string error;
        ASSERT_TRUE(WavFile::write(path, clip, c.format, error)) << error;
        auto back = WavFile::read(path, error);
        ASSERT_TRUE(back) << error;
        // The clip was written as "tone"; the name read back comes from the file name without its
        // extension.
        EXPECT_EQ(back->name, "shot_a");
        EXPECT_EQ(back->channels, c.channels);
        EXPECT_EQ(back->sampleRate, c.rate);
        ASSERT_EQ(back->sampleCount(), clip.samples.size());
        for (size_t i = 0; i < clip.samples.size(); ++i)
            ASSERT_NEAR(back->sample(i), clip.samples[i], c.tolerance) << i;
    }
}

TEST(WavFile, SkipsUnknownChunksIncludingOddSizedOnes) {
    TempDir dir("wav-chunks");
    const auto path = dir.path / "c.wav";
    std::string error;
    ASSERT_TRUE(WavFile::write(path, sineClip(1, 44100), WavFormat::Pcm16, error));
    auto bytes = readBytes(path);
    // Insert "LIST" with 3 bytes of body and one pad byte between "fmt " and "data".
    const std::vector<unsigned char> list{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the fmt chunk: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // body. The inserted size field says 3 and leaves out the pad byte, so a reader that skips
    // only 3 bytes lands one byte short of "data".
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    // The RIFF size counts everything after its own 8 bytes, so it has to grow with the insertion.
    set32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    writeBytes(path, bytes);
    auto clip = WavFile::read(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frames(), 300u);
}

TEST(WavFile, MalformedFilesAreRejectedNamingFileAndFault) {
    TempDir dir("wav-bad");
    const auto good = dir.path / "good.wav";
    std::string error;
    ASSERT_TRUE(WavFile::write(good, sineClip(1, 44100), WavFormat::Pcm16, error));
    const auto base = readBytes(good);  // 44-byte header: fmt body at 20, data size at 40

    struct Case {
        const char* name;
        // Each entry edits its own copy of the good file and should leave one fault for the reader
        // to find, so that the expected text is the one reported.
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* expect;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "no RIFF/WAVE header"},
        {"not_riff", [](auto& b) { std::memcpy(b.data(), "RIFX", 4); }, "no RIFF/WAVE header"},
        {"truncated", [](auto& b) { b.resize(b.size() - 100); }, "truncated"},
        {"eight_bit",
         [](auto& b) {
             // The block align drops to 1 along with the bit depth, as fits 8-bit mono, so the
             // depth is the only thing left to object to.
             set16(b, 34, 8);
             set16(b, 32, 1);
         },
         "only 16-bit PCM and 32-bit float"},
        {"adpcm", [](auto& b) { set16(b, 20, 2); }, "sample format 2"},
        {"six_channels", [](auto& b) { set16(b, 22, 6); }, "6 channels"},
        {"zero_rate", [](auto& b) { set32(b, 24, 0); }, "sample rate 0 Hz"},
        {"block_align", [](auto& b) { set16(b, 32, 4); }, "block align 4"},
        {"partial_frame",
         [](auto& b) {
             // The good file holds 300 mono frames, 600 bytes of data. One more byte makes 601,
             // which two-byte frames cannot divide; both size fields are raised to match, so the
             // file does not look truncated instead.
             b.push_back(0);
             set32(b, 40, 601);
             set32(b, 4, static_cast<uint32_t>(b.size() - 8));
         },
         "not a whole number of frames"},
        {"no_data",
         [](auto& b) {
             // Cutting at 36 keeps just the RIFF header and the fmt chunk; 36 - 8 gives the size
             // 28.
             b.resize(36);
             set32(b, 4, 28);
         },
         "no data chunk"},
        {"data_before_fmt", [](auto& b) { std::memcpy(b.data() + 12, "junk", 4); },
         "data chunk comes before the format chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = base;
        c.damage(bytes);
        const auto path = dir.path / (std::string(c.name) + ".wav");
        writeBytes(path, bytes);
        // Cleared so that a message from the previous case cannot satisfy the checks below.
        error.clear();
        EXPECT_EQ(WavFile::read(path, error), nullptr);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }

    error.clear();
    EXPECT_EQ(WavFile::read(dir.path / "absent.wav", error), nullptr);
    EXPECT_NE(error.find("absent.wav: cannot open"), std::string::npos) << error;
}

TEST(WavFile, NonFiniteFloatSamplesBecomeSilence) {
    TempDir dir("wav-nan");
    AudioClip clip;
    clip.name = "n";
    // The float format is needed here, as 16-bit PCM cannot hold NaN or infinity. The check covers
    // write and read together, and the finite neighbours must keep their exact values and places.
    clip.samples = {0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f};
    std::string error;
    ASSERT_TRUE(WavFile::write(dir.path / "n.wav", clip, WavFormat::Float32, error));
    auto back = WavFile::read(dir.path / "n.wav", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->floats(), (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f}));
}
