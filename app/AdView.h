#pragma once
// The test adverts in the window: a full-screen overlay for interstitial, app-open and rewarded
// adverts (with their close button and countdown), banners and medium rectangles at their anchors.

#include <glm/vec2.hpp>

#include "services/ads/AdNetworkController.h"

namespace app {

// Where an advert of `size` (points) sits in a window at an anchor; points scale with the window
// as the 1280x720 canvas does. Returns the top-left corner in window pixels.
glm::vec2 anchoredPosition(services::ScreenAnchor anchor, glm::vec2 sizePixels, glm::vec2 window);

// Call between RenderWindow::beginFrame and drawGui, after the game's own UI: banners and medium rectangles are drawn
// over it, and a full-screen advert over everything, banners included. Unless `clickable` (a replay
// plays the recorded clicks), the close button closes the advert.
void drawAdverts(services::AdNetworkController& ads, glm::vec2 window, bool clickable = true);

}  // namespace app
