/*
 * Drives a Mixer by hand: clips with known samples are played on channels, a chosen number of
 * frames is mixed, and the output is compared with sums worked out beforehand. Time passes only
 * through mix(), so the frame counts decide where a voice stands and when it ends. Tests that
 * compare samples switch the limiter off through kDry, because its headroom and delay would change
 * them. Others look at voice ids, isPlaying() and the played() record instead.
 */
#include "engine/audio/Mixer.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using audiotest::constantClip;
using audiotest::rampClip;

namespace {

// The voices' sum as it is, with no master bus, so that samples can be checked one by one.
const MixerDef kDry{.limiter = {.enabled = false}};

// Mixes `frames` and returns the left channel.
std::vector<float> mixLeft(Mixer& mixer, int frames) {
    // The mixer writes interleaved stereo, two floats per frame, so the left samples are at the
    // even indices.
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.mix(out.data(), frames);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) left.push_back(out[2 * static_cast<size_t>(i)]);
    return left;
}

}  // namespace

TEST(Mixer, OneShotsOnOneChannelLayerInsteadOfCutting) {
    Mixer mixer(kDry);
    const ChannelId source = mixer.createChannel();
    const auto clip = constantClip("click", 0.25f, 1000);
    const VoiceId first = mixer.play(clip, 1.0f, false, source);
    auto a = mixLeft(mixer, 200);
    const VoiceId second = mixer.play(clip, 1.0f, false, source);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first == second);

    // The first voice has played 200 of its 1000 frames, so these 800 take it exactly to its end.
    // The second is then at frame 800 with 200 left.
    auto b = mixLeft(mixer, 800);  // both sound together
    EXPECT_FLOAT_EQ(a[199], 0.25f);
    EXPECT_FLOAT_EQ(b[0], 0.5f);
    EXPECT_FLOAT_EQ(b[799], 0.5f);
    EXPECT_FALSE(mixer.isPlaying(first));  // the first ran its full length
    EXPECT_TRUE(mixer.isPlaying(second));
    EXPECT_TRUE(mixer.isPlaying(source));

    // Only the second voice is left: its last 200 frames fill c[0] to c[199], and c[200] is the
    // first silent one.
    auto c = mixLeft(mixer, 300);
    EXPECT_FLOAT_EQ(c[0], 0.25f);
    EXPECT_FLOAT_EQ(c[199], 0.25f);
    EXPECT_FLOAT_EQ(c[200], 0.0f);
    EXPECT_FALSE(mixer.isPlaying(source));
}

TEST(Mixer, LoopWrapsAndOneShotEnds) {
    Mixer mixer(kDry);
    const ChannelId music = mixer.createChannel();
    const ChannelId fx = mixer.createChannel();
    const VoiceId loop = mixer.play(rampClip("music", 100), 1.0f, true, music);
    const VoiceId once = mixer.play(rampClip("fx", 100), 1.0f, false, fx);
    std::vector<float> out(2 * 260);
    // In 260 frames the loop makes two full passes of 100 and stops at clip frame 60.
    mixer.mix(out.data(), 260);
    // Frame 250: the loop is at clip frame 50, the one-shot long gone.
    EXPECT_FLOAT_EQ(out[2 * 250], 0.050f);
    // Frame 99 is the last one where both voices sound, each giving 0.099.
    EXPECT_FLOAT_EQ(out[2 * 99], 2 * 0.099f);
    EXPECT_TRUE(mixer.isPlaying(loop));
    EXPECT_FALSE(mixer.isPlaying(once));

    // Clearing the loop flag lets the current pass finish, then the voice ends.
    mixer.setLoop(loop, false);
    // From clip frame 60, 40 frames reach the end at 100. The voice must count as ended right
    // after its last frame is mixed, not at the next mix.
    mixer.mix(out.data(), 40);
    EXPECT_FALSE(mixer.isPlaying(loop));
    EXPECT_FALSE(mixer.isPlaying(music));
}

TEST(Mixer, StopEndsOneVoiceAndStopChannelEndsOnlyThatChannel) {
    Mixer mixer(kDry);
    const ChannelId a = mixer.createChannel();
    const ChannelId b = mixer.createChannel();
    const auto clip = constantClip("x", 0.1f, 1000);
    const VoiceId a1 = mixer.play(clip, 1.0f, true, a);
    const VoiceId a2 = mixer.play(clip, 1.0f, false, a);
    const VoiceId b1 = mixer.play(clip, 1.0f, false, b);

    mixer.stop(a1);
    EXPECT_FALSE(mixer.isPlaying(a1));
    EXPECT_TRUE(mixer.isPlaying(a2));
    // a2 and b1 are left, at 0.1 each.
    EXPECT_FLOAT_EQ(mixLeft(mixer, 10)[0], 0.2f);

    mixer.stopChannel(a);
    EXPECT_FALSE(mixer.isPlaying(a));
    EXPECT_TRUE(mixer.isPlaying(b1));
    EXPECT_FLOAT_EQ(mixLeft(mixer, 10)[0], 0.1f);

    mixer.stop(a1);  // stale ids are harmless
    mixer.destroyChannel(b);
    EXPECT_FALSE(mixer.isPlaying(b1));
    EXPECT_FALSE(mixer.play(clip, 1.0f, false, b)) << "a destroyed channel plays nothing";
    // Three plays succeeded; the one refused on the destroyed channel leaves no record.
    EXPECT_EQ(mixer.played().size(), 3u);
}

TEST(Mixer, MuteSilencesTheChannelButKeepsTime) {
    Mixer mixer(kDry);
    const ChannelId fx = mixer.createChannel();
    const ChannelId other = mixer.createChannel();
    mixer.play(rampClip("fx", 1000), 1.0f, false, fx);
    mixer.setMuted(fx, true);
    EXPECT_TRUE(mixer.muted(fx));
    // The ramp moves on 300 frames while silent, so its next sample is 0.300.
    for (float s : mixLeft(mixer, 300)) ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.isPlaying(fx));

    mixer.play(constantClip("o", 0.5f, 10), 1.0f, false, other);  // other channels unaffected
    mixer.setMuted(fx, false);
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.300f + 0.5f) << "resumes where the sound would be";
    EXPECT_TRUE(mixer.played()[1].clip == "o" && !mixer.played()[1].muted);

    mixer.setMuted(fx, true);
    mixer.play(rampClip("late", 10), 1.0f, false, fx);
    // The record holds the channel's mute state, so a play that nobody could hear can be told from
    // an audible one.
    EXPECT_TRUE(mixer.played().back().muted);
}

TEST(Mixer, GlobalPauseHoldsPositionAndResumes) {
    Mixer mixer(kDry);
    const ChannelId fx = mixer.createChannel();
    const ChannelId menu = mixer.createChannel();
    const VoiceId voice = mixer.play(rampClip("fx", 1000), 1.0f, false, fx);
    mixLeft(mixer, 100);

    mixer.setPaused(true);
    EXPECT_TRUE(mixer.paused());
    // A voice started during the pause is accepted and waits at its first frame.
    const VoiceId waiting = mixer.play(constantClip("during", 0.5f, 50), 1.0f, false, fx);
    mixer.setIgnorePause(menu, true);
    mixer.play(constantClip("menu", 0.25f, 50), 1.0f, false, menu);
    // 5000 frames is far longer than the 1000-frame clip, so a voice whose position still moved
    // would have ended here. The menu clip does run, and is over after 50 frames.
    const auto held = mixLeft(mixer, 5000);
    EXPECT_FLOAT_EQ(held[0], 0.25f) << "only the channel that ignores the pause sounds";
    EXPECT_FLOAT_EQ(held[60], 0.0f);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_TRUE(mixer.isPlaying(waiting));
    EXPECT_DOUBLE_EQ(mixer.position(voice), 100.0 / 44100.0);

    mixer.setPaused(false);
    // The held voice goes on at clip frame 100, which is 0.100, and the waiting one adds its first
    // sample, 0.5.
    EXPECT_FLOAT_EQ(mixLeft(mixer, 1)[0], 0.100f + 0.5f);
}

