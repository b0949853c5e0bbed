#include "app/WindowLoop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>

#include "app/AdView.h"
#include "app/FirstPersonView.h"
#include "app/FramePacer.h"
#include "app/GameSession.h"
#include "app/KeyHint.h"
#include "app/MenuBack.h"
#include "app/MinimapView.h"
#include "app/MouseCapture.h"
#include "app/PauseKey.h"
#include "app/PlayLoop.h"
#include "app/RedrawGate.h"
#include "app/ScenarioFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImGuiGui.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/data/CanvasLayout.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "fpskit/ActionButton.h"
#include "fpskit/Bot.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/TouchControls.h"
#include "fpskit/VirtualJoystick.h"
#include "game/progress/PrefKeys.h"
#include "services/minimap/Minimap.h"
#include "services/minimap/MinimapMarker.h"

namespace app {

namespace {

using fpskit::Action;
using fpskit::InputActions;

constexpr int kScreenshotFrames = 30;  // the setting "screenshotFrames" picks another moment
constexpr float kLookDegreesPerPixel = 0.12f;

// The start scene, or the first scene file there is when it is missing.
bool loadStartScene(engine::World& world) {
    const std::string start = engine::Settings::text("startScene", "Splash");
    if (world.loadSceneNow(start)) return true;
    std::vector<std::filesystem::path> files;
    for (const auto& folder : engine::Assets::folders("scenes")) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        if (!files.empty()) break;
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        engine::Log::warn(fmt::format("the start scene '{}' did not load; trying {}", start, f.stem().string()));
        if (world.loadSceneNow(f.stem().string())) return true;
    }
    return false;
}

fpskit::PlayerCharacter* livePlayer() {
    auto* p = fpskit::PlayerCharacter::current.get();
    return p && p->isActiveAndEnabled() ? p : nullptr;
}

// The player may look around with a captured mouse: alive and the game not paused.
bool playable() { return MouseCapture::playable(); }

constexpr const char* kNoDisplay =
    "hunt: no display found; play without a window with `hunt play --headless` (add --bot to let the bot play), "
    "or in a virtual display with `xvfb-run -s \"-screen 0 1280x720x24\" hunt play`";

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Without a display SDL falls back to an invisible offscreen window, which would run unseen; a
// driver the user chose (SDL_VIDEODRIVER) is taken as meant.
bool invisibleVideoDriver() {
    if (envSet("SDL_VIDEODRIVER")) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// Keyboard and mouse into the kit's input actions, as a desktop player expects.
class DesktopInput {
public:
    void handle(const SDL_Event& e, engine::RenderWindow& window, engine::World& world, bool uiHasPointer) {
        switch (e.type) {
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                key(e.key.keysym.sym, window, world);
                break;
            case SDL_MOUSEMOTION:
                if (window.relativeMouse())
                    InputActions::addLook(
                        {float(e.motion.xrel) * kLookDegreesPerPixel, -float(e.motion.yrel) * kLookDegreesPerPixel});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (!window.relativeMouse()) {
                    // A click on the world (not on the UI) takes the mouse for looking around.
                    if (!uiHasPointer && e.button.button == SDL_BUTTON_LEFT && playable())
                        window.setRelativeMouse(true);
                    break;
                }
                if (e.button.button == SDL_BUTTON_LEFT) {
                    InputActions::setHeld(Action::Fire, true);
                    InputActions::press(Action::Fire);
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    InputActions::press(Action::Zoom);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) InputActions::setHeld(Action::Fire, false);
                break;
            case SDL_MOUSEWHEEL:
                // Wheel up goes back a gun, down on to the next.
                if (window.relativeMouse() && e.wheel.y != 0)
                    InputActions::press(e.wheel.y > 0 ? Action::GunPrevious : Action::GunChange);
                break;
            case SDL_FINGERDOWN:
                fpskit::TouchControls::noteTouch();  // a touch screen: the on-screen controls are wanted
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release(window);
                break;
            default: break;
        }
    }

    // The mouse and held keys, once per frame before the world steps.
    void frame(engine::RenderWindow& window, bool advertShowing) {
        // Also after a resume with the panel's own button, or an advert that closed.
        apply(capture_.frame(window.relativeMouse(), advertShowing), window);
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        const glm::vec2 move(float(k[SDL_SCANCODE_D]) - float(k[SDL_SCANCODE_A]),
                             float(k[SDL_SCANCODE_W]) - float(k[SDL_SCANCODE_S]));
        // Only on a change, so the on-screen stick keeps what it set.
        if (move != lastMove_) InputActions::setMove(move);
        lastMove_ = move;
        const bool run = k[SDL_SCANCODE_LSHIFT] || k[SDL_SCANCODE_RSHIFT];
        if (run != lastRun_) InputActions::setHeld(Action::Run, run);
        lastRun_ = run;
        const bool jump = k[SDL_SCANCODE_SPACE];
        if (jump != lastJump_) InputActions::setHeld(Action::Jump, jump);
        lastJump_ = jump;
    }

private:
    void key(SDL_Keycode sym, engine::RenderWindow& window, engine::World& world) {
        switch (sym) {
            case SDLK_ESCAPE: escape(window, world); break;
            case SDLK_r: InputActions::press(Action::Reload); break;
            case SDLK_g: InputActions::press(Action::Grenade); break;
            case SDLK_c: InputActions::press(Action::Crouch); break;
            case SDLK_q: InputActions::press(Action::GunPrevious); break;
            case SDLK_e: InputActions::press(Action::GunChange); break;
            case SDLK_h: InputActions::press(Action::UseHealthPack); break;
            case SDLK_f: InputActions::press(Action::GunPickup); break;
            case SDLK_SPACE: InputActions::press(Action::Jump); break;
            default: break;
        }
    }
    // Esc toggles the pause and backs out of the settings; resuming takes the mouse again when the
    // pause took it away.
    void escape(engine::RenderWindow& window, engine::World& world) {
        const bool captured = window.relativeMouse();
        switch (PauseKey::press(world)) {
            case PauseKey::Outcome::Paused:
                capture_.paused(captured);
                release(window);
                break;
            case PauseKey::Outcome::Resumed: apply(capture_.resumed(), window); break;
            default:
                release(window);
                if (!livePlayer()) pressMenuBack(world);  // menus: back one panel
                break;
        }
    }
    void release(engine::RenderWindow& window) {
        window.setRelativeMouse(false);
        InputActions::setHeld(Action::Fire, false);
    }
    void apply(MouseCapture::Change change, engine::RenderWindow& window) {
        if (change == MouseCapture::Change::Take) window.setRelativeMouse(true);
        if (change == MouseCapture::Change::Release) release(window);
    }

    MouseCapture capture_;
    glm::vec2 lastMove_{0.f};
    bool lastRun_ = false;
    bool lastJump_ = false;
};

// The radar in the top-left corner, under the health text: markers around the player, up is where they look.
void drawMinimap(glm::vec2 windowSize) {
    const auto* player = livePlayer();
    if (!player) return;
    const auto* movement = player->object().getComponent<fpskit::PlayerMovement>();
    const float yaw = movement ? movement->yaw() : 0.f;
    // Laid out on the HUD's 1280x720 canvas so that it scales with the rest of the HUD.
    const engine::CanvasLayout layout(glm::vec2(1280.f, 720.f), windowSize);
    const float s = layout.scale();
    const glm::vec2 centre = layout.toWindow(glm::vec2(130.f, 560.f));
    const float radius = 80.f * s, dot = 5.f * s;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 c(centre.x, centre.y);
    dl->AddCircleFilled(c, radius, IM_COL32(15, 25, 20, 150), 64);
    dl->AddCircle(c, radius * 0.5f, IM_COL32(255, 255, 255, 50), 48, std::max(1.f, s));
    dl->AddCircle(c, radius, IM_COL32(255, 255, 255, 140), 64, std::max(1.f, 2.f * s));
    // Dots stay wholly inside the rim.
    const app::MinimapViewDef def{.range = 60.f, .radius = radius - dot};
    const glm::vec3 here = player->object().position();
    for (const services::MinimapMarker* m : services::Minimap::markers()) {
        if (!m || !m->isActiveAndEnabled()) continue;
        const auto p = app::minimapPoint(m->object().position() - here, yaw, def);
        if (!p) continue;
        const glm::vec4 k = glm::clamp(m->color, 0.f, 1.f);
        const ImVec2 at(c.x + p->offset.x, c.y + p->offset.y);
        dl->AddCircleFilled(at, dot, ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, std::max(k.a, 0.3f))), 16);
        dl->AddCircle(at, dot, IM_COL32(0, 0, 0, 150), 16, std::max(1.f, s));
    }
    const float a = 9.f * s;
    dl->AddTriangleFilled(ImVec2(c.x, c.y - a), ImVec2(c.x + a * 0.65f, c.y + a * 0.7f),
                          ImVec2(c.x - a * 0.65f, c.y + a * 0.7f), IM_COL32(255, 255, 255, 240));
}

