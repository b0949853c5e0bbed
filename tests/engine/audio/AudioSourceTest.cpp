#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 64;  // seconds; a binary fraction, so realtime sums exactly

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        audio = &world.system<AudioSystem>();
        audio->mixer().setLimiter({.enabled = false});  // the sources' own levels, frame by frame
        auto dev = std::make_unique<NullAudioDevice>(audio->mixer(), NullAudioDeviceDef{.capture = false});
        device = dev.get();
        audio->useDevice(std::move(dev));
        audio->clips().add(audiotest::constantClip("beep", 0.25f, 4410));   // 0.1 s
        audio->clips().add(audiotest::constantClip("music", 0.1f, 44100));  // 1 s
    }

    AudioSource* source(const std::string& name = "Speaker") {
        return world.createObject(name)->addComponent<AudioSource>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // Loudest sample mixed over the next n frames.
    float peakOver(int n) {
        device->resetPeak();
        steps(n);
        return device->peak();
    }
    size_t records(const std::string& clip) const {
        size_t n = 0;
        for (const auto& r : audio->played()) n += r.clip == clip;
        return n;
    }

    World world;
    AudioSystem* audio = nullptr;
    NullAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, OneShotsLayerAndPlayReplacesOnlyTheMainVoice) {
    AudioSource* s = source();
    s->playOneShot("beep");
    s->playOneShot("beep");
    EXPECT_NEAR(peakOver(1), 0.5f, 1e-4);  // two beeps sound together
    EXPECT_EQ(audio->mixer().voiceCount(), 2u);

    s->clip = "music";
    s->play();
    s->play();  // restarts the main clip, keeps the beeps
    EXPECT_EQ(audio->mixer().voiceCount(), 3u);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(peakOver(1), 0.6f, 1e-4);

    ASSERT_EQ(audio->played().size(), 4u);
    for (const auto& r : audio->played()) EXPECT_EQ(r.channel, s->channel());
    EXPECT_EQ(records("beep"), 2u);
    EXPECT_EQ(records("music"), 2u);

    // Volume scales everything the source plays, one-shots by their own scale too.
    steps(8);  // the beeps end
    s->setVolume(0.5f);
    s->playOneShot("beep", 2.f);
    EXPECT_NEAR(peakOver(1), 0.05f + 0.25f, 1e-4);

    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isSounding());
    EXPECT_EQ(peakOver(2), 0.f);
}

TEST_F(AudioSourceTest, ClipsEndUnlessLoopedAndLoopAppliesToThePlayingClip) {
    AudioSource* s = source();
    s->setClip("beep");
    s->play();
    steps(8);  // 0.125 s > 0.1 s
    EXPECT_FALSE(s->isPlaying());

    s->setLoop(true);
    s->play();
    steps(20);
    EXPECT_TRUE(s->isPlaying());
    s->setLoop(false);  // the playing voice ends at its next end
    steps(8);
    EXPECT_FALSE(s->isPlaying());

    // A field written directly reaches the voice on the next frame.
    s->play();
    s->loop = true;
    steps(20);
    EXPECT_TRUE(s->isPlaying());

    // Unknown clips play nothing and say so once.
    s->playOneShot("no_such_sound");
    s->playOneShot("no_such_sound");
    EXPECT_EQ(records("no_such_sound"), 0u);
    size_t lines = 0;
    for (const auto& l : Log::lines()) lines += l.find("no_such_sound") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

// Preloading reads the clip before its first play, silently; a missing one is reported then, once.
TEST_F(AudioSourceTest, PreloadReadsTheClipWithoutPlayingIt) {
    AudioSource* s = source();
    auto count = [](const char* what) {
        size_t n = 0;
        for (const auto& l : Log::lines()) n += l.find(what) != std::string::npos;
        return n;
    };
    s->preload("beep");
    s->preload("missing_blast");
    steps(2);
    EXPECT_EQ(records("beep"), 0u);
    EXPECT_EQ(count("missing_blast"), 1u);
    s->playOneShot("missing_blast");
    EXPECT_EQ(count("missing_blast"), 1u);
    s->playOneShot("beep");
    steps(1);
    EXPECT_EQ(records("beep"), 1u);
}

TEST_F(AudioSourceTest, MutedSourcesKeepTimeSilently) {
    AudioSource* s = source();
    s->setMute(true);
    s->clip = "music";
    s->play();
    ASSERT_FALSE(audio->played().empty());
    EXPECT_TRUE(audio->played().back().muted);
    EXPECT_EQ(peakOver(16), 0.f);
    EXPECT_TRUE(s->isPlaying());

    const double heldAt = audio->mixer().position(s->mainVoice());
    EXPECT_GT(heldAt, 0.2);  // it went on in time while silent

    s->mute = false;  // by field, as scene bindings and game code write it
    EXPECT_NEAR(peakOver(2), 0.1f, 1e-4);
    EXPECT_GT(audio->mixer().position(s->mainVoice()), heldAt);
}

// Fields written by game code reach a sounding source in the next frame; a source that fell
// silent takes what was written meanwhile at its next play.
TEST_F(AudioSourceTest, VolumeWrittenByFieldReachesTheVoicesNowOrAtTheNextPlay) {
    AudioSource* s = source();
    s->clip = "music";
    s->play();
    EXPECT_NEAR(peakOver(2), 0.1f, 1e-4);
    s->volume = 0.5f;
    EXPECT_NEAR(peakOver(2), 0.05f, 1e-4);

    s->stop();
    steps(2);
    s->volume = 2.f;
    EXPECT_EQ(peakOver(2), 0.f);
    s->playOneShot("beep");
    EXPECT_NEAR(peakOver(1), 0.5f, 1e-4);
    steps(16);  // the beep is over and the source silent
    s->volume = 1.f;
    s->playOneShot("beep");
    EXPECT_NEAR(peakOver(1), 0.25f, 1e-4);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEveryVoiceInPlaceAndResumes) {
    AudioSource* a = source("A");
    AudioSource* b = source("B");
    a->clip = "music";
    a->play();
    b->playOneShot("beep");
    steps(4);
    const VoiceId music = a->mainVoice();
    const double at = audio->mixer().position(music);
    ASSERT_GT(at, 0.0);

    AudioListener::setPause(true);
    EXPECT_EQ(peakOver(32), 0.f);  // half a second: the beep would have ended
    EXPECT_DOUBLE_EQ(audio->mixer().position(music), at);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isSounding());
    b->playOneShot("beep");  // started while paused: waits too
    EXPECT_EQ(peakOver(2), 0.f);

    AudioListener::setPause(false);
    EXPECT_NEAR(peakOver(1), 0.1f + 0.25f + 0.25f, 1e-4);
    EXPECT_GT(audio->mixer().position(music), at);

    // The pause belongs to the application: a new world's audio starts paused.
    AudioListener::setPause(true);
    {
        World next;
        EXPECT_TRUE(next.system<AudioSystem>().mixer().paused());
    }
}

