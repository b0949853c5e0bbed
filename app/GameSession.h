#pragma once
// Wiring of one run of the game: its session (engine/core/Session.h), the store, the world,
// scene files and the services that the command line sets (seed, clock, reachability, settings).
// A run belongs to the thread that made it: the session is that thread's current one while the
// GameSession lives, and two runs on two threads share nothing.

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Session.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneFiles.h"
#include "services/ads/AdNetworkController.h"
#include "services/remoteconfig/RemoteConfig.h"

namespace app {

class GameSession {
public:
    static constexpr size_t kLogCaptureLines = 200000;
    enum class Store { File, Memory };
    // Throws std::runtime_error with a message for the user when a setting cannot be used.
    GameSession(const Options& options, Store store);
    ~GameSession();

    engine::Session& session() { return *session_; }
    engine::World& world() { return *world_; }
    engine::PrefStore& store() { return *store_; }
    const Options& options() const { return options_; }
    double stepSeconds() const { return 1.0 / options_.fps; }

    services::RemoteConfig& remoteConfig() { return *remoteConfig_; }
    services::AdNetworkController& ads() { return *ads_; }
    // A document that stands in for every remote-configuration fetch (scenarios).
    void useRemoteDocument(const nlohmann::json& document);
    // A replay's: it starts on `document` (from `origin`), and answers fetches only as recorded.
    void useRecordedRemote(const nlohmann::json& document, services::ConfigOrigin origin);
    // Test-advert behaviour from a scenario's "ads" object; false with the reason.
    bool configureTestAds(const nlohmann::json& ads, std::string& error);

    // One headless frame of fixed length. Throws std::runtime_error once more frames than the
    // limit have run (fuzzing keeps runs short with it).
    void step() { step(stepSeconds()); }
    // One frame of `dt` seconds (the window's real time), under the same limit.
    void step(double dt);
    void stepFor(double seconds);
    void setFrameLimit(uint64_t frames) { frameLimit_ = frames; }  // 0: none

private:
    // The network's frequency cap follows the remote configuration: the document held now, then
    // each one a fetch brings.
    void followFrequencyCap();
    void applyFrequencyCap();

    std::shared_ptr<engine::Session> session_;
    engine::Session::Scope scope_;  // before everything below, which runs in the session
    Options options_;
    std::unique_ptr<engine::PrefStore> store_;
    engine::SceneFiles scenes_;
    std::unique_ptr<services::RemoteConfig> remoteConfig_;
    std::unique_ptr<services::AdNetworkController> ads_;
    std::unique_ptr<engine::World> world_;
    nlohmann::json capDocument_;  // the document the cap was last read from
    uint64_t frames_ = 0;
    uint64_t frameLimit_ = 0;
};

}  // namespace app
