/*
 * Drives a single tween on a position, a uniform scale or an image fill, as animType selects.
 * Creation looks up the handles, puts the element in its start state and then starts the tween, in
 * that order, because each tween begins from the value the element holds at that moment and not
 * from the start fields. Both steps are also registered as ops, so StartAnimation called alone
 * carries on from wherever the element stands.
 */
#include "game/effects/UIAnimatorSimple.h"

#include "engine/core/TypeRegistry.h"

namespace game {

using services::tween::Tweens;

// The handles must be filled before the two calls below: with an empty handle, Position and Filler
// do nothing and report nothing.
void UIAnimatorSimple::onCreate() {
    myObj = getComponent<engine::RectTransform>();
    imageFiller = getComponent<engine::Image>();
    InitAnimation();
    StartAnimation();
}

void UIAnimatorSimple::InitAnimation() {
    switch (animType) {
        case AnimType::Position:
            if (auto* r = myObj.get()) r->setAnchoredPosition(startPos);
            break;
        case AnimType::Scale: object().transform().localScale = glm::vec3(startScale); break;
        case AnimType::Filler:
            if (auto* img = imageFiller.get()) {
                // The fill amount set below belongs to the filled mode, so the mode and its
                // direction are set along with it.
                img->filled = true;
                img->fillMethod = isHorizontalFiller ? engine::Image::FillMethod::Horizontal
                                                     : engine::Image::FillMethod::Vertical;
                img->fillOrigin = 0;  // grows from the left (horizontal) or bottom (vertical) edge
                img->fillAmount = 0.f;
            }
            break;
        case AnimType::None: break;
    }
}

void UIAnimatorSimple::StartAnimation() {
    auto& tweens = world().system<Tweens>();
    tweens.cancel(tween_);  // a second start takes over from the first
    // Cleared here because a start with type None, or with no element or image, starts nothing and
    // must not keep the cancelled id.
    tween_ = 0;
    const services::tween::TweenOptions options{.duration = duration, .ease = ease};
    switch (animType) {
        case AnimType::Position:
            if (auto* r = myObj.get()) {
                // The callback holds a handle and resolves it at each step, so steps after the
                // element is gone are skipped.
                auto h = myObj;
                tween_ = tweens.start<glm::vec2>(object(), r->anchoredPosition(), endPos, options,
                                                 [h](const glm::vec2& p) {
                                                     if (auto* rt = h.get()) rt->setAnchoredPosition(p);
                                                 });
            }
            break;
        case AnimType::Scale: {
            auto& tr = object().transform();
            tween_ = tweens.start<glm::vec3>(object(), tr.localScale, glm::vec3(endScale), options,
                                             [&tr](const glm::vec3& s) { tr.localScale = s; });
            break;
        }
        // After InitAnimation the fill runs from 0 to 1; started again at 1 without it, there is
        // no distance left to cover.
        case AnimType::Filler:
            if (auto* img = imageFiller.get()) {
                auto h = imageFiller;
                tween_ = tweens.start<float>(object(), img->fillAmount, 1.f, options, [h](const float& f) {
                    if (auto* i = h.get()) i->fillAmount = f;
                });
            }
            break;
        case AnimType::None: break;
    }
}

namespace {
const engine::Registration<UIAnimatorSimple> reg("UIAnimatorSimple", [](auto& t) {
    // The labels follow the order of AnimType's values 0 to 3, so a new type has to be added in
    // both places.
    engine::TypeRegistry::addEnum("UIAnimatorSimple.AnimType", {"None", "Position", "Scale", "Filler"});
    std::vector<std::string> eases;
    // The null pointer is never read; its type alone picks the enumNames overload for Ease.
    for (const char* n : enumNames(static_cast<services::tween::Ease*>(nullptr))) eases.emplace_back(n);
    engine::TypeRegistry::addEnum("Ease", std::move(eases));
    t.field("animType", &UIAnimatorSimple::animType)
        .field("startPos", &UIAnimatorSimple::startPos)
        .field("endPos", &UIAnimatorSimple::endPos)
        .field("startScale", &UIAnimatorSimple::startScale)
        .field("endScale", &UIAnimatorSimple::endScale)
        .field("isHorizontalFiller", &UIAnimatorSimple::isHorizontalFiller)
        .field("duration", &UIAnimatorSimple::duration)
        .field("ease", &UIAnimatorSimple::ease)
        .field("myObj", &UIAnimatorSimple::myObj)
        .field("imageFiller", &UIAnimatorSimple::imageFiller)
        .op("InitAnimation", &UIAnimatorSimple::InitAnimation)
        .op("StartAnimation", &UIAnimatorSimple::StartAnimation);
});
}

}  // namespace game