TEST_F(AudioSourceTest, PlayedRecordsCarryRealTime) {
    AudioSource* s = source();
    Time::setTimeScale(0.f);  // sound follows real time, not game time
    steps(32);
    s->playOneShot("beep");
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_DOUBLE_EQ(audio->played()[0].time, 0.5);
    EXPECT_EQ(audio->played()[0].clip, "beep");
    EXPECT_FALSE(audio->played()[0].loop);
    steps(8);
    EXPECT_FALSE(s->isSounding());  // the device runs at time scale 0
}

TEST_F(AudioSourceTest, SourcesOffTheirObjectStopSounding) {
    struct Case {
        const char* what;
        void (*silence)(World&, AudioSource*);
        bool atEndOfFrame;  // destruction waits for the end of the frame; the rest is at once
    };
    const Case cases[] = {
        {"object destroyed", [](World& w, AudioSource* s) { w.destroy(&s->object()); }, true},
        {"object deactivated", [](World&, AudioSource* s) { s->object().setActive(false); }, false},
        {"parent deactivated", [](World&, AudioSource* s) { s->object().parent()->setActive(false); }, false},
        {"component disabled", [](World&, AudioSource* s) { s->setEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = world.createObject("Parent");
        AudioSource* s = world.createObject("Speaker", parent)->addComponent<AudioSource>();
        s->clip = "music";
        s->loop = true;
        s->play();
        s->playOneShot("beep");
        ASSERT_GT(peakOver(1), 0.f);
        const ChannelId channel = s->channel();
        c.silence(world, s);
        if (c.atEndOfFrame) world.step(0.0);
        EXPECT_EQ(audio->mixer().voiceCount(), 0u);
        EXPECT_EQ(peakOver(2), 0.f);
        EXPECT_FALSE(audio->mixer().isPlaying(channel));
        EXPECT_EQ(audio->mixer().voiceCount(), 0u);
        world.destroy(parent);
        steps(1);
        EXPECT_FALSE(audio->mixer().hasChannel(channel));
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeAndPlayWhileOff) {
    SceneObject* o = world.createObject("Music");
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = "music";
    s->loop = true;
    s->playOnAwake = true;
    EXPECT_EQ(records("music"), 0u);
    o->setActive(true);
    EXPECT_EQ(records("music"), 1u);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(audio->played().back().loop);
    o->setActive(false);
    o->setActive(true);  // every enable plays again
    EXPECT_EQ(records("music"), 2u);

    // An inactive source stays silent, with one warning naming it.
    o->setActive(false);
    s->play();
    s->playOneShot("beep");
    EXPECT_EQ(audio->played().size(), 2u);
    size_t warnings = 0;
    for (const auto& l : Log::lines()) warnings += l.find("audio source on \"Music\"") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

// What the captions read: each play names its object and clip, muted or with a clip that will not
// load (the event happened); a source that is off plays nothing and records nothing.
TEST_F(AudioSourceTest, SourcePlaysNameTheObjectInOrder) {
    AudioSource* wolf = source("Wolf");
    AudioSource* lion = source("Lion");
    wolf->clip = "beep";
    wolf->play();
    lion->setMute(true);
    lion->playOneShot("no_such_sound");
    lion->setEnabled(false);
    lion->playOneShot("beep");
    wolf->clip.clear();
    wolf->play();  // no clip: nothing started

    const auto& plays = audio->sourcePlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].object.get(), &wolf->object());
    EXPECT_EQ(plays[0].clip, "beep");
    EXPECT_EQ(plays[1].object.get(), &lion->object());
    EXPECT_EQ(plays[1].clip, "no_such_sound");
    EXPECT_EQ(plays[1].serial, plays[0].serial + 1);

    // Only the latest are kept, and the serials go on counting.
    for (size_t i = 0; i < AudioSystem::kSourcePlays + 5; ++i) wolf->playOneShot("beep");
    EXPECT_EQ(plays.size(), AudioSystem::kSourcePlays);
    EXPECT_EQ(plays.back().serial, AudioSystem::kSourcePlays + 7);
    world.destroy(&wolf->object());
    steps(1);
    EXPECT_EQ(plays.back().object.get(), nullptr);  // the object went: the handle reads as empty
}

}  // namespace
}  // namespace engine
