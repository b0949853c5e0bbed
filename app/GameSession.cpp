/*
 * Assembles a run of the game inside one engine::Session: log, defaults, settings, preferences,
 * remote configuration, test adverts and then the world, in an order where later steps read what
 * earlier ones set. A new remote document leads to the advert frequency cap being read again and
 * handed to the advert controller. Each step runs the world and then the preference store, and
 * destruction takes the parts down in reverse. Setup problems leave the constructor as
 * runtime_error.
 */
#include "app/GameSession.h"

#include <cmath>
#include <stdexcept>
#include "app/PrefFile.h"

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/platform/BusyIndicatorSystem.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Assets.h"
#include "game/ads/RemoteConfigHandler.h"
#include "game/animals/HitRouting.h"
#include "game/progress/GameSetup.h"
#include "game/progress/PlayerSettings.h"
#include "services/ads/AdsPump.h"
#include "services/remoteconfig/RemoteConfigPump.h"

namespace app {

GameSession::GameSession(const Options& options, Store store)
    : session_(std::make_shared<engine::Session>()), scope_(*session_), options_(options) {
    if (options.logFile && !engine::Log::setFile(*options.logFile))
        throw std::runtime_error("cannot write the log file " + *options.logFile);
    // A long game or scenario writes per-frame diagnostics; the in-memory log keeps the latest
    // lines only.
    if (options.command == "play" || options.command == "script") engine::Log::setCaptureLimit(kLogCaptureLines);
    game::setupDefaults();
    game::installKitHooks();
    if (options.settingsFile) {
        std::string error;
        if (!engine::Settings::load(*options.settingsFile, error)) throw std::runtime_error(error);
    }
    // Comes after the settings file, so an address given as an option wins over the one loaded
    // from it.
    if (options.remoteConfigUrl) engine::Settings::set("remote_config_url", *options.remoteConfigUrl);
    engine::Random::seed(options.seed);
    // Only `play` without the headless option gets a window; every other command runs headless.
    engine::Platform::setHeadless(options.headless || options.command != "play");
    engine::Platform::setReachableOverride(options.offline ? std::optional<bool>(false) : std::nullopt);

    if (store == Store::File) {
        store_ = openPrefFile(options.prefsPath ? std::filesystem::path(*options.prefsPath)
                                                : engine::PrefStore::defaultPath());
        // A refused store is never handed to Prefs, because the exception leaves before the call
        // below.
        if (!store_->refusal().empty()) throw std::runtime_error(store_->refusal());
    } else {
        store_ = std::make_unique<engine::PrefStore>();
    }
    engine::Prefs::use(store_.get());

    // The remote configuration: the shipped default, then the cache beside the preference file,
    // then a fetch from the configured address (none by default: no network call).
    services::RemoteConfigDef config;
    if (auto file = engine::Assets::find("config/remote_config_default.json")) config.defaultFile = *file;
    // The cache sits beside the preference file, so a store without a file gets no cache either.
    if (!store_->file().empty()) config.cacheFile = store_->file().parent_path() / "remote_config.json";
    config.url = engine::Settings::text("remote_config_url", "");
    // A document whose advert switches cannot be read must not replace the last good one.
    config.check = game::RemoteConfigHandler::AdSettings::checkDocument;
    remoteConfig_ = std::make_unique<services::RemoteConfig>(config);
    services::RemoteConfig::use(remoteConfig_.get());

    services::TestAdDef adDef;
    adDef.seed = options.seed;
    adDef.interactive = options.command == "play" && !options.headless;
    // Scenarios see adverts only when their "ads" object asks for them (fill), so that an
    // advert never stands a scripted level still by surprise; in the window too.
    if (options.command == "script" || options.scriptFile) adDef.fill = 0.0;
    ads_ = std::make_unique<services::AdNetworkController>(adDef);
    services::AdNetworkController::use(ads_.get());
    // Needs both the controller and the configuration, so it has to wait until the two exist.
    followFrequencyCap();

    world_ = std::make_unique<engine::World>();
    world_->setSceneLoader(&scenes_);
    world_->system<engine::BusyIndicatorSystem>();
    world_->system<services::RemoteConfigPump>();
    world_->system<services::AdsPump>();
    game::PlayerSettings::applyAudio(*world_);  // the stored volumes, before the first sound
}

GameSession::~GameSession() {
    // Torn down in its own session, even when a later one was opened on this thread meanwhile.
    engine::Session::Scope tearingDown(*session_);
    // The world and its systems go first, while the adverts, configuration and preferences they
    // may use still exist. The flush follows, so that preferences changed during the teardown are
    // written too.
    world_.reset();
    ads_.reset();
    remoteConfig_.reset();
    store_->flush();
    // Prefs must not keep a pointer to a store that is about to be destroyed.
    engine::Prefs::use(nullptr);
}

void GameSession::useRemoteDocument(const nlohmann::json& document) {
    services::RemoteConfigDef config;
    config.fixedDocument = document;
    // The assignment destroys the old configuration, so the global pointer has to be moved on
    // straight away, and the cap must subscribe to the new object.
    remoteConfig_ = std::make_unique<services::RemoteConfig>(config);
    services::RemoteConfig::use(remoteConfig_.get());
    followFrequencyCap();
}

void GameSession::useRecordedRemote(const nlohmann::json& document, services::ConfigOrigin origin) {
    services::RemoteConfigDef config;
    config.fixedDocument = document;
    // The same swap as for a fixed document, but marked as replayed and carrying the recorded
    // origin.
    config.replayed = true;
    config.replayedOrigin = origin;
    remoteConfig_ = std::make_unique<services::RemoteConfig>(config);
    services::RemoteConfig::use(remoteConfig_.get());
    followFrequencyCap();
}

void GameSession::followFrequencyCap() {
    // Forgetting the last document makes the new configuration's one be read even when the two are
    // equal, unless it is null, which compares as unchanged.
    capDocument_ = nullptr;
    applyFrequencyCap();
    // The callback holds `this`. The session owns the configuration and destroys it first, so the
    // subscription does not outlive the session.
    remoteConfig_->subscribe([this](const services::FetchResponse&) { applyFrequencyCap(); });
}

// The null checks also cover a notice that arrives during the teardown, when the controller has
// already gone.
void GameSession::applyFrequencyCap() {
    // Read again only when the document changed, so that a bad value is reported once.
    if (!ads_ || !remoteConfig_ || remoteConfig_->document() == capDocument_) return;
    capDocument_ = remoteConfig_->document();
    const auto cap = services::FrequencyCap::fromDocument(capDocument_);
    ads_->setFrequencyCap(cap);
    engine::Log::info("ads: frequency cap: " + services::FrequencyCap::describe(cap));
}

bool GameSession::configureTestAds(const nlohmann::json& ads, std::string& error) {
    // Changes are made on a copy that is configured only after the whole object was accepted:
    // {"fill": true, "latency": -1} fails and leaves fill as it was. Keys that are not given keep
    // their current value.
    services::TestAdDef def = ads_->sdk().def();
    for (const auto& [key, v] : ads.items()) {
        if (key == "fill" && v.is_boolean()) {
            // A boolean is shorthand for the ends of the range: true is 1.0 and false is 0.0.
            def.fill = v.get<bool>() ? 1.0 : 0.0;
        } else if (key == "fill" && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1) {
            def.fill = v.get<double>();
        } else if ((key == "latency" || key == "rewarded_length" || key == "length" || key == "close_delay") &&
                   v.is_number() && v.get<double>() >= 0) {
            const double s = v.get<double>();
            if (key == "latency") def.latency = s;
            else if (key == "rewarded_length") def.rewardedLength = s;
            else if (key == "length") def.fullScreenLength = s;
            else def.closeButtonDelay = s;
        } else if (key == "close_early" && v.is_boolean()) {
            def.closeEarly = v.get<bool>();
        } else if (key == "fail_show" && v.is_boolean()) {
            def.failShow.fill(v.get<bool>());
        } else if (key == "fail_show" && v.is_array()) {
            // A list replaces the earlier choice and does not add to it: kinds left out no longer
            // fail.
            def.failShow.fill(false);
            for (const auto& k : v) {
                const auto kind = k.is_string() ? services::kindFromName(k.get<std::string>()) : std::nullopt;
                if (!kind) {
                    error =
                        "\"ads\": fail_show lists kinds (interstitial, rewarded, rewarded_interstitial, app_open), got " +
                        k.dump();
                    return false;
                }
                def.failShow[static_cast<size_t>(*kind)] = true;
            }
        } else {
            // Reached by an unknown key and by a known key with an unsuitable value; the key alone
            // picks the wording, so a latency of -1 reports that latency takes seconds.
            error =
                "\"ads\": " + key + " takes " +
                (key == "fill"          ? "true, false or a number from 0 to 1"
                 : key == "close_early" ? "true or false"
                 : key == "fail_show"   ? "true, false or a list of advert kinds"
                 : key == "latency" || key == "rewarded_length" || key == "length" || key == "close_delay"
                     ? "seconds"
                     : "nothing: the keys are fill, latency, close_early, fail_show, length, rewarded_length, close_delay");
            return false;
        }
    }
    ads_->sdk().configure(def);
    return true;
}

void GameSession::step(double dt) {
    engine::Session::Scope running(*session_);  // a frame always runs in its own session
    // A limit of 0 means none, and frames are then not counted. With a limit of 100 the 101st call
    // throws before the world moves.
    if (frameLimit_ && ++frames_ > frameLimit_)
        throw std::runtime_error(fmt::format("more than {} frames", frameLimit_));
    world_->step(dt);
    store_->tick(dt);  // the frame's own time, not the time since start
}

void GameSession::stepFor(double seconds) {
    // Rounds to whole frames: 1.01 seconds at 60 fps is 60.6 and runs 61 steps. Zero or negative
    // seconds run none.
    const long frames = std::lround(seconds * options_.fps);
    for (long i = 0; i < frames; ++i) step();
}

}  // namespace app
