/*
 * Turns a live session into a replay and a replay back into the same play. The recorder gathers
 * tap events and remote answers in one pending list, which frame() hands to the stream writer and
 * empties; finish() adds the ending. A replay goes through replayOptions, from which the session
 * is built, then prepareReplay on that session, then a ReplayPlayer whose next() applies a frame's
 * inputs before the frame is stepped, and last compareReplay. Both sides describe their end with
 * storeEntries and playerPlace, so the two states can be compared as plain JSON.
 */
#include "app/ReplaySession.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/MenuBack.h"
#include "app/PauseKey.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "fpskit/InputActions.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerMovement.h"
#include "fpskit/TouchControls.h"

namespace app {

namespace {
using Kind = engine::TapEvent::Kind;

// Where the player stands and looks, to the float: a replay that drifted shows here first.
nlohmann::json playerPlace() {
    // Without a player this is null, which equals a recorded null. The floats widen to double, and
    // JSON text gives the same double back, so an exact comparison works after a trip through the
    // file.
    const auto* p = fpskit::PlayerCharacter::current.get();
    if (!p) return nullptr;
    const glm::vec3 at = p->object().position();
    const auto* m = p->object().getComponent<fpskit::PlayerMovement>();
    return {at.x, at.y, at.z, m ? m->yaw() : 0.f};
}
}  // namespace

nlohmann::json storeEntries(const engine::PrefStore& store) {
    auto entries = store.entries();
    // Sorted so that equal stores give equal lists, whatever order the store hands its entries out
    // in.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    auto all = nlohmann::json::array();
    for (const auto& e : entries) {
        switch (e.type) {
            case engine::PrefStore::Type::Int: all.push_back({e.key, "int", std::get<std::int32_t>(e.value)}); break;
            case engine::PrefStore::Type::Float: all.push_back({e.key, "float", std::get<float>(e.value)}); break;
            case engine::PrefStore::Type::Text: all.push_back({e.key, "text", std::get<std::string>(e.value)}); break;
        }
    }
    return all;
}

void fillStore(engine::PrefStore& store, const nlohmann::json& entries) {
    // Emptied first, since a key left over from before would be missing from the recording and
    // could change play.
    store.deleteAll();
    for (const auto& e : entries) {
        const std::string key = e[0].get<std::string>();
        if (e[1] == "int") store.setInt(key, e[2].get<std::int32_t>());
        else if (e[1] == "float") store.setFloat(key, e[2].get<float>());
        else store.setString(key, e[2].get<std::string>());
    }
}

nlohmann::json replayHeader(GameSession& session, const ReplayStart& start) {
    const auto now = engine::Clock::now();
    // The value pinned here is the one written as "clock" below. A second reading of the clock
    // could differ, and the replay would start at another time.
    engine::Clock::set(now);
    const Options& o = session.options();
    return {{"game", kGameVersion},
            {"seed", o.seed},
            {"fps", o.fps},
            {"window", start.window},
            {"bot", start.bot},
            {"botSkill", start.botSkill},
            {"level", start.level ? nlohmann::json(*start.level) : nlohmann::json(nullptr)},
            {"continueAfterLevel", start.continueAfterLevel},
            {"scene", start.scene},
            {"clock", engine::Clock::ticks(now)},
            {"reachable", engine::Platform::internetReachable()},
            {"settings", engine::Settings::overrides()},
            {"remote", session.remoteConfig().document()},
            {"remoteOrigin", int(session.remoteConfig().origin())},
            {"store", storeEntries(session.store())}};
}

ReplayRecorder::ReplayRecorder(GameSession& session, nlohmann::json header)
    : session_(session), header_(std::move(header)), writer_(session.stepSeconds()) {
    engine::InputTap::listen([this](const engine::TapEvent& e) {
        // Look changes add up until the frame reads them; those in a row are one sum (from zero
        // at the frame's start, so the same float either way).
        if (e.kind == Kind::Look && !pending_.empty() && pending_.back().kind == Kind::Look) {
            // Looks of (3, 0) and (2, 1) in a row become one of (5, 1). Another event between them
            // keeps them apart, so the order of events stays as it was.
            pending_.back().a += e.a;
            return;
        }
        pending_.push_back(e);
    });
    // Each answer to a fetch, with the document it brought when that changed.
    remoteDocument_ = session.remoteConfig().document();
    remoteListener_ = session.remoteConfig().subscribe([this](const services::FetchResponse& r) {
        engine::TapEvent e;
        e.kind = Kind::RemoteAnswer;
        // An answer has no field of its own for these: `action` carries the status and `phase` the
        // origin, and ReplayPlayer::next reads them back from the same places.
        e.action = static_cast<uint8_t>(r.status);
        e.phase = static_cast<uint8_t>(r.origin);
        const auto& now = session_.remoteConfig().document();
        // Empty text means that the document is the one already known, so a large document is not
        // written again with each answer.
        if (now != remoteDocument_) e.text = now.dump();
        remoteDocument_ = now;
        pending_.push_back(std::move(e));
    });
}

ReplayRecorder::~ReplayRecorder() {
    // Both callbacks hold `this`, so they are detached before the members go. The session has to
    // outlive the recorder for this.
    engine::InputTap::listen(nullptr);
    session_.remoteConfig().unsubscribe(remoteListener_);
}

// The fixed step passes unchanged: 1/60 s is 16666.67 microseconds, and whole microseconds would
// alter it. Any other step is brought to the value the file can hold before the game uses it, so
// recording and replay step by the same amount.
double ReplayRecorder::step(double dt) const { return dt == session_.stepSeconds() ? dt : replayStep(dt); }

void ReplayRecorder::frame(double dt, bool bare) {
    writer_.frame(pending_, dt, bare);
    // Counted after looks are merged, which is what ReplayPlayer counts too.
    inputs_ += pending_.size();
    pending_.clear();
}

// The player and the store are read at this call, so it belongs right after the last frame, with
// the scene still up. Events noted since the last frame() are not written.
ReplayFile ReplayRecorder::finish(const std::string& summary) {
    ReplayFile file;
    file.header = header_;
    const uint64_t frames = writer_.frames();
    file.frames = writer_.finish();
    file.ending = {{"frames", frames},
                   {"inputs", inputs_},
                   {"summary", summary},
                   {"player", playerPlace()},
                   {"store", storeEntries(session_.store())}};
    return file;
}

// The reader keeps a view of replay_'s own string, so replay_ has to be declared before reader_
// and its frames must not change while the player lives.
ReplayPlayer::ReplayPlayer(ReplayFile replay)
    : replay_(std::move(replay)), reader_(replay_.frames, 1.0 / replay_.header["fps"].get<int>()) {}

// Reads one frame ahead and holds it, so asking repeatedly skips nothing. False covers a fault in
// the stream as well as its end.
bool ReplayPlayer::more() {
    if (!ahead_) {
        ReplayFrame f;
        if (reader_.next(f)) ahead_ = std::move(f);
    }
    return ahead_.has_value();
}

ReplayFrame ReplayPlayer::next(GameSession& session) {
    // Fetches the frame if the caller has not asked yet. One must be left, as ahead_ is read
    // without a check.
    more();
    ReplayFrame frame = std::move(*ahead_);
    ahead_.reset();
    ++played_;
    inputs_ += frame.inputs.size();
    using fpskit::Action;
    using fpskit::InputActions;
    auto& world = session.world();
    for (const auto& e : frame.inputs) {
        // A byte beyond kCount comes out as kCount, so the cast goes no further. RemoteAnswer
        // reads e.action itself, because there it is a status.
        const auto action = static_cast<Action>(std::min<int>(e.action, InputActions::kCount));
        switch (e.kind) {
            case Kind::Press: InputActions::press(action); break;
            case Kind::Held: InputActions::setHeld(action, e.on); break;
            case Kind::Toggled: InputActions::setToggled(action, e.on); break;
            case Kind::Move: InputActions::setMove(e.a); break;
            case Kind::Look: InputActions::addLook(e.a); break;
            case Kind::Drag:
                // The pointer is where the drag says, as the window set it before the drag.
                engine::Input::setPointerPosition(e.a);
                world.sendDrag(engine::InputTap::find(world, e.path),
                               engine::PointerEvent{engine::PointerEvent::Phase(e.phase), e.a, e.b});
                break;
            case Kind::Click:
                // The button is pressed directly, without a hit test. A path that finds no object
                // or no Button drops the click without an error.
                if (auto* o = engine::InputTap::find(world, e.path))
                    if (auto* b = o->getComponent<engine::Button>()) b->press();
                break;
            case Kind::PauseKey: PauseKey::press(world); break;
            case Kind::MenuBack: pressMenuBack(world); break;
            case Kind::AdClose: session.ads().closeFullScreen(); break;
            case Kind::Touch: fpskit::TouchControls::noteTouch(); break;
            case Kind::RemoteAnswer: {
                std::optional<nlohmann::json> document;
                if (!e.text.empty()) document = nlohmann::json::parse(e.text, nullptr, false);
                session.remoteConfig().answer({services::ConfigOrigin(e.phase), services::FetchStatus(e.action)},
                                              std::move(document));
                break;
            }
            default: break;
        }
    }
    return frame;
}

// What shapes play comes from the header, even where `given` says otherwise: a recording at 60 fps
// runs at 60 when the command line asks for 30. A new option that changes play has to go into
// replayHeader and be read here.
Options replayOptions(const ReplayFile& replay, const Options& given) {
    const auto& h = replay.header;
    Options o;
    o.command = "play";
    o.replayFile = given.replayFile;
    o.headless = given.headless;
    o.logFile = given.logFile;
    o.reportFile = given.reportFile;
    o.assetsDir = given.assetsDir;
    o.maxFps = given.maxFps;
    o.screenshot = given.screenshot;
    o.seed = h["seed"].get<uint64_t>();
    o.seedGiven = true;
    o.fps = h["fps"].get<int>();
    o.bot = h["bot"].get<bool>();
    o.botSkill = h["botSkill"].get<std::string>();
    // A session without a level recorded null, and o.level then keeps its default.
    if (h["level"].is_number_integer()) o.level = h["level"].get<int>();
    // Nothing from outside: the recorded remote document stands in for every fetch.
    o.offline = !h["reachable"].get<bool>();
    return o;
}

// Settings, reachability and the clock are set through static calls, so they hold beyond this one
// session object.
bool prepareReplay(GameSession& session, const ReplayFile& replay, std::string& error) {
    const auto& h = replay.header;
    for (const auto& [k, v] : h["settings"].items()) engine::Settings::set(k, v);
    engine::Platform::setReachableOverride(h["reachable"].get<bool>());
    engine::Clock::set(engine::Clock::fromTicks(h["clock"].get<uint64_t>()));
    session.useRecordedRemote(h["remote"], services::ConfigOrigin(h.value("remoteOrigin", 0)));
    // A person closes the window's adverts (the recording has their clicks); headless ones close
    // themselves.
    auto ads = session.ads().sdk().def();
    // Changed on a copy of the current definition, so the other advert settings stay as they are.
    ads.interactive = h["window"].get<bool>();
    session.ads().sdk().configure(ads);
    fillStore(session.store(), h["store"]);
    const auto& o = session.options();
    if (o.bot && (!setBotSkill(o.botSkill, error) || !setBotEnabled(true, error))) return false;
    return true;
}

bool compareReplay(GameSession& session, const ReplayFile& replay, const std::string& summary, std::string& report) {
    const auto& end = replay.ending;
    const bool sameSummary = summary == end["summary"].get<std::string>();
    const nlohmann::json place = playerPlace();
    // A recording whose ending has no "player" entry passes this check.
    const bool samePlace = !end.contains("player") || end["player"] == place;
    const auto store = storeEntries(session.store());
    std::vector<std::string> differ;
    // The whole entry is kept under its key, so a change of type counts as a difference even when
    // the numbers are equal, as with int 1 and float 1.0.
    std::map<std::string, nlohmann::json> recorded, replayed;
    for (const auto& e : end["store"])
        if (e.is_array() && e.size() == 3 && e[0].is_string()) recorded[e[0].get<std::string>()] = e;
    for (const auto& e : store) replayed[e[0].get<std::string>()] = e;
    // count() is asked first because operator[] would add the missing key, and the report would no
    // longer call it absent.
    for (const auto& [k, v] : recorded)
        if (!replayed.count(k) || replayed[k] != v) differ.push_back(k);
    // Finds the keys that only the replay has. With A=1, B=2 recorded and A=1, B=3, C=0 replayed,
    // the first loop adds B and this one C.
    for (const auto& [k, v] : replayed)
        if (!recorded.count(k)) differ.push_back(k);
    if (sameSummary && samePlace && differ.empty()) {
        report = fmt::format(
            "replay: {} frames, {} inputs; the summary, the player's place and the final store match "
            "the recording",
            end["frames"].get<uint64_t>(), end.value("inputs", uint64_t(0)));
        return true;
    }
    report = "replay: it ended otherwise than the recording:";
    if (!sameSummary) report += fmt::format("\n  recorded summary: {}", end["summary"].get<std::string>());
    if (!samePlace)
        report += fmt::format("\n  the player: {} recorded, {} replayed", end["player"].dump(), place.dump());
    if (!differ.empty()) {
        report += "\n  store keys that differ:";
        for (const auto& k : differ)
            report += fmt::format(" {} ({} recorded, {} replayed)", k,
                                  recorded.count(k) ? recorded[k][2].dump() : "absent",
                                  replayed.count(k) ? replayed[k][2].dump() : "absent");
    }
    return false;
}

}  // namespace app
