/*
 * Reads the audio system's list of source plays once a frame and turns the new ones that come from
 * animals into captions on a fixed set of HUD lines. Each frame ages the captions already up, then
 * adds or refreshes from the new plays, then draws the stack. The serial of the last play read is
 * what tells new plays from old, so it moves on only after the new ones have been looked at, or
 * when captions are off.
 */
#include "game/animals/SoundCaptions.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/TouchControls.h"
#include "game/animals/SoundCaptionText.h"
#include "game/progress/CaptionsSetting.h"
#include "game/progress/PrefKeys.h"

namespace game {

namespace {

// Code points, not bytes: the dash is three bytes wide in UTF-8 and one letter on screen.
size_t letters(const std::string& s) {
    return size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void SoundCaptions::onStart() {
    looks_.clear();
    for (const auto& h : lines) {
        LineLook look;
        if (auto* line = h.get()) {
            if (auto* t = line->getComponent<engine::Text>()) look.textAlpha = t->color.a;
            if (auto* i = line->getComponent<engine::Image>()) look.imageAlpha = i->color.a;
            // The alphas are read before anything fades them, as show() later writes the scaled
            // values into the same colours.
            line->setActive(false);
        }
        // A missing line still gets a default look, so that looks_ keeps the same indices as
        // lines.
        looks_.push_back(look);
    }
    // Only what is heard from now on.
    const auto& plays = world().system<engine::AudioSystem>().sourcePlays();
    heard_ = plays.empty() ? 0 : plays.back().serial;
}

void SoundCaptions::onFrame() {
    const auto& plays = world().system<engine::AudioSystem>().sourcePlays();
    // Takes the last entry as the newest play. An empty list leaves the mark where it was, and it
    // can never move back.
    const uint64_t latest = plays.empty() ? heard_ : std::max(heard_, plays.back().serial);
    auto* player = fpskit::PlayerCharacter::current.get();
    if (!player || !CaptionsSetting::shownIn(engine::Prefs::getInt(keys::Level, 1))) {
        shown_.clear();
        // Plays made while captions are off count as read, so turning them on later does not bring
        // up a backlog.
        heard_ = latest;
        show();
        return;
    }
    const glm::vec3 here = player->object().position();
    // The body turns with the look (the camera only pitches).
    const glm::vec3 f = player->object().forward();
    // The inverse of the yaw convention: forward (1, 0, 0) gives 90 and (0, 0, 1) gives 0. A
    // forward with no horizontal part has no heading and falls back to 0.
    const float yaw = f.x != 0.f || f.z != 0.f ? glm::degrees(std::atan2(f.x, f.z)) : 0.f;
    // Ageing comes first so that expired captions free their places before new ones need them, and
    // a caption heard this frame starts at age 0 without losing this frame's time.
    age(here, yaw);
    hear(here, yaw);
    heard_ = latest;
    show();
}

void SoundCaptions::hear(glm::vec3 here, float yaw) {
    for (const engine::SourcePlay& p : world().system<engine::AudioSystem>().sourcePlays()) {
        if (p.serial <= heard_) continue;
        const engine::SceneObject* animal = p.object.get();
        if (!animal || !animal->activeInHierarchy()) continue;
        const auto species = speciesOfTag(animal->tag());
        if (!species) continue;  // not an animal's sound
        const glm::vec3 offset = animal->position() - here;
        // Height counts for the hearing range, though the caption's own distance word leaves it
        // out.
        if (glm::length(offset) > hearingDistance) continue;
        const auto text = soundCaption(*species, offset, yaw);
        if (!text) continue;
        auto same = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const Caption& c) { return c.source.get() == animal; });
        if (same != shown_.end()) {
            // A refreshed caption keeps its place in the stack, so the order is that of first
            // appearance and not of last hearing.
            same->text = *text;
            same->age = 0.f;
            continue;
        }
        // With no lines the size check below would hold for an empty stack too, and erasing its
        // first element would be undefined.
        if (lines.empty()) continue;
        if (shown_.size() >= lines.size()) shown_.erase(shown_.begin());  // the oldest makes room
        shown_.push_back({p.object, *species, *text, 0.f});
    }
}

void SoundCaptions::age(glm::vec3 here, float yaw) {
    const float dt = float(engine::Time::delta());
    for (Caption& c : shown_) {
        c.age += dt;
        // Where the animal is now, as the player turns; a body already gone keeps its last words.
        if (const engine::SceneObject* animal = c.source.get())
            if (const auto text = soundCaption(c.species, animal->position() - here, yaw)) c.text = *text;
    }
    std::erase_if(shown_, [&](const Caption& c) { return c.age >= showSeconds + fadeSeconds; });
}

void SoundCaptions::show() {
    const bool touch = fpskit::TouchControls::visible(fpskit::TouchControls::mode(), fpskit::TouchControls::touchSeen(),
                                                      false);
    const size_t n = shown_.size();
    for (size_t slot = 0; slot < lines.size(); ++slot) {
        auto* line = lines[slot].get();
        if (!line) continue;
        if (slot >= n) {
            if (line->activeSelf()) line->setActive(false);
            continue;
        }
        const Caption& c = shown_[n - 1 - slot];  // the newest at the bottom
        const LineLook look = slot < looks_.size() ? looks_[slot] : LineLook{};
        // Full until showSeconds, then linear down to 0: with 2 s and 0.5 s, an age of 2.25 gives
        // 0.25 / 0.5 = 0.5. A fade time of 0 must not reach the division.
        const float fade = fadeSeconds > 0.f ? std::clamp((showSeconds + fadeSeconds - c.age) / fadeSeconds, 0.f, 1.f)
                                             : 1.f;
        if (auto* rect = line->getComponent<engine::RectTransform>()) {
            rect->setAnchoredPosition({0.f, float(slot) * lineSpacing + (touch ? touchRaise : 0.f)});
            auto* t = line->getComponent<engine::Text>();
            const float font = t ? t->fontSize : 22.f;
            // An estimate, not a measurement: 0.55 of the font size per letter plus 1.5 font sizes
            // of margin. 32 letters at size 22 give 387.2 + 33 = 420.2, under the default cap of
            // 600.
            rect->sizeDelta.x = std::min(maxWidth, float(letters(c.text)) * font * 0.55f + font * 1.5f);
        }
        if (auto* t = line->getComponent<engine::Text>()) {
            t->text = c.text;
            t->color.a = look.textAlpha * fade;
        }
        // Scaled from the alpha stored at start, not from the current one, which would shrink
        // further every frame.
        if (auto* i = line->getComponent<engine::Image>()) i->color.a = look.imageAlpha * fade;
        if (!line->activeSelf()) line->setActive(true);
    }
}

std::vector<std::string> SoundCaptions::captions() const {
    std::vector<std::string> out;
    for (const Caption& c : shown_) out.push_back(c.text);
    return out;
}

namespace {
const engine::Registration<SoundCaptions> reg("SoundCaptions", [](auto& t) {
    t.field("lines", &SoundCaptions::lines)
        .field("hearingDistance", &SoundCaptions::hearingDistance)
        .field("showSeconds", &SoundCaptions::showSeconds)
        .field("fadeSeconds", &SoundCaptions::fadeSeconds)
        .field("lineSpacing", &SoundCaptions::lineSpacing)
        .field("touchRaise", &SoundCaptions::touchRaise)
        .field("maxWidth", &SoundCaptions::maxWidth);
});
}

}  // namespace game