TEST(Mixer, PlayedRecordsEachPlayWithChannelLoopAndTime) {
    Mixer mixer;
    const ChannelId music = mixer.createChannel();
    const ChannelId fx = mixer.createChannel();
    mixer.play(constantClip("menu_music", 0.1f, 100), 1.0f, true, music);
    // With no clock set, a play is stamped with the time mixed so far: 4410 frames at 44100 Hz are
    // 0.1 s.
    mixLeft(mixer, 4410);
    mixer.play(constantClip("coin", 0.1f, 100), 1.0f, false, fx);
    mixer.play(nullptr, 1.0f, false, fx);  // nothing to play, nothing recorded

    ASSERT_EQ(mixer.played().size(), 2u);
    EXPECT_EQ(mixer.played()[0].clip, "menu_music");
    EXPECT_TRUE(mixer.played()[0].channel == music);
    EXPECT_TRUE(mixer.played()[0].loop);
    EXPECT_DOUBLE_EQ(mixer.played()[0].time, 0.0);
    EXPECT_EQ(mixer.played()[1].clip, "coin");
    EXPECT_FALSE(mixer.played()[1].loop);
    EXPECT_DOUBLE_EQ(mixer.played()[1].time, 0.1);

    double gameTime = 42.5;
    // The lambda captures gameTime by reference, so the variable has to live for as long as the
    // mixer may ask the time.
    mixer.setClock([&] { return gameTime; });
    mixer.play(constantClip("click", 0.1f, 100), 1.0f, false, fx);
    EXPECT_DOUBLE_EQ(mixer.played().back().time, 42.5);
    mixer.clearPlayed();
    EXPECT_TRUE(mixer.played().empty());
}

TEST(Mixer, GainPanClampAndResampling) {
    Mixer mixer(kDry);
    const ChannelId left = mixer.createChannel();
    mixer.setPan(left, -1.0f);
    mixer.setVolume(left, 0.5f);
    // Clip level, play gain and channel volume multiply: 0.8 * 0.5 * 0.5 = 0.2. Full left pan
    // silences the right side without boosting the left.
    mixer.play(constantClip("a", 0.8f, 100), 0.5f, false, left);
    std::vector<float> out(2);
    mixer.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);

    Mixer loud(kDry);
    // Four voices of 0.6 sum to 2.4, well over full scale.
    for (int i = 0; i < 4; ++i) loud.play(constantClip("b", 0.6f, 10));
    loud.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "the sum is clamped, not wrapped";

    // A 22050 Hz clip of 100 frames lasts 200 frames at 44100 Hz.
    Mixer slow(kDry);
    const VoiceId v = slow.play(constantClip("c", 0.3f, 100, 22050));
    std::vector<float> buf(2 * 199);
    // Each output frame moves half a clip frame, so 199 frames reach position 99.5, just short of
    // the end at 100. The next frame completes the clip.
    slow.mix(buf.data(), 199);
    EXPECT_TRUE(slow.isPlaying(v));
    slow.mix(buf.data(), 2);
    EXPECT_FALSE(slow.isPlaying(v));
}

TEST(Mixer, StereoClipKeepsItsSides) {
    Mixer mixer(kDry);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "st";
    clip->channels = 2;
    clip->samples = {0.1f, -0.2f, 0.3f, -0.4f};
    mixer.play(clip);
    std::vector<float> out(4);
    mixer.mix(out.data(), 2);
    // Exact equality is possible because a gain of 1 and a centred pan leave the samples as they
    // are.
    EXPECT_EQ(out, (std::vector<float>{0.1f, -0.2f, 0.3f, -0.4f}));
}

TEST(Mixer, FullVoiceTableReplacesTheOldestEffectButNeverALoop) {
    Mixer mixer(MixerDef{.maxVoices = 2});
    const auto clip = constantClip("x", 0.1f, 1000);
    // The loop is the oldest voice, so replacing purely by age would cut the music. With two
    // voices allowed, shot2 has to take the place of shot1.
    const VoiceId music = mixer.play(clip, 1.0f, true);
    const VoiceId shot1 = mixer.play(clip);
    const VoiceId shot2 = mixer.play(clip);
    EXPECT_TRUE(mixer.isPlaying(music));
    EXPECT_FALSE(mixer.isPlaying(shot1));
    EXPECT_TRUE(mixer.isPlaying(shot2));

    Mixer loops(MixerDef{.maxVoices = 1});
    EXPECT_TRUE(loops.play(clip, 1.0f, true));
    EXPECT_FALSE(loops.play(clip)) << "no voice free: reported by a null id";
    // The refused play is not recorded, so the record counts only voices that really started.
    EXPECT_EQ(loops.played().size(), 1u);
}

