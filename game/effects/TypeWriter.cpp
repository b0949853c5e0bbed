#include "game/effects/TypeWriter.h"

#include "engine/core/TypeRegistry.h"

namespace game {

size_t utf8CharLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if ((lead & 0xE0) == 0xC0) n = 2;
    else if ((lead & 0xF0) == 0xE0) n = 3;
    else if ((lead & 0xF8) == 0xF0) n = 4;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

void TypeWriter::onStart() { startRoutine(type(), "type"); }

engine::Routine TypeWriter::type() {
    // Whole characters, never half of one: a byte at a time would show broken glyphs mid-word.
    for (size_t i = 0; i < text.size();) {
        if (isPaused) co_await engine::waitUntil([this] { return !isPaused; });
        const size_t n = utf8CharLength(text, i);
        if (auto* field = textField.get()) field->text += text.substr(i, n);
        i += n;
        if (unscaledTime) co_await engine::waitReal(typeCharInterval);
        else co_await engine::wait(typeCharInterval);
    }
}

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
