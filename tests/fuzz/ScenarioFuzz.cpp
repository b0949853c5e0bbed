// Scenarios, run headless against the real game with a frame limit so that each input stays short.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::jsonDepth(text) > engine::kMaxJsonDepth) return 0;  // refused before parsing, as `hunt script` does
    const auto scenario = nlohmann::json::parse(text, nullptr, false);
    if (scenario.is_discarded()) return 0;
    app::Options options;
    options.command = "script";
    options.headless = true;
    {
        app::GameSession session(options, app::GameSession::Store::Memory);
        session.setFrameLimit(120);
        app::ScenarioRunner runner(session);
        std::string error;
        runner.run(scenario, error);
    }
    engine::Log::clear();
    return 0;
}
