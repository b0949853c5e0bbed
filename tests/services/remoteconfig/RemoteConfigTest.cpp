// The remote configuration against a real HTTP server on 127.0.0.1.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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
    LocalServer() {
        // Runs on a thread of the HTTP server, so the fields it shares with the test are guarded
        // by m_.
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_);
            // Counted before the wait, so a test can see that a request has arrived while its
            // answer is still held.
            ++requests_;
            // The wait lets go of the lock; otherwise release() and requests() would block while
            // an answer is held.
            if (stall_) cv_.wait(lock, [this] { return !stall_; });
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        // The system picks a free port, and it is known before the thread starts, so url() is
        // right once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LocalServer() { stop(); }
    void stop() {
        // A handler still waiting would keep the server thread from ending, and the join below
        // would hang.
        release();
        server_.stop();
        // stop() can be called by a test and again by the destructor; a thread can be joined only
        // once.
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
            // Changed under the lock so the handler cannot miss it between testing the flag and
            // going to sleep.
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

// A server that sends its answer one byte at a time, `gap` apart, as a slow or hostile host would,
// and notes how much it had sent when the client went away.
class DrippingServer {
public:
    DrippingServer(std::string answer, std::chrono::milliseconds gap) : answer_(std::move(answer)), gap_(gap) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        // The port stays 0, which asks the system for a free one; getsockname() then reads back
        // which it was.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(addr.sin_port);
        // Started last, since serve() uses the socket set up above.
        thread_ = std::thread([this] { serve(); });
    }
    ~DrippingServer() {
        {
            std::lock_guard lock(m_);
            // Ends a drip in progress: serve() tests this before each byte and wakes from its gap
            // early.
            stop_ = true;
        }
        cv_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);  // wakes accept()
        // Joined before the socket is closed, so serve() cannot be using the descriptor when its
        // number becomes free.
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    // Bytes sent before the client closed the connection; the whole answer when it never did.
    size_t sentWhenTheClientLeft() {
        std::unique_lock lock(m_);
        // Waits until serve() has finished, so the count is final.
        cv_.wait(lock, [this] { return finished_; });
        return sent_;
    }

private:
    void serve() {
        // One connection is served, then the thread ends.
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c >= 0) {
            char request[4096];
            (void)::recv(c, request, sizeof request, 0);
            // Held while sending and let go only during the gap, which is when the destructor can
            // set stop_.
            std::unique_lock lock(m_);
            for (char byte : answer_) {
                // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
                // SIGPIPE and end the whole test program.
                if (stop_ || ::send(c, &byte, 1, MSG_NOSIGNAL) != 1) break;
                ++sent_;
                cv_.wait_for(lock, gap_, [this] { return stop_; });
                char probe;
                // A read of 0 bytes means the other end has closed; with nothing to read but the
                // connection open, the call returns -1 at once and the drip goes on.
                if (::recv(c, &probe, 1, MSG_DONTWAIT) == 0) break;  // the client closed its end
            }
            ::close(c);
        }
        // The lock above ended with its block, so taking the mutex again here cannot deadlock.
        std::lock_guard lock(m_);
        // Reached even when accept() fails, so a test waiting for the count is released.
        finished_ = true;
        cv_.notify_all();
    }

    const std::string answer_;
    const std::chrono::milliseconds gap_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool finished_ = false;
    size_t sent_ = 0;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // The process id and test name keep tests that run at the same time in separate folders.
        dir_ = fs::temp_directory_path() / ("hunt-remoteconfig-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // ADS_ANDROID is JSON held inside a text, and Flag is true, so a fetched false shows that
        // the document was replaced.
        std::ofstream(dir_ / "default.json") << R"({"ADS_ANDROID": "{\"RewardedAd\":true}", "Flag": true})";
    }
    void TearDown() override { fs::remove_all(dir_); }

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
        const int id = config.subscribe([&](const services::FetchResponse& r) { got = r; });
        config.fetch();
        // Only a guard against hanging; a fetch should end well before this, by its own limit of
        // at most 5 s.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            config.poll();
            std::this_thread::yield();
        }
        // The listener writes to a local variable, so it must be gone before this returns.
        config.unsubscribe(id);
        EXPECT_TRUE(got.has_value()) << "no completion was raised";
        return got.value_or(services::FetchResponse{});
    }

    static std::string readText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static size_t logLinesContaining(const std::string& part) {
        size_t n = 0;
        // Adds 1 for each line that contains the text, however often it occurs there.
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
    // The default holds this value as a text, while the fetched document below holds an object.
    // getJson() gives compact JSON for both.
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"RewardedAd":true})");

    const auto r = fetchAndWait(config);
    EXPECT_EQ(r.status, FetchStatus::Success);
    EXPECT_EQ(r.origin, ConfigOrigin::Remote);
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"BannerAd":true})");
    // The fallback is the opposite of the expected value, so the answer must come from the
    // document.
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
    // The first body is valid JSON, so only its status can make it fail. The last is about 2 MiB,
    // twice the limit.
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
        // A new configuration for each case; it begins from the default again because the failed
        // fetch before it wrote no cache.
        RemoteConfig config(def(server.url()));
        const auto r = fetchAndWait(config);
        EXPECT_EQ(r.status, FetchStatus::Failure);
        EXPECT_EQ(r.origin, ConfigOrigin::Default);
        // The fallback is false, so true shows that the shipped document is still in use.
        EXPECT_TRUE(config.getBool("Flag", false));
        EXPECT_EQ(logLinesContaining("fetch from " + server.url() + " failed: "), 1u);
        EXPECT_EQ(logLinesContaining(c.cause), 1u) << "expected the cause \"" << c.cause << "\"";
        EXPECT_FALSE(fs::exists(dir_ / "remote_config.json"));
    }
}

