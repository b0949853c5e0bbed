// SDL's events as the game reads them: fingers each with their own id and place, and the mouse
// events SDL makes up from the first finger marked as such.

#include <utility>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/RenderWindow.h"

namespace engine {
namespace {

TEST(WindowEventTest, FingersKeepTheirIdAndPlaceAndTheMouseSdlMakesOfThemIsMarked) {
    const glm::vec2 window(1000.f, 500.f);
    SDL_Event e{};
    e.type = SDL_FINGERMOTION;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    e.tfinger.dx = 0.01f;
    WindowEvent out = RenderWindow::translate(e, window);
    EXPECT_EQ(out.type, WindowEvent::Type::TouchMove);
    EXPECT_EQ(out.finger, 42);
    EXPECT_EQ(out.position, glm::vec2(250.f, 250.f));
    EXPECT_NEAR(out.move.x, 10.f, 1e-4f);
    e.type = SDL_FINGERUP;
    EXPECT_EQ(RenderWindow::translate(e, window).type, WindowEvent::Type::TouchUp);
    e.tfinger.touchId = SDL_MOUSE_TOUCHID;  // the mouse repeated as a touch: no finger
    EXPECT_EQ(RenderWindow::translate(e, window).type, WindowEvent::Type::Other);

    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 120;
    m.button.y = 80;
    m.button.which = SDL_TOUCH_MOUSEID;
    out = RenderWindow::translate(m, window);
    EXPECT_EQ(out.type, WindowEvent::Type::MouseDown);
    EXPECT_TRUE(out.fromTouch);
    EXPECT_EQ(out.position, glm::vec2(120.f, 80.f));
    m.button.which = 0;
    EXPECT_FALSE(RenderWindow::translate(m, window).fromTouch);
}

}  // namespace
}  // namespace engine
