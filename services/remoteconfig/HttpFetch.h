#pragma once
// One blocking HTTP GET of a small document, for the remote configuration's worker thread.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace services {

struct HttpFetchDef {
    double timeout = 5.0;                // seconds for the whole request, connection included
    std::size_t maxBytes = 1024 * 1024;  // a longer body is refused
};

struct HttpFetchResult {
    bool ok = false;  // a 200 answer with a body within the limit
    int status = 0;   // HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // why it failed, for the log ("timed out after 5 s", "HTTP 500" ...)
};

// Ends a request in flight from another thread, also one blocked waiting for an answer.
class HttpCancel {
public:
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

private:
    friend struct HttpCancelAccess;
    std::mutex mutex_;
    std::function<void()> stop_;  // closes the request's socket while it runs
    std::atomic<bool> cancelled_{false};
};

// http:// and https:// addresses (certificates are verified).
HttpFetchResult httpGet(const std::string& url, const HttpFetchDef& def, HttpCancel& cancel);

// Splits "http://host:port/path" (or https); false with the reason when the address cannot be fetched.
struct HttpAddress {
    std::string host;
    int port = 80;
    std::string path = "/";
    bool secure = false;  // https
};
bool parseHttpAddress(const std::string& url, HttpAddress& out, std::string& error);

}  // namespace services
