// The remote configuration against a real HTTP server on 127.0.0.1.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/Log.h"
#include "services/remoteconfig/RemoteConfig.h"

namespace {
using services::ConfigOrigin;
using services::FetchStatus;
using services::RemoteConfig;
namespace fs = std::filesystem;

// A local server whose answer each test picks. `stall` holds the answer back until release().
class LocalServer {
public:
    // The handler runs on a thread of the server, so it takes m_ before touching the answer or the
    // counter. Binding picks a free port before the listening thread starts, and the constructor
    // returns only once the server is running, so url() can be used at once.
    LocalServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_);
            ++requests_;
            // Waiting gives up m_ while asleep, so requests(), answer() and release() still work
            // during a stall. The counter is raised before this, which lets a test see that a
            // request has arrived although it has no answer yet.
            if (stall_) cv_.wait(lock, [this] { return !stall_; });
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LocalServer() { stop(); }
    // A handler asleep in its wait must be let go first: the listening thread ends only after its
    // handlers do, so join() would otherwise hang. The joinable() check lets the destructor run
    // this again after an explicit stop().
    void stop() {
        release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    void answer(int status, std::string body) {
        std::lock_guard lock(m_);
        status_ = status;
        body_ = std::move(body);
    }
    void stall() {
        std::lock_guard lock(m_);
        stall_ = true;
    }
    void release() {
        {
            std::lock_guard lock(m_);
            stall_ = false;
        }
        cv_.notify_all();
    }
    int requests() {
        std::lock_guard lock(m_);
        return requests_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    int status_ = 200;
    std::string body_ = "{}";
    bool stall_ = false;
    int requests_ = 0;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // Tests count matching lines over the whole log, so lines from an earlier test must be
        // gone.
        engine::Log::clear();
        // Process id and test name together keep tests that run in parallel processes out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("hunt-remoteconfig-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // ADS_ANDROID is held here as a string with JSON inside, while some server answers send it
        // as a plain object. getJson() is expected to give compact JSON text for both forms.
        std::ofstream(dir_ / "default.json") << R"({"ADS_ANDROID": "{\"RewardedAd\":true}", "Flag": true})";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Only default.json exists after SetUp, so a config made from this starts from the default
    // unless the test has produced a cache file first. An empty url means there is nothing to
    // fetch from.
    services::RemoteConfigDef def(const std::string& url, double timeout = 5.0) const {
        services::RemoteConfigDef d;
        d.defaultFile = dir_ / "default.json";
        d.cacheFile = dir_ / "remote_config.json";
        d.url = url;
        d.http.timeout = timeout;
        return d;
    }

    // Fetches and polls until the completion arrives (the worker needs real time for the socket).
    static services::FetchResponse fetchAndWait(RemoteConfig& config) {
        std::optional<services::FetchResponse> got;
        // The listener writes to got without a lock, which holds as long as it runs inside poll()
        // on this thread. It refers to a local variable, so it must be unsubscribed before the
        // function returns.
        const int id = config.subscribe([&](const services::FetchResponse& r) { got = r; });
        config.fetch();
        // The deadline turns a completion that never comes into a failed check instead of a
        // hanging test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            config.poll();
            std::this_thread::yield();
        }
        config.unsubscribe(id);
        EXPECT_TRUE(got.has_value()) << "no completion was raised";
        return got.value_or(services::FetchResponse{});
    }

    static size_t logLinesContaining(const std::string& part) {
        size_t n = 0;
        // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
        for (const auto& l : engine::Log::lines()) n += l.find(part) != std::string::npos;
        return n;
    }

    fs::path dir_;
};

TEST_F(RemoteConfigTest, AGoodDocumentReplacesTheDefaultAndIsCached) {
    LocalServer server;
    server.answer(200, R"({"ADS_ANDROID": {"BannerAd": true}, "Flag": false})");
    RemoteConfig config(def(server.url()));
    EXPECT_EQ(config.origin(), ConfigOrigin::Default);
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"RewardedAd":true})");

    const auto r = fetchAndWait(config);
    EXPECT_EQ(r.status, FetchStatus::Success);
    EXPECT_EQ(r.origin, ConfigOrigin::Remote);
    // The remote document replaces the default as a whole: RewardedAd is gone, not merged with
    // BannerAd.
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"BannerAd":true})");
    // The fallback is the opposite of the stored value, so false can only come from the document.
    // The next two lines ask for a key that is absent and get the caller's fallback back.
    EXPECT_FALSE(config.getBool("Flag", true));
    EXPECT_TRUE(config.getBool("Missing", true));
    EXPECT_EQ(config.getJson("Missing", "{}"), "{}");

    // The cache is complete JSON, with no temporary left beside it.
    std::ifstream in(dir_ / "remote_config.json");
    const auto cached = nlohmann::json::parse(in);
    EXPECT_EQ(cached["Flag"], false);
    EXPECT_FALSE(fs::exists(dir_ / "remote_config.json.tmp"));
}

