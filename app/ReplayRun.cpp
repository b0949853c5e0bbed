/*
 * Runs a whole game headless, on a store kept in memory, by stepping a PlayLoop until it stops.
 * One run sets its session up from a recording, feeds the recorded frames back and compares how it
 * ended; the other has the bot play one level with a recorder attached and returns the recording.
 * In both, the store and the clock are set before the first scene loads, because the start state
 * has to be complete by then.
 */
#include "app/ReplayRun.h"

#include <fmt/format.h>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/PlayLoop.h"
#include "app/ReplaySession.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace app {

ReplayOutcome replayHeadlessRun(const Options& given, const ReplayFile& replay) {
    ReplayOutcome out;
    const Options o = replayOptions(replay, given);
    GameSession session(o, GameSession::Store::Memory);
    std::string error;
    if (!prepareReplay(session, replay, error)) {
        out.code = 1;
        out.verdict = error;
        return out;
    }
    const std::string start = replay.header["scene"].get<std::string>();
    if (!session.world().loadSceneNow(start)) {
        out.code = 1;
        out.verdict = fmt::format("the replay's first scene '{}' did not load", start);
        return out;
    }
    // Read once the scene has loaded, at the same point as in recordBotLevel, so that both
    // summaries count coins from the same moment.
    const int coinsBefore = engine::Prefs::getInt(game::keys::Score, 0);
    ReplayPlayer player(replay);
    PlayLoopDef def;
    def.bot = o.bot;
    def.level = o.level;
    def.continueAfterLevel = replay.header["continueAfterLevel"].get<bool>();
    def.headless = true;
    def.window = replay.header["window"].get<bool>();
    def.player = &player;
    PlayLoop loop(session, def);
    while (loop.running()) loop.step(session.stepSeconds());
    out.summary = loop.summary(coinsBefore);
    out.same = compareReplay(session, replay, out.summary, out.verdict);
    // A replay that ended differently leaves `code` as finish() gives it, so a caller has to look
    // at `same` as well.
    out.code = loop.finish();
    return out;
}

std::optional<ReplayFile> recordBotLevel(const Options& given, int level, std::string& summary, std::string& error) {
    Options o;
    o.command = "play";
    o.headless = true;
    o.bot = true;
    o.botSkill = given.botSkill;
    o.seed = given.seed;
    o.fps = given.fps;
    o.offline = given.offline;
    o.settingsFile = given.settingsFile;
    o.level = level;
    GameSession session(o, GameSession::Store::Memory);
    if (!setBotSkill(o.botSkill, error) || !setBotEnabled(true, error)) return std::nullopt;
    // Set before replayHeader copies the store: the replay starts from that copy and would
    // otherwise lack the chosen level.
    engine::Prefs::setInt(game::keys::Level, level);
    engine::Prefs::setInt(game::keys::LevelUnlock, level);
    const std::string start = "MainMenu";
    // Made before the scene loads, so that the clock is pinned and what the tap reports while
    // loading goes into the first frame.
    ReplayRecorder recorder(session, replayHeader(session, {.scene = start,
                                                            .window = false,
                                                            .bot = true,
                                                            .botSkill = o.botSkill,
                                                            .level = level,
                                                            .continueAfterLevel = false}));
    if (!session.world().loadSceneNow(start)) {
        error = "the main menu did not load";
        return std::nullopt;
    }
    const int coinsBefore = engine::Prefs::getInt(game::keys::Score, 0);
    PlayLoopDef def;
    def.bot = true;
    def.level = level;
    def.continueAfterLevel = false;
    def.seconds = 600.0;
    def.untilLevelEnds = true;
    def.headless = true;
    def.recorder = &recorder;
    PlayLoop loop(session, def);
    while (loop.running()) loop.step(session.stepSeconds());
    summary = loop.summary(coinsBefore);
    // Through the file's bytes, as a replay from disk would come.
    std::string fault;
    auto file = parseReplay(encodeReplay(recorder.finish(summary)), fault);
    if (!file) error = "the recording does not read back: " + fault;
    return file;
}

}  // namespace app
