#pragma once
// Plays one eased tween of its own UI element when it is created: a move, a uniform scale or an
// image fill. Nothing repeats it unless a UI event calls StartAnimation again.

#include <array>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/tween/Tweens.h"

namespace game {

class UIAnimatorSimple : public engine::Component {
public:
    enum class AnimType : int { None = 0, Position = 1, Scale = 2, Filler = 3 };
    friend constexpr std::array<const char*, 4> enumNames(AnimType*) { return {"None", "Position", "Scale", "Filler"}; }

    AnimType animType = AnimType::None;
    glm::vec2 startPos{0.f}, endPos{0.f};  // anchored positions
    float startScale = 0.f, endScale = 0.f;
    bool isHorizontalFiller = false;
    float duration = 0.f;  // seconds
    services::tween::Ease ease = services::tween::Ease::OutQuad;
    engine::Handle<engine::RectTransform> myObj;  // own element, taken at creation
    engine::Handle<engine::Image> imageFiller;    // own image, if any

    void onCreate() override;
    void InitAnimation();   // puts the element in its start state
    void StartAnimation();  // starts the tween toward the end state

private:
    services::tween::TweenId tween_ = 0;
};

}  // namespace game
