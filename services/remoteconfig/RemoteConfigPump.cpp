/*
 * Polls the installed configuration service from beforeFrame, and does nothing without one.
 */
#include "services/remoteconfig/RemoteConfigPump.h"

#include "services/remoteconfig/RemoteConfig.h"

namespace services {

void RemoteConfigPump::beforeFrame(engine::World&) {
    if (auto* config = RemoteConfig::current()) config->poll();
}

}  // namespace services
