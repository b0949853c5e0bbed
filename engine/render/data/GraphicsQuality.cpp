/*
 * Turns a graphics choice into the settings to draw with, and translates choices to and from their
 * stored words through one shared table. A preset starts from the struct's defaults, which are the
 * high level, and lower levels switch things off from there. The kind of renderer, told from its
 * name, settles what "auto" becomes.
 */
#include "engine/render/data/GraphicsQuality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {
constexpr std::array<std::pair<GraphicsQuality, const char*>, 4> kNames = {{
    {GraphicsQuality::Auto, "auto"},
    {GraphicsQuality::Low, "low"},
    {GraphicsQuality::Medium, "medium"},
    {GraphicsQuality::High, "high"},
}};
}  // namespace

// The match is exact and case-sensitive, so "High" gives nothing.
std::optional<GraphicsQuality> parseGraphicsQuality(std::string_view text) {
    for (const auto& [quality, name] : kNames)
        if (text == name) return quality;
    return std::nullopt;
}

const char* graphicsQualityName(GraphicsQuality quality) {
    for (const auto& [q, name] : kNames)
        if (q == quality) return name;
    return "auto";
}

GraphicsPreset graphicsPreset(GraphicsQuality chosen, bool softwareRenderer) {
    GraphicsPreset p;
    const GraphicsQuality level = chosen == GraphicsQuality::Auto
                                      ? (softwareRenderer ? GraphicsQuality::Low : GraphicsQuality::High)
                                      : chosen;
    p.quality = level;
    // Asks for the original choice, because the resolved level no longer shows that it came from
    // "auto".
    p.dynamicResolution = chosen == GraphicsQuality::Auto;
    switch (level) {
        case GraphicsQuality::Low:
            p.renderScale = 0.5f;
            p.shadows = false;
            p.multisample = false;
            p.pixelFog = false;
            p.pixelSky = false;
            p.drawDistance = 0.75f;
            break;
        case GraphicsQuality::Medium:
            p.renderScale = 0.75f;
            p.shadows = true;
            p.multisample = false;
            p.pixelFog = false;
            p.pixelSky = false;
            p.drawDistance = 0.9f;
            break;
        // High keeps the struct's defaults. Auto was resolved above and is listed so that the
        // switch names each enumerator.
        case GraphicsQuality::High:
        case GraphicsQuality::Auto: break;
    }
    // Filtering every window pixel costs a software renderer as much as the scaled scene.
    p.smoothUpscale = !softwareRenderer;
    return p;
}

bool isSoftwareRenderer(std::string_view renderer) {
    std::string lower(renderer);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 may give.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "swiftshader", "webkit webgl"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace engine
