#pragma once
// Keeps a UI element clear of a banner advert along the top of the screen: while a banner covers
// part of the element (or comes within `margin` of it), the element and those listed to go with it
// move down until they are clear, and come back when the banner goes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/CanvasBounds.h"
#include "services/ads/TestAdSdk.h"

namespace game {

class BannerClearance : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> together;  // moved by the same distance (a counter's label)
    float margin = 6.f;                                         // canvas pixels kept between the banner and the element

    void onFrame() override;
    void onDisable() override;

    float shift() const { return shift_; }  // canvas pixels moved down now

    // The canvas rectangle a banner at a top anchor covers on a canvas of `reference` size; the
    // advert's points are pixels of the 1280 x 720 canvas, as the window draws them.
    static engine::CanvasBox bannerBox(const services::PlacedAd& banner, glm::vec2 reference);

private:
    float wantedShift() const;
    void moveTo(float shift);
    float shift_ = 0.f;
};

}  // namespace game
