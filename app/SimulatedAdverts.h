#pragma once
// Rewarded adverts for scenarios while no advert facade is wired in: `{"ads": {"fill": true}}`
// has one loaded and earns its reward at once; without fill none is loaded.

#include <nlohmann/json.hpp>

namespace app {

void installSimulatedAdverts(const nlohmann::json& ads);

}  // namespace app
