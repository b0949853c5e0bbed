/*
 * Fetches one small document with a blocking GET, using the browser's synchronous fetch in a web
 * page and httplib elsewhere. The address is split and checked before any connection is made, and
 * a failure comes back as a reason with an empty body. In the httplib build a second thread ends
 * the request at its deadline, and a cancel from another thread reaches it through a callback that
 * is set only while the request runs. Setting, calling and clearing that callback happen under the
 * cancel object's lock, so it cannot outlive the objects it points to.
 */
#include "services/remoteconfig/HttpFetch.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/fetch.h>
#else
#include <httplib.h>
#endif

namespace services {

bool parseHttpAddress(const std::string& url, HttpAddress& out, std::string& error) {
    const bool secure = url.rfind("https://", 0) == 0;
    if (!secure && url.rfind("http://", 0) != 0) {
        error = "only http:// and https:// addresses are supported";
        return false;
    }
    out.secure = secure;
    std::string rest = url.substr(secure ? 8 : 7);
    const auto slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (hostPort.empty()) {
        error = "the address names no host";
        return false;
    }
    // Userinfo would let an address carry credentials or point somewhere else than it reads.
    if (hostPort.find('@') != std::string::npos) {
        error = "the address must not carry a user name";
        return false;
    }
    const auto colon = hostPort.rfind(':');
    out.port = secure ? 443 : 80;
    if (colon != std::string::npos) {
        const std::string p = hostPort.substr(colon + 1);
        int port = 0;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        // from_chars stops at the first character it cannot use, so the end test refuses "80x"; an
        // empty port or one too big for an int shows in ec.
        if (ec != std::errc() || end != p.data() + p.size() || port < 1 || port > 65535) {
            error = "the port is not a number from 1 to 65535";
            return false;
        }
        out.port = port;
        hostPort.resize(colon);
    }
    // Tested again because ":8080" passes the first test and is empty only once the port is cut
    // off.
    if (hostPort.empty()) {
        error = "the address names no host";
        return false;
    }
    for (char c : out.path) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            error = "the path holds spaces or control characters";
            return false;
        }
    }
    out.host = hostPort;
    return true;
}

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

#ifdef __EMSCRIPTEN__
// In a page: the browser's own fetch (its CORS rules apply), blocking on the configuration's
// worker thread. A request in flight cannot be cut short; a cancel is seen when it returns.
void HttpCancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
}

HttpFetchResult httpGet(const std::string& url, const HttpFetchDef& def, HttpCancel& cancel) {
    HttpFetchResult r;
    HttpAddress address;
    if (!parseHttpAddress(url, address, r.error)) return r;
    // node (the headless bot's runtime) has no XMLHttpRequest, which the blocking fetch needs.
    if (!EM_ASM_INT({ return typeof XMLHttpRequest != 'undefined'; })) {
        r.error = "this runtime has no XMLHttpRequest (node)";
        return r;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    attr.timeoutMSecs = static_cast<unsigned long>(def.timeout * 1000.0);
    const auto started = Clock::now();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    if (!fetch) {
        r.error = "the browser refused the request";
        return r;
    }
    r.status = fetch->status;
    if (cancel.cancelled()) {
        r.error = "cancelled";
    } else if (fetch->status == 0) {
        // Status 0 covers a timeout and a network failure alike, so the time spent tells them
        // apart: with a limit of 5 s, 4.75 s or more is reported as a timeout.
        r.error = Clock::now() - started >= std::chrono::duration<double>(def.timeout * 0.95)
                      ? fmt::format("timed out after {:g} s", def.timeout)
                      : std::string("no answer (network error or refused by CORS)");
    } else if (fetch->status != 200) {
        r.error = fmt::format("HTTP status {}", fetch->status);
    } else if (fetch->numBytes > def.maxBytes) {
        r.error = fmt::format("the answer is larger than {} bytes", def.maxBytes);
    } else {
        // Copied before the close below, which frees the fetch and its data.
        r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        r.ok = true;
    }
    emscripten_fetch_close(fetch);
    return r;
}

#else
namespace {

// The client's timeouts bound each read, not the request: a server that sends its header a byte a
// second would hold it for as long as it drips. The watchdog stops the whole request at its
// deadline, or at once when it is cancelled.
class RequestWatchdog {
public:
    // The thread starts in the body, when the members that run() uses are all initialised.
    RequestWatchdog(Clock::time_point deadline, std::function<void()> stop)
        : deadline_(deadline), stop_(std::move(stop)) {
        thread_ = std::thread([this] { run(); });
    }
    // Covers an exit that skips the explicit finish(); after one, the thread is no longer joinable
    // and there is nothing to wait for.
    ~RequestWatchdog() { finish(); }
    RequestWatchdog(const RequestWatchdog&) = delete;
    RequestWatchdog& operator=(const RequestWatchdog&) = delete;

    // Only sets the flag and wakes the thread; run() makes the stop call itself.
    void cancel() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        wake_.notify_all();
    }
    // Called once the request has returned; true when the deadline ended it.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        // Read without the lock: the join has ended the one thread that writes it.
        return expired_;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, deadline_, [this] { return done_ || cancelled_; });
        if (done_) return;
        // Getting here without a cancel means the wait ran out, so the deadline is the cause.
        expired_ = !cancelled_;
        // A stop that comes before the client has its socket open does nothing, so it is repeated
        // until the request returns.
        while (!done_) {
            // Unlocked during the call so that finish() and cancel() can take the lock meanwhile.
            lock.unlock();
            stop_();
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    const Clock::time_point deadline_;
    const std::function<void()> stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool cancelled_ = false;
    bool expired_ = false;
    std::thread thread_;
};
}  // namespace

