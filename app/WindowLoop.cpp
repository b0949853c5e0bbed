#include "app/WindowLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/AdView.h"
#include "app/AdvertInputGate.h"
#include "app/FirstPersonView.h"
#include "app/FrameFigures.h"
#include "app/FramePacer.h"
#include "app/GameSession.h"
#include "app/GraphicsChoice.h"
#include "app/KeyHint.h"
#include "app/KillCamera.h"
#include "app/MenuBack.h"
#include "app/MinimapView.h"
#include "app/MouseCapture.h"
#include "app/PauseKey.h"
#include "app/PlayLoop.h"
#include "app/RedrawGate.h"
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "app/ScenarioFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Input.h"
#include "engine/core/InputTap.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ImGuiGui.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/ScaledSceneRenderer.h"
#include "engine/render/SceneInspector.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/data/CanvasLayout.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerSet.h"
#include "fpskit/ActionButton.h"
#include "fpskit/Bot.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/TouchControls.h"
#include "fpskit/VirtualJoystick.h"
#include "fpskit/Weapon.h"
#include "fpskit/WeaponPickup.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/KeyBindingsPanel.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PlayerSettings.h"
#include "game/progress/PrefKeys.h"
#include "services/minimap/Minimap.h"
#include "services/minimap/MinimapMarker.h"

namespace app {

namespace {

using fpskit::Action;
using fpskit::InputActions;

constexpr int kScreenshotFrames = 30;  // the setting "screenshotFrames" picks another moment
constexpr float kLookDegreesPerPixel = 0.12f;
// A finger dragged over the world turns the view, by HUD canvas pixels so that a swipe turns as
// far on a small screen as on a large one.
constexpr float kTouchLookDegreesPerPixel = 0.25f;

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

[[maybe_unused]] constexpr const char* kNoDisplay =
    "hunt: no display found; play without a window with `hunt play --headless` (add --bot to let the bot play), "
    "or in a virtual display with `xvfb-run -s \"-screen 0 1280x720x24\" hunt play`";

// A window command, noted for a recording as one input: what it presses in turn is its own.
template <class Command>
auto noted(engine::TapEvent::Kind kind, Command&& command) {
    engine::TapEvent e;
    e.kind = kind;
    engine::InputTap::note(e);
    engine::InputTap::Mute handled;
    return command();
}

// Keyboard and mouse into the kit's input actions, as a desktop player expects.
class DesktopInput {
public:
    explicit DesktopInput(engine::SceneInspector& inspector) : inspector_(inspector) {}

    // `uiHasPointer`: the mouse is over the UI or holds a press there.
    void handle(const engine::WindowEvent& e, engine::RenderWindow& window, engine::World& world, bool uiHasPointer,
                const engine::UiRenderer& ui, bool advertShowing) {
        using Type = engine::WindowEvent::Type;
        using engine::MouseButton;
        // The platform repeats the first finger as the mouse: a tap on a control is no click on
        // the world (it would take the mouse, and a held stick would fire and turn the view).
        if (e.fromTouch && (e.type == Type::MouseMove || e.type == Type::MouseDown || e.type == Type::MouseUp)) return;
        if (!AdvertInputGate::passes(e, advertShowing)) return;
        switch (e.type) {
            case Type::KeyDown:
                if (e.repeat) break;
                key(e.key, window, world);
                break;
            case Type::MouseMove:
                if (window.relativeMouse())
                    InputActions::addLook(game::PlayerSettings::look(
                        {e.move.x * kLookDegreesPerPixel, -e.move.y * kLookDegreesPerPixel}));
                break;
            case Type::MouseDown:
                if (e.button == MouseButton::Left) {
                    // A click on the world (not on the UI) takes the mouse for looking around, and
                    // only that.
                    switch (capture_.leftDown(window.relativeMouse(), uiHasPointer)) {
                        case MouseCapture::Press::Take: window.setRelativeMouse(true); break;
                        case MouseCapture::Press::Fire:
                            InputActions::setHeld(Action::Fire, true);
                            InputActions::press(Action::Fire);
                            break;
                        case MouseCapture::Press::Ignore: break;
                    }
                } else if (e.button == MouseButton::Right && window.relativeMouse()) {
                    InputActions::press(Action::Zoom);
                }
                break;
            case Type::MouseUp:
                if (e.button == MouseButton::Left && capture_.leftUp()) InputActions::setHeld(Action::Fire, false);
                break;
            case Type::Wheel:
                // Wheel up goes back a gun, down on to the next.
                if (window.relativeMouse() && e.wheel != 0)
                    InputActions::press(e.wheel > 0 ? Action::GunPrevious : Action::GunChange);
                break;
            case Type::TouchDown:
                // A touch screen: the on-screen controls are wanted.
                noted(engine::TapEvent::Kind::Touch, [] { fpskit::TouchControls::noteTouch(); });
                break;
            case Type::TouchMove:
                // A finger that went down on the world, not on a control, looks around.
                if (ui.pressOnWorld(e.finger) && playable()) {
                    const engine::CanvasLayout layout(glm::vec2(1280.f, 720.f), glm::vec2(window.size()));
                    const glm::vec2 d = e.move / std::max(layout.scale(), 1e-3f) * kTouchLookDegreesPerPixel;
                    InputActions::addLook({d.x, -d.y});
                }
                break;
            case Type::TouchUp: break;
            case Type::FocusLost: release(window); break;
            case Type::Other: break;
        }
    }

