/*
 * Switch values travel from the remote configuration service to the atomics that the ad code
 * reads: a fetch completes, the subscription calls ApplyConfig, parse turns the text into a
 * record, and only a wholly valid record is copied over. One instance per session registers
 * itself, in Instance for the main thread and in a session slot for other threads. Its destruction
 * has to withdraw the slot before waiting for a report that may still be reading.
 */
#include "game/ads/RemoteConfigHandler.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/ads/AtomicBoolField.h"
#include "services/ads/AdNetworkController.h"

namespace game {

std::optional<RemoteConfigHandler::AdSettings> RemoteConfigHandler::AdSettings::parse(const std::string& text,
                                                                                      std::string& error) {
    // Measured on the raw text, so that input nested too deeply is refused before a tree is built
    // from it.
    if (engine::jsonDepth(text) > engine::kMaxJsonDepth) {
        error = fmt::format("nested deeper than {} levels", engine::kMaxJsonDepth);
        return std::nullopt;
    }
    // The false makes malformed text come back as a discarded value instead of an exception.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    AdSettings s;
    const std::pair<const char*, bool AdSettings::*> members[] = {
        {"RemoveAds", &AdSettings::RemoveAds},
        {"BannerAd", &AdSettings::BannerAd},
        {"InterstitialAd", &AdSettings::InterstitialAd},
        {"RewardedAd", &AdSettings::RewardedAd},
        {"RewardedInterstitialAd", &AdSettings::RewardedInterstitialAd},
        {"MrecAd", &AdSettings::MrecAd},
        {"AppopenAd", &AdSettings::AppopenAd},
    };
    // A missing member keeps its default of false and unknown names are ignored: {"BannerAd":
    // true} turns banners on and leaves the other six members false. One member of the wrong type
    // refuses the whole record.
    for (const auto& [name, member] : members) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_boolean()) {
            error = std::string("member ") + name + " is not true or false";
            return std::nullopt;
        }
        s.*member = it->get<bool>();
    }
    return s;
}

std::string RemoteConfigHandler::AdSettings::checkDocument(const nlohmann::json& document) {
    const auto it = document.find("ADS_ANDROID");
    if (it == document.end()) return {};  // absent: every kind off, as intended
    if (!it->is_string() && !it->is_object())
        return fmt::format("ADS_ANDROID is of type {}, not a JSON object or its text", it->type_name());
    std::string error;
    // An object is written back to text so that both forms meet the same rules in parse.
    if (!parse(it->is_string() ? it->get<std::string>() : it->dump(), error))
        return "ADS_ANDROID cannot be read: " + error;
    return {};
}

void RemoteConfigHandler::onCreate() {
    if (Instance) {
        // A copy brought in by entering a scene again: the registered one and its values stay.
        world().destroy(&object());
        return;
    }
    // Marks the instance that won. onStart and onDestroy test it, so a duplicate neither fetches
    // nor clears the registered one's entries.
    registered_ = true;
    Instance = this;
    shared().store(this);
}

void RemoteConfigHandler::onStart() {
    if (registered_) InitilizeAndFetch();
}

void RemoteConfigHandler::onDestroy() {
    if (!registered_) return;
    if (auto* config = services::RemoteConfig::current(); config && subscription_) config->unsubscribe(subscription_);
    subscription_ = 0;
    // The slot is emptied before the wait: from here no new reader finds this object, and the wait
    // covers one that had already loaded the pointer.
    shared().store(nullptr);
    // An initialisation report in flight may be reading the switches.
    if (auto* ads = services::AdNetworkController::current()) ads->waitForInitReport();
    if (Instance.get() == this) Instance.reset();
}

void RemoteConfigHandler::InitilizeAndFetch() {
    auto* config = services::RemoteConfig::current();
    if (!config) {
        engine::Log::warn("RemoteConfigHandler: no remote configuration service; the scene's switches stay");
        return;
    }
    // Repeated calls fetch again but subscribe once; a second subscription would apply each
    // completion twice.
    if (!subscription_) {
        // The callback keeps a handle instead of this, so a completion that arrives after the
        // component is gone does nothing.
        engine::Handle<RemoteConfigHandler> self(this);
        subscription_ = config->subscribe([self](const services::FetchResponse& r) {
            if (auto* h = self.get()) h->ApplyConfig(r);
        });
    }
    FetchConfiguration();
}

