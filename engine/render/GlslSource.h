#pragma once
// Every shader of the game starts with this one version line (GLSL 3.30 on desktop, GLSL ES 3.00
// with float precision in a page), so that a build for another GL swaps it in one place.

#include <cstdint>
#include <string>

#include "engine/render/GlApi.h"

namespace engine {

inline constexpr const char* kGlslVersion = HUNT_GLSL_VERSION;

// `body` after the version line and any `defines` ("#define NAME 1\n" lines).
inline std::string glslSource(const char* body, const char* defines = "") {
    return std::string(kGlslVersion) + defines + body;
}

// A program of the two sources; a shader that does not compile or a program that does not link
// is logged, naming `what` ("sky", "mesh"). The caller deletes the program.
uint32_t linkGlslProgram(const std::string& vertex, const std::string& fragment, const char* what);

}  // namespace engine