TEST_F(RemoteConfigTest, AStalledAnswerNeverBlocksAndTimesOut) {
    LocalServer server;
    server.stall();
    // A short limit, so the timeout comes quickly in real time.
    RemoteConfig config(def(server.url(), 0.3));
    std::optional<services::FetchResponse> got;
    config.subscribe([&](const services::FetchResponse& r) { got = r; });
    config.fetch();
    // While the server holds its answer, frames poll and go on: nothing waits for the fetch.
    while (server.requests() == 0) std::this_thread::yield();
    // The request is known to have reached the server, so these polls run while a fetch is truly
    // open.
    for (int frame = 0; frame < 100; ++frame) config.poll();
    EXPECT_FALSE(got.has_value());

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) config.poll();
    // Released only after the completion has come, so it was the time limit and not an answer that
    // ended the fetch.
    server.release();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, FetchStatus::Failure);
    EXPECT_EQ(logLinesContaining("failed: timed out after 0.3 s"), 1u);
    EXPECT_TRUE(config.getBool("Flag", false));
}

TEST_F(RemoteConfigTest, ARestartWithTheServerDownStartsFromTheCache) {
    std::string url;
    {
        // The server lives only in this block; when it ends, nothing listens at the address kept
        // in url.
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
    // A failed fetch does not push the cached document back to the default.
    EXPECT_EQ(r.origin, ConfigOrigin::Cached);
    EXPECT_EQ(restarted.getJson("ADS_ANDROID", "{}"), R"({"InterstitialAd":true})");
}

TEST_F(RemoteConfigTest, ADamagedCacheIsIgnoredWithOneLine) {
    // Cut off in the middle of a word, as a half-finished write would leave it.
    std::ofstream(dir_ / "remote_config.json") << "{\"ADS_ANDROID\": tru";
    RemoteConfig config(def(""));
    EXPECT_EQ(config.origin(), ConfigOrigin::Default);
    EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"RewardedAd":true})");
    EXPECT_EQ(logLinesContaining("ignoring the cache"), 1u);
}

TEST_F(RemoteConfigTest, WithNoAddressNothingIsFetchedAndCompletionStillComes) {
    RemoteConfig config(def(""));
    const auto r = fetchAndWait(config);
    // Listeners are still called, so code waiting for the completion goes on when there is nothing
    // to fetch.
    EXPECT_EQ(r.status, FetchStatus::Skipped);
    EXPECT_EQ(r.origin, ConfigOrigin::Default);
    EXPECT_FALSE(config.fetching());
}