// A control carrying its layout editor (a "..._Drag" component) is there to be dragged.
bool hasLayoutEditor(const engine::SceneObject& o) {
    for (const auto& c : o.components()) {
        const std::string& type = c->typeName();
        if (c->enabled() && type.size() > 5 && type.compare(type.size() - 5, 5, "_Drag") == 0) return true;
    }
    return false;
}

// With keyboard and mouse the on-screen buttons and stick only cover the view; they are left out
// of drawing and clicks (not deactivated, so the game's own logic on them runs on unchanged).
void hideTouchControls(const engine::World& world, engine::UiOverlay& overlay) {
    using fpskit::TouchControls;
    const auto mode = TouchControls::mode();
    const bool seen = TouchControls::touchSeen();
    auto consider = [&](const engine::SceneObject& o) {
        if (!TouchControls::visible(mode, seen, hasLayoutEditor(o))) overlay.hidden.push_back(&o);
    };
    for (const auto* b : world.findObjectsOfType<fpskit::ActionButton>(false)) consider(b->object());
    for (const auto* j : world.findObjectsOfType<fpskit::VirtualJoystick>(false)) consider(j->object());
}

}  // namespace

int runWindowed(const Options& options) {
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        return 1;
    }
    // A scenario's prefs never reach the player's own store.
    GameSession session(options, options.scriptFile ? GameSession::Store::Memory : GameSession::Store::File);
    engine::World& world = session.world();

    std::string error;
    engine::RenderWindowDef def;
    // Settings for the picture: "multisamples" (4 by default; 0 is none) and "multisampleInSoftware".
    def.multisamples = std::clamp(int(engine::Settings::number("multisamples", def.multisamples)), 0, 16);
    def.multisampleInSoftware = engine::Settings::flag("multisampleInSoftware", false);
    auto window = engine::RenderWindow::open(def, error);
    if (!window) {
        std::fprintf(stderr, "hunt: %s (run with --headless to play without a window)\n", error.c_str());
        return 1;
    }
    if (invisibleVideoDriver()) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        return 1;
    }
    // Vsync (asked for when the window opened) paces frames where the driver gives it; the cap
    // catches the rest. By default it sits at the display's rate, so it never fights vsync.
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
    const bool vsync = SDL_GL_GetSwapInterval() != 0;
    FramePacer pacer(options.maxFps ? double(*options.maxFps) : vsync && refresh >= 60 ? double(refresh) : 60.0);
    engine::Log::info(fmt::format("render: vsync {}, frame cap {}", vsync ? "on" : "off",
                                  pacer.interval() > 0.0 ? fmt::format("{:.0f} fps", 1.0 / pacer.interval()) : "none"));
    auto& audio = world.system<engine::AudioSystem>();
    audio.useDevice(engine::SdlAudioDevice::open(audio.mixer()));

    // A level on the command line opens straight into it, for a look at the level without the menus.
    if (options.level) {
        engine::Prefs::setInt(game::keys::Level, *options.level);
        if (!world.loadSceneNow("GamePlay")) {
            std::fprintf(stderr, "hunt: the gameplay scene did not load\n");
            return 1;
        }
    } else if (!loadStartScene(world)) {
        std::fprintf(stderr, "hunt: no scene could be loaded\n");
        return 1;
    }
    if (options.scriptFile && !runScenarioFile(*options.scriptFile, session, error)) {
        std::fprintf(stderr, "hunt: %s\n", error.c_str());
        return 1;
    }

    engine::SceneRenderer scene;
    engine::UiRenderer ui;
    engine::ImGuiGui gui;
    DesktopInput input;
    FirstPersonView firstPerson;
    RedrawGate redraw;
    int measured = 0;  // frames after the first second, for the frame-time line at exit
    double measuredSeconds = 0.0;
    const bool screenshot = options.screenshot.has_value();
    const int screenshotFrames = std::max(1, int(engine::Settings::number("screenshotFrames", kScreenshotFrames)));
    // The bot can play in the window too, for watching it (and for pictures of a hunt in progress),
    // and it walks the menus as in a headless run.
    if (options.bot) fpskit::Bot::setEnabled(true);
    PlayLoopDef play;
    play.bot = options.bot;
    play.level = options.level;
    PlayLoop loop(session, play);
    int frames = 0;
    int code = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = 1.0 / double(SDL_GetPerformanceFrequency());

    while (loop.running()) {
        const bool uiHasPointer = ui.pointerOnUi();
        bool hadEvents = false;
        if (!window->pollEvents([&](const SDL_Event& e) {
                hadEvents = true;
                input.handle(e, *window, world, uiHasPointer);
            }))
            break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A screenshot run steps at a steady 60 Hz so that the picture does not depend on the machine.
        const double frameSeconds = double(now - last) * tick;
        const double dt = screenshot ? 1.0 / 60.0 : std::clamp(frameSeconds, 0.0, 0.1);
        last = now;
        if (engine::Time::realtime() > 1.0) {  // past loading
            ++measured;
            measuredSeconds += frameSeconds;
        }

        input.frame(*window, session.ads().showing().has_value());
        loop.step(dt);

        fpskit::PlayerCharacter* player = livePlayer();
        if (player && playable()) showKeyHintOnce(engine::Time::realtime());
        const glm::ivec2 size = window->size();
        // A frame that would look just like the last one is left undrawn: an idle menu costs little.
        if (screenshot || redraw.shouldDraw(world, size, hadEvents)) {
            window->beginFrame();
            engine::SceneView view;
            engine::UiOverlay overlay;
            firstPerson.update(world, player, playable(), view, overlay);
            hideTouchControls(world, overlay);
            scene.render(world, size, view);
            // The radar is part of the HUD: drawn before the canvases, so a shown panel covers it.
            if (playable()) drawMinimap(glm::vec2(size));
            ui.draw(world, glm::vec2(size), overlay, !window->relativeMouse());
            gui.beginPass();
            world.runGui(gui);
            drawAdverts(session.ads(), glm::vec2(size));
            window->drawGui();

            if (screenshot && ++frames >= screenshotFrames) {
                if (!window->saveScreenshot(*options.screenshot, error)) {
                    std::fprintf(stderr, "hunt: %s\n", error.c_str());
                    code = 1;
                } else {
                    engine::Log::info("screenshot written to " + *options.screenshot);
                }
                break;
            }
            window->present();
            loop.shown();
        }
        if (!screenshot) {
            const double sleep = pacer.sleepBefore(double(SDL_GetPerformanceCounter()) * tick);
            if (sleep > 0.0) SDL_Delay(Uint32(sleep * 1000.0));
        }
    }
    if (measured > 0)
        engine::Log::info(fmt::format("window: {} frames, {:.2f} ms a frame on average; {} of {} frames drawn",
                                      measured, measuredSeconds * 1000.0 / measured, redraw.drawnFrames(),
                                      redraw.frames()));
    // What the window showed last: the buttons on screen with their rectangles, and the rest.
    engine::UiOverlay shown;
    hideTouchControls(world, shown);
    return std::max(code, loop.finish(shown.hidden));
}

}  // namespace app
