#pragma once
// The words of a caption for an animal's call: who, what it does and where it is for the player
// ("Wolf growls — close, left behind"), for players who cannot hear it.

#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "game/animals/AnimalFamily.h"

namespace game {

inline constexpr float kCaptionCloseMetres = 10.f;  // "close" up to here
inline constexpr float kCaptionFarMetres = 30.f;    // "far" past here

// "Wolf growls": the species and what its call tells of it.
std::string callWords(Species s);
// Where `offset` (the sound's position minus the player's; height left out) lies for a player
// facing `yawDegrees` (as PlayerMovement::yaw: 0 looks along +Z, positive turns right): "ahead",
// "right ahead", "right", "right behind", "behind", "left behind", "left" or "left ahead", each
// 45 degrees wide. Empty when the offset or the yaw is not a finite number.
std::optional<std::string_view> directionWords(glm::vec3 offset, float yawDegrees);
// "close", "far", or nothing in between.
std::string_view distanceWord(float metres);
// The whole caption; empty when the direction cannot be told.
std::optional<std::string> soundCaption(Species s, glm::vec3 offset, float yawDegrees);
// The species of an animal by its hit tag ("Wolf2", "Boarenemy" ...).
std::optional<Species> speciesOfTag(std::string_view tag);

}  // namespace game
