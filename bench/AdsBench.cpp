// The cost of one advert decision: every check of the banner policy runs (reachability, the remote
// switch, the player's RemoveAds, the device class) and the request is refused at the last, so
// nothing is handed on. A passing interstitial request adds the hand-off to the controller.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneFiles.h"
#include "game/ads/AD_Wrapper.h"
#include "game/ads/RemoteConfigHandler.h"
#include "services/ads/AdNetworkController.h"
#include "services/ads/AdsPump.h"
#include "services/remoteconfig/RemoteConfig.h"
#include "services/remoteconfig/RemoteConfigPump.h"

namespace {

struct AdsBenchWorld {
    explicit AdsBenchWorld(bool liveReachability) : running(session) {
        engine::Log::setEcho(false);
        engine::Log::setCaptureLimit(1000);  // every counted interstitial writes a line
        engine::Platform::setReachableOverride(liveReachability ? std::nullopt : std::optional<bool>(true));
        services::RemoteConfigDef def;
        def.fixedDocument = nlohmann::json::object();
        config = std::make_unique<services::RemoteConfig>(def);
        services::RemoteConfig::use(config.get());
        ads = std::make_unique<services::AdNetworkController>();
        services::AdNetworkController::use(ads.get());
        auto* o = world.createUnborn("AdsManager");
        handler = o->addComponent<game::RemoteConfigHandler>();
        handler->isTestMode = true;
        handler->BannerAd = true;
        handler->InterstitialAd = true;
        wrapper = o->addComponent<game::AD_Wrapper>();
        world.enter(o);
    }
    engine::Session session;  // a run of its own: the services below are installed in it
    engine::Session::Scope running;
    std::unique_ptr<services::RemoteConfig> config;
    std::unique_ptr<services::AdNetworkController> ads;
    engine::World world;
    game::RemoteConfigHandler* handler = nullptr;
    game::AD_Wrapper* wrapper = nullptr;
};

void decide(benchmark::State& state, bool live) {
    AdsBenchWorld w(live);
    w.wrapper->isLowEndDevice = true;  // refused at the last check
    for (auto _ : state) w.wrapper->ShowBanner(services::ScreenAnchor::Top, services::kStandardBanner);
    if (!w.ads->placed().empty()) state.SkipWithError("a banner was requested");
}
BENCHMARK_CAPTURE(decide, scripted_reachability, false)->Name("ads/decision");
BENCHMARK_CAPTURE(decide, live_reachability, true)->Name("ads/decision_live_reachability");

void interstitialRequest(benchmark::State& state) {
    AdsBenchWorld w(false);
    int n = 0;
    for (auto _ : state) {
        w.wrapper->ShowInterstitial();
        // Hand the queued requests over now and then, as the frame would.
        if (++n % 64 == 0) w.ads->update(0.0);
    }
}
BENCHMARK(interstitialRequest)->Name("ads/interstitial_request");

// A server on 127.0.0.1 that takes the request and holds its answer until released.
class StallingServer {
public:
    StallingServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_);
            asked_ = true;
            cv_.wait(lock, [this] { return released_; });
            res.set_content("{}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~StallingServer() {
        {
            std::lock_guard lock(m_);
            released_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    bool asked() {
        std::lock_guard lock(m_);
        return asked_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    bool asked_ = false;
    bool released_ = false;
};

// One frame of the GamePlay scene, with and without a remote fetch stalled in the background
// (the server answers only after the fetch's 5 s timeout; each measurement lasts well under it).
void gameFrame(benchmark::State& state, bool stalledFetch) {
    engine::Session session;  // a run of its own: the services below are installed in it
    engine::Session::Scope running(session);
    engine::Log::setEcho(false);
    engine::Log::setCaptureLimit(1000);
    StallingServer server;
    services::RemoteConfigDef def;
    if (stalledFetch) def.url = server.url();
    services::RemoteConfig config(def);
    services::RemoteConfig::use(&config);
    services::TestAdDef noAdverts;
    noAdverts.fill = 0.0;  // an advert on screen would stand the level still and cheapen its frames
    services::AdNetworkController ads(noAdverts);
    services::AdNetworkController::use(&ads);
    {
        engine::SceneFiles scenes;
        engine::World world;
        world.setSceneLoader(&scenes);
        world.system<services::RemoteConfigPump>();
        world.system<services::AdsPump>();
        if (!world.loadSceneNow("GamePlay")) {
            state.SkipWithError("GamePlay did not load");
            return;
        }
        for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
        if (stalledFetch) {
            config.fetch();
            while (!server.asked()) std::this_thread::yield();
        }
        // The slow end too: a fetch that blocked frames would show there first. The 99th
        // percentile, as single slowest frames on a shared machine are the scheduler's.
        std::vector<double> frameUs;
        frameUs.reserve(1 << 17);
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            world.step(1.0 / 60);
            frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        if (!frameUs.empty()) {
            auto p99 = frameUs.begin() + static_cast<long>(frameUs.size() * 99 / 100);
            std::nth_element(frameUs.begin(), p99, frameUs.end());
            state.counters["p99_us"] = *p99;
        }
        if (stalledFetch && !config.fetching()) state.SkipWithError("the fetch ended during the measurement");
    }
}
BENCHMARK_CAPTURE(gameFrame, idle, false)->Name("ads/game_frame")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(gameFrame, stalled, true)
    ->Name("ads/game_frame_during_stalled_fetch")
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace
