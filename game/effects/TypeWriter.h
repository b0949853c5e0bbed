#pragma once
// Types a text into a UI text one character at a time, appending to what it already shows.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class TypeWriter : public engine::Component {
public:
    std::string text;  // the full text to type
    engine::Handle<engine::Text> textField;
    float typeCharInterval = 0.f;  // seconds of scaled time after each character
    bool isPaused = false;
    // Types in unscaled time instead, so a panel that holds the game still (a briefing) types all the same.
    bool unscaledTime = false;

    void onStart() override;
    void Pause() { isPaused = true; }
    void Unpause() { isPaused = false; }
    // Shows the whole text at once and ends the typing.
    void SkipToEnd();

private:
    engine::Routine type();
};

}  // namespace game
