#pragma once
// A prize wheel. Spin() picks the winning piece by the pieces' chances (the engine's seedable
// random), then turns the wheel for `spinSeconds` with an ease-out curve so that it comes to rest
// with the winner under the pointer at the top. The start notification runs when the turn begins,
// the end notification once, with the winning piece, when it stops.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ContrastHints.h"
#include "services/tween/Easing.h"
#include "services/wheel/WheelPiece.h"

namespace services {

class FortuneWheel : public engine::Component, public engine::MadeTexts {
public:
    std::vector<WheelPiece> pieces;
    float spinSeconds = 4.f;                   // seconds of one spin
    int fullTurns = 5;                         // whole turns before the wheel slows onto the winner
    tween::Ease ease = tween::Ease::OutQuart;  // how the turn slows down; it always ends on the winner
    float radius = 200.f;                      // canvas pixels of the drawn wheel
    // The object that turns; when it has no children the wheel builds one slice per piece under it.
    engine::Handle<engine::SceneObject> face;
    float angle = 0.f;  // degrees the face has turned clockwise, 0 to 360 at rest

    // Replaced (not added to) by whoever starts a spin.
    std::function<void()> onSpinStart;
    std::function<void(const WheelPiece&)> onSpinEnd;

    void onStart() override;
    void onFrame() override;

    // Starts a spin; false while one runs or when no piece can win.
    bool Spin();
    bool spinning() const { return spinning_; }
    // Index of the piece a spin picks, drawn from the chances (-1 when no piece can win).
    int pickWinner() const;
    // The piece under the pointer at the current angle.
    int pieceAtPointer() const;
    int lastWinner() const { return winner_; }

    // The amount written on each slice it builds, for the contrast check.
    void textsMade(std::vector<engine::MadeText>& out) const override;
    static constexpr float kLabelSize = 26.f;  // pixels

private:
    void buildFace();
    void applyAngle();

    bool spinning_ = false;
    int winner_ = -1;
    float from_ = 0.f, to_ = 0.f, elapsed_ = 0.f;
};

}  // namespace services
