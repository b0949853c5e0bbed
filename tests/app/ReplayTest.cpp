// Recording a session and playing it again: the frame stream, the file's refusals, and a scripted
// session whose replay ends with the same summary, store and player.

#include "app/ReplaySession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <httplib.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "app/GameSession.h"
#include "app/PlayLoop.h"
#include "engine/core/InputTap.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "game/progress/PrefKeys.h"

namespace {

using app::ReplayFile;
using engine::TapEvent;
using Kind = TapEvent::Kind;

TapEvent event(Kind kind) {
    TapEvent e;
    e.kind = kind;
    return e;
}

bool sameEvent(const TapEvent& a, const TapEvent& b) {
    return a.kind == b.kind && a.action == b.action && a.on == b.on && a.phase == b.phase && a.a == b.a && a.b == b.b &&
           a.path == b.path && a.text == b.text;
}

TEST(ReplayFrames, EveryInputStepAndRunComesBackAsWritten) {
    const double fixed = 1.0 / 60.0;
    TapEvent held = event(Kind::Held);
    held.action = 0;
    held.on = true;
    TapEvent look = event(Kind::Look);
    look.a = {0.123456f, -7.5f};
    TapEvent drag = event(Kind::Drag);
    drag.phase = 2;
    drag.path = {3, 0, 12};
    drag.a = {640.5f, 20.f};
    drag.b = {-1.f, 2.25f};
    TapEvent click = event(Kind::Click);
    click.path = {1, 4};
    TapEvent answer = event(Kind::RemoteAnswer);
    answer.action = 0;
    answer.phase = 2;
    answer.text = R"({"ADS_FULLSCREEN_INTERVAL":45})";
    // Frames as a window and a headless run give them: quiet runs, changing steps, inputs, the
    // end sequence's frames stepped alone, a step back to the fixed one.
    const std::vector<app::ReplayFrame> frames = {
        {{}, fixed, false},
        {{}, fixed, false},
        {{held, look}, fixed, false},
        {{}, 0.016667, false},
        {{drag}, 0.015, false},
        {{}, 0.015, false},
        {{click}, 0.1, false},
        {{}, fixed, true},
        {{}, fixed, true},
        {{event(Kind::PauseKey)}, 0.0, false},
        {{event(Kind::AdClose), event(Kind::Touch)}, fixed, false},
        {{answer, event(Kind::RemoteAnswer)}, fixed, false},
    };
    app::ReplayFrameWriter writer(fixed);
    for (const auto& f : frames) writer.frame(f.inputs, f.dt, f.bare);
    EXPECT_EQ(writer.frames(), frames.size());
    const std::string stream = writer.finish();
    app::ReplayFrameReader reader(stream, fixed);
    app::ReplayFrame got;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(reader.next(got)) << "frame " << i << ": " << reader.fault();
        EXPECT_EQ(got.dt, frames[i].dt) << "frame " << i;
        EXPECT_EQ(got.bare, frames[i].bare) << "frame " << i;
        ASSERT_EQ(got.inputs.size(), frames[i].inputs.size()) << "frame " << i;
        for (size_t k = 0; k < got.inputs.size(); ++k)
            EXPECT_TRUE(sameEvent(got.inputs[k], frames[i].inputs[k])) << "frame " << i << " input " << k;
    }
    EXPECT_FALSE(reader.next(got));
    EXPECT_TRUE(reader.ended());
    EXPECT_EQ(reader.fault(), "");
}

TEST(ReplayFrames, QuietFramesTakeNoSpaceBeyondTheirCount) {
    app::ReplayFrameWriter writer(1.0 / 60.0);
    for (int i = 0; i < 36000; ++i) writer.frame({}, 1.0 / 60.0, false);  // ten minutes
    EXPECT_LE(writer.finish().size(), 5u);
}

// A small valid replay, re-encoded after `change`.
std::string replayBytes(const std::function<void(ReplayFile&)>& change = {}) {
    ReplayFile r;
    r.header = {{"game", app::kGameVersion},
                {"seed", 1u},
                {"fps", 60},
                {"window", false},
                {"bot", false},
                {"botSkill", "average"},
                {"level", nullptr},
                {"continueAfterLevel", true},
                {"scene", "MainMenu"},
                {"clock", 1u},
                {"reachable", false},
                {"settings", nlohmann::json::object()},
                {"remote", nlohmann::json::object()},
                {"remoteOrigin", 0u},
                {"store", nlohmann::json::array({{"score", "int", 5}})}};
    app::ReplayFrameWriter writer(1.0 / 60.0);
    writer.frame({event(Kind::MenuBack)}, 1.0 / 60.0, false);
    writer.frame({}, 1.0 / 60.0, false);
    r.frames = writer.finish();
    r.ending = {{"frames", 2u}, {"summary", "result=none"}, {"store", nlohmann::json::array()}};
    if (change) change(r);
    return app::encodeReplay(r);
}

