#include "engine/audio/sdl/SdlAudioDevice.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace engine;

namespace {

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        Log::setEcho(true);
    }
};

}  // namespace

TEST_F(SdlAudioDeviceTest, UnavailableAudioFallsBackToTheNullDeviceWithOneLine) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Mixer mixer;
    auto device = SdlAudioDevice::open(mixer);
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->isHardware());
    EXPECT_EQ(device->name(), "null");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("warning: audio: ", 0), 0u) << Log::lines()[0];

    // The fallback still advances voices with the game clock.
    const VoiceId voice = mixer.play(audiotest::constantClip("x", 0.1f, 441));
    device->pump(0.02);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST_F(SdlAudioDeviceTest, DummyDriverPullsFromTheMixerOnItsThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    auto device = SdlAudioDevice::open(mixer);
    ASSERT_TRUE(device);
    if (!device->isHardware()) GTEST_SKIP() << "SDL has no dummy audio driver here: " << Log::lines().back();
    EXPECT_TRUE(Log::lines().empty());
    const VoiceId voice = mixer.play(audiotest::constantClip("x", 0.1f, 64));
    // SDL's thread mixes on its own schedule: wait for it, bounded, rather than for a set time.
    for (int i = 0; i < 500 && mixer.isPlaying(voice); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer.isPlaying(voice));
    EXPECT_GT(mixer.streamTime(), 0.0);
    device.reset();  // closes the device; the callback must not run afterwards
}
