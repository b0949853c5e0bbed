/*
 * Plays levels with the bot and turns the results into a Markdown table. runLevels checks the
 * options, makes a row for each skill and level and a job for each seed, and lets worker threads
 * take jobs by a shared index. A job goes through playLevel, which builds a session of its own.
 * Once the threads are joined, the results are put into their rows in job order, so the table does
 * not depend on which run ended first. levelsTable formats the rows, and the text goes to the
 * terminal and, when a path is set, to a file.
 */
#include "app/LevelsCommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/LevelStart.h"
#include "app/PlayLoop.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavLevel.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Assets.h"
#include "fpskit/BotSkill.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PrefKeys.h"

namespace app {

namespace {

constexpr double kTimeLimit = 300.0;                    // seconds of game time before a run counts as not won
constexpr const char* kLevelsTable = "docs/levels.md";  // the committed table of the full set

struct LevelInfo {
    int number = 0;
    std::string title;
};

// The levels the gameplay scene holds, in order, with the names their ground files give them.
std::vector<LevelInfo> sceneLevels(std::string& error) {
    const auto file = engine::Assets::find("scenes/GamePlay.json");
    if (!file) return error = "no scenes/GamePlay.json in the assets", std::vector<LevelInfo>{};
    std::ifstream in(*file);
    // With exceptions turned off, text that is not JSON gives a discarded value, which is tested
    // below before the walk.
    const auto scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<LevelInfo> out;
    std::map<std::string, std::string> groundOf;  // level path -> ground file name
    // Goes depth first through the object tree and is handed itself as `self`, since a lambda
    // cannot name itself. A LevelTerrain is filed under its parent's path, because that is what
    // the `ref` of a `Levels` entry is matched with.
    auto walk = [&](auto& self, const nlohmann::json& o, const std::string& parent) -> void {
        const std::string path = parent.empty() ? o.value("name", "") : parent + "/" + o.value("name", "");
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LevelTerrain" && parent.size())
                groundOf[parent] = c.value("fields", nlohmann::json::object()).value("level", "");
            else if (c.value("type", "") == "LevelManager")
                for (const auto& ref : c["fields"].value("Levels", nlohmann::json::array()))
                    out.push_back({static_cast<int>(out.size()) + 1, ref.value("ref", "")});
        for (const auto& child : o.value("children", nlohmann::json::array())) self(self, child, path);
    };
    if (scene.is_discarded() || !scene.contains("objects")) return error = file->string() + " is not a scene", out;
    for (const auto& o : scene["objects"]) walk(walk, o, "");
    // Up to here `title` holds the object path taken from the LevelManager. It becomes the real
    // name only after the whole walk, as the manager may come before its levels in the scene. A
    // ground file that is missing, does not load or has no name gives "Level 3" for number 3.
    for (auto& level : out) {
        const std::string ground = groundOf[level.title];
        std::string why;
        const auto found = engine::Assets::find("levels/" + ground + ".json");
        const auto parsed = found ? engine::NavLevel::loadFile(*found, &why) : std::nullopt;
        level.title = parsed && !parsed->name.empty() ? parsed->name : fmt::format("Level {}", level.number);
    }
    if (out.empty()) error = "the gameplay scene holds no levels";
    return out;
}

// The bot's skills, weakest first; every level is measured at each.
std::vector<std::string> botSkills() {
    std::vector<std::string> out;
    // The order counts: rows follow it, and the full-set test in runLevels compares with it.
    for (auto s : {fpskit::BotSkill::Novice, fpskit::BotSkill::Average, fpskit::BotSkill::Expert})
        out.emplace_back(fpskit::botSkillName(s));
    return out;
}

// Works on a copy, so the caller's list keeps its order. An even count gives the mean of the two
// middle values: 10, 20, 40, 50 gives 30. Empty gives zero, which the table avoids by printing a
// dash.
template <class T>
T median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Drops empty items, so "1,,3," gives "1" and "3"; spaces stay part of an item.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

// The outcome, the clock and the player are read through static members, so everything wanted from
// a run is copied into `r` while `session` still exists.
LevelRun playLevel(const Options& base, int level, const std::string& skill, uint64_t seed) {
    Options o = base;
    o.headless = true;
    o.seed = seed;
    engine::Log::setEcho(false);
    engine::Log::setCaptureLimit(20000);
    GameSession session(o, GameSession::Store::Memory);
    std::string error;
    LevelRun r;
    if (!startBotLevel(session, level, skill, error)) return r;
    // Read after the level was started, so that `seconds` leaves out whatever the start took.
    const double start = engine::Time::realtime();
    // The bot walks the level's briefing as a player starts the hunt.
    PlayLoopDef def;
    def.bot = true;
    def.level = level;
    def.continueAfterLevel = false;
    PlayLoop loop(session, def);
    // The limit is tested before a step, so a run that is cut off can end slightly past it.
    while (game::LevelOutcome::state() == game::LevelOutcome::State::Playing &&
           engine::Time::realtime() - start < kTimeLimit)
        loop.step(session.stepSeconds());
    r.won = game::LevelOutcome::state() == game::LevelOutcome::State::Won;
    // A run stopped by the time limit is still in Playing, which makes it neither won nor
    // finished; a lost one is finished.
    r.finished = game::LevelOutcome::state() != game::LevelOutcome::State::Playing;
    r.seconds = engine::Time::realtime() - start;
    if (auto* player = fpskit::PlayerCharacter::current.get()) r.hitPointsLeft = std::max(player->hitPoints, 0.f);
    // Worked out from what is left: 2 at the start and 1 still in the store means 1 used.
    r.packsUsed = kStartPacks - engine::Prefs::getInt(game::keys::GiveHealth, 0);
    r.kills = game::LevelOutcome::kills();
    r.vitalKills = game::LevelOutcome::vitalKills();
    return r;
}

std::string levelsTable(const std::vector<LevelRow>& rows, int seeds) {
    std::string md = fmt::format(
        "# Levels and their difficulty\n\n"
        "Made by `hunt levels --seeds {}`: the bot plays every level headless once per seed (1 to {}) at each "
        "skill, from a fresh store with {} health packs and {} grenades and the starting rifle. A run that is "
        "still going after {:.0f} s of game time counts as not won, and as unfinished. Time and hit points left "
        "(of 100) are medians over the won runs; packs are health packs used per run, on average; vital kills are the "
        "share of all the row's kills made by a round through a head, heart or lungs.\n\n"
        "| Level | Place | Skill | Won | Win rate | Unfinished | Median time (s) | Median hit points left | Packs used "
        "| Vital kills |\n"
        "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|\n",
        seeds, seeds, kStartPacks, kStartGrenades, kTimeLimit);
    for (const LevelRow& row : rows) {
        std::vector<double> times;
        std::vector<float> hp;
        int wins = 0, unfinished = 0, packs = 0, kills = 0, vital = 0;
        for (const LevelRun& r : row.runs) {
            // Packs, kills and unfinished runs are summed before the `continue` below, so lost
            // runs count in them; time and hit points come from won runs alone.
            packs += r.packsUsed;
            kills += r.kills;
            vital += r.vitalKills;
            if (!r.finished) ++unfinished;
            if (!r.won) continue;
            ++wins;
            times.push_back(r.seconds);
            hp.push_back(r.hitPointsLeft);
        }
        // The runs that took place, which can be fewer than `seeds` when a win let the rest be
        // skipped. The vital share is taken over the row's summed kills: 1 of 1 in one run and 0
        // of 9 in another give 10%, not 50%.
        const size_t n = row.runs.size();
        md += fmt::format("| {} | {} | {} | {}/{} | {:.0f}% | {} | {} | {} | {:.1f} | {} |\n", row.level, row.place,
                          row.skill, wins, n, n ? 100.0 * wins / n : 0.0, unfinished,
                          times.empty() ? "–" : fmt::format("{:.1f}", median(times)),
                          hp.empty() ? "–" : fmt::format("{:.0f}", median(hp)), n ? double(packs) / n : 0.0,
                          kills ? fmt::format("{:.0f}%", 100.0 * vital / kills) : "–");
    }
    return md;
}

// Returns 0 on success and 1 on any failure. The options and the output folder are checked before
// the first run, so a mistake in them shows at once and not after all the playing.
int runLevels(const Options& o) {
    std::string error;
    const auto levels = sceneLevels(error);
    if (levels.empty()) {
        std::fprintf(stderr, "hunt levels: %s\n", error.c_str());
        return 1;
    }
    std::vector<int> chosen;
    for (const auto& item : splitList(o.levelsList)) {
        // Zero is no level, so text that makes stoi throw falls into the range test below and gets
        // the same message.
        int n = 0;
        try {
            n = std::stoi(item);
        } catch (...) {
        }
        if (n < 1 || n > static_cast<int>(levels.size())) {
            std::fprintf(stderr, "hunt levels: --levels: '%s' is not a level of the scene (1 to %zu)\n", item.c_str(),
                         levels.size());
            return 1;
        }
        chosen.push_back(n);
    }
    if (chosen.empty())
        for (const auto& l : levels) chosen.push_back(l.number);
    std::vector<std::string> skills = o.skillsList.empty() ? botSkills() : splitList(o.skillsList);
    for (const auto& s : skills) {
        const auto known = botSkills();
        if (std::find(known.begin(), known.end(), s) == known.end()) {
            std::string names;
            for (const auto& k : known) names += (names.empty() ? "" : ", ") + k;
            std::fprintf(stderr, "hunt levels: --skills: no bot skill '%s' (there are: %s)\n", s.c_str(),
                         names.c_str());
            return 1;
        }
    }
    // Only the full set replaces the committed table; a part of it is printed, or written to --out.
    std::vector<int> every;
    for (const auto& l : levels) every.push_back(l.number);
    // Compared as ordered lists and with a default Options: "2,1" or a repeated level is not the
    // full set, while a default value spelled out still is. --require-win rules it out because it
    // can skip seeds.
    const bool fullSet = chosen == every && skills == botSkills() && o.seeds == Options{}.seeds &&
                         o.fps == Options{}.fps && !o.requireWin;
    const std::string outFile = o.outFile.value_or(fullSet ? kLevelsTable : "");
    if (outFile.empty())
        std::fprintf(stderr,
                     "hunt levels: not the full set of levels, skills, seeds and frame rate, so %s is left as it "
                     "is; --out FILE writes this table\n",
                     kLevelsTable);
    // A bare file name has an empty parent, and then there is no folder to look for.
    const auto outDir = std::filesystem::path(outFile).parent_path();
    std::error_code ec;
    if (!outDir.empty() && !std::filesystem::is_directory(outDir, ec)) {
        std::fprintf(stderr, "hunt levels: no folder %s for %s (run from the source root, or give --out)\n",
                     outDir.c_str(), outFile.c_str());
        return 1;
    }

    // `row` is an index because `rows` still grows while the jobs are made, which could leave a
    // pointer dangling.
    struct Job {
        size_t row;
        int level;
        std::string skill;
        uint64_t seed;
    };
    std::vector<LevelRow> rows;
    std::vector<Job> jobs;
    for (const auto& skill : skills)
        for (int level : chosen) {
            // Level numbers start at 1 and were checked against the list above, so level 3 is
            // levels[2].
            rows.push_back({skill, level, levels[static_cast<size_t>(level - 1)].title, {}});
            for (int s = 1; s <= o.seeds; ++s)
                jobs.push_back({rows.size() - 1, level, skill, static_cast<uint64_t>(s)});
        }
    // hardware_concurrency may return 0, which the clamp turns into 1; 16 cores give 6. A number
    // from --jobs is not held to 6.
    const int workers = o.jobs > 0 ? o.jobs : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 6);
    // Each run is a session of its own on one of the workers' threads: they share no state, so a
    // run plays as it would alone.
    std::vector<std::optional<LevelRun>> results(jobs.size());
    // A vector<bool> packs its flags into shared words, so even threads that write different rows
    // need the lock.
    std::vector<bool> rowWon(rows.size(), false);
    std::mutex mutex;  // guards next, results, rowWon and problems
    size_t next = 0;
    std::vector<std::string> problems;
    auto work = [&] {
        for (;;) {
            size_t i;
            {
                std::lock_guard lock(mutex);
                // Only asked whether each level can be won: a level's later seeds are skipped once
                // one of its finished runs was.
                while (next < jobs.size() && o.requireWin && rowWon[jobs[next].row]) ++next;
                if (next == jobs.size()) return;
                i = next++;
            }
            // The job list no longer changes once the threads run, so it is read without the lock,
            // which is not held while a level plays.
            const Job& j = jobs[i];
            std::optional<LevelRun> r;
            std::string problem;
            // An exception that left the thread's function would end the whole program, so it
            // becomes a line in `problems` and the worker goes on with the next job.
            try {
                r = playLevel(o, j.level, j.skill, j.seed);
            } catch (const std::exception& e) {
                problem = fmt::format("level {} at skill {}, seed {}: {}", j.level, j.skill, j.seed, e.what());
            }
            std::lock_guard lock(mutex);
            results[i] = r;
            // Runs of this row that other workers have already begun still finish and are counted.
            if (r && r->won) rowWon[j.row] = true;
            if (!problem.empty()) problems.push_back(problem);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(workers, 1); ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    // Jobs that were skipped left their slot empty and add nothing to their row.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (results[i]) rows[jobs[i].row].runs.push_back(*results[i]);
    // One run that threw is enough to end here, before the output file is touched.
    if (!problems.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "hunt levels: %s\n", p.c_str());
        std::fprintf(stderr, "hunt levels: %zu runs did not report\n", problems.size());
        return 1;
    }
    const std::string table = levelsTable(rows, o.seeds);
    if (!outFile.empty()) {
        // The committed table is replaced whole or not at all.
        std::string why;
        if (!engine::DurableFile::write(outFile, table, why)) {
            std::fprintf(stderr, "hunt levels: cannot write %s: %s\n", outFile.c_str(), why.c_str());
            return 1;
        }
    }
    std::printf("%s", table.c_str());
    if (o.requireWin) {
        int code = 0;
        // Goes through every row, so all the levels without a win are named before the exit code
        // is returned.
        for (const auto& row : rows)
            if (std::none_of(row.runs.begin(), row.runs.end(), [](const LevelRun& r) { return r.won; })) {
                std::fprintf(stderr, "hunt levels: level %d was not won in %d runs at skill %s\n", row.level, o.seeds,
                             row.skill.c_str());
                code = 1;
            }
        return code;
    }
    return 0;
}

}  // namespace app
