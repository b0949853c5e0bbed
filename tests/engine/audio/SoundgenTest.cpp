// Runs the real sound generator into a temporary folder and checks what it wrote.

#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#ifdef HUNT_SOUNDGEN

using namespace engine;
using audiotest::TempDir;

namespace {

// The arguments are pasted into a shell command line, so spaces separate them: the output folder
// comes first, then optional sound names. Callers only compare the result with zero, which means
// the generator ran and succeeded.
int runSoundgen(const std::string& args) {
    const std::string cmd = std::string(HUNT_SOUNDGEN) + " " + args + " > /dev/null 2>&1";
    return std::system(cmd.c_str());
}

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both duration limits are inclusive and in seconds; the name doubles as the file name without its
// ".wav" ending.
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
};

const Expected kSounds[] = {
    {"pistol_shot", 0.2, 1.0}, {"rifle_shot", 0.2, 1.2},    {"smg_shot", 0.1, 0.6},
    {"sniper_shot", 0.5, 2.5}, {"grenade_explosion", 1, 4}, {"reload", 0.3, 1.5},
    {"click", 0.02, 0.2},      {"coin", 0.2, 1.0},          {"win", 1, 4},
    {"game_over", 1, 4},       {"pain", 0.2, 1.0},          {"bear_call", 0.8, 3},
    {"boar_call", 0.4, 2},     {"cow_call", 0.8, 3},        {"elephant_call", 0.8, 3},
    {"lion_call", 1, 3.5},     {"rhino_call", 0.5, 2.5},    {"stag_call", 0.8, 3},
    {"wolf_call", 1, 4},       {"animal_die", 0.5, 2.5},    {"footstep", 0.1, 0.5},
    {"menu_music", 15, 17},    {"level_music", 15, 17},
};

// Generates everything once for the suite: the music takes a while in sanitized builds.
class Soundgen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>("soundgen");
        status_ = runSoundgen(dir_->path.string());
    }
    static void TearDownTestSuite() { dir_.reset(); }
    // googletest runs this before each test, and a failed assertion here skips the test body. So a
    // failed generation is reported as such rather than as a string of missing files.
    void SetUp() override { ASSERT_EQ(status_, 0) << "soundgen failed"; }

    // These are static because the suite-wide set-up is a static function and googletest builds a
    // new fixture object for every test.
    static inline std::unique_ptr<TempDir> dir_;
    // Starts non-zero so that a generator that was never run cannot pass for a success.
    static inline int status_ = -1;
    const std::filesystem::path& out() const { return dir_->path; }
};

}  // namespace

TEST_F(Soundgen, WritesEveryGameSoundAudibleUnclippedAndSmall) {
    const auto& dir = *dir_;

    uintmax_t totalBytes = 0;
    for (const auto& e : kSounds) {
        SCOPED_TRACE(e.name);
        const auto path = dir.path / (std::string(e.name) + ".wav");
        std::string error;
        auto clip = WavFile::read(path, error);
        ASSERT_TRUE(clip) << error;
        totalBytes += std::filesystem::file_size(path);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->seconds(), e.minSeconds);
        EXPECT_LE(clip->seconds(), e.maxSeconds);

        float peak = 0.0f;
        double energy = 0.0, sum = 0.0;
        size_t fullScale = 0;
        const std::vector<float> samples = clip->floats();
        for (float s : samples) {
            peak = std::max(peak, std::abs(s));
            energy += static_cast<double>(s) * s;
            sum += s;
            fullScale += std::abs(s) >= 32767.0f / 32768.0f;
        }
        const double n = static_cast<double>(samples.size());
        EXPECT_GT(peak, 0.1f) << "too quiet";  // levels are set by loudness (tests/tools/soundgen)
        EXPECT_EQ(fullScale, 0u) << "clipped";
        EXPECT_GT(std::sqrt(energy / n), 0.02) << "mostly silence";
        EXPECT_LT(std::abs(sum / n), 0.02) << "DC offset";
    }
    EXPECT_LT(totalBytes, 8u * 1024u * 1024u);

    // The same recipe gives the same bytes, and a named subset can be asked for.
    TempDir again("soundgen-again");
    ASSERT_EQ(runSoundgen(again.path.string() + " coin lion_call"), 0);
    EXPECT_EQ(fileBytes(again.path / "coin.wav"), fileBytes(dir.path / "coin.wav"));
    EXPECT_EQ(fileBytes(again.path / "lion_call.wav"), fileBytes(dir.path / "lion_call.wav"));
    EXPECT_FALSE(std::filesystem::exists(again.path / "win.wav"));

    EXPECT_NE(runSoundgen(again.path.string() + " no_such_sound"), 0);
    EXPECT_NE(runSoundgen(""), 0);
}

