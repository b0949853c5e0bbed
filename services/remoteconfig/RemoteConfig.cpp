/*
 * Keeps one JSON object of settings, answers key lookups from it, and replaces it whole when a
 * newer source arrives. Construction loads the default file and then the cache over it. fetch()
 * hands a request to a worker thread, which leaves its result in done_; poll() takes it from
 * there, joins the thread, swaps the document and calls the listeners. done_ is the one member the
 * worker writes, hence the one under mutex_. The rest has no lock, so fetch(), poll(), the lookups
 * and the subscriptions belong on one thread.
 */
#include "services/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "services/remoteconfig/AtomicFile.h"

namespace services {
using nlohmann::json;

namespace {
RemoteConfig* g_current = nullptr;

// The file's JSON object, or nullopt with the reason.
std::optional<json> readObject(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        why = "is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "is not a JSON object";
        return std::nullopt;
    }
    return j;
}
}  // namespace

const char* toString(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default: return "default";
        case ConfigOrigin::Cached: return "cached";
        case ConfigOrigin::Remote: return "remote";
    }
    return "?";
}

const char* toString(FetchStatus status) {
    switch (status) {
        case FetchStatus::Success: return "success";
        case FetchStatus::Failure: return "failure";
        case FetchStatus::Skipped: return "skipped";
    }
    return "?";
}

RemoteConfig* RemoteConfig::current() { return g_current; }
void RemoteConfig::use(RemoteConfig* service) { g_current = service; }

RemoteConfig::RemoteConfig(RemoteConfigDef def) : def_(std::move(def)) {
    if (def_.fixedDocument) {
        // Lookups expect an object, so a fixed document of another kind is replaced by an empty
        // one.
        document_ = def_.fixedDocument->is_object() ? *def_.fixedDocument : json::object();
        origin_ = ConfigOrigin::Remote;
        return;
    }
    loadDefault();
    // Runs second so that the cache wins. The documents are not merged: a key found only in the
    // default is gone once a cache has loaded.
    loadCache();
}

RemoteConfig::~RemoteConfig() {
    // Quitting during a stalled fetch closes its socket instead of waiting out the timeout.
    if (cancel_) cancel_->cancel();
    // The worker uses `this` and a raw pointer to *cancel_, so it has to end before the members
    // are destroyed.
    if (worker_.joinable()) worker_.join();
    // Another service may have been installed since; then its pointer stays.
    if (g_current == this) g_current = nullptr;
}

void RemoteConfig::loadDefault() {
    if (def_.defaultFile.empty()) return;
    std::string why;
    if (auto doc = readObject(def_.defaultFile, why)) {
        document_ = std::move(*doc);
    } else {
        engine::Log::warn(fmt::format("remote config: the default document {} {}; starting with no keys",
                                      def_.defaultFile.string(), why));
    }
}

void RemoteConfig::loadCache() {
    if (def_.cacheFile.empty()) return;
    std::error_code ec;
    // No cache is normal before the first good fetch, so this is passed over without a warning.
    // The error_code overload reports a filesystem error without throwing.
    if (!std::filesystem::exists(def_.cacheFile, ec)) return;
    std::string why;
    if (auto doc = readObject(def_.cacheFile, why)) {
        document_ = std::move(*doc);
        origin_ = ConfigOrigin::Cached;
    } else {
        engine::Log::warn(fmt::format("remote config: ignoring the cache {}: it {}", def_.cacheFile.string(), why));
    }
}

