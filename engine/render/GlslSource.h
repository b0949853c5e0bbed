#pragma once
// Every shader of the game starts with this one version line (GLSL 3.30 on desktop), so that a
// build for another GL can swap it in one place.

#include <string>

namespace engine {

inline constexpr const char* kGlslVersion = "#version 330 core\n";

// `body` after the version line and any `defines` ("#define NAME 1\n" lines).
inline std::string glslSource(const char* body, const char* defines = "") {
    return std::string(kGlslVersion) + defines + body;
}

}  // namespace engine