TEST_F(Soundgen, MusicLoopsWithoutAJumpAtTheSeam) {
    const auto& dir = *dir_;
    for (const char* name : {"menu_music", "level_music"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = WavFile::read(dir.path / (std::string(name) + ".wav"), error);
        ASSERT_TRUE(clip) << error;
        const std::vector<float> s = clip->floats();
        // The step from the last sample to the first is no bigger than steps inside the music.
        double largestStep = 0.0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, double(std::abs(s[i] - s[i - 1])));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        EXPECT_GT(std::abs(s.back()) + std::abs(s[s.size() - 100]), 0.0f) << "a loop does not fade to silence";
    }
}

// The loudest moments of play through the game's own mixer, at the volumes the scenes give the
// sounds (level music 0.5, animal calls 0.7, the player's guns 1): each gun's fire at its rate and a
// grenade going off in the middle of rifle fire, over the music and the loudest calls.
TEST_F(Soundgen, ShotsOverMusicAndCallsStayUnderFullScale) {
    auto load = [&](const std::string& name) {
        std::string error;
        auto clip = WavFile::read(out() / (name + ".wav"), error);
        EXPECT_TRUE(clip) << error;
        return clip;
    };
    struct Fire {
        const char* shot;
        double every;  // seconds between shots, from the weapon templates' fire rates
        int shots;
        bool blast;  // a grenade half a second in
    };
    const Fire cases[] = {{"pistol_shot", 1.0 / 3, 4, false},
                          {"rifle_shot", 1.0 / 9, 20, false},
                          {"smg_shot", 1.0 / 12, 30, false},
                          {"sniper_shot", 1.25, 2, false},
                          {"rifle_shot", 1.0 / 9, 20, true}};
    constexpr int kBlock = 512;  // frames per mix, as the devices ask
    for (const Fire& c : cases) {
        SCOPED_TRACE(std::string(c.shot) + (c.blast ? " with a blast" : ""));
        Mixer mixer;
        const ChannelId music = mixer.createChannel(), gun = mixer.createChannel(), bang = mixer.createChannel();
        ASSERT_TRUE(mixer.play(load("level_music"), 0.5f, true, music));
        for (const char* call : {"boar_call", "rhino_call", "bear_call"})
            ASSERT_TRUE(mixer.play(load(call), 0.7f, false, mixer.createChannel()));
        const auto shot = load(c.shot), blast = load("grenade_explosion");
        std::vector<float> block(2 * kBlock);
        float loudest = 0.0f;
        int fired = 0;
        bool blasted = false;
        for (int frame = 0; frame < 3 * mixer.sampleRate(); frame += kBlock) {
            const double t = double(frame) / mixer.sampleRate();
            if (fired < c.shots && t >= 0.2 + fired * c.every) {
                mixer.play(shot, 1.0f, false, gun);
                ++fired;
            }
            if (c.blast && !blasted && t >= 0.5) blasted = bool(mixer.play(blast, 1.0f, false, bang));
            mixer.mix(block.data(), kBlock);
            for (float s : block) loudest = std::max(loudest, std::abs(s));
        }
        EXPECT_EQ(fired, c.shots);
        EXPECT_LT(loudest, 0.9f) << "peak " << 20 * std::log10(loudest) << " dBFS: under the -1 dBFS ceiling";
        EXPECT_GT(loudest, 0.5f) << "the shots still sound loud";
    }

    // The music alone stays under the limiter's threshold: it comes out as it went in, only
    // lowered by the headroom and a few milliseconds late, never pumped.
    Mixer mixer;
    const auto tune = load("level_music");
    ASSERT_TRUE(mixer.play(tune, 0.5f, true, mixer.createChannel()));
    std::vector<float> mixed(2 * 4 * kBlock * 100);
    for (size_t at = 0; at < mixed.size(); at += 2 * kBlock) mixer.mix(mixed.data() + at, kBlock);
    const size_t delay = static_cast<size_t>(mixer.limiterDelayFrames());
    const float headroom = std::pow(10.0f, LimiterDef{}.headroomDb / 20.0f);
    for (size_t i = delay; i < mixed.size() / 2; ++i) {
        const float expected = tune->sample(i - delay) * 0.5f * headroom;
        ASSERT_NEAR(mixed[2 * i], expected, 1e-6f) << "frame " << i;
        ASSERT_NEAR(mixed[2 * i + 1], expected, 1e-6f) << "frame " << i;
    }
}

#endif
