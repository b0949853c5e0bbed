/*
 * Turns an animal's species and its place relative to the player into a caption, and an animal's
 * tag back into its species. The words come from fixed tables; direction and distance are worked
 * out on the ground plane, so height plays no part. Nothing is kept between calls, and a direction
 * that cannot be told leaves the whole caption empty.
 */
#include "game/animals/SoundCaptionText.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

namespace game {

namespace {

struct CallWords {
    const char* name;
    const char* verb;
};

// By species, in the family's order.
constexpr std::array<CallWords, kSpeciesCount> kCalls = {{
    {"Bear", "growls"},
    {"Boar", "grunts"},
    {"Cow", "moos"},
    {"Elephant", "trumpets"},
    {"Lion", "roars"},
    {"Rhino", "charges"},
    {"Stag", "bellows"},
    {"Wolf", "growls"},
}};

// Clockwise from ahead, each centred on its bearing.
constexpr std::array<std::string_view, 8> kDirections = {"ahead",  "right ahead", "right", "right behind",
                                                         "behind", "left behind", "left",  "left ahead"};

}  // namespace

std::string callWords(Species s) {
    const CallWords& w = kCalls[static_cast<size_t>(s)];
    return std::string(w.name) + " " + w.verb;
}

std::optional<std::string_view> directionWords(glm::vec3 offset, float yawDegrees) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.z) || !std::isfinite(yawDegrees)) return std::nullopt;
    // The same forward and right the player walks along.
    const float yaw = glm::radians(yawDegrees);
    const glm::vec2 flat(offset.x, offset.z);
    const float ahead = glm::dot(flat, glm::vec2(std::sin(yaw), std::cos(yaw)));
    const float right = glm::dot(flat, glm::vec2(std::cos(yaw), -std::sin(yaw)));
    float bearing = glm::degrees(std::atan2(right, ahead));  // -180..180, clockwise from ahead
    if (bearing < 0.f) bearing += 360.f;
    // Adding half a sector centres each word on its bearing: 90 gives 112.5 / 45 = 2.5, so 2,
    // "right"; 350 gives 372.5 / 45 = 8.27, so 8, which the remainder wraps to 0, "ahead".
    const int sector = int(std::floor((bearing + 22.5f) / 45.f)) % 8;
    return kDirections[static_cast<size_t>(sector)];
}

std::string_view distanceWord(float metres) {
    if (metres <= kCaptionCloseMetres) return "close";
    if (metres > kCaptionFarMetres) return "far";
    return {};
}

std::optional<std::string> soundCaption(Species s, glm::vec3 offset, float yawDegrees) {
    const auto direction = directionWords(offset, yawDegrees);
    if (!direction) return std::nullopt;
    const std::string_view distance = distanceWord(glm::length(glm::vec2(offset.x, offset.z)));
    // A wolf at offset (-3, 0, -3) with yaw 0 has bearing 225 and is 4.2 m away: "Wolf growls —
    // close, left behind". Between the two distance limits the distance word and its comma drop
    // out.
    std::string out = callWords(s) + " \u2014 ";
    if (!distance.empty()) out += std::string(distance) + ", ";
    return out + std::string(*direction);
}

std::optional<Species> speciesOfTag(std::string_view tag) {
    // The tag must match in full; one that belongs to no species gives an empty result.
    for (int i = 0; i < kSpeciesCount; ++i)
        for (int n = 1; n <= kClassesPerSpecies; ++n)
            if (hitTag(static_cast<Species>(i), n) == tag) return static_cast<Species>(i);
    return std::nullopt;
}

}  // namespace game