// Every way a fetch can go wrong keeps the document it had, raises a failure and writes one line
// naming the address and the cause.
TEST_F(RemoteConfigTest, AFailedFetchKeepsTheDocumentAndSaysWhy) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string cause;
    };
    // Each body isolates one cause. The 500 answer carries a valid document that would turn Flag
    // to false if it were used, and the oversized one is well-formed JSON of 2097161 bytes, about
    // twice the limit, so only its size can reject it.
    const Case cases[] = {
        {"server error", 500, R"({"Flag": false})", "HTTP status 500"},
        {"not JSON", 200, "<html>oops</html>", "not valid JSON"},
        {"not an object", 200, "[1, 2, 3]", "not a JSON object"},
        {"too large", 200, "{\"k\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}", "larger than 1048576 bytes"},
    };
    LocalServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        server.answer(c.status, c.body);
        // A new config per case starts from the default again, which relies on the earlier
        // failures having written no cache.
        RemoteConfig config(def(server.url()));
        const auto r = fetchAndWait(config);
        EXPECT_EQ(r.status, FetchStatus::Failure);
        EXPECT_EQ(r.origin, ConfigOrigin::Default);
        EXPECT_TRUE(config.getBool("Flag", false));
        EXPECT_EQ(logLinesContaining("fetch from " + server.url() + " failed: "), 1u);
        EXPECT_EQ(logLinesContaining(c.cause), 1u) << "expected the cause \"" << c.cause << "\"";
        EXPECT_FALSE(fs::exists(dir_ / "remote_config.json"));
    }
}

TEST_F(RemoteConfigTest, AStalledAnswerNeverBlocksAndTimesOut) {
    LocalServer server;
    server.stall();
    RemoteConfig config(def(server.url(), 0.3));
    std::optional<services::FetchResponse> got;
    config.subscribe([&](const services::FetchResponse& r) { got = r; });
    config.fetch();
    // While the server holds its answer, frames poll and go on: nothing waits for the fetch.
    while (server.requests() == 0) std::this_thread::yield();
    // These polls have to finish within the 0.3 s timeout, counted from the fetch, for the next
    // check to hold.
    for (int frame = 0; frame < 100; ++frame) config.poll();
    EXPECT_FALSE(got.has_value());

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) config.poll();
    // The answer is held until here, so the failure above can only come from the client's own
    // timeout.
    server.release();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, FetchStatus::Failure);
    EXPECT_EQ(logLinesContaining("failed: timed out after 0.3 s"), 1u);
    EXPECT_TRUE(config.getBool("Flag", false));
}

TEST_F(RemoteConfigTest, ARestartWithTheServerDownStartsFromTheCache) {
    std::string url;
    {
        // The config is declared after the server and so is destroyed before it. When the block
        // ends nothing listens at url any more, but the cache file stays in dir_.
        LocalServer server;
        url = server.url();
        server.answer(200, R"({"ADS_ANDROID": "{\"InterstitialAd\":true}"})");
        RemoteConfig config(def(url));
        EXPECT_EQ(fetchAndWait(config).status, FetchStatus::Success);
    }
    RemoteConfig restarted(def(url, 1.0));
    EXPECT_EQ(restarted.origin(), ConfigOrigin::Cached);
    EXPECT_EQ(restarted.getJson("ADS_ANDROID", "{}"), R"({"InterstitialAd":true})");
    const auto r = fetchAndWait(restarted);
    EXPECT_EQ(r.status, FetchStatus::Failure);
    // A failed fetch leaves the origin as it was, here Cached rather than Default.
    EXPECT_EQ(r.origin, ConfigOrigin::Cached);
    EXPECT_EQ(restarted.getJson("ADS_ANDROID", "{}"), R"({"InterstitialAd":true})");
}

TEST_F(RemoteConfigTest, ADamagedCacheIsIgnoredWithOneLine) {
    // The text breaks off inside the word true, so it cannot be parsed. It has to be written
    // before the config is built, because the cache is read during construction.
    std::ofstream(dir_ / "remote_config.json") << "{\"ADS_ANDROID\": tru";
    RemoteConfig config(def(""));
    EXPECT_EQ(config.origin(), ConfigOrigin::Default);
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"RewardedAd":true})");
    EXPECT_EQ(logLinesContaining("ignoring the cache"), 1u);
}

TEST_F(RemoteConfigTest, WithNoAddressNothingIsFetchedAndCompletionStillComes) {
    RemoteConfig config(def(""));
    const auto r = fetchAndWait(config);
    // Skipped is a status of its own, neither success nor failure, and it reaches listeners
    // through poll() like the others, so code waiting for a completion does not wait forever.
    EXPECT_EQ(r.status, FetchStatus::Skipped);
    EXPECT_EQ(r.origin, ConfigOrigin::Default);
    EXPECT_FALSE(config.fetching());
}

TEST_F(RemoteConfigTest, UnsupportedAddressesFailWithTheirReason) {
    // Two schemes other than http, a user name in front of the host, and a missing host. No server
    // is started, since the address itself is the cause of each failure.
    for (const char* url : {"ftp://127.0.0.1/config", "file:///etc/passwd", "http://user@127.0.0.1/x", "http://:80/"}) {
        SCOPED_TRACE(url);
        engine::Log::clear();
        RemoteConfig config(def(url));
        EXPECT_EQ(fetchAndWait(config).status, FetchStatus::Failure);
        EXPECT_EQ(logLinesContaining(std::string("fetch from ") + url + " failed"), 1u);
    }
}

TEST_F(RemoteConfigTest, AListenerUnsubscribedByAnotherIsNotCalled) {
    RemoteConfig config(def(""));
    int second = 0, calls = 0;
    // The first listener changes the subscriptions while they are being notified. It captures
    // second by reference, so it sees the id assigned below, before poll() delivers the
    // completion. With two subscribed, one call and one remaining listener show that the removal
    // took effect at once.
    config.subscribe([&](const services::FetchResponse&) {
        ++calls;
        config.unsubscribe(second);
    });
    second = config.subscribe([&](const services::FetchResponse&) { ++calls; });
    config.fetch();
    config.poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config.listenerCount(), 1u);
}

}  // namespace