TEST(Mixer, PlayRecordKeepsOnlyTheLatestPlays) {
    // A long game starts sounds for as long as it runs: the record stays the same size.
    Mixer mixer;
    const ChannelId fx = mixer.createChannel();
    std::vector<float> out(2 * 64);
    for (int i = 0; i < 5000; ++i) {
        mixer.play(constantClip("shot" + std::to_string(i), 0.1f, 32), 1.0f, false, fx);
        // 64 frames outlast the 32-frame clip, so each voice has ended before the next play and
        // the voice table never fills.
        mixer.mix(out.data(), 64);
    }
    ASSERT_EQ(mixer.played().size(), MixerDef{}.playRecords);
    // With N records kept, the oldest one left is play 5000 - N; if N were 1000, that would be
    // shot4000.
    EXPECT_EQ(mixer.played().front().clip, "shot" + std::to_string(5000 - MixerDef{}.playRecords));
    EXPECT_EQ(mixer.played().back().clip, "shot4999");

    Mixer none(MixerDef{.playRecords = 0});
    // A limit of 0 turns off the record but not the sound.
    EXPECT_TRUE(none.play(constantClip("coin", 0.1f, 32)));
    EXPECT_TRUE(none.played().empty());
}

// A 16-bit file's clip keeps its samples as stored; mixed, it must give exactly what its samples
// as floats give, on the straight path and the interpolating one, mono and stereo, looping past
// its end.
TEST(Mixer, SixteenBitClipMixesLikeItsFloats) {
    struct Case {
        int channels;
        int rate;
    };
    // Clips at 44100 Hz match the output rate and take the straight path; 22050 and 32000 Hz need
    // interpolation.
    for (const Case c : {Case{1, 44100}, Case{2, 44100}, Case{1, 22050}, Case{2, 32000}}) {
        SCOPED_TRACE(::testing::Message() << c.channels << " channels at " << c.rate << " Hz");
        auto stored = std::make_shared<AudioClip>();
        stored->name = "pcm";
        stored->channels = c.channels;
        stored->sampleRate = c.rate;
        // The values step by 677 from -32768 and wrap round past 32767, so both signs and nearly
        // the whole 16-bit range are covered. With 97 frames, 300 mixed ones pass the loop point
        // even at 22050 Hz, where they use up 150 clip frames.
        for (int i = 0; i < 97 * c.channels; ++i)
            stored->pcm16.push_back(static_cast<int16_t>(i * 677 % 65536 - 32768));
        // The copy keeps name, channels and rate; swapping pcm16 for samples leaves the storage as
        // the only difference.
        auto asFloats = std::make_shared<AudioClip>(*stored);
        asFloats->samples = stored->floats();
        asFloats->pcm16.clear();
        ASSERT_EQ(asFloats->frames(), stored->frames());

        std::vector<float> a(2 * 300), b(2 * 300);
        Mixer ma(kDry), mb(kDry);
        ma.play(stored, 0.7f, true);
        mb.play(asFloats, 0.7f, true);
        ma.mix(a.data(), 300);
        mb.mix(b.data(), 300);
        EXPECT_EQ(a, b);
        // Two silent mixes would also be equal, so this makes sure something was heard.
        EXPECT_NE(a, std::vector<float>(a.size(), 0.0f));
    }
}

TEST(Mixer, TheMusicAndEffectsBusesScaleOnlyTheirOwnChannels) {
    Mixer mixer(kDry);
    const ChannelId music = mixer.createChannel(), effects = mixer.createChannel();
    mixer.setBus(music, Bus::Music);
    mixer.setPan(music, -1.0f);  // music on the left, effects on the right: read apart
    mixer.setPan(effects, 1.0f);
    EXPECT_EQ(mixer.bus(effects), Bus::Effects) << "a new channel is an effect";
    mixer.play(constantClip("song", 0.8f, 100), 1.0f, true, music);
    mixer.play(constantClip("shot", 0.6f, 100), 1.0f, false, effects);

    mixer.setBusVolume(Bus::Music, 0.5f);
    mixer.setBusVolume(Bus::Effects, 2.0f);  // clamped to 1: a setting never boosts
    std::vector<float> out(2);
    mixer.mix(out.data(), 1);
    // Music is 0.8 * 0.5 = 0.4 on the left. Effects stay at 0.6 on the right, where an unclamped
    // 2.0 would have driven them to full scale.
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.6f);
    EXPECT_FLOAT_EQ(mixer.busVolume(Bus::Effects), 1.0f);

    mixer.setBusVolume(Bus::Effects, 0.0f);
    mixer.mix(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
}
