/*
 * Opens the SDL window with its OpenGL context and Dear ImGui, turns SDL events into the engine's
 * own, and shows the finished frames. open() builds everything or reports an error, and the
 * destructor takes down as much as was built. In a frame, pollEvents() feeds ImGui and the
 * handler, beginFrame() starts the GUI, drawGui() ends and draws it, and present() swaps the
 * buffers. Event positions are in window units, while size() gives drawable pixels; the two differ
 * on high-density screens.
 */
#include "engine/render/RenderWindow.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/data/GraphicsQuality.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The renderer's name.
std::string rendererName() {
    // glGetString() gives null when no context is current, and a std::string must not be built
    // from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

#ifdef __EMSCRIPTEN__
// The page's WebGL renderer, asked of a canvas of its own: the game's canvas keeps the first
// context made on it, so multisampling is settled before that. A WebGL says only "WebKit WebGL"
// unless the browser tells the unmasked name.
std::string webRendererName() {
    // The script runs on the page's main thread and the call waits for it. It returns 0 without
    // WebGL 2 or a name, otherwise a string allocated on the program's heap, which is freed below.
    char* name = reinterpret_cast<char*>(MAIN_THREAD_EM_ASM_INT({
        var gl = document.createElement("canvas").getContext("webgl2");
        if (!gl) return 0;
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
        var lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        return name ? stringToNewUTF8(name) : 0;
    }));
    if (!name) return "";
    std::string out = name;
    std::free(name);
    return out;
}
#endif

}  // namespace