struct HttpCancelAccess {
    static void arm(HttpCancel& c, std::function<void()> stop) {
        std::lock_guard lock(c.mutex_);
        c.stop_ = std::move(stop);
        // A cancel made before this point found no callback to call, so it is passed on here.
        if (c.cancelled_.load() && c.stop_) c.stop_();
    }
    // Waits for the lock that cancel() holds while it calls stop_, so once this returns no call
    // into the watchdog is running or can start.
    static void disarm(HttpCancel& c) {
        std::lock_guard lock(c.mutex_);
        c.stop_ = nullptr;
    }
};

void HttpCancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
    if (stop_) stop_();
}

HttpFetchResult httpGet(const std::string& url, const HttpFetchDef& def, HttpCancel& cancel) {
    HttpFetchResult r;
    HttpAddress address;
    if (!parseHttpAddress(url, address, r.error)) return r;

    const auto started = Clock::now();
    // Counted from before the client is built, so connecting uses up part of the same time.
    const auto deadline = started +
                          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(def.timeout));
    // 2.5 s becomes 2500000, which the calls below split into 2 s and 500000 microseconds.
    const auto timeoutUs = static_cast<long>(def.timeout * 1e6);

    httplib::Client client(fmt::format("{}://{}:{}", address.secure ? "https" : "http", address.host, address.port));
    if (!client.is_valid()) {
        r.error = "https is not available in this build";
        return r;
    }
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif
    client.set_connection_timeout(timeoutUs / 1000000, timeoutUs % 1000000);
    client.set_read_timeout(timeoutUs / 1000000, timeoutUs % 1000000);
    client.set_write_timeout(timeoutUs / 1000000, timeoutUs % 1000000);
    // A redirect is not followed; its 3xx status is reported like any other that is not 200.
    client.set_follow_location(false);
    // Declared after the client so that it is destroyed first, since its thread calls
    // client.stop().
    RequestWatchdog watchdog(deadline, [&client] { client.stop(); });
    HttpCancelAccess::arm(cancel, [&watchdog] { watchdog.cancel(); });

    bool tooLarge = false;
    auto result = client.Get(
        address.path, httplib::Headers{},
        [&](const httplib::Response& res) {
            r.status = res.status;
            // Returning false ends the request before its body is read. The client then reports an
            // error of its own, which is why the status is tested before the result further down.
            return res.status == 200 && !cancel.cancelled();
        },
        [&](const char* data, size_t length) {
            // Tested before appending, so the body never grows past the limit; exactly maxBytes is
            // still accepted.
            if (r.body.size() + length > def.maxBytes) {
                tooLarge = true;
                return false;
            }
            r.body.append(data, length);
            return true;
        },
        [&](uint64_t, uint64_t) { return !cancel.cancelled(); });
    // Must come before the watchdog is destroyed, as the callback refers to it.
    HttpCancelAccess::disarm(cancel);
    const bool late = watchdog.finish();

    // Causes are tested before their effects: a cancel, an oversized body or the deadline makes
    // the client fail as well, and its general error would hide the reason.
    if (cancel.cancelled()) {
        r.error = "cancelled";
    } else if (tooLarge) {
        r.error = fmt::format("the answer is larger than {} bytes", def.maxBytes);
    } else if (late ||
               (!result && (result.error() == httplib::Error::Read || result.error() == httplib::Error::Connection) &&
                Clock::now() - started >= std::chrono::duration<double>(def.timeout * 0.95))) {
        // The client's own timeouts are as long as the deadline and can fire just before the
        // watchdog, so a read or connection error after 95% of the time counts too.
        r.error = fmt::format("timed out after {:g} s", def.timeout);
    } else if (r.status != 0 && r.status != 200) {
        r.error = fmt::format("HTTP status {}", r.status);
    } else if (!result) {
        r.error = "no answer: " + httplib::to_string(result.error());
    } else {
        r.ok = true;
    }
    // A request that failed midway may have left part of a body.
    if (!r.ok) r.body.clear();
    return r;
}

#endif

}  // namespace services
