/*
 * Pumps a device that has no hardware behind it with spans of game time, which it turns into mixed
 * frames at 44100 Hz. The tests check that voices end on that clock, that the frame count does not
 * drift and that the captured samples match what was played. The limiter is off because its delay
 * and headroom would shift and scale them.
 */
#include "engine/audio/NullAudioDevice.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;
using audiotest::constantClip;

TEST(NullAudioDevice, VoicesEndInStepWithTheGameClock) {
    Mixer mixer(MixerDef{.limiter = {.enabled = false}});  // the clips' own samples
    NullAudioDevice device(mixer);
    EXPECT_FALSE(device.isHardware());
    const ChannelId fx = mixer.createChannel();
    const VoiceId voice = mixer.play(constantClip("win", 0.5f, 22050), 1.0f, false, fx);  // 0.5 s

    // One pump of 1/60 s is 735 frames: 29 give 21315, and the 30th reaches the clip's 22050.
    for (int frame = 0; frame < 29; ++frame) device.pump(1.0 / 60.0);
    EXPECT_TRUE(mixer.isPlaying(voice)) << "29 frames at 60 fps are short of half a second";
    device.pump(1.0 / 60.0);
    EXPECT_FALSE(mixer.isPlaying(voice));

    for (int frame = 0; frame < 30; ++frame) device.pump(1.0 / 60.0);
    EXPECT_EQ(device.framesMixed(), 44100u) << "fractions of a frame carry over between pumps";
    EXPECT_FLOAT_EQ(device.peak(), 0.5f);

    device.pump(0.0);
    device.pump(-1.0);
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    device.pump(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(device.framesMixed(), 44100u);
}

TEST(NullAudioDevice, CaptureKeepsWhatWasHeard) {
    Mixer mixer(MixerDef{.limiter = {.enabled = false}});  // the clips' own samples
    NullAudioDevice device(mixer, {.capture = true, .maxCaptureSeconds = 1.0});
    const ChannelId fx = mixer.createChannel();
    mixer.play(constantClip("coin", 0.25f, 441), 1.0f, false, fx);
    device.pump(0.02);
    ASSERT_EQ(device.captured().size(), 2u * 882u);
    // 0.02 s is 882 frames of two floats; the clip's last frame is 440, and silence starts at 441.
    EXPECT_FLOAT_EQ(device.captured()[2 * 440], 0.25f);
    EXPECT_FLOAT_EQ(device.captured()[2 * 441], 0.0f);

    mixer.setMuted(fx, true);
    mixer.play(constantClip("coin", 0.25f, 441), 1.0f, false, fx);
    device.clearCapture();
    device.pump(0.01);
    for (float s : device.captured()) ASSERT_EQ(s, 0.0f);

    // Five seconds would be 441000 floats. The limit checked is 132300, or 1.5 s, which leaves
    // some slack above the one second asked for.
    device.pump(5.0);
    EXPECT_LE(device.captured().size(), 2u * 44100u * 3u / 2u) << "the capture is bounded";
}