// On failure returns null with `error` filled in. Once `w` exists, its destructor cleans up
// whatever was made before an early return.
std::unique_ptr<RenderWindow> RenderWindow::open(const RenderWindowDef& def, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<RenderWindow> w(new RenderWindow());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, a 1280x720 window may have 2560x1440 pixels to draw on; see size().
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Multisampling where the driver has it in hardware; without, the same window with plain
    // edges. A software renderer multisamples on the CPU at about twice the cost of a frame.
    int samplesFirst = def.multisamples;
#ifdef __EMSCRIPTEN__
    // The extra canvas is made just when its answer matters: multisampling was asked for and a
    // software renderer would turn it off.
    if (samplesFirst > 0 && !def.multisampleInSoftware) {
        const std::string renderer = webRendererName();
        if (isSoftwareRenderer(renderer)) {
            Log::info(fmt::format("render: no {}x multisampling (software renderer {})", samplesFirst, renderer));
            samplesFirst = 0;
        }
    }
#endif
    // With 4 samples asked for, tries 4 and then 0. With 0 asked for, the first round already ends
    // the loop. The window is made anew each time because its pixel format is fixed at creation.
    for (const int samples : {samplesFirst, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                                      def.height, flags);
        if (w->window_) w->gl_ = SDL_GL_CreateContext(w->window_);
        // The plain window is the last resort; if it failed, the checks after the loop report it.
        if (samples == 0) break;
#ifdef __EMSCRIPTEN__
        break;  // settled above; a second context on the canvas would be the first one again
#endif
        std::string why;
        if (!w->gl_) {
            // Covers a failed window as well, since no context is tried without one. The text is
            // read before further SDL calls can replace it.
            why = SDL_GetError();
        } else {
            // The renderer's name can be asked only of a current context.
            SDL_GL_MakeCurrent(w->window_, w->gl_);
            const std::string renderer = rendererName();
            const bool software = isSoftwareRenderer(renderer);
            // Keeps this window on a hardware renderer, or on a software one when the caller
            // accepts the cost.
            if (!software || def.multisampleInSoftware) break;
            why = "software renderer " + renderer;
        }
        Log::info(fmt::format("render: no {}x multisampling ({}); the window opens without", samples, why));
        if (w->gl_) SDL_GL_DeleteContext(w->gl_);
        if (w->window_) SDL_DestroyWindow(w->window_);
        // Cleared so that a failure in the next round is seen as one and the destructor does not
        // free the old handles again.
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
    // A display without vsync is no reason to fail; the window is used as it is.
    if (def.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::info("render: no vsync on this display");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    // The backends need the ImGui context made above and the GL context made current before it.
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->gl_);
#ifdef __EMSCRIPTEN__
    // This version line must suit the context asked for above, as ImGui puts it at the head of its
    // own shaders.
    ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    // Set after both backends have started, so the destructor does not shut down what was never
    // begun.
    w->imgui_ = true;
    // The driver may give another sample count than the one asked for, so the actual one is read
    // back and kept.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    w->samples_ = samples;
    // Kept as text so that softwareRenderer() needs no GL call.
    w->renderer_ = rendererName();
    Log::info(std::string("render: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              rendererName() + fmt::format(", {}x multisampling", samples));
    return w;
}

RenderWindow::~RenderWindow() {
    // Taken down in reverse order: the ImGui renderer deletes its GL objects, so it must go while
    // the GL context still exists.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts the users of each subsystem; the flags match those of SDL_Init() in open().
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

namespace {

// Key presses go by the letter the layout gives, unlike held keys. On a French AZERTY keyboard the
// key in the W place arrives here as Z, while keyHeld(Key::W) is true for it.
Key keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_w: return Key::W;
        case SDLK_a: return Key::A;
        case SDLK_s: return Key::S;
        case SDLK_d: return Key::D;
        case SDLK_r: return Key::R;
        case SDLK_g: return Key::G;
        case SDLK_c: return Key::C;
        case SDLK_q: return Key::Q;
        case SDLK_e: return Key::E;
        case SDLK_h: return Key::H;
        case SDLK_f: return Key::F;
        case SDLK_SPACE: return Key::Space;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_F12: return Key::F12;
        case SDLK_b: return Key::B;
        case SDLK_i: return Key::I;
        case SDLK_j: return Key::J;
        case SDLK_k: return Key::K;
        case SDLK_l: return Key::L;
        case SDLK_m: return Key::M;
        case SDLK_n: return Key::N;
        case SDLK_o: return Key::O;
        case SDLK_p: return Key::P;
        case SDLK_t: return Key::T;
        case SDLK_u: return Key::U;
        case SDLK_v: return Key::V;
        case SDLK_x: return Key::X;
        case SDLK_y: return Key::Y;
        case SDLK_z: return Key::Z;
        case SDLK_0: return Key::Num0;
        case SDLK_1: return Key::Num1;
        case SDLK_2: return Key::Num2;
        case SDLK_3: return Key::Num3;
        case SDLK_4: return Key::Num4;
        case SDLK_5: return Key::Num5;
        case SDLK_6: return Key::Num6;
        case SDLK_7: return Key::Num7;
        case SDLK_8: return Key::Num8;
        case SDLK_9: return Key::Num9;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_TAB: return Key::Tab;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_CAPSLOCK: return Key::CapsLock;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F4: return Key::F4;
        case SDLK_F5: return Key::F5;
        case SDLK_F6: return Key::F6;
        case SDLK_F7: return Key::F7;
        case SDLK_F8: return Key::F8;
        case SDLK_F9: return Key::F9;
        case SDLK_F10: return Key::F10;
        case SDLK_F11: return Key::F11;
        // A key without a name still reaches the handler as a key press, as Key::Other.
        default: return Key::Other;
    }
}

// Held keys are read by their place on the keyboard, so W A S D sit under the fingers on any layout.
SDL_Scancode scancodeOf(Key key) {
    // A new Key needs a line here as well as in keyOf(); without this one its presses arrive but
    // keyHeld() stays false.
    switch (key) {
        case Key::Escape: return SDL_SCANCODE_ESCAPE;
        case Key::W: return SDL_SCANCODE_W;
        case Key::A: return SDL_SCANCODE_A;
        case Key::S: return SDL_SCANCODE_S;
        case Key::D: return SDL_SCANCODE_D;
        case Key::R: return SDL_SCANCODE_R;
        case Key::G: return SDL_SCANCODE_G;
        case Key::C: return SDL_SCANCODE_C;
        case Key::Q: return SDL_SCANCODE_Q;
        case Key::E: return SDL_SCANCODE_E;
        case Key::H: return SDL_SCANCODE_H;
        case Key::F: return SDL_SCANCODE_F;
        case Key::Space: return SDL_SCANCODE_SPACE;
        case Key::LeftShift: return SDL_SCANCODE_LSHIFT;
        case Key::RightShift: return SDL_SCANCODE_RSHIFT;
        case Key::F12: return SDL_SCANCODE_F12;
        case Key::B: return SDL_SCANCODE_B;
        case Key::I: return SDL_SCANCODE_I;
        case Key::J: return SDL_SCANCODE_J;
        case Key::K: return SDL_SCANCODE_K;
        case Key::L: return SDL_SCANCODE_L;
        case Key::M: return SDL_SCANCODE_M;
        case Key::N: return SDL_SCANCODE_N;
        case Key::O: return SDL_SCANCODE_O;
        case Key::P: return SDL_SCANCODE_P;
        case Key::T: return SDL_SCANCODE_T;
        case Key::U: return SDL_SCANCODE_U;
        case Key::V: return SDL_SCANCODE_V;
        case Key::X: return SDL_SCANCODE_X;
        case Key::Y: return SDL_SCANCODE_Y;
        case Key::Z: return SDL_SCANCODE_Z;
        case Key::Num0: return SDL_SCANCODE_0;
        case Key::Num1: return SDL_SCANCODE_1;
        case Key::Num2: return SDL_SCANCODE_2;
        case Key::Num3: return SDL_SCANCODE_3;
        case Key::Num4: return SDL_SCANCODE_4;
        case Key::Num5: return SDL_SCANCODE_5;
        case Key::Num6: return SDL_SCANCODE_6;
        case Key::Num7: return SDL_SCANCODE_7;
        case Key::Num8: return SDL_SCANCODE_8;
        case Key::Num9: return SDL_SCANCODE_9;
        case Key::Up: return SDL_SCANCODE_UP;
        case Key::Down: return SDL_SCANCODE_DOWN;
        case Key::Left: return SDL_SCANCODE_LEFT;
        case Key::Right: return SDL_SCANCODE_RIGHT;
        case Key::LeftCtrl: return SDL_SCANCODE_LCTRL;
        case Key::RightCtrl: return SDL_SCANCODE_RCTRL;
        case Key::LeftAlt: return SDL_SCANCODE_LALT;
        case Key::RightAlt: return SDL_SCANCODE_RALT;
        case Key::Tab: return SDL_SCANCODE_TAB;
        case Key::Enter: return SDL_SCANCODE_RETURN;
        case Key::Backspace: return SDL_SCANCODE_BACKSPACE;
        case Key::CapsLock: return SDL_SCANCODE_CAPSLOCK;
        case Key::F1: return SDL_SCANCODE_F1;
        case Key::F2: return SDL_SCANCODE_F2;
        case Key::F3: return SDL_SCANCODE_F3;
        case Key::F4: return SDL_SCANCODE_F4;
        case Key::F5: return SDL_SCANCODE_F5;
        case Key::F6: return SDL_SCANCODE_F6;
        case Key::F7: return SDL_SCANCODE_F7;
        case Key::F8: return SDL_SCANCODE_F8;
        case Key::F9: return SDL_SCANCODE_F9;
        case Key::F10: return SDL_SCANCODE_F10;
        case Key::F11: return SDL_SCANCODE_F11;
        // Other stands for many keys and so has no single place on the keyboard.
        case Key::Other: break;
    }
    return SDL_SCANCODE_UNKNOWN;
}

MouseButton buttonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}

// A variable set to an empty text counts as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// Events without a case keep the type a fresh WindowEvent has, and pollEvents() still hands them
// on. `windowSize` is in window units and matters to touches alone.
WindowEvent RenderWindow::translate(const SDL_Event& e, glm::vec2 windowSize) {
    WindowEvent out;
    // Fingers come in fractions of the window; the mouse in its pixels.
    const glm::vec2 fingerScale = windowSize;
    switch (e.type) {
        case SDL_KEYDOWN:
            out.type = WindowEvent::Type::KeyDown;
            out.key = keyOf(e.key.keysym.sym);
            // The system sends further key-down events while a key is held; this flag tells them
            // from the first press.
            out.repeat = e.key.repeat != 0;
            break;
        case SDL_MOUSEMOTION:
            out.type = WindowEvent::Type::MouseMove;
            // Relative motion is reported apart from the position because in relative mouse mode
            // it goes on where a cursor would stop at the edge.
            out.move = {float(e.motion.xrel), float(e.motion.yrel)};
            out.position = {float(e.motion.x), float(e.motion.y)};
            // SDL can repeat a finger as mouse events under this id. The flag lets a handler that
            // reads touches avoid counting one tap twice.
            out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseDown : WindowEvent::Type::MouseUp;
            out.button = buttonOf(e.button.button);
            out.position = {float(e.button.x), float(e.button.y)};
            out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEWHEEL:
            out.type = WindowEvent::Type::Wheel;
            // Whole vertical steps; sideways scrolling is dropped.
            out.wheel = e.wheel.y;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse repeated as a finger
            out.type = e.type == SDL_FINGERDOWN     ? WindowEvent::Type::TouchDown
                       : e.type == SDL_FINGERMOTION ? WindowEvent::Type::TouchMove
                                                    : WindowEvent::Type::TouchUp;
            // The id stays the same from down to up, so a handler can follow several fingers at
            // once.
            out.finger = std::int64_t(e.tfinger.fingerId);
            // In a window 1280 wide, x = 0.5 becomes 640 and a dx of 0.01 becomes 12.8, the same
            // units as the mouse.
            out.position = glm::vec2(e.tfinger.x, e.tfinger.y) * fingerScale;
            out.move = glm::vec2(e.tfinger.dx, e.tfinger.dy) * fingerScale;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.type = WindowEvent::Type::FocusLost;
            break;
        default: break;
    }
    return out;
}

// Returns false once closing was asked for, but still empties the queue, so the handler also gets
// the events behind the close. An empty handler is allowed.
bool RenderWindow::pollEvents(const std::function<void(const WindowEvent&)>& handler) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ImGui sees each event first, and its answer is not used: a click on a GUI button reaches
        // the handler too.
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.type == SDL_QUIT) open = false;
        // The id is compared so that closing some other SDL window does not end this one.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
            e.window.windowID == SDL_GetWindowID(window_))
            open = false;
        // Asked for each event because a resize may sit in the same queue, and touches are scaled
        // by the size.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (handler) handler(translate(e, glm::vec2(float(w), float(h))));
    }
    return open;
}

