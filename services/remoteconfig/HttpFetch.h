#pragma once
// One blocking HTTP GET of a small document, for the remote configuration's worker thread.

#include <atomic>
#include <cstddef>
#include <string>

namespace services {

struct HttpFetchDef {
    double timeout = 5.0;                // seconds for the whole request, connection included
    std::size_t maxBytes = 1024 * 1024;  // a longer body is refused
};

struct HttpFetchResult {
    bool ok = false;     // a 200 answer with a body within the limit
    int status = 0;      // HTTP status, 0 when no answer came
    std::string body;
    std::string error;   // why it failed, for the log ("timed out after 5 s", "HTTP 500" ...)
};

// http:// and https:// addresses (certificates are verified). `cancel` set from another thread ends the request early.
HttpFetchResult httpGet(const std::string& url, const HttpFetchDef& def, const std::atomic<bool>& cancel);

// Splits "http://host:port/path" (or https); false with the reason when the address cannot be fetched.
struct HttpAddress {
    std::string host;
    int port = 80;
    std::string path = "/";
    bool secure = false;  // https
};
bool parseHttpAddress(const std::string& url, HttpAddress& out, std::string& error);

}  // namespace services
