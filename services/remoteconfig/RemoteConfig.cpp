/*
 * Holds the configuration as one JSON object that is replaced whole, never merged key by key. The
 * constructor lays the cached document over the default one; later a worker thread makes the HTTP
 * request and leaves the result in done_ under the mutex. Parsing, checking, caching and calling
 * the listeners happen in poll(), on its caller's thread, so the document and the listener list
 * have no lock. A document that is refused leaves the held one and its origin as they were. Fixed
 * documents and replays reach the listeners through poll() as well, without a thread.
 */
#include "services/remoteconfig/RemoteConfig.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Session.h"

namespace services {
using nlohmann::json;

namespace {
struct Installed {
    RemoteConfig* service = nullptr;
};
// Returns a reference so that current() reads and use() writes the same slot. Which slot that is
// depends on the session current at the time of the call.
RemoteConfig*& installed() { return engine::Session::current().slot<Installed>().service; }

// The file's JSON object, or nullopt with the reason ("is not valid JSON"). A file larger than
// the fetch limit cannot be one of ours.
std::optional<json> readObject(const std::filesystem::path& file, std::size_t maxBytes, std::string& why,
                               bool* missing = nullptr) {
    auto read = engine::DurableFile::read(file, maxBytes);
    if (read.status == engine::DurableFile::ReadResult::Status::Missing) {
        why = "does not exist";
        // Lets the caller tell a file that is absent, which can be normal, from one that cannot be
        // used.
        if (missing) *missing = true;
        return std::nullopt;
    }
    if (read.status == engine::DurableFile::ReadResult::Status::Failed) {
        why = read.error;
        return std::nullopt;
    }
    return RemoteConfig::parseDocument(read.text, why);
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

RemoteConfig* RemoteConfig::current() { return installed(); }
void RemoteConfig::use(RemoteConfig* service) { installed() = service; }

// A fixed document ends the setup early: neither the default file nor the cache is read. Otherwise
// the order matters, because the cache must replace the default and not the reverse.
RemoteConfig::RemoteConfig(RemoteConfigDef def) : def_(std::move(def)) {
    if (def_.fixedDocument) {
        // A fixed document that is not an object becomes an empty one, so that every lookup gives
        // its fallback.
        document_ = def_.fixedDocument->is_object() ? *def_.fixedDocument : json::object();
        origin_ = def_.replayed ? def_.replayedOrigin : ConfigOrigin::Remote;
        return;
    }
    loadDefault();
    loadCache();
}

RemoteConfig::~RemoteConfig() {
    // Quitting during a stalled fetch closes its socket instead of waiting out the timeout.
    if (cancel_) cancel_->cancel();
    // The worker writes done_ through `this`, so it must end before the members go. A worker that
    // has finished but was not yet polled is still joinable, and destroying a joinable thread ends
    // the program.
    if (worker_.joinable()) worker_.join();
    // Another service installed in the meantime stays installed.
    if (installed() == this) installed() = nullptr;
}

// Each reason is worded to follow a subject, as in "the answer is not valid JSON". `why` is left
// untouched on success.
std::optional<json> RemoteConfig::parseDocument(std::string_view text, std::string& why) {
    // The JSON library prints and compares recursively: a hostile nesting must never reach it.
    if (engine::jsonDepth(text) > engine::kMaxJsonDepth) {
        why = fmt::format("is nested deeper than {} levels", engine::kMaxJsonDepth);
        return std::nullopt;
    }
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    json j = json::parse(text, nullptr, false);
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

void RemoteConfig::loadDefault() {
    if (def_.defaultFile.empty()) return;
    std::string why;
    if (auto doc = readObject(def_.defaultFile, def_.http.maxBytes, why)) {
        document_ = std::move(*doc);
    } else {
        engine::Log::warn(fmt::format("remote config: the default document {} {}; starting with no keys",
                                      def_.defaultFile.string(), why));
    }
}

// A cached document goes through the same parsing and check as a fetched one, so a cache that the
// game's current check no longer accepts is dropped. Each early return leaves the default document
// and its origin in place.
void RemoteConfig::loadCache() {
    if (def_.cacheFile.empty()) return;
    // Like the preference file: only a regular file is read or replaced, so a pipe put there
    // cannot hold the start.
    if (const std::string kind = engine::DurableFile::kindOf(def_.cacheFile); !kind.empty()) {
        engine::Log::error(fmt::format("remote config: the cache {} is {}, not a file; it is neither read nor replaced",
                                       def_.cacheFile.string(), kind));
        return;
    }
    std::string why;
    bool missing = false;
    auto doc = readObject(def_.cacheFile, def_.http.maxBytes, why, &missing);
    if (missing) return;  // nothing fetched yet
    if (!doc) {
        engine::Log::warn(fmt::format("remote config: ignoring the cache {}: it {}", def_.cacheFile.string(), why));
        return;
    }
    if (def_.check) {
        if (std::string bad = def_.check(*doc); !bad.empty()) {
            engine::Log::warn(fmt::format("remote config: ignoring the cache {}: {}", def_.cacheFile.string(), bad));
            return;
        }
    }
    document_ = std::move(*doc);
    origin_ = ConfigOrigin::Cached;
}

// Ids count up from 1 and are not handed out again, so a stale id given to unsubscribe() removes
// nobody.
int RemoteConfig::subscribe(Listener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void RemoteConfig::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Outcomes that need no request are queued for the next poll(), so no listener is called from
// inside this call. Both attribute arguments are ignored.
void RemoteConfig::fetch(const json&, const json&) {
    if (def_.replayed) return;  // its answers are the recording's
    if (def_.fixedDocument) {
        localCompletions_.push_back(FetchStatus::Success);
        return;
    }
    if (def_.url.empty()) {
        localCompletions_.push_back(FetchStatus::Skipped);
        return;
    }
    if (running_) {
        // A flag and not a count: three calls during one running fetch ask for one more request,
        // not three.
        again_ = true;
        return;
    }
    startWorker();
}

void RemoteConfig::startWorker() {
    // Assigning to a joinable std::thread ends the program, and the old thread uses the HttpCancel
    // that is replaced below.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    // A cancelled HttpCancel stays cancelled, so each fetch gets a new one.
    cancel_ = std::make_unique<HttpCancel>();
    // The address and limits are copied into the thread. The request runs without the lock, which
    // is taken only to store the outcome, so poll() does not wait for the network.
    worker_ = std::thread([this, url = def_.url, http = def_.http, cancel = cancel_.get()] {
        Outcome outcome{httpGet(url, http, *cancel)};
        std::lock_guard lock(mutex_);
        done_ = std::move(outcome);
    });
}

// Only queues the answer; poll() takes up the queue when the service is a replay's.
void RemoteConfig::answer(const FetchResponse& response, std::optional<json> document) {
    answers_.push_back({response, std::move(document)});
}

void RemoteConfig::poll() {
    if (def_.replayed) {
        // Taken out first, so an answer() made by a listener waits for the next poll. The clear()
        // puts the moved-from vector into a known state.
        auto answers = std::move(answers_);
        answers_.clear();
        for (auto& a : answers) {
            if (a.document) document_ = std::move(*a.document);
            origin_ = a.response.origin;
            raise(a.response);
        }
        return;
    }
    // Completions are raised from a copy: a listener may fetch again or unsubscribe.
    auto local = std::move(localCompletions_);
    localCompletions_.clear();
    for (FetchStatus status : local) {
        if (status == FetchStatus::Skipped)
            engine::Log::info(
                fmt::format("remote config: no remote_config_url is set; using the {} document", toString(origin_)));
        raise({origin_, status});
    }
    if (!running_) return;
    std::optional<Outcome> outcome;
    {
        // Held only for the swap; an outcome still empty afterwards means the request has not
        // finished.
        std::lock_guard lock(mutex_);
        outcome.swap(done_);
    }
    if (!outcome) return;
    // Storing the outcome was the worker's last step, so there is next to nothing to wait for.
    worker_.join();
    running_ = false;
    finish(*outcome);
    if (again_) {
        again_ = false;
        startWorker();
    }
}

// Gathers the three ways to fail, the request, the parsing and the game's check, in `cause`; an
// empty `cause` means the document is accepted. The new document is in place before the listeners
// are called, so they read the new keys.
void RemoteConfig::finish(const Outcome& outcome) {
    const auto& r = outcome.result;
    std::string cause = r.error;
    json doc;
    if (r.ok) {
        std::string why;
        if (auto parsed = parseDocument(r.body, why)) {
            doc = std::move(*parsed);
            if (def_.check) cause = def_.check(doc);
        } else {
            cause = "the answer " + why;
        }
    }
    if (!cause.empty()) {
        engine::Log::warn(fmt::format("remote config: fetch from {} failed: {}", def_.url, cause));
        // Reports the origin of the document still held: a cached one and an HTTP 500 give Cached
        // with Failure.
        raise({origin_, FetchStatus::Failure});
        return;
    }
    document_ = std::move(doc);
    origin_ = ConfigOrigin::Remote;
    engine::Log::info(fmt::format("remote config: fetched {} keys from {}", document_.size(), def_.url));
    if (!def_.cacheFile.empty()) {
        // The answer as it came: it was checked above, and is within the fetch's size limit.
        std::string error;
        // The document is already in use, so a failed write is only logged and the fetch still
        // counts as a success.
        if (!engine::DurableFile::write(def_.cacheFile, r.body, error))
            engine::Log::warn("remote config: the fetched document was not cached: " + error);
    }
    raise({origin_, FetchStatus::Success});
}

void RemoteConfig::raise(const FetchResponse& response) {
    // The copy keeps each callable alive while it runs, even if it unsubscribes itself. A listener
    // added during this round is not in the copy and first hears of the next completion.
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy) {
        // One unsubscribed by an earlier listener of this same completion is not called.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                       [id = id](const auto& l) { return l.first == id; });
        // Calling an empty std::function would throw.
        if (still && fn) fn(response);
    }
}

// A key whose value is null counts as present.
bool RemoteConfig::hasKey(const std::string& key) const { return document_.contains(key); }

// The number 3 and the string "3" both come back as 3, without quotes. A null value gives the text
// null, not the fallback.
std::string RemoteConfig::getJson(const std::string& key, const std::string& fallback) const {
    auto it = document_.find(key);
    if (it == document_.end()) return fallback;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Nothing else is converted: the number 1 and the text "True" both give the fallback.
bool RemoteConfig::getBool(const std::string& key, bool fallback) const {
    auto it = document_.find(key);
    if (it == document_.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) {
        if (*it == "true") return true;
        if (*it == "false") return false;
    }
    return fallback;
}

}  // namespace services