void RemoteConfigHandler::FetchConfiguration() {
    // The empty userAttribute and appAttribute records go as empty JSON objects.
    if (auto* config = services::RemoteConfig::current()) {
        // Set before the fetch, in case the completion arrives during the call. Without a
        // subscription nothing would report the end, and awaitingFirstFetch would stay true.
        if (subscription_) fetchAsked_ = true;  // its completion will reach ApplyConfig
        config->fetch(nlohmann::json::object(), nlohmann::json::object());
    }
}

void RemoteConfigHandler::ApplyConfig(const services::FetchResponse&) {
    // Set even if the value is refused below, so that waiting for the first fetch ends either way.
    fetchCompleted_ = true;
    if (!isTestMode) {
        auto* config = services::RemoteConfig::current();
        // The fallback "{}" parses to a record of all false, which switches every kind of advert
        // off and RemoveAds too.
        const std::string text = config ? config->getJson("ADS_ANDROID", "{}") : "{}";
        engine::Log::debug(text);
        std::string error;
        const auto settings = AdSettings::parse(text, error);
        if (!settings) {
            engine::Log::warn("RemoteConfigHandler: ADS_ANDROID is unreadable (" + error + "); the switches stay");
            return;
        }
        // These are separate stores, not one step; the worker thread reads RemoveAds alone, so it
        // cannot meet a half-copied set.
        RemoveAds = settings->RemoveAds;
        BannerAd = settings->BannerAd;
        InterstitialAd = settings->InterstitialAd;
        RewardedAd = settings->RewardedAd;
        RewardedInterstitialAd = settings->RewardedInterstitialAd;
        MRECAd = settings->MrecAd;
        AppOpenAd = settings->AppopenAd;
    }
    isInitialized = true;
}

bool RemoteConfigHandler::LoadKeyValue(bool defaultVal, const std::string& keyName) const {
    auto* config = services::RemoteConfig::current();
    // defaultVal answers only for a missing service or key.
    if (!config || !config->hasKey(keyName)) return defaultVal;
    return config->getBool(keyName, false);
}

RemoteConfigHandler::SharedInstance& RemoteConfigHandler::shared() {
    struct Cell {
        SharedInstance instance{nullptr};
    };
    return engine::Session::current().slot<Cell>().instance;
}

bool RemoteConfigHandler::remoteRemoveAdsFromAnyThread(const SharedInstance& shared) {
    // Loaded once, so that the null test and the read concern the same object. The calling thread
    // has no session, which is why the slot is passed in.
    const RemoteConfigHandler* h = shared.load();
    return h && h->RemoveAds.load();
}

namespace {
const engine::Registration<RemoteConfigHandler> reg("RemoteConfigHandler", [](auto& t) {
    t.field("BannerAd", &RemoteConfigHandler::BannerAd)
        .field("InterstitialAd", &RemoteConfigHandler::InterstitialAd)
        .field("RewardedAd", &RemoteConfigHandler::RewardedAd)
        .field("RewardedInterstitialAd", &RemoteConfigHandler::RewardedInterstitialAd)
        .field("AppOpenAd", &RemoteConfigHandler::AppOpenAd)
        .field("MRECAd", &RemoteConfigHandler::MRECAd)
        .field("RemoveAds", &RemoteConfigHandler::RemoveAds)
        .field("isTestMode", &RemoteConfigHandler::isTestMode)
        .field("isInitialized", &RemoteConfigHandler::isInitialized)
        .op("InitilizeAndFetch", &RemoteConfigHandler::InitilizeAndFetch)
        .op("FetchConfiguration", &RemoteConfigHandler::FetchConfiguration);
});
}  // namespace

}  // namespace game
