#pragma once
// The game window: SDL2 window and OpenGL 3.3 core context, with Dear ImGui set up on both. The
// window reads SDL's events itself and hands them on as engine::WindowEvent, so nothing above the
// engine includes SDL.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/WindowEvent.h"

struct SDL_Window;
union SDL_Event;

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
    // Whether there is a display to open a window on: one is named (DISPLAY, WAYLAND_DISPLAY) or
    // the user chose a video driver (SDL_VIDEODRIVER).
    static bool displayNamed();
    // Null (with the reason in `error`) when SDL, the window or the GL context cannot be made.
    static std::unique_ptr<RenderWindow> open(const RenderWindowDef& def, std::string& error);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Hands every pending event to ImGui and then, translated, to `handler` (one call per event,
    // Type::Other for those the game does not act on); false once the window was closed.
    bool pollEvents(const std::function<void(const WindowEvent&)>& handler);
    // One of SDL's events as the game reads it; `windowSize` in the window's pixels (as mouse
    // positions are), for the fingers, which SDL gives in fractions of the window.
    static WindowEvent translate(const SDL_Event& event, glm::vec2 windowSize);
    // Whether `key` is held down now (for keys held over frames: movement, run, jump).
    bool keyHeld(Key key) const;
    void beginFrame();        // starts the ImGui frame
    void drawGui();           // draws this frame's ImGui on top of the scene
    void present();           // shows the frame
    glm::ivec2 size() const;  // drawable size in pixels

    void setRelativeMouse(bool on);
    bool relativeMouse() const { return relativeMouse_; }

    // Writes what is in the back buffer now (call before endFrame shows it) as a PNG.
    bool saveScreenshot(const std::string& path, std::string& error) const;

    int multisamples() const { return samples_; }              // what the driver gave
    const std::string& renderer() const { return renderer_; }  // GL_RENDERER
    bool softwareRenderer() const;                             // rasterises on the CPU
    // Draw calls and triangles of the last drawGui.
    int guiDrawCalls() const { return guiDrawCalls_; }
    long guiTriangles() const { return guiTriangles_; }
    bool vsync() const;       // the driver paces the frames with the display
    int refreshRate() const;  // of the display, in Hz; 0 when unknown
    // The video driver shows nothing on screen (SDL fell back to its offscreen or dummy driver for
    // want of a display) and the user did not choose it with SDL_VIDEODRIVER.
    bool invisible() const;

private:
    RenderWindow() = default;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool imgui_ = false;
    bool relativeMouse_ = false;
    int samples_ = 0;
    std::string renderer_;
    int guiDrawCalls_ = 0;
    long guiTriangles_ = 0;
};

}  // namespace engine
