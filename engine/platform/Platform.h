#pragma once
// Application services: quit, open a web page, internet reachability, the busy indicator. Their
// state (a quit asked for, the pages opened, the override) is the session's.

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Platform {
public:
    // Reachable by any means (a network interface that is up with a route out); `--offline` and
    // the scenario runner override it.
    static bool internetReachable();
    static void setReachableOverride(std::optional<bool> reachable);

    // Opens an http or https address in the desktop's browser. Anything else is refused with a log
    // line. Headless runs only record the request.
    static bool openUrl(const std::string& url);
    static const std::vector<std::string>& openedUrls();
    static void setHeadless(bool headless);

    static void quit();
    static bool quitRequested();

    enum class BusyStyle { Small, Large };
    static void setBusyStyle(BusyStyle style);
    static void startBusyIndicator();
    static void stopBusyIndicator();
    static bool busyIndicatorShown();
    static BusyStyle busyStyle();
};

}  // namespace engine
