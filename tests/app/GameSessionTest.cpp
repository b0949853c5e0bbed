// One run's wiring: how often the store reaches the disk, paths the store refuses, and the ad
// network's frequency cap read from the remote configuration.

#include "app/GameSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

class GameSessionStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        std::string tmpl = (fs::temp_directory_path() / "hunt-session-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        options_.headless = true;
        options_.prefsPath = (dir_ / "prefs.json").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    app::Options options_;
};

}  // namespace

TEST_F(GameSessionStore, AKeyWrittenEveryFrameIsFlushedOnceInTenSeconds) {
    // The store used to be ticked with the time since start, so after two seconds every frame's
    // change went to disk with an fsync.
    app::GameSession session(options_, app::GameSession::Store::File);
    const int frames = 10 * options_.fps;
    for (int i = 0; i < frames; ++i) {
        engine::Prefs::setInt("frame", i);
        session.step();
    }
    EXPECT_EQ(session.store().flushCount(), 1u);
}

TEST_F(GameSessionStore, APreferencePathThatIsNotAFileStopsTheStart) {
    // A device node of our own: a faulty run must never get to replace the system's /dev/null.
    const fs::path device = dir_ / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "needs mknod";
    options_.prefsPath = device.string();
    try {
        app::GameSession session(options_, app::GameSession::Store::File);
        FAIL() << "the session started on a device";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(device.string() + " is a device"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_character_file(device));
}

TEST_F(GameSessionStore, AScenarioRunKeepsItsLogWithinTheSameCapAsAGame) {
    options_.command = "script";
    app::GameSession session(options_, app::GameSession::Store::Memory);
    engine::Log::clear();
    for (size_t i = 0; i < app::GameSession::kLogCaptureLines + 10; ++i) engine::Log::debug("chase");
    EXPECT_LE(engine::Log::lines().size(), app::GameSession::kLogCaptureLines);
    EXPECT_GT(engine::Log::droppedLines(), 0u);
    engine::Log::clear();
    engine::Log::setCaptureLimit(0);
}

TEST_F(GameSessionStore, ScenariosGetTestAdvertsOnlyWhenTheyAskInTheWindowToo) {
    struct Case {
        const char* command;
        bool script;  // --script FILE
        double fill;
    };
    for (const Case c : {Case{"script", false, 0.0}, Case{"play", true, 0.0}, Case{"play", false, 1.0}}) {
        SCOPED_TRACE(std::string(c.command) + (c.script ? " --script" : ""));
        app::Options o = options_;
        o.command = c.command;
        o.headless = !c.script;
        if (c.script) o.scriptFile = (dir_ / "scenario.json").string();
        app::GameSession session(o, app::GameSession::Store::Memory);
        EXPECT_EQ(session.ads().sdk().def().fill, c.fill);
    }
}

// The cap starts from the document held at start (here the cache beside the preference file), and
// follows a fetched one; a bad value is reported once, with the key, and its default stays.
TEST_F(GameSessionStore, TheFrequencyCapFollowsTheRemoteConfiguration) {
    std::ofstream(dir_ / "remote_config.json")
        << R"({"ADS_ANDROID": "{}", "ADS_FULLSCREEN_INTERVAL": 30, "ADS_INTERSTITIAL_AFTER_PLAY": "soon"})";
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ADS_ANDROID": "{}", "ADS_FULLSCREEN_INTERVAL": 45, "ADS_INTERSTITIAL_AFTER_PLAY": 0})",
                        "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    options_.remoteConfigUrl = "http://127.0.0.1:" + std::to_string(port) + "/config";
    engine::Log::clear();
    const std::string warning =
        "warning: ads: the remote configuration's ADS_INTERSTITIAL_AFTER_PLAY is \"soon\", not a number of seconds "
        "from 0 to 86400; the default 180 s stays";
    {
        app::GameSession session(options_, app::GameSession::Store::File);
        EXPECT_EQ(session.ads().frequencyCap().def(), (services::FrequencyCapDef{30.0, 180.0}));
        session.remoteConfig().fetch();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (session.remoteConfig().origin() != services::ConfigOrigin::Remote &&
               std::chrono::steady_clock::now() < until)
            session.step();
        EXPECT_EQ(session.ads().frequencyCap().def(), (services::FrequencyCapDef{45.0, 0.0}));
        EXPECT_EQ(engine::Log::count(warning), 1u);
    }
    server.stop();
    listener.join();
}
