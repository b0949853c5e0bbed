#pragma once
// UTF-8 as the JSON files and the screen take it: well-formed characters only (no overlong forms,
// no surrogates, nothing past U+10FFFF), the same rule the JSON writer applies.

#include <cstddef>
#include <string_view>

namespace engine::utf8 {

// Bytes of the well-formed character that starts at byte `i` of `text`; 0 when none starts there
// (a stray or cut-off byte, an overlong form, a surrogate) or `i` is past the end.
std::size_t charLength(std::string_view text, std::size_t i);

// Whether all of `text` is well-formed UTF-8.
bool valid(std::string_view text);

}  // namespace engine::utf8
