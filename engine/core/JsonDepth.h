#pragma once
// How deeply a JSON text nests arrays and objects, found without parsing it, so that a loader can
// refuse a hostile file before any recursive code (printing, building objects) walks it.

#include <string_view>

namespace engine {

// Scenes, templates, controllers and scenarios never come near this.
constexpr int kMaxJsonDepth = 200;

// The deepest nesting in `text` (strings skipped); stops counting once it passes `stopAbove`.
int jsonDepth(std::string_view text, int stopAbove = kMaxJsonDepth);

}  // namespace engine
