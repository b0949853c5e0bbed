#pragma once
// The game window: SDL2 window and OpenGL 3.3 core context, with Dear ImGui set up on both.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct RenderWindowDef {
    std::string title = "Hunt";
    int width = 1280;  // pixels
    int height = 720;  // pixels
    bool vsync = true;
    bool resizable = true;
    int multisamples = 4;                // anti-aliasing samples asked for; the window opens without when refused
    bool multisampleInSoftware = false;  // also on a software renderer (slow: CPU rasterising)
};

class RenderWindow {
public:
    // Null (with the reason in `error`) when SDL, the window or the GL context cannot be made.
    static std::unique_ptr<RenderWindow> open(const RenderWindowDef& def, std::string& error);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Hands every pending event to ImGui and then to `handler`; false once the window was closed.
    bool pollEvents(const std::function<void(const SDL_Event&)>& handler);
    void beginFrame();        // starts the ImGui frame
    void drawGui();           // draws this frame's ImGui on top of the scene
    void present();           // shows the frame
    glm::ivec2 size() const;  // drawable size in pixels

    void setRelativeMouse(bool on);
    bool relativeMouse() const { return relativeMouse_; }

    // Writes what is in the back buffer now (call before endFrame shows it) as a PNG.
    bool saveScreenshot(const std::string& path, std::string& error) const;

    SDL_Window* sdlWindow() const { return window_; }
    int multisamples() const { return samples_; }  // what the driver gave

private:
    RenderWindow() = default;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    bool relativeMouse_ = false;
    int samples_ = 0;
};

}  // namespace engine
