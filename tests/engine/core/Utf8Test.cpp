/*
 * Checks how UTF-8 text is measured and validated. charLength gives the byte count of the
 * character at an offset, or 0 when no well-formed one starts there; valid holds a whole string to
 * the same standard.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace utf8 = engine::utf8;

TEST(Utf8, CharLengthTakesWholeWellFormedCharactersOnly) {
    struct Case {
        const char* name;
        std::string text;
        size_t length;  // of the character at byte 0
    };
    // Overlong forms spend more bytes than the value needs: C0 80 would decode to 0, which fits in
    // one byte.
    const Case cases[] = {
        {"ascii", "a", 1},
        {"two bytes", "\xC3\xA9", 2},                   // é
        {"three bytes", "\xE2\x82\xAC", 3},             // €
        {"four bytes", "\xF0\x9F\x98\x80", 4},          // an emoji
        {"highest code point", "\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"stray continuation", "\x80", 0},
        {"cut off", "\xE2\x82", 0},
        {"not a continuation", "\xC3\x41", 0},
        {"overlong two bytes", "\xC0\x80", 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"no such lead", "\xFF", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8::charLength(c.text, 0), c.length) << c.name;
    EXPECT_EQ(utf8::charLength("a\xC3\xA9", 1), 2u);
    // An offset past the end gives 0, so callers get an answer and not a read out of bounds.
    EXPECT_EQ(utf8::charLength("a", 5), 0u);
}

TEST(Utf8, ValidNeedsEveryCharacterWellFormed) {
    EXPECT_TRUE(utf8::valid(""));
    EXPECT_TRUE(utf8::valid("H\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(utf8::valid("ab\xFF"));
    EXPECT_FALSE(utf8::valid("ok \xED\xA0\x80"));
    EXPECT_FALSE(utf8::valid("\xC0\x80"));
    // E2 announces three bytes and only two follow in total, so text cut inside a character is
    // invalid.
    EXPECT_FALSE(utf8::valid("\xE2\x82"));
}