int RemoteConfig::subscribe(Listener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void RemoteConfig::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Neither attribute object is read. Without a network call the completion is queued for poll(),
// not raised here, so a listener subscribed just after this call still hears it.
void RemoteConfig::fetch(const json&, const json&) {
    if (def_.fixedDocument) {
        localCompletions_.push_back(FetchStatus::Success);
        return;
    }
    if (def_.url.empty()) {
        localCompletions_.push_back(FetchStatus::Skipped);
        return;
    }
    if (running_) {
        // A flag, not a count: three calls during one fetch ask for a single further fetch, so
        // there can be fewer completions than calls.
        again_ = true;
        return;
    }
    startWorker();
}

void RemoteConfig::startWorker() {
    // Assigning to a std::thread that is still joinable ends the program. The join also has to
    // come before cancel_ is replaced, as the old worker points into it.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    cancel_ = std::make_unique<HttpCancel>();
    worker_ = std::thread([this, url = def_.url, http = def_.http, cancel = cancel_.get()] {
        // The request runs before the lock is taken, so poll() can wait only for the short move
        // below, not for the network.
        Outcome outcome{httpGet(url, http, *cancel)};
        std::lock_guard lock(mutex_);
        done_ = std::move(outcome);
    });
}

void RemoteConfig::poll() {
    // Completions are raised from a copy: a listener may fetch again or unsubscribe.
    auto local = std::move(localCompletions_);
    // A moved-from vector has no promised contents; clearing it makes sure no status is raised
    // twice.
    localCompletions_.clear();
    for (FetchStatus status : local) {
        if (status == FetchStatus::Skipped)
            engine::Log::info(fmt::format("remote config: no remote_config_url is set; using the {} document",
                                          toString(origin_)));
        raise({origin_, status});
    }
    if (!running_) return;
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(mutex_);
        // The swap leaves done_ empty, so each outcome is applied once.
        outcome.swap(done_);
    }
    if (!outcome) return;
    worker_.join();
    running_ = false;
    finish(*outcome);
    if (again_) {
        again_ = false;
        startWorker();
    }
}

void RemoteConfig::finish(const Outcome& outcome) {
    const auto& r = outcome.result;
    std::string cause = r.error;
    json doc;
    if (r.ok) {
        doc = json::parse(r.body, nullptr, false);
        if (doc.is_discarded()) cause = "the answer is not valid JSON";
        else if (!doc.is_object()) cause = "the answer is not a JSON object";
    }
    // Nothing has been assigned yet, so a failed fetch keeps the previous document, and the
    // response carries the origin of that one.
    if (!cause.empty()) {
        engine::Log::warn(fmt::format("remote config: fetch from {} failed: {}", def_.url, cause));
        raise({origin_, FetchStatus::Failure});
        return;
    }
    document_ = std::move(doc);
    origin_ = ConfigOrigin::Remote;
    engine::Log::info(fmt::format("remote config: fetched {} keys from {}", document_.size(), def_.url));
    // The document is already in use here, so a failed write costs a warning and the fetch still
    // counts as a success.
    if (!def_.cacheFile.empty()) {
        std::string error;
        if (!writeFileAtomically(def_.cacheFile, document_.dump(2) + "\n", error))
            engine::Log::warn("remote config: the fetched document was not cached: " + error);
    }
    raise({origin_, FetchStatus::Success});
}

void RemoteConfig::raise(const FetchResponse& response) {
    // A listener may subscribe or unsubscribe, which would invalidate iterators into listeners_.
    // One added during this loop is first called at the next completion.
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy) {
        // One unsubscribed by an earlier listener of this same completion is not called.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
        if (still && fn) fn(response);
    }
}

bool RemoteConfig::hasKey(const std::string& key) const { return document_.contains(key); }

std::string RemoteConfig::getJson(const std::string& key, const std::string& fallback) const {
    auto it = document_.find(key);
    if (it == document_.end()) return fallback;
    // dump() would put quotes round a string: the value "hi" gives hi, while 3 gives 3 and an
    // object gives its compact JSON.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

bool RemoteConfig::getBool(const std::string& key, bool fallback) const {
    auto it = document_.find(key);
    if (it == document_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) {
        // Only these exact lower-case texts count; "True" or the number 1 gives the fallback.
        if (*it == "true") return true;
        if (*it == "false") return false;
    }
    return fallback;
}

}  // namespace services
