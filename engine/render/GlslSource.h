#pragma once
// Every shader of the game starts with this one version line (GLSL 3.30 on desktop, GLSL ES 3.00
// with float precision in a page), so that a build for another GL swaps it in one place.

#include <string>

#include "engine/render/GlApi.h"

namespace engine {

inline constexpr const char* kGlslVersion = HUNT_GLSL_VERSION;

// `body` after the version line and any `defines` ("#define NAME 1\n" lines).
inline std::string glslSource(const char* body, const char* defines = "") {
    return std::string(kGlslVersion) + defines + body;
}

}  // namespace engine