TEST_F(RemoteConfigTest, UnsupportedAddressesFailWithTheirReason) {
    // Two schemes that are not HTTP, one address with a user name in it and one with no host.
    for (const char* url : {"ftp://127.0.0.1/config", "file:///etc/passwd", "http://user@127.0.0.1/x", "http://:80/"}) {
        SCOPED_TRACE(url);
        engine::Log::clear();
        RemoteConfig config(def(url));
        // The refusal arrives through the listener like any other failure, not as an exception
        // from the constructor.
        EXPECT_EQ(fetchAndWait(config).status, FetchStatus::Failure);
        EXPECT_EQ(logLinesContaining(std::string("fetch from ") + url + " failed"), 1u);
    }
}

TEST_F(RemoteConfigTest, AListenerUnsubscribedByAnotherIsNotCalled) {
    RemoteConfig config(def(""));
    // Captured by reference: the first listener is made before the second one's id is known and
    // reads it only when called.
    int second = 0, calls = 0;
    config.subscribe([&](const services::FetchResponse&) {
        ++calls;
        config.unsubscribe(second);
    });
    second = config.subscribe([&](const services::FetchResponse&) { ++calls; });
    config.fetch();
    config.poll();
    // Listeners run in the order they subscribed, so the first removes the second before its turn.
    // Calling from a list copied beforehand would give 2.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config.listenerCount(), 1u);
}

