/*
 * Draws a prize by weight, then turns the wheel to it: the winner is fixed before the wheel moves,
 * and the animation only has to reach the angle worked out for it. Spin() stores the start and end
 * angles, onFrame() moves `angle` between them and applyAngle() puts it on the face. Angles are
 * degrees clockwise from the top, a convention shared by the drawn slices, the resting angle and
 * the pointer reading. Slices are equal in size whatever their chances.
 */
#include "services/wheel/FortuneWheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace services {
namespace {

float wrap360(float deg) {
    // fmod keeps the sign of its input, so -112.5 stays negative and becomes 247.5 below. A tiny
    // negative can round to exactly 360 in that addition.
    float a = std::fmod(deg, 360.f);
    return a < 0.f ? a + 360.f : a;
}

}  // namespace

void FortuneWheel::onStart() {
    buildFace();
    applyAngle();
}

// Walks the running sum of the chances until it passes the roll. Chances 1, 0 and 3 total 4: a
// roll of 0.5 gives piece 0, a roll of 2 gives piece 2.
int FortuneWheel::pickWinner() const {
    float total = 0.f;
    for (const auto& p : pieces) total += std::max(0.f, p.chance);
    if (total <= 0.f) return -1;
    const float roll = engine::Random::range(0.f, total);
    float sum = 0.f;
    int last = -1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Skipped so that `last` can't name a piece without a chance.
        if (pieces[i].chance <= 0.f) continue;
        sum += pieces[i].chance;
        last = static_cast<int>(i);
        if (roll < sum) return last;
    }
    return last;  // a roll of exactly `total`
}

int FortuneWheel::pieceAtPointer() const {
    if (pieces.empty()) return -1;
    const float seg = 360.f / static_cast<float>(pieces.size());
    // Piece i spans [i*seg, (i+1)*seg) clockwise from the top before turning; the face has turned
    // `angle` clockwise, so the pointer now sits at -angle on the face.
    const float onFace = wrap360(-angle);
    // An onFace of 360 would give an index one past the end, hence the cap.
    return std::min(static_cast<int>(onFace / seg), static_cast<int>(pieces.size()) - 1);
}

bool FortuneWheel::Spin() {
    if (spinning_) return false;
    const int winner = pickWinner();
    if (winner < 0) return false;
    const float seg = 360.f / static_cast<float>(pieces.size());
    // Rest somewhere inside the winner, never on its edge, so the pointer reads it plainly.
    const float within = engine::Random::range(0.2f, 0.8f);
    // With 8 pieces, winner 2 and within 0.5 this is wrap360(-112.5) = 247.5, which
    // pieceAtPointer() reads back as 112.5 / 45, piece 2.
    const float rest = wrap360(-(static_cast<float>(winner) + within) * seg);
    from_ = wrap360(angle);
    // From 90 to a rest of 247.5 with 5 full turns: 90 + 1800 + 157.5 = 2047.5. Wrapping the
    // difference keeps the wheel from turning backwards.
    to_ = from_ + 360.f * static_cast<float>(std::max(0, fullTurns)) + wrap360(rest - from_);
    elapsed_ = 0.f;
    winner_ = winner;
    spinning_ = true;
    angle = from_;
    // The spin's state is complete by now, so a handler that calls Spin() gets false.
    if (auto start = onSpinStart) start();
    return true;
}

void FortuneWheel::onFrame() {
    if (!spinning_) return;
    elapsed_ += engine::Time::delta();
    const float t = spinSeconds > 0.f ? elapsed_ / spinSeconds : 1.f;
    if (t < 1.f) {
        angle = from_ + (to_ - from_) * tween::evaluate(ease, t);
        applyAngle();
        return;
    }
    // Set from the target rather than the curve, so the last frame's overshoot in time doesn't
    // matter.
    angle = wrap360(to_);
    applyAngle();
    // Cleared before the end notification, so its handler can start the next spin.
    spinning_ = false;
    // `pieces` is public and may have shrunk during the spin; then no end notification runs.
    if (winner_ < 0 || winner_ >= static_cast<int>(pieces.size())) return;
    const WheelPiece won = pieces[static_cast<size_t>(winner_)];
    // A copy: the handler may replace the notifications while it runs.
    if (auto end = onSpinEnd) end(won);
}

void FortuneWheel::textsMade(std::vector<engine::MadeText>& out) const {
    const engine::Text label;  // drawn in a text's own colour
    for (size_t i = 0; i < pieces.size(); ++i)
        out.push_back(
            {fmt::format("the label {} on slice {}", pieces[i].amount, i), label.color, kLabelSize, pieces[i].color});
}

void FortuneWheel::applyAngle() {
    if (auto* f = face.get())
        f->transform().localRotation = glm::angleAxis(glm::radians(-angle), glm::vec3(0.f, 0.f, 1.f));
}

void FortuneWheel::buildFace() {
    auto* f = face.get();
    // A face that already has children keeps them.
    if (!f || !f->children().empty() || pieces.empty()) return;
    const float seg = 360.f / static_cast<float>(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& p = pieces[i];
        auto* slice = world().createObject(fmt::format("Piece{}", i), f);
        slice->transform().localRotation = glm::angleAxis(glm::radians(-seg * static_cast<float>(i)),
                                                          glm::vec3(0.f, 0.f, 1.f));
        slice->addComponent<engine::RectTransform>()->sizeDelta = glm::vec2(radius * 2.f);
        auto* img = slice->addComponent<engine::Image>();
        img->color = p.color;
        img->filled = true;
        img->fillMethod = engine::Image::FillMethod::Radial;
        img->fillAmount = 1.f / static_cast<float>(pieces.size());

        // Labels sit on the face (not the slice) at the slice's middle, so they turn with it.
        const float mid = glm::radians(seg * (static_cast<float>(i) + 0.5f));
        // Sine comes first because the angle runs clockwise from the top: 90 degrees gives (1, 0),
        // to the right.
        const glm::vec2 dir(std::sin(mid), std::cos(mid));
        auto* label = world().createObject(fmt::format("Amount{}", i), f);
        label->transform().localPosition = glm::vec3(dir * radius * 0.62f, 0.f);
        label->addComponent<engine::RectTransform>()->sizeDelta = glm::vec2(90.f, 36.f);
        auto* text = label->addComponent<engine::Text>();
        text->text = std::to_string(p.amount);
        text->fontSize = kLabelSize;
        if (!p.picture.empty() || p.icon != engine::Icon::None) {
            auto* pic = world().createObject(fmt::format("Picture{}", i), f);
            pic->transform().localPosition = glm::vec3(dir * radius * 0.86f, 0.f);
            pic->addComponent<engine::RectTransform>()->sizeDelta = glm::vec2(30.f, 30.f);
            auto* image = pic->addComponent<engine::Image>();
            image->sprite = p.picture;
            image->icon = p.icon;
        }
    }
}

namespace {
const engine::Registration<FortuneWheel> reg("FortuneWheel", [](auto& t) {
    t.field("pieces", &FortuneWheel::pieces)
        .field("spinSeconds", &FortuneWheel::spinSeconds)
        .field("fullTurns", &FortuneWheel::fullTurns)
        .field("ease", &FortuneWheel::ease)
        .field("radius", &FortuneWheel::radius)
        .field("face", &FortuneWheel::face)
        .field("angle", &FortuneWheel::angle)
        .op("Spin", &FortuneWheel::Spin);
});
}  // namespace

}  // namespace services