TEST(ReplayFileRefusal, NamesTheFault) {
    const std::string good = replayBytes();
    std::string fault;
    ASSERT_TRUE(app::parseReplay(good, fault)) << fault;
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"a preference file", "{\"score\": 1}\n", "not a replay"},
        {"a later format", "hunt-replay 2\n" + good.substr(good.find('\n') + 1), "format \"2\""},
        {"cut short", good.substr(0, good.size() - 20), "truncated"},
        {"a byte changed", flipped, "checksum does not match"},
        {"another game version", replayBytes([](ReplayFile& r) { r.header["game"] = "0.9.0"; }),
         "recorded by version 0.9.0 of the game"},
        {"no seed", replayBytes([](ReplayFile& r) { r.header.erase("seed"); }), "no \"seed\""},
        {"a bad store entry", replayBytes([](ReplayFile& r) {
             r.header["store"] = {{"score", "int", "x"}};
         }),
         "starting store"},
        {"frames missing", replayBytes([](ReplayFile& r) { r.ending["frames"] = 3u; }), "holds 2 frames"},
        {"a stream cut short", replayBytes([](ReplayFile& r) { r.frames.pop_back(); }), "before its end mark"},
        {"an unknown op", replayBytes([](ReplayFile& r) { r.frames.insert(0, 1, char(0x7f)); }), "unknown op"},
        {"no ending", replayBytes([](ReplayFile& r) { r.ending = nlohmann::json::array(); }), "ending"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(app::parseReplay(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

// The scripted player: starts the hunt from the briefing, walks, turns, fires, reloads, crouches.
void script(int frame, engine::World& world) {
    using fpskit::Action;
    using fpskit::InputActions;
    engine::InputTap::Open tap;  // as the window hands its input over
    if (frame == 20) {
        for (auto* b : world.findObjectsOfType<engine::Button>(false))
            for (const auto& binding : b->onClick)
                if (binding.call == "btnCloseBriefing" && b->canPress()) {
                    TapEvent e = event(Kind::Click);
                    e.path = engine::InputTap::pathOf(b->object(), world);
                    engine::InputTap::note(e);
                    engine::InputTap::Mute handled;
                    b->press();
                    return;
                }
    }
    if (frame == 30) InputActions::setMove({0.3f, 1.f});
    if (frame > 40 && frame < 120) InputActions::addLook({0.7f, frame % 3 == 0 ? 0.1f : -0.05f});
    if (frame > 40 && frame < 120) InputActions::addLook({0.01f, 0.f});  // a second mouse event
    if (frame == 90) InputActions::press(Action::Run);
    if (frame == 130) InputActions::setHeld(Action::Fire, true);
    if (frame == 160) InputActions::setHeld(Action::Fire, false);
    if (frame == 170) InputActions::press(Action::Reload);
    if (frame == 200) InputActions::setMove({-1.f, 0.f});
    if (frame == 240) InputActions::press(Action::Crouch);
    if (frame == 280) InputActions::setMove({0.f, 0.f});
}

struct Ending {
    std::string summary;
    glm::vec3 position{0.f};
    float yaw = 0.f;
    nlohmann::json store;
};

Ending playerNow(const app::PlayLoop& loop, int coinsBefore, app::GameSession& session) {
    Ending end;
    end.summary = loop.summary(coinsBefore);
    if (const auto* p = fpskit::PlayerCharacter::current.get()) {
        end.position = p->object().position();
        if (const auto* m = p->object().getComponent<fpskit::PlayerMovement>()) end.yaw = m->yaw();
    }
    end.store = app::storeEntries(session.store());
    return end;
}

TEST(ReplaySession, AScriptedSessionPlaysAgainToTheSameEnd) {
    engine::Log::setEcho(false);
    app::Options o;
    o.headless = true;
    o.seed = 7;
    o.offline = true;
    ReplayFile recorded;
    Ending live;
    glm::vec3 spawn{0.f};
    {
        app::GameSession session(o, app::GameSession::Store::Memory);
        engine::Prefs::setInt(game::keys::Level, 2);
        engine::Prefs::setInt(game::keys::Score, 300);
        app::ReplayStart start;
        start.scene = "GamePlay";
        start.level = 2;
        app::ReplayRecorder recorder(session, app::replayHeader(session, start));
        ASSERT_TRUE(session.world().loadSceneNow("GamePlay"));
        const int coins = engine::Prefs::getInt(game::keys::Score, 0);
        app::PlayLoopDef def;
        def.headless = true;
        def.recorder = &recorder;
        app::PlayLoop loop(session, def);
        for (int f = 0; f < 360; ++f) {
            script(f, session.world());
            loop.step(session.stepSeconds());
            if (f == 25) spawn = fpskit::PlayerCharacter::current.get()->object().position();
        }
        live = playerNow(loop, coins, session);
        // Through the file's own bytes, as a replay comes from disk.
        std::string fault;
        auto parsed = app::parseReplay(app::encodeReplay(recorder.finish(live.summary)), fault);
        ASSERT_TRUE(parsed) << fault;
        recorded = *parsed;
    }
    // The inputs moved and turned the player and cost a store change: the replay has something to match.
    ASSERT_GT(glm::distance(live.position, spawn), 1.f);
    ASSERT_NE(live.yaw, 0.f);

    app::Options given;
    given.headless = true;
    const app::Options replayed = app::replayOptions(recorded, given);
    app::GameSession session(replayed, app::GameSession::Store::Memory);
    std::string error;
    ASSERT_TRUE(app::prepareReplay(session, recorded, error)) << error;
    ASSERT_TRUE(session.world().loadSceneNow(recorded.header["scene"].get<std::string>()));
    const int coins = engine::Prefs::getInt(game::keys::Score, 0);
    app::ReplayPlayer player(recorded);
    app::PlayLoopDef def;
    def.headless = true;
    def.player = &player;
    app::PlayLoop loop(session, def);
    while (loop.running()) loop.step(0.5);  // the recording's steps, whatever is asked
    const Ending again = playerNow(loop, coins, session);
    EXPECT_EQ(player.played(), 360u);
    EXPECT_EQ(again.summary, live.summary);
    EXPECT_EQ(again.position, live.position);
    EXPECT_EQ(again.yaw, live.yaw);
    EXPECT_EQ(again.store, live.store);
    std::string verdict;
    EXPECT_TRUE(app::compareReplay(session, recorded, again.summary, verdict)) << verdict;

    // A recording that ended otherwise is told apart, naming the key.
    recorded.ending["store"] = nlohmann::json::array({{"score", "int", 1}});
    EXPECT_FALSE(app::compareReplay(session, recorded, again.summary, verdict));
    EXPECT_NE(verdict.find("score (1 recorded"), std::string::npos) << verdict;
}

TEST(ReplaySession, AFetchedConfigurationArrivesInTheReplayAtItsFrame) {
    // The fetch's answer comes when the network gives it; the replay fetches nothing and gets the
    // recorded document in the same frame.
    engine::Log::setEcho(false);
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ADS_ANDROID": "{}", "ADS_FULLSCREEN_INTERVAL": 45, "ADS_INTERSTITIAL_AFTER_PLAY": 0})",
                        "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    app::Options o;
    o.headless = true;
    o.remoteConfigUrl = "http://127.0.0.1:" + std::to_string(port) + "/config";
    ReplayFile recorded;
    {
        app::GameSession session(o, app::GameSession::Store::Memory);
        app::ReplayStart start;
        start.scene = "MainMenu";
        app::ReplayRecorder recorder(session, app::replayHeader(session, start));
        ASSERT_TRUE(session.world().loadSceneNow(start.scene));
        app::PlayLoopDef def;
        def.headless = true;
        def.recorder = &recorder;
        app::PlayLoop loop(session, def);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (session.remoteConfig().origin() != services::ConfigOrigin::Remote &&
               std::chrono::steady_clock::now() < until)
            loop.step(session.stepSeconds());
        for (int i = 0; i < 30; ++i) loop.step(session.stepSeconds());
        ASSERT_EQ(session.ads().frequencyCap().def(), (services::FrequencyCapDef{45.0, 0.0}));
        recorded = recorder.finish(loop.summary(0));
    }
    server.stop();
    listener.join();
    EXPECT_NE(recorded.header["remote"].value("ADS_FULLSCREEN_INTERVAL", 0), 45);  // it started on the default

    app::Options given;
    given.headless = true;
    app::GameSession session(app::replayOptions(recorded, given), app::GameSession::Store::Memory);
    std::string error;
    ASSERT_TRUE(app::prepareReplay(session, recorded, error)) << error;
    ASSERT_TRUE(session.world().loadSceneNow("MainMenu"));
    app::ReplayPlayer player(recorded);
    app::PlayLoopDef def;
    def.headless = true;
    def.player = &player;
    app::PlayLoop loop(session, def);
    uint64_t arrivedAt = 0;
    while (loop.running()) {
        loop.step(session.stepSeconds());
        if (!arrivedAt && session.remoteConfig().origin() == services::ConfigOrigin::Remote)
            arrivedAt = player.played();
    }
    EXPECT_EQ(arrivedAt + 30, recorded.ending["frames"].get<uint64_t>());
    EXPECT_EQ(session.remoteConfig().document()["ADS_FULLSCREEN_INTERVAL"], 45);
    EXPECT_EQ(session.ads().frequencyCap().def(), (services::FrequencyCapDef{45.0, 0.0}));
    std::string verdict;
    EXPECT_TRUE(app::compareReplay(session, recorded, loop.summary(0), verdict)) << verdict;
}

}  // namespace
