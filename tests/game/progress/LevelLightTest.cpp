// Each level's light and sky go with the time of day its briefing names: a level "at dusk" has a
// low red sun under a dark sky, one at noon a high white sun under a blue one.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/data/Light.h"
#include "engine/ui/TextContrast.h"

namespace {

using nlohmann::json;

const json* child(const json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}
const json* component(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const json& c : o["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}
// A field the file leaves out has the light's default.
glm::vec3 colour(const json& fields, const char* name, glm::vec3 otherwise) {
    if (!fields.contains(name)) return otherwise;
    const json& c = fields.at(name);
    return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>()};
}

TEST(LevelLight, EachLevelsLightGoesWithTheTimeOfDayItsBriefingNames) {
    std::ifstream in(std::string(HUNT_ASSETS_DIR) + "/scenes/GamePlay.json");
    const json scene = json::parse(in);
    const json* levels = nullptr;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Levels") levels = &o;
    ASSERT_NE(levels, nullptr);
    std::map<std::string, int> seen;
    for (const json& level : (*levels)["children"]) {
        const std::string name = level["name"];
        SCOPED_TRACE(name);
        const json* sun = child(level, "Sun");
        const json* briefing = child(level, "Briefing");
        ASSERT_TRUE(sun && briefing);
        const json& light = component(*sun, "Light")->at("fields");
        std::string words = component(*briefing, "TypeWriter")->at("fields").value("text", "");
        if (const json* title = child(*child(*briefing, "Panel"), "Title"))
            words += " " + component(*title, "Text")->at("fields").value("text", "");
        std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return std::tolower(c); });
        const float height = sun->at("transform").at("rotation")[0].get<float>();  // degrees above the horizon
        const float zenith = engine::TextContrast::luminance(colour(light, "zenith", engine::ClearSky::zenith));
        const glm::vec3 sunlight = colour(light, "color", engine::Light().color);
        const float glow = light.value("glow", 0.f);
        if (words.find("dusk") != std::string::npos) {
            ++seen["dusk"];
            EXPECT_LE(height, 12.f) << "the sun on the horizon";
            EXPECT_LT(zenith, 0.03f) << "a dark sky";
            EXPECT_GE(glow, 0.5f) << "the horizon glowing under the sun";
            EXPECT_LT(sunlight.g, 0.7f) << "red light";
        } else if (words.find("evening") != std::string::npos) {
            ++seen["evening"];
            EXPECT_GT(height, 12.f);
            EXPECT_LE(height, 25.f);
            EXPECT_GE(glow, 0.3f);
            EXPECT_LT(sunlight.b, 0.6f) << "golden light";
        } else if (words.find("noon") != std::string::npos) {
            ++seen["noon"];
            EXPECT_GE(height, 55.f) << "the sun high";
            EXPECT_GT(zenith, 0.1f) << "a bright blue sky";
            EXPECT_EQ(glow, 0.f);
        } else if (words.find("morning") != std::string::npos) {
            ++seen["morning"];
            EXPECT_GE(height, 20.f);
            EXPECT_LE(height, 40.f);
        }
    }
    // Level 8 and the highland at dusk, the dry savanna in the evening, noon on the open savanna,
    // three mornings.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"dusk", 2}, {"evening", 1}, {"morning", 2}, {"noon", 1}}));
}

}  // namespace
