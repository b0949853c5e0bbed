/*
 * Writes small WAV files into two temporary folders and looks them up through a ClipLibrary,
 * checking which file is returned and what gets logged. The fixture owns the folders, and each
 * test builds its own library over the ones it needs. Failures are judged by counting warnings in
 * the global Log as well as by null results, so the exact counts expected here need a log that
 * holds no earlier audio warnings.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using audiotest::constantClip;
using audiotest::TempDir;

namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        std::filesystem::create_directories(first.path / "a");
        std::filesystem::create_directories(first.path / "b");
    }
    // ASSERT_TRUE returns only from this helper, so after a failed write the calling test still
    // runs on.
    void writeClip(const std::filesystem::path& folder, const std::string& name, float value) {
        std::string error;
        ASSERT_TRUE(WavFile::write(folder / (name + ".wav"), *constantClip(name, value, 64), WavFormat::Pcm16, error))
            << error;
    }
    size_t warnings() const {
        size_t n = 0;
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        for (const auto& line : Log::lines()) n += line.rfind("warning: audio:", 0) == 0;
        return n;
    }

    TempDir first{"library"};
    std::filesystem::path a() const { return first.path / "a"; }
    std::filesystem::path b() const { return first.path / "b"; }
};

}  // namespace

TEST_F(ClipLibraryTest, LoadsByNameOnFirstUseSearchingFoldersInOrder) {
    writeClip(a(), "coin", 0.25f);
    writeClip(b(), "coin", 0.75f);
    ClipLibrary library({a(), b()});

    auto coin = library.get("coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->name, "coin");
    // A 16-bit step is about 0.00003, so 1e-4 allows for the rounding in the file yet still tells
    // 0.25 from 0.75.
    EXPECT_NEAR(coin->sample(0), 0.25f, 1e-4f) << "the first folder wins";
    EXPECT_EQ(library.get("coin"), coin) << "loaded once, then shared";

    writeClip(b(), "click", 0.5f);  // appears after the library was made: loading is lazy
    auto click = library.get("click");
    ASSERT_TRUE(click);
    EXPECT_NEAR(click->sample(0), 0.5f, 1e-4f);
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(ClipLibraryTest, UnknownClipLogsOnceNamingItAndPlaysNothing) {
    ClipLibrary library({a()});
    Mixer mixer;
    const ChannelId source = mixer.createChannel();
    for (int i = 0; i < 3; ++i) mixer.play(library.get("lion_roar"), 1.0f, false, source);
    EXPECT_FALSE(library.has("lion_roar"));

    ASSERT_EQ(warnings(), 1u);
    EXPECT_NE(Log::lines().back().find("unknown clip 'lion_roar'"), std::string::npos) << Log::lines().back();
    EXPECT_TRUE(mixer.played().empty());
    EXPECT_FALSE(mixer.isPlaying(source));

    library.get("wolf_howl");
    EXPECT_EQ(warnings(), 2u) << "each unknown name is reported once";

    writeClip(a(), "lion_roar", 0.1f);
    library.clear();
    EXPECT_TRUE(library.get("lion_roar")) << "clear() looks again";
}

TEST_F(ClipLibraryTest, DamagedFileIsReportedWithItsPathAndNotReplaced) {
    {
        // The inner block closes the stream, so the bytes are on disk before the library reads
        // them.
        std::ofstream bad(a() / "pain.wav", std::ios::binary);
        bad << "RIFF....WAVEnot really";
    }
    // A search that went on past the damaged file would find this good one and return it.
    writeClip(b(), "pain", 0.5f);
    ClipLibrary library({a(), b()});
    EXPECT_FALSE(library.get("pain"));
    EXPECT_FALSE(library.get("pain"));
    ASSERT_EQ(warnings(), 1u);
    EXPECT_NE(Log::lines().back().find((a() / "pain.wav").string()), std::string::npos) << Log::lines().back();
}

TEST_F(ClipLibraryTest, NamesThatAreNotPlainFileNamesAreRefused) {
    // This file really exists at a/../secret.wav, so a null result for that name comes from
    // refusing the name, not from a missing file.
    writeClip(first.path, "secret", 0.5f);  // one level above folder a
    ClipLibrary library({a()});
    for (const char* name : {"../secret", "", "..", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(library.get(name));
    }
    EXPECT_EQ(warnings(), 5u);
    EXPECT_NE(Log::lines()[0].find("'../secret' is not a plain file name"), std::string::npos) << Log::lines()[0];
}

TEST_F(ClipLibraryTest, AddedClipsAreFoundByName) {
    ClipLibrary library;
    EXPECT_FALSE(library.get("beep"));
    library.add(constantClip("beep", 0.3f, 10));
    auto beep = library.get("beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->frames(), 10u);
}
