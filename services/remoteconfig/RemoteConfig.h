#pragma once
// The app configuration: a JSON object of keys. It starts from the default document shipped with
// the game, then the last good fetched document cached on disk, and is fetched over HTTP on a
// worker thread. Completions are raised on the main thread, from poll().

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/remoteconfig/HttpFetch.h"

namespace services {

enum class ConfigOrigin { Default, Cached, Remote };
enum class FetchStatus {
    Success,
    Failure,
    Skipped,  // no address is set, so nothing was asked for; the document stays as it was
};
const char* toString(ConfigOrigin origin);
const char* toString(FetchStatus status);

struct FetchResponse {
    ConfigOrigin origin = ConfigOrigin::Default;  // where the document held now came from
    FetchStatus status = FetchStatus::Success;
};

struct RemoteConfigDef {
    std::filesystem::path defaultFile;  // the shipped default document
    std::filesystem::path cacheFile;    // empty: nothing is cached
    std::string url;                    // empty: no network call is ever made
    HttpFetchDef http;
    // Why a document cannot be used, or empty when it can (the game's own keys). A fetched
    // document that fails it is a failed fetch and is not cached; a cache that fails it is ignored.
    std::function<std::string(const nlohmann::json&)> check;
    // A document that stands in for every fetch (scenarios); no network, no cache, no check.
    std::optional<nlohmann::json> fixedDocument;
    // A replay's: it starts on `fixedDocument` from `replayedOrigin`, a fetch starts nothing, and
    // each poll raises the answers handed in with answer() since the last, as recorded.
    bool replayed = false;
    ConfigOrigin replayedOrigin = ConfigOrigin::Default;
};

class RemoteConfig {
public:
    explicit RemoteConfig(RemoteConfigDef def);
    ~RemoteConfig();  // cancels a fetch in flight and waits for its thread
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The service the game of the current session uses (installed by the app; may be null).
    static RemoteConfig* current();
    static void use(RemoteConfig* service);

    using Listener = std::function<void(const FetchResponse&)>;
    int subscribe(Listener listener);
    void unsubscribe(int id);
    size_t listenerCount() const { return listeners_.size(); }

    // Starts a fetch; never blocks. A fetch asked for while one runs starts after it.
    // The user and app attributes are empty objects: the game sends none of its own.
    void fetch(const nlohmann::json& userAttributes = nlohmann::json::object(),
               const nlohmann::json& appAttributes = nlohmann::json::object());
    // Main thread, every frame: applies a finished fetch and raises its completion.
    void poll();
    // A replay's recorded answer, raised at the next poll: the document it brought (none: the one
    // held stays), where the held one came from, and the status.
    void answer(const FetchResponse& response, std::optional<nlohmann::json> document);
    bool fetching() const { return running_; }

    bool hasKey(const std::string& key) const;
    // The key's value as JSON text (a string value is returned as it is), or `fallback`.
    std::string getJson(const std::string& key, const std::string& fallback) const;
    // A boolean (or the text "true"/"false"); `fallback` when absent or unreadable.
    bool getBool(const std::string& key, bool fallback) const;

    const nlohmann::json& document() const { return document_; }
    // A document's text as every source is read: refused before parsing when nested deeper than
    // kMaxJsonDepth, then it must be a JSON object. nullopt with the reason ("is not valid JSON").
    static std::optional<nlohmann::json> parseDocument(std::string_view text, std::string& why);
    ConfigOrigin origin() const { return origin_; }
    const std::string& url() const { return def_.url; }

private:
    struct Outcome {
        HttpFetchResult result;
    };
    void loadDefault();
    void loadCache();
    void startWorker();
    void finish(const Outcome& outcome);
    void raise(const FetchResponse& response);

    struct Answer {
        FetchResponse response;
        std::optional<nlohmann::json> document;
    };
    std::vector<Answer> answers_;
    RemoteConfigDef def_;
    nlohmann::json document_ = nlohmann::json::object();
    ConfigOrigin origin_ = ConfigOrigin::Default;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;

    // Fetches without a network call complete at the next poll, on the main thread too.
    std::vector<FetchStatus> localCompletions_;
    bool running_ = false;
    bool again_ = false;
    std::thread worker_;
    std::unique_ptr<HttpCancel> cancel_;
    std::mutex mutex_;  // guards done_
    std::optional<Outcome> done_;
};

}  // namespace services
