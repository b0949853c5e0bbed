// Ogg Vorbis clips (the web page's sounds): decoded at their level, found where no WAV is, and a
// damaged file named in the error.

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

using namespace engine;

namespace {

// 0.25 s of a 440 Hz sine at half scale, mono 44.1 kHz, through oggenc -q 3.
const std::filesystem::path kSine = std::filesystem::path(HUNT_SOURCE_DIR) / "tests/engine/audio/data/sine440.ogg";

std::vector<unsigned char> bytesOf(const std::filesystem::path& p) {
    // A file that can't be opened gives an empty vector, not an error, so the caller has to check
    // the size.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggFileTest, DecodesAtTheLevelItWasEncodedAt) {
    std::string error;
    auto clip = OggFile::read(kSine, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "sine440");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 44100);
    // 0.25 s at 44100 Hz is 11025 frames; the margin allows for a slightly different length after
    // encoding.
    EXPECT_NEAR(double(clip->frames()), 11025.0, 64.0);
    double sum = 0.0;
    for (float s : clip->samples) sum += double(s) * s;
    // A sine's RMS is its peak over the square root of 2, here about 0.354. Vorbis is lossy, so
    // the overall level is compared and not single samples.
    const double rms = std::sqrt(sum / double(clip->samples.size()));
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.01);  // loudness kept within 0.25 dB
}

TEST(OggFileTest, DamagedOrForeignBytesAreRefusedWithTheirSource) {
    const auto good = bytesOf(kSine);
    ASSERT_GT(good.size(), 200u);
    // 60 bytes end inside the Vorbis headers, before any audio, so the start looks right but
    // nothing can be decoded.
    const std::vector<unsigned char> cut(good.begin(), good.begin() + 60);
    const std::vector<unsigned char> riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& bytes : {cut, riff, std::vector<unsigned char>{}}) {
        // A fresh string for each input, so a message from an earlier pass can't satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(OggFile::parse(bytes, "bad.ogg", error));
        EXPECT_NE(error.find("bad.ogg"), std::string::npos) << error;
    }
}

TEST(OggFileTest, TheLibraryTakesAnOggWhereNoWavIsAndPrefersTheWav) {
    Log::setEcho(false);
    audiotest::TempDir dir{"ogg"};
    std::filesystem::copy_file(kSine, dir.path / "call.ogg");
    // "both" gets an Ogg and a WAV of very different lengths, so the frame count shows which was
    // loaded: about 11025 for the Ogg, 64 for the WAV. "call" has only the Ogg.
    std::filesystem::copy_file(kSine, dir.path / "both.ogg");
    std::string error;
    ASSERT_TRUE(
        WavFile::write(dir.path / "both.wav", *audiotest::constantClip("both", 0.25f, 64), WavFormat::Pcm16, error))
        << error;
    ClipLibrary library({dir.path});
    auto call = library.get("call");
    ASSERT_TRUE(call);
    EXPECT_GT(call->frames(), 10000u);
    auto both = library.get("both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->frames(), 64u);
}

}  // namespace