    // The mouse and held keys, once per frame before the world steps.
    void frame(engine::RenderWindow& window, bool advertShowing) {
        using engine::Key;
        // Also after a resume with the panel's own button, or an advert that closed.
        apply(capture_.frame(window.relativeMouse(), advertShowing), window);
        const game::KeyBindings& keys = game::KeyBindings::current();
        // The right-hand Shift, Ctrl and Alt do what the left ones are bound to.
        auto down = [&](game::KeyAction a) {
            const Key k = keys.keyOf(a);
            if (k == Key::Other) return false;
            if (window.keyHeld(k)) return true;
            for (const Key twin : {Key::RightShift, Key::RightCtrl, Key::RightAlt})
                if (game::KeyBindings::canonical(twin) == k && window.keyHeld(twin)) return true;
            return false;
        };
        // Nothing moves while a key is being chosen in the Keys panel.
        const bool choosing = game::KeyBindingsPanel::shown() != nullptr;
        auto held = [&](game::KeyAction a) {
            return advertGate_.held(a, !choosing && down(a), advertShowing) ? 1.f : 0.f;
        };
        // The advert has the pointer: a trigger held into it lets go.
        if (advertShowing && InputActions::held(Action::Fire)) InputActions::setHeld(Action::Fire, false);
        using game::KeyAction;
        const glm::vec2 move(held(KeyAction::MoveRight) - held(KeyAction::MoveLeft),
                             held(KeyAction::MoveForward) - held(KeyAction::MoveBack));
        // Only on a change, so the on-screen stick keeps what it set.
        if (move != lastMove_) InputActions::setMove(move);
        lastMove_ = move;
        const bool run = held(KeyAction::Run) > 0.f;
        if (run != lastRun_) InputActions::setHeld(Action::Run, run);
        lastRun_ = run;
        const bool jump = held(KeyAction::Jump) > 0.f;
        if (jump != lastJump_) InputActions::setHeld(Action::Jump, jump);
        lastJump_ = jump;
    }

private:
    // The one place keys turn into the kit's actions, through the player's bindings.
    void key(engine::Key key, engine::RenderWindow& window, engine::World& world) {
        using engine::Key;
        using game::KeyAction;
        // The Keys panel takes every key but F12: the one to bind, or Esc to cancel or close.
        if (auto* panel = game::KeyBindingsPanel::shown(); panel && key != Key::F12) {
            panel->keyPressed(key);
            return;
        }
        KeyAction bound{};
        if (!game::keyIsFixed(key) && game::KeyBindings::current().actionOf(key, bound)) {
            switch (bound) {
                case KeyAction::Reload: InputActions::press(Action::Reload); break;
                case KeyAction::Grenade: InputActions::press(Action::Grenade); break;
                case KeyAction::Crouch: InputActions::press(Action::Crouch); break;
                case KeyAction::PreviousGun: InputActions::press(Action::GunPrevious); break;
                case KeyAction::NextGun: InputActions::press(Action::GunChange); break;
                case KeyAction::HealthPack: InputActions::press(Action::UseHealthPack); break;
                case KeyAction::PickUp: InputActions::press(Action::GunPickup); break;
                case KeyAction::Jump: InputActions::press(Action::Jump); break;
                // Held keys, read once a frame.
                case KeyAction::MoveForward:
                case KeyAction::MoveBack:
                case KeyAction::MoveLeft:
                case KeyAction::MoveRight:
                case KeyAction::Run: break;
            }
            return;
        }
        switch (key) {
            case Key::Escape: escape(window, world); break;
            case Key::F12:
                // The debug inspector; the mouse is let go to use it.
                inspector_.toggle();
                if (inspector_.shown()) release(window);
                break;
            default: break;
        }
    }
    // Esc toggles the pause and backs out of the settings; resuming takes the mouse again when the
    // pause took it away.
    void escape(engine::RenderWindow& window, engine::World& world) {
        const bool captured = window.relativeMouse();
        switch (noted(engine::TapEvent::Kind::PauseKey, [&] { return PauseKey::press(world); })) {
            case PauseKey::Outcome::Paused:
                capture_.paused(captured);
                release(window);
                break;
            case PauseKey::Outcome::Resumed: apply(capture_.resumed(), window); break;
            default:
                release(window);
                if (!livePlayer())  // menus: back one panel
                    noted(engine::TapEvent::Kind::MenuBack, [&] { return pressMenuBack(world); });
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

    engine::SceneInspector& inspector_;
    MouseCapture capture_;
    AdvertInputGate advertGate_;
    glm::vec2 lastMove_{0.f};
    bool lastRun_ = false;
    bool lastJump_ = false;
};

// An animal winding up to bite or biting, whatever its species' colour.
constexpr glm::vec4 kAlertMarkColour{0.95f, 0.08f, 0.05f, 1.f};

// The radar in the top-left corner, under the health text: markers around the player, up is where
// they look. Kinds differ by shape as well as colour (animals diamonds, pick-ups squares, the
// player an arrow), each with a dark rim, so that no one needs to tell red from green.
void drawMinimap(const engine::World& world, glm::vec2 windowSize) {
    const auto* player = livePlayer();
    if (!player) return;
    const auto* movement = player->object().getComponent<fpskit::PlayerMovement>();
    const float yaw = movement ? movement->yaw() : 0.f;
    // Laid out on the HUD's 1280x720 canvas so that it scales with the rest of the HUD.
    const engine::CanvasLayout layout(glm::vec2(1280.f, 720.f), windowSize);
    const float s = layout.scale();
    const glm::vec2 centre = layout.toWindow(glm::vec2(130.f, 560.f));
    const float radius = 80.f * s, dot = 6.f * s;
    engine::ScreenPainter paint;
    const glm::vec2 c = centre;
    paint.fillCircle(c, radius, {15, 25, 20, 150}, 64);
    paint.strokeCircle(c, radius * 0.5f, {255, 255, 255, 50}, 48, std::max(1.f, s));
    paint.strokeCircle(c, radius, {255, 255, 255, 140}, 64, std::max(1.f, 2.f * s));
    // Marks stay wholly inside the rim.
    const app::MinimapViewDef def{.range = 60.f, .radius = radius - dot * 1.3f};
    const glm::vec3 here = player->object().position();
    auto mark = [&](glm::vec3 at, services::MinimapShape shape, glm::vec4 colour) {
        const auto p = app::minimapPoint(at - here, yaw, def);
        if (!p) return;
        std::vector<glm::vec2> points;
        for (const glm::vec2 v : app::minimapMarkerOutline(shape, dot)) points.push_back(c + p->offset + v);
        const glm::vec4 k = glm::clamp(colour, 0.f, 1.f);
        paint.fillConvex(points, engine::ScreenPainter::fromFloats({k.r, k.g, k.b, std::max(k.a, 0.3f)}));
        paint.strokePolygon(points, {0, 0, 0, 170}, std::max(1.f, s));
    };
    // An attacker stands right beside the player: its mark goes over the player's arrow.
    std::vector<const services::MinimapMarker*> alerts;
    for (const services::MinimapMarker* m : services::Minimap::markers()) {
        if (!m || !m->isActiveAndEnabled()) continue;
        if (m->alert) alerts.push_back(m);
        else mark(m->object().position(), m->shape, m->color);
    }
    // Guns the player dropped, to come back for.
    for (const auto* gun : world.findObjectsOfType<fpskit::WeaponPickup>())
        mark(gun->object().position(), services::MinimapShape::Pickup, {1.f, 0.85f, 0.3f, 1.f});
    const auto arrow = app::minimapPlayerArrow(11.f * s);
    std::array<glm::vec2, 4> a;
    for (size_t i = 0; i < 4; ++i) a[i] = c + arrow[i];
    const engine::Colour32 white{255, 255, 255, 240};
    paint.fillTriangle(a[0], a[1], a[2], white);  // the notch makes it concave: two halves
    paint.fillTriangle(a[0], a[2], a[3], white);
    paint.strokePolygon(a, {0, 0, 0, 170}, std::max(1.f, s));
    for (const services::MinimapMarker* m : alerts) mark(m->object().position(), m->shape, kAlertMarkColour);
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

// The fatal shot again, from beside the round: no HUD, no panels, no gun in hand.
void showKillCamera(const KillCamera& camera, const engine::World& world, engine::SceneView& view,
                    engine::UiOverlay& overlay) {
    const double now = engine::Time::realtime();
    view.cameraView = camera.view(now);
    view.viewModel.clear();
    view.muzzleFlash = 0.f;
    view.cameraShake = glm::vec3(0.f);
    view.fieldOfView = 0.f;
    // The round as a short glowing streak along its flight.
    engine::EffectShape round;
    round.kind = engine::EffectShape::Kind::Cube;
    round.world = glm::scale(camera.roundPlacement(now), glm::vec3(0.012f, 0.012f, 0.25f));
    round.color = {1.f, 0.85f, 0.45f, 1.f};
    round.glow = true;
    view.effects.push_back(round);
    overlay.crosshair = false;
    overlay.scope = false;
    overlay.marker = engine::UiOverlay::Marker::None;
    overlay.damage.clear();
    overlay.fullscreen.clear();
    overlay.message = "Kill shot  \u00b7  any key skips";
    overlay.messageFade = 1.f;
    for (const auto* canvas : world.findObjectsOfType<engine::Canvas>()) overlay.hidden.push_back(&canvas->object());
}

// The canvases' pointers: the mouse's left button and every finger.
void trackPointer(const engine::WindowEvent& e, engine::PointerSet& pointers) {
    using Type = engine::WindowEvent::Type;
    const bool left = e.button == engine::MouseButton::Left;
    switch (e.type) {
        case Type::MouseMove:
            if (!e.fromTouch) pointers.mouseMoved(e.position);
            break;
        case Type::MouseDown:
            if (!e.fromTouch && left) pointers.mouseDown(e.position);
            break;
        case Type::MouseUp:
            if (!e.fromTouch && left) pointers.mouseUp(e.position);
            break;
        case Type::TouchDown: pointers.fingerDown(e.finger, e.position); break;
        case Type::TouchMove: pointers.fingerMoved(e.finger, e.position); break;
        case Type::TouchUp: pointers.fingerUp(e.finger, e.position); break;
        case Type::FocusLost: pointers.liftFingers(); break;
        default: break;
    }
}

// What the canvases may take this frame: not the mouse while it looks around, and nothing under a
// full-screen advert (its own close button takes the tap).
std::vector<engine::UiPointer> uiPointers(const engine::PointerSet& pointers, bool mouseLooks, bool advertShowing) {
    std::vector<engine::UiPointer> out;
    if (advertShowing) return out;
    for (const engine::UiPointer& p : pointers.pointers())
        if (p.finger() || !mouseLooks) out.push_back(p);
    return out;
}

// A run of the window, resumed once a frame: step() is false once it has finished, with its exit
// code; an exception inside comes out of step().
class WindowFrames {
public:
    struct promise_type {
        int code = 0;
        std::exception_ptr error;
        WindowFrames get_return_object() {
            return WindowFrames(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int) noexcept { return {}; }
        void return_value(int c) noexcept { code = c; }
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit WindowFrames(Handle h) : handle_(h) {}
    WindowFrames(WindowFrames&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    WindowFrames& operator=(WindowFrames&&) = delete;
    ~WindowFrames() {
        if (handle_) handle_.destroy();
    }

    bool step() {
        if (handle_.done()) return false;
        handle_.resume();
        if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
        return !handle_.done();
    }
    int code() const { return handle_.promise().code; }

private:
    Handle handle_;
};

#ifdef __EMSCRIPTEN__
// Writes the preference folder (a file system in memory) through to the browser's IndexedDB; the
// page's own helper runs one write at a time and never loses a later request.
void syncBrowserStorage() {
    MAIN_THREAD_EM_ASM({
        if (Module.huntSyncPrefs) Module.huntSyncPrefs();
    });
}
#endif

}  // namespace

// The window's frames, one a resume: its locals live in the coroutine's heap frame, so that a
// browser, which owns the page's loop, can call back once per animation frame.
WindowFrames windowFrames(const Options given, std::shared_ptr<const ReplayFile> replay) {
#ifndef __EMSCRIPTEN__  // a page always has its canvas
    if (!engine::RenderWindow::displayNamed()) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        co_return 1;
    }
#endif
    const Options options = replay ? replayOptions(*replay, given) : given;
    // A scenario's prefs never reach the player's own store, nor a replay's.
    GameSession session(options, options.scriptFile || replay ? GameSession::Store::Memory : GameSession::Store::File);
    engine::World& world = session.world();

    std::string error;
    if (replay && !prepareReplay(session, *replay, error)) {
        std::fprintf(stderr, "hunt: %s\n", error.c_str());
        co_return 1;
    }
    engine::RenderWindowDef def;
    // Settings for the picture: "multisamples" (4 by default; 0 is none) and "multisampleInSoftware".
    def.multisamples = std::clamp(int(engine::Settings::number("multisamples", def.multisamples)), 0, 16);
    def.multisampleInSoftware = engine::Settings::flag("multisampleInSoftware", false);
    auto window = engine::RenderWindow::open(def, error);
    if (!window) {
        std::fprintf(stderr, "hunt: %s (run with --headless to play without a window)\n", error.c_str());
        co_return 1;
    }
    // Without a display the window would fall back to an invisible one and run unseen.
#ifndef __EMSCRIPTEN__
    if (window->invisible()) {
        std::fprintf(stderr, "%s\n", kNoDisplay);
        co_return 1;
    }
#endif
    // Vsync (asked for when the window opened) paces frames where the driver gives it; the cap
    // catches the rest. By default it sits at the display's rate, so it never fights vsync.
    const int refresh = window->refreshRate();
    const bool vsync = window->vsync();
    FramePacer pacer(options.maxFps ? double(*options.maxFps) : vsync && refresh >= 60 ? double(refresh) : 60.0);
    engine::Log::info(fmt::format("render: vsync {}, frame cap {}", vsync ? "on" : "off",
                                  pacer.interval() > 0.0 ? fmt::format("{:.0f} fps", 1.0 / pacer.interval()) : "none"));
    auto& audio = world.system<engine::AudioSystem>();
    audio.useDevice(engine::SdlAudioDevice::open(audio.mixer()));

    // A level on the command line opens straight into it, for a look at the level without the menus.
    if (!replay && options.level) engine::Prefs::setInt(game::keys::Level, *options.level);
    std::unique_ptr<ReplayRecorder> recorder;
    if (options.recordFile)
        recorder = std::make_unique<ReplayRecorder>(
            session,
            replayHeader(session, {.scene = options.level ? "GamePlay" : engine::Settings::text("startScene", "Splash"),
                                   .window = true,
                                   .bot = options.bot,
                                   .botSkill = options.botSkill,
                                   .level = options.level,
                                   .continueAfterLevel = !options.level}));
    if (replay) {
        const std::string start = replay->header["scene"].get<std::string>();
        if (!world.loadSceneNow(start)) {
            std::fprintf(stderr, "hunt: the replay's first scene '%s' did not load\n", start.c_str());
            co_return 1;
        }
    } else if (options.level) {
        if (!world.loadSceneNow("GamePlay")) {
            std::fprintf(stderr, "hunt: the gameplay scene did not load\n");
            co_return 1;
        }
    } else if (!loadStartScene(world)) {
        std::fprintf(stderr, "hunt: no scene could be loaded\n");
        co_return 1;
    }
    if (options.scriptFile && !runScenarioFile(*options.scriptFile, session, error)) {
        std::fprintf(stderr, "hunt: %s\n", error.c_str());
        co_return 1;
    }

    engine::ScaledSceneRenderer scene;
    GraphicsChoice graphics;
    FrameFigures figures;
    // Dynamic resolution holds the pacer's rate; uncapped, 60 frames a second.
    const double frameTarget = pacer.interval() > 0.0 ? pacer.interval() : 1.0 / 60.0;
    engine::UiRenderer ui;
    engine::ImGuiGui gui;
    engine::SceneInspector inspector;
    DesktopInput input(inspector);
    engine::PointerSet pointers;  // the mouse and each finger, for the canvases
    FirstPersonView firstPerson;
    KillCamera killCamera;
    RedrawGate redraw;
    int measured = 0;  // frames after the first second, for the frame-time line at exit
    double measuredSeconds = 0.0;
    const bool screenshot = options.screenshot.has_value();
    const int screenshotFrames = std::max(1, int(engine::Settings::number("screenshotFrames", kScreenshotFrames)));
    // The bot can play in the window too, for watching it (and for pictures of a hunt in progress),
    // and it walks the menus as in a headless run.
    if (options.bot) fpskit::Bot::setEnabled(true);
    const int coinsBefore = engine::Prefs::getInt(game::keys::Score, 0);
    std::unique_ptr<ReplayPlayer> replayer;
    if (replay) replayer = std::make_unique<ReplayPlayer>(*replay);
    PlayLoopDef play;
    play.bot = options.bot;
    play.level = options.level;
    // A bot sent to one level stays at its end, as in a headless run, and so leaves its kill
    // camera to be watched.
    play.continueAfterLevel = replay ? replay->header["continueAfterLevel"].get<bool>() : !options.level;
    play.window = true;
    play.recorder = recorder.get();
    play.player = replayer.get();
    PlayLoop loop(session, play);
    int frames = 0;
    int code = 0;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [start = Clock::now()] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double last = seconds();
    [[maybe_unused]] size_t flushesSynced = session.store().flushCount();

    while (loop.running()) {
        const double frameStart = seconds();
        const bool uiHasPointer = ui.pointerOnUi();
        bool hadEvents = false;
        // What the player does, handed to the game (and to a recording); a replay has its own.
        std::optional<engine::InputTap::Open> tap(std::in_place);
        if (!window->pollEvents([&](const engine::WindowEvent& e) {
                hadEvents = true;
                // Any key, click or tap skips the kill camera, and goes no further.
                using Type = engine::WindowEvent::Type;
                if (killCamera.showing(engine::Time::realtime()) &&
                    (e.type == Type::KeyDown || e.type == Type::MouseDown || e.type == Type::TouchDown)) {
                    killCamera.skip();
                    return;
                }
                if (replay) return;
                input.handle(e, *window, world, uiHasPointer, ui, session.ads().showing().has_value());
                trackPointer(e, pointers);
            }))
            break;
        const double now = seconds();
        // A screenshot run steps at a steady 60 Hz so that the picture does not depend on the machine.
        const double frameSeconds = now - last;
        const double dt = screenshot ? 1.0 / 60.0 : std::clamp(frameSeconds, 0.0, 0.1);
        last = now;
        if (engine::Time::realtime() > 1.0) {  // past loading
            ++measured;
            measuredSeconds += frameSeconds;
        }

        if (!replay) input.frame(*window, session.ads().showing().has_value());
        tap.reset();
        loop.step(dt);
        tap.emplace();
        killCamera.frame(game::LevelOutcome::state() == game::LevelOutcome::State::Won, lastKillShot(),
                         engine::Time::realtime(), world.activeSceneName());
        const bool killCameraOn = killCamera.showing(engine::Time::realtime());

        fpskit::PlayerCharacter* player = livePlayer();
        const glm::ivec2 size = window->size();
        // A frame that would look just like the last one is left undrawn: an idle menu costs little.
        if (screenshot || killCameraOn || redraw.shouldDraw(world, size, hadEvents)) {
            window->beginFrame();
            engine::SceneView view;
            engine::UiOverlay overlay;
            firstPerson.update(world, player, playable(), view, overlay);
            hideTouchControls(world, overlay);
            if (killCameraOn) showKillCamera(killCamera, world, view, overlay);
            // The setting "renderScale" pins the scale for measurements.
            const double pinned = engine::Settings::number("renderScale", 0.0);
            scene.choose(graphics.current(), window->softwareRenderer(), window->multisamples(),
                         pinned > 0.0 ? std::optional<float>(float(pinned)) : std::nullopt);
            // The 3D scene at the render scale; the HUD and panels after it at the window's own.
            scene.render(world, size, view);
            // The radar is part of the HUD: drawn before the canvases, so a shown panel covers it.
            if (playable() && !killCameraOn) drawMinimap(world, glm::vec2(size));
            ui.draw(world, glm::vec2(size), overlay,
                    uiPointers(pointers, window->relativeMouse(), session.ads().showing().has_value() || replay));
            pointers.endFrame();
            gui.beginPass();
            world.runGui(gui);
            drawAdverts(session.ads(), glm::vec2(size), !replay);
            inspector.draw(world);
            window->drawGui();

            // A replay's picture is of its last frame.
            if (screenshot && (replayer ? !replayer->more() : ++frames >= screenshotFrames)) {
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
            const double busy = seconds() - frameStart;
            // A screenshot keeps its scale, so that the picture does not depend on the machine.
            if (!screenshot) scene.frameDone(busy, frameTarget);
            if (options.stats) {
                const FrameSample sample{.busyMs = busy * 1000.0,
                                         .drawCalls = scene.figures().drawCalls + window->guiDrawCalls(),
                                         .triangles = scene.figures().triangles + window->guiTriangles(),
                                         .renderScale = scene.renderScale(),
                                         .quality = scene.levelName()};
                if (const auto line = figures.add(sample, seconds())) engine::Log::info(*line);
            }
        }
#ifdef __EMSCRIPTEN__
        // The browser paces the frames; saved preferences go on to its storage.
        if (session.store().flushCount() != flushesSynced) {
            flushesSynced = session.store().flushCount();
            syncBrowserStorage();
        }
        (void)pacer;
#else
        if (!screenshot) {
            const double sleep = pacer.sleepBefore(seconds());
            if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::milliseconds(int(sleep * 1000.0)));
        }
#endif
        co_yield 0;
    }
    if (measured > 0)
        engine::Log::info(fmt::format("window: {} frames, {:.2f} ms a frame on average; {} of {} frames drawn",
                                      measured, measuredSeconds * 1000.0 / measured, redraw.drawnFrames(),
                                      redraw.frames()));
    // What the window showed last: the buttons on screen with their rectangles, and the rest.
    engine::UiOverlay shown;
    hideTouchControls(world, shown);
    int finished = std::max(code, loop.finish(shown.hidden, options.stats ? figures.report() : nlohmann::json()));
    if (recorder || replay) {
        const std::string summary = loop.summary(coinsBefore);
        std::printf("%s\n", summary.c_str());
        if (recorder && !writeReplay(*options.recordFile, recorder->finish(summary), error)) {
            std::fprintf(stderr, "hunt: %s\n", error.c_str());
            finished = 1;
        }
        std::string verdict;
        if (replay && !compareReplay(session, *replay, summary, verdict)) finished = 1;
        if (replay) std::printf("%s\n", verdict.c_str());
    }
#ifdef __EMSCRIPTEN__
    session.store().flush();
    syncBrowserStorage();
#endif
    co_return finished;
}

#ifdef __EMSCRIPTEN__
// For the page's browser test: where the player stands and the rounds its guns hold, as JSON
// (the caller frees it), or 0 without a player.
extern "C" EMSCRIPTEN_KEEPALIVE char* hunt_player_state() {
    const fpskit::PlayerCharacter* player = livePlayer();
    if (!player) return nullptr;
    std::vector<fpskit::Weapon*> guns;
    player->object().getComponentsInChildren(guns, false);
    int rounds = 0;
    for (const fpskit::Weapon* gun : guns)
        if (gun->isActiveAndEnabled()) rounds += gun->magazine + gun->ammo;
    const glm::vec3 at = player->object().position();
    const std::string text = fmt::format(R"({{"x":{:.3f},"y":{:.3f},"z":{:.3f},"rounds":{}}})", at.x, at.y, at.z,
                                         rounds);
    return strdup(text.c_str());
}

namespace {
void stepInBrowser(void* frames) {
    auto* run = static_cast<WindowFrames*>(frames);
    bool more = false;
    int code = 1;
    try {
        more = run->step();
        if (!more) code = run->code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hunt: %s\n", e.what());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    delete run;
    emscripten_force_exit(code);
}
}  // namespace
#endif

namespace {

// The page's loop: main returns at once and the browser calls once per animation frame. Nothing
// on this stack outlives that call, so everything lives in the frames' heap frame.
int runFrames(WindowFrames frames) {
#ifdef __EMSCRIPTEN__
    emscripten_set_main_loop_arg(stepInBrowser, new WindowFrames(std::move(frames)), 0, 1);
    return 0;
#else
    while (frames.step()) {
    }
    return frames.code();
#endif
}

}  // namespace

int runWindowed(const Options& options) { return runFrames(windowFrames(options, nullptr)); }

int replayWindowed(const Options& options, const ReplayFile& replay) {
    return runFrames(windowFrames(options, std::make_shared<const ReplayFile>(replay)));
}

}  // namespace app
