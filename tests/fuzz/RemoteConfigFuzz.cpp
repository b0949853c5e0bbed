// Remote configuration documents (a fetched answer or the cache): any bytes are either refused with
// a reason or become a document that the game's check, the ad network's frequency cap, the log and
// the cache can walk.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/ads/RemoteConfigHandler.h"
#include "services/ads/FrequencyCap.h"
#include "services/remoteconfig/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto doc = services::RemoteConfig::parseDocument(text, why);
    if (!doc) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    (void)game::RemoteConfigHandler::AdSettings::checkDocument(*doc);
    engine::Log::setEcho(false);
    (void)services::FrequencyCap::fromDocument(*doc);
    engine::Log::clear();
    (void)doc->dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
