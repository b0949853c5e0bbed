/*
 * Runs the typing as a named routine that appends one character, waits, and goes on until the text
 * ends. Pausing holds it before the next character.
 */
#include "game/effects/TypeWriter.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/core/Utf8.h"

namespace game {

// SkipToEnd() stops the routine by this name, so the two strings must match.
void TypeWriter::onStart() { startRoutine(type(), "type"); }

engine::Routine TypeWriter::type() {
    // Whole characters, never half of one: a byte at a time would show broken glyphs mid-word.
    for (size_t i = 0; i < text.size();) {
        if (isPaused) co_await engine::waitUntil([this] { return !isPaused; });
        // A stray byte goes on its own.
        const size_t n = std::max<size_t>(1, engine::utf8::charLength(text, i));
        if (auto* field = textField.get()) field->text += text.substr(i, n);
        // `n` is at least 1, so the loop always moves on.
        i += n;
        if (unscaledTime) co_await engine::waitReal(typeCharInterval);
        else co_await engine::wait(typeCharInterval);
    }
}

// Replaces what the field showed, earlier text included. Without the stop, the routine would
// append the remaining characters again.
void TypeWriter::SkipToEnd() {
    if (auto* field = textField.get()) field->text = text;
    stopRoutine("type");
}

namespace {
const engine::Registration<TypeWriter> reg("TypeWriter", [](auto& t) {
    t.field("text", &TypeWriter::text)
        .field("textField", &TypeWriter::textField)
        .field("typeCharInterval", &TypeWriter::typeCharInterval)
        .field("isPaused", &TypeWriter::isPaused)
        .field("unscaledTime", &TypeWriter::unscaledTime)
        .op("Pause", &TypeWriter::Pause)
        .op("Unpause", &TypeWriter::Unpause)
        .op("SkipToEnd", &TypeWriter::SkipToEnd);
});
}

}  // namespace game