// A document nested deeper than any loader reads, or one the game's check refuses, is a failed
// fetch: the document in use and the last good cache stay as they were.
TEST_F(RemoteConfigTest, HostileOrUnusableAnswersKeepTheLastGoodCache) {
    LocalServer server;
    auto d = def(server.url());
    // Returns the reason for refusing a document, or an empty text to accept it.
    d.check = [](const nlohmann::json& doc) -> std::string {
        return doc.contains("ADS_ANDROID") && !doc["ADS_ANDROID"].is_string() ? "ADS_ANDROID is not a text" : "";
    };
    server.answer(200, R"({"ADS_ANDROID": "{\"BannerAd\":true}", "Flag": false})");
    {
        RemoteConfig config(d);
        // The rest compares against the cache this fetch writes, so there is no point in going on
        // without it.
        ASSERT_EQ(fetchAndWait(config).status, FetchStatus::Success);
    }
    const std::string goodCache = readText(dir_ / "remote_config.json");

    const size_t deep = 60000;  // 120 KB, well under the size limit
    struct Case {
        const char* name;
        std::string body;
        std::string cause;
    };
    // Both answers come with status 200 and are within the size limit. The first must be stopped
    // for its depth; the second is sound JSON that only the check refuses.
    const Case cases[] = {
        {"nested 60,000 deep", "{\"k\":" + std::string(deep, '[') + std::string(deep, ']') + "}",
         "the answer is nested deeper than 200 levels"},
        {"refused by the check", R"({"ADS_ANDROID": 5})", "ADS_ANDROID is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        server.answer(200, c.body);
        RemoteConfig config(d);
        ASSERT_EQ(config.origin(), ConfigOrigin::Cached);
        const auto r = fetchAndWait(config);
        EXPECT_EQ(r.status, FetchStatus::Failure);
        EXPECT_EQ(r.origin, ConfigOrigin::Cached);
        EXPECT_EQ(logLinesContaining("failed: " + c.cause), 1u);
        EXPECT_EQ(config.getJson("ADS_ANDROID", ""), R"({"BannerAd":true})");
        // Compared as raw text, so even rewriting the same values in another layout would be
        // noticed.
        EXPECT_EQ(readText(dir_ / "remote_config.json"), goodCache);
    }
}

// A cache that could not have been written by a good fetch is ignored at start with one line
// naming it and why, and the shipped default is used.
TEST_F(RemoteConfigTest, ACacheThatCannotBeUsedIsIgnoredAtStart) {
    const size_t deep = 60000;
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    // The last text is a little over 1100 KiB against a limit of 1024 KiB, so the size rule for a
    // fetch holds for the cache too.
    const Case cases[] = {
        {"nested 60,000 deep", std::string(deep, '[') + std::string(deep, ']'), "nested deeper than 200 levels"},
        {"refused by the check", R"({"ADS_ANDROID": [true]})", "ADS_ANDROID is not a text"},
        {"larger than a fetch may be", "{\"k\": \"" + std::string(1100 * 1024, 'x') + "\"}",
         "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clear();
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the configuration reads it.
        std::ofstream(dir_ / "remote_config.json", std::ios::trunc) << c.text;
        auto d = def("");
        d.check = [](const nlohmann::json& doc) -> std::string {
            return doc.contains("ADS_ANDROID") && !doc["ADS_ANDROID"].is_string() ? "ADS_ANDROID is not a text" : "";
        };
        RemoteConfig config(d);
        EXPECT_EQ(config.origin(), ConfigOrigin::Default);
        EXPECT_EQ(config.getJson("ADS_ANDROID", "{}"), R"({"RewardedAd":true})");
        // The path and the reason are counted separately, each exactly once.
        EXPECT_EQ(logLinesContaining("ignoring the cache " + (dir_ / "remote_config.json").string()), 1u);
        EXPECT_EQ(logLinesContaining(c.why), 1u);
    }
}

// Like the preference file, only a regular file is read or replaced: a named pipe at the cache
// neither holds the start nor is swapped for a file by a good fetch.
TEST_F(RemoteConfigTest, APipeAtTheCacheIsRefusedWithoutWaiting) {
    const fs::path cache = dir_ / "remote_config.json";
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a plain
    // open at start would hang here.
    ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
    LocalServer server;
    server.answer(200, R"({"Flag": false})");
    RemoteConfig config(def(server.url()));
    EXPECT_EQ(config.origin(), ConfigOrigin::Default);
    EXPECT_EQ(logLinesContaining("the cache " + cache.string() + " is a named pipe, not a file"), 1u);
    // The fetch succeeds and its document is used although it could not be saved; only the log
    // tells of it.
    EXPECT_EQ(fetchAndWait(config).status, FetchStatus::Success);
    EXPECT_FALSE(config.getBool("Flag", true));
    EXPECT_EQ(logLinesContaining("was not cached: " + cache.string() + " is a named pipe"), 1u);
    EXPECT_TRUE(fs::is_fifo(cache));
}

// The cache is written through a temporary of its own: a link planted at a name an older build
// used makes nothing outside the folder change.
TEST_F(RemoteConfigTest, ALinkBesideTheCacheIsNotWrittenThrough) {
    const fs::path outside = dir_ / "elsewhere.txt";
    std::ofstream(outside) << "someone else's file";
    // The link leads to a file whose text is known, so a write through it would show up there.
    fs::create_symlink(outside, dir_ / "remote_config.json.tmp");
    LocalServer server;
    server.answer(200, R"({"Flag": false})");
    RemoteConfig config(def(server.url()));
    ASSERT_EQ(fetchAndWait(config).status, FetchStatus::Success);
    EXPECT_EQ(readText(outside), "someone else's file");
    // The cache must still have been written, so the test cannot pass by saving nothing.
    EXPECT_EQ(nlohmann::json::parse(readText(dir_ / "remote_config.json"))["Flag"], false);
}

// The limit is on the whole request: a server that sends its status line and headers a byte at a
// time is cut off once the limit has passed, not after the last byte it cares to send.
TEST_F(RemoteConfigTest, AServerThatDripsItsHeaderIsCutOffAtTheLimit) {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 15\r\n\r\n"
        R"({"Flag": false})";
    DrippingServer server(answer, std::chrono::milliseconds(50));  // 5 s for the whole answer
    // Each byte arrives well within 0.3 s of the last, so a limit on single reads would not trip;
    // only one on the whole request does.
    RemoteConfig config(def(server.url(), 0.3));
    const auto r = fetchAndWait(config);
    EXPECT_EQ(r.status, FetchStatus::Failure);
    EXPECT_EQ(logLinesContaining("failed: timed out after 0.3 s"), 1u);
    EXPECT_TRUE(config.getBool("Flag", false));
    // The answer is 86 bytes, and at 50 ms each about 6 go out in 0.3 s. The bound of 43 leaves
    // room for a slow machine.
    EXPECT_LT(server.sentWhenTheClientLeft(), answer.size() / 2) << "the client waited for the drip";
}

}  // namespace
