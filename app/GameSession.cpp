#include "app/GameSession.h"

#include "app/PrefFile.h"
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/BusyIndicatorSystem.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Assets.h"
#include "game/animals/HitRouting.h"
#include "game/progress/GameSetup.h"

namespace app {

GameSession::GameSession(const Options& options, Store store) : options_(options) {
    if (options.logFile && !engine::Log::setFile(*options.logFile))
        throw std::runtime_error("cannot write the log file " + *options.logFile);
    if (options.assetsDir) engine::Assets::setRoot(*options.assetsDir);
    // A long game or scenario writes per-frame diagnostics; the in-memory log keeps the latest
    // lines only.
    if (options.command == "play" || options.command == "script") engine::Log::setCaptureLimit(kLogCaptureLines);
    game::setupDefaults();
    game::installKitHooks();
    if (options.settingsFile) {
        std::string error;
        if (!engine::Settings::load(*options.settingsFile, error)) throw std::runtime_error(error);
    }
    engine::Random::seed(options.seed);
    engine::Time::reset();
    engine::Input::reset();
    engine::Platform::reset();
    engine::Platform::setHeadless(options.headless || options.command != "play");
    engine::Platform::setReachableOverride(options.offline ? std::optional<bool>(false) : std::nullopt);

    if (store == Store::File) {
        store_ = openPrefFile(options.prefsPath ? std::filesystem::path(*options.prefsPath)
                                                : engine::PrefStore::defaultPath());
        if (!store_->refusal().empty()) throw std::runtime_error(store_->refusal());
    } else {
        store_ = std::make_unique<engine::PrefStore>();
    }
    engine::Prefs::use(store_.get());
    world_ = std::make_unique<engine::World>();
    world_->setSceneLoader(&scenes_);
    world_->system<engine::BusyIndicatorSystem>();
}

GameSession::~GameSession() {
    world_.reset();
    store_->flush();
    engine::Prefs::use(nullptr);
}

void GameSession::step() {
    if (frameLimit_ && ++frames_ > frameLimit_)
        throw std::runtime_error(fmt::format("more than {} frames", frameLimit_));
    world_->step(stepSeconds());
    store_->tick(stepSeconds());  // the frame's own time, not the time since start
}

void GameSession::stepFor(double seconds) {
    const long frames = std::lround(seconds * options_.fps);
    for (long i = 0; i < frames; ++i) step();
}

}  // namespace app
