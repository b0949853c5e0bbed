#include "engine/platform/Platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Session.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
namespace {
struct PlatformState {
    std::optional<bool> reachable;
    std::vector<std::string> opened;
    bool headless = true;
    bool quit = false;
    bool busy = false;
    Platform::BusyStyle style = Platform::BusyStyle::Small;
    // The network's state, looked up at most once a second: advert decisions ask for it on every
    // request and must stay cheap.
    std::optional<bool> lastLookup;
    std::chrono::steady_clock::time_point lookedUpAt;
};
PlatformState& state() { return Session::current().slot<PlatformState>(); }

#ifdef __EMSCRIPTEN__
// In a page the browser knows: navigator.onLine (node, running the headless bot, says online).
bool browserOnline() {
    // clang-format off
    return EM_ASM_INT({ return (typeof navigator == 'undefined' || typeof navigator.onLine != 'boolean' || navigator.onLine) ? 1 : 0; }) != 0;
    // clang-format on
}
#else
// A default route in the kernel's table means some interface can reach beyond this machine.
bool hasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        char iface[64];
        unsigned long dest = 1, flags = 0;
        if (std::sscanf(line.c_str(), "%63s %lx %*x %lx", iface, &dest, &flags) == 3 && dest == 0 && (flags & 1))
            return true;
    }
    return false;
}

bool hasUpInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) up = true;
    }
    freeifaddrs(list);
    return up;
}
#endif
}  // namespace

bool Platform::internetReachable() {
    auto& st = state();
    if (st.reachable) return *st.reachable;
    const auto now = std::chrono::steady_clock::now();
    if (!st.lastLookup || now - st.lookedUpAt >= std::chrono::seconds(1)) {
#ifdef __EMSCRIPTEN__
        st.lastLookup = browserOnline();
#else
        st.lastLookup = hasUpInterface() && hasDefaultRoute();
#endif
        st.lookedUpAt = now;
    }
    return *st.lastLookup;
}

void Platform::setReachableOverride(std::optional<bool> reachable) { state().reachable = reachable; }

bool Platform::openUrl(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    bool clean = web && url.size() < 2048;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) clean = false;
    if (!clean) {
        Log::warn("platform: refused to open '" + url + "': only plain http and https addresses are opened");
        return false;
    }
    state().opened.push_back(url);
    Log::info("open url " + url);
    if (state().headless) return true;
#ifdef __EMSCRIPTEN__
    // A new tab that cannot reach back into the game's page. The address was checked above and
    // goes over as a string, never as code.
    MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
#else
    // One argument to the desktop's opener, no shell in between.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log::warn("platform: could not start xdg-open");
        return false;
    }
    return true;
#endif
}

const std::vector<std::string>& Platform::openedUrls() { return state().opened; }
void Platform::setHeadless(bool headless) { state().headless = headless; }
void Platform::quit() {
    state().quit = true;
    Log::info("quit requested");
}
bool Platform::quitRequested() { return state().quit; }
void Platform::setBusyStyle(BusyStyle style) { state().style = style; }
void Platform::startBusyIndicator() { state().busy = true; }
void Platform::stopBusyIndicator() { state().busy = false; }
bool Platform::busyIndicatorShown() { return state().busy; }
Platform::BusyStyle Platform::busyStyle() { return state().style; }

}  // namespace engine