// Looks at the environment alone, so the answer does not depend on SDL having started.
bool RenderWindow::displayNamed() {
    return envSet("SDL_VIDEODRIVER") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

bool RenderWindow::keyHeld(Key key) const {
    const SDL_Scancode code = scancodeOf(key);
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    // SDL updates this table as it gathers events, so the answer is as fresh as the last
    // pollEvents().
    return SDL_GetKeyboardState(nullptr)[code] != 0;
}

bool RenderWindow::softwareRenderer() const { return isSoftwareRenderer(renderer_); }

// Adaptive vsync is reported as -1 and counts as on.
bool RenderWindow::vsync() const { return SDL_GL_GetSwapInterval() != 0; }

int RenderWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    // 0 means unknown: either the query failed or SDL has no rate for the display.
    return SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
}

bool RenderWindow::invisible() const {
    // A driver named in the environment was chosen on purpose, so even "dummy" does not count as
    // invisible then.
    if (envSet("SDL_VIDEODRIVER")) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can fall back to one of these drivers when it finds no display; they run without showing
    // a window. Null means that video is not started.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// Must come before the first ImGui call of a frame, buttons of ImGuiGui included. The backends go
// first because NewFrame() uses the display size and time step they set.
void RenderWindow::beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void RenderWindow::drawGui() {
    // Closes the frame begun in beginFrame() and builds the draw lists; GUI calls after this would
    // belong to no frame.
    ImGui::Render();
    const glm::ivec2 s = size();
    // Earlier passes may have left a smaller viewport, so it is set to the whole drawable.
    glViewport(0, 0, s.x, s.y);
    const ImDrawData* data = ImGui::GetDrawData();
    guiDrawCalls_ = 0;
    // Three indices make a triangle: 300 indices count as 100.
    guiTriangles_ = data ? data->TotalIdxCount / 3 : 0;
    // Adds up the commands of all lists as the number of draw calls; without draw data both counts
    // are 0.
    for (int i = 0; data && i < data->CmdListsCount; ++i) guiDrawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void RenderWindow::present() { SDL_GL_SwapWindow(window_); }

// In pixels, as glViewport() and glReadPixels() need, not in the window units of the events.
glm::ivec2 RenderWindow::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void RenderWindow::setRelativeMouse(bool on) {
    // Compares with the last value set here, so calling this every frame costs nothing and SDL is
    // told just of changes.
    if (on == relativeMouse_) return;
    relativeMouse_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Call it after drawing and before present(): it reads the back buffer, whose content is undefined
// after a swap.
bool RenderWindow::saveScreenshot(const std::string& path, std::string& error) const {
    const glm::ivec2 s = size();
    // A window without area would leave nothing to read.
    if (s.x <= 0 || s.y <= 0) {
        error = "the window has no area to capture";
        return false;
    }
    std::vector<unsigned char> pixels(size_t(s.x) * size_t(s.y) * 3);
    // By default GL pads rows to 4 bytes: a row 5 pixels wide takes 15 bytes but would be written
    // as 16, running past the end of `pixels`. With 1 the rows are packed, matching the s.x * 3
    // stride given to the PNG writer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.x, s.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    // stbi_write_png() returns 0 on failure, for example when the folder does not exist.
    if (!stbi_write_png(path.c_str(), s.x, s.y, 3, pixels.data(), s.x * 3)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace engine
