/*
 * Owns the SDL window, its OpenGL context and the ImGui backends, from open() to the destructor. A
 * frame runs pollEvents(), beginFrame(), the drawing, drawGui() and then present(); a screenshot
 * has to be taken before present(). The GL and ImGui calls all rely on the context that open()
 * made current.
 */
#include "engine/render/RenderWindow.h"

#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine {

std::unique_ptr<RenderWindow> RenderWindow::open(const RenderWindowDef& def, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys this object, and its destructor releases whatever was
    // created so far.
    std::unique_ptr<RenderWindow> w(new RenderWindow());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Multisampling where the driver has it in hardware; without, the same window with plain
    // edges. A software renderer multisamples on the CPU at about twice the cost of a frame.
    for (const int samples : {def.multisamples, 0}) {
        // With multisamples at 4 the loop tries 4, then 0; with 0 the first pass is already the
        // last.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                      def.height, flags);
        if (w->window_) w->gl_ = SDL_GL_CreateContext(w->window_);
        // The plain attempt is final; a null window or context is reported after the loop.
        if (samples == 0) break;
        std::string why;
        if (!w->gl_) {
            why = SDL_GetError();
        } else {
            // glGetString needs a current context, so the renderer's name is known only after a
            // window has been opened.
            SDL_GL_MakeCurrent(w->window_, w->gl_);
            const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            const bool software = renderer.find("llvmpipe") != std::string::npos ||
                                  renderer.find("softpipe") != std::string::npos ||
                                  renderer.find("swrast") != std::string::npos;
            if (!software || def.multisampleInSoftware) break;
            why = "software renderer " + renderer;
        }
        Log::info(fmt::format("render: no {}x multisampling ({}); the window opens without", samples, why));
        // The sample count is part of the window's pixel format, so the window is rebuilt as well,
        // not just the context.
        if (w->gl_) SDL_GL_DeleteContext(w->gl_);
        if (w->window_) SDL_DestroyWindow(w->window_);
        w->gl_ = nullptr;
        w->window_ = nullptr;
    }
    if (!w->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    if (!w->gl_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->gl_);
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // is only logged.
    if (def.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::info("render: no vsync on this display");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Tells the destructor that the ImGui backends exist and need shutting down.
    w->imgui_ = true;
    GLint samples = 0;
    // Asks for the count actually granted, which may differ from the one requested.
    glGetIntegerv(GL_SAMPLES, &samples);
    w->samples_ = samples;
    Log::info(std::string("render: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + fmt::format(", {}x multisampling", samples));
    return w;
}

// Tears down in reverse order of creation: the ImGui renderer still needs the GL context to free
// its objects, and the context goes before its window.
RenderWindow::~RenderWindow() {
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

// Drains the whole queue and returns false once a quit or a close of this window was seen. ImGui
// gets each event first, then the handler gets it too, even one that ImGui uses or that ends the
// game.
bool RenderWindow::pollEvents(const std::function<void(const SDL_Event&)>& handler) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(window_))
            open = false;
        if (handler) handler(e);
    }
    return open;
}

// Both backends must prepare their frame before ImGui::NewFrame() reads the display size, time and
// input they supply.
void RenderWindow::beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void RenderWindow::drawGui() {
    // Ends the ImGui frame and builds its draw data, so no widget may be added after this until
    // the next beginFrame().
    ImGui::Render();
    const glm::ivec2 s = size();
    glViewport(0, 0, s.x, s.y);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void RenderWindow::present() { SDL_GL_SwapWindow(window_); }

// Gives the size in pixels, which on a high-DPI display exceeds the window's size: 800 by 600 at
// scale 2 gives 1600 by 1200. Viewports and screenshots need this one.
glm::ivec2 RenderWindow::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void RenderWindow::setRelativeMouse(bool on) {
    if (on == relativeMouse_) return;
    relativeMouse_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Reads the back buffer, whose content is undefined after a swap, so call it once the frame is
// drawn and before present(). The default framebuffer must be bound for reading.
bool RenderWindow::saveScreenshot(const std::string& path, std::string& error) const {
    const glm::ivec2 s = size();
    if (s.x <= 0 || s.y <= 0) {
        error = "the window has no area to capture";
        return false;
    }
    std::vector<unsigned char> pixels(size_t(s.x) * size_t(s.y) * 3);
    // Packs rows without padding, as the buffer is sized. At a width of 5 a row has 15 bytes; the
    // default alignment of 4 would step 16 and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.x, s.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), s.x, s.y, 3, pixels.data(), s.x * 3)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace engine
