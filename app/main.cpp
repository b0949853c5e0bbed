// hunt: the game, its headless runner, the scenario runner and the file checker; `hunt bench` runs
// hunt-bench beside it.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "app/BenchCommand.h"
#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/LevelCheck.h"
#include "app/LevelsCommand.h"
#include "app/Options.h"
#include "app/PlayCommand.h"
#include "app/PrefFile.h"
#include "app/Report.h"
#include "app/ScenarioReference.h"
#include "app/ScenarioRunner.h"
#include "app/SoakCommand.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/nav/NavLevel.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneFiles.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/TextContrast.h"
#include "game/progress/KeyBindings.h"

namespace {

int runScript(const app::Options& o) {
    if (o.reference) {
        std::printf("%s", app::scenarioReference().c_str());
        return 0;
    }
    if (!o.scenarioFile) {
        std::fprintf(stderr, "%s", app::usage("script").c_str());
        return 1;
    }
    const std::string file = *o.scenarioFile;
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "hunt script: cannot read %s\n", file.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (engine::jsonDepth(text.str()) > engine::kMaxJsonDepth) {
        std::fprintf(stderr, "hunt script: %s is nested deeper than %d levels\n", file.c_str(), engine::kMaxJsonDepth);
        return 1;
    }
    nlohmann::json scenario = nlohmann::json::parse(text.str(), nullptr, false);
    if (scenario.is_discarded()) {
        std::fprintf(stderr, "hunt script: %s is not valid JSON\n", file.c_str());
        return 1;
    }
    app::Options opts = o;
    opts.headless = true;
    std::string timingError;
    if (!app::scenarioTiming(scenario, opts, timingError)) {
        std::fprintf(stderr, "hunt script: %s: %s\n", file.c_str(), timingError.c_str());
        return 1;
    }
    engine::Log::setEcho(false);
    if (o.logFile) engine::Log::setEcho(true);
    int code = 0;
    nlohmann::json report;
    // With --prefs the run starts from the file's values (its load's warnings on stderr and in
    // the report's log) and works on a copy in memory; the file is written only on success.
    std::unique_ptr<engine::PrefStore> saved;
    bool logFailed = false;
    {
        app::GameSession session(opts, app::GameSession::Store::Memory);
        if (o.prefsPath) {
            saved = app::openPrefFile(*o.prefsPath);
            if (!saved->refusal().empty()) return 1;  // its line is on stderr already
            app::copyPrefs(*saved, session.store());
        }
        app::ScenarioRunner runner(session);
        runner.baseDir = std::filesystem::path(file).parent_path().string();
        app::attachBot(runner, session);
        std::string error;
        const bool ok = runner.run(scenario, error);
        report = runner.report();
        if (!ok) {
            std::fprintf(stderr, "hunt script: %s: %s\n", file.c_str(), error.c_str());
            report["error"] = error;
            code = 1;
        } else if (saved) {
            app::copyPrefs(session.store(), *saved);
            if (!saved->flush()) {
                std::fprintf(stderr, "hunt script: progress was not saved: %s\n", saved->saveProblem().c_str());
                code = 1;
            }
        }
        logFailed = engine::Log::fileWriteFailed();  // the run's own log
    }
    std::cout << report.dump(2) << std::endl;
    if (o.reportFile && !app::writeReportFile(*o.reportFile, report)) code = 1;
    if (logFailed) {
        std::fprintf(stderr, "hunt script: cannot write the log file %s\n", o.logFile.value_or("").c_str());
        code = 1;
    }
    return code;
}

int runValidate(const app::Options& o) {
    if (o.logFile && !engine::Log::setFile(*o.logFile)) {
        std::fprintf(stderr, "hunt validate: cannot write the log file %s\n", o.logFile->c_str());
        return 1;
    }
    std::error_code ec;
    const std::filesystem::path root = o.assetsDir ? std::filesystem::weakly_canonical(*o.assetsDir, ec)
                                                   : engine::Assets::primaryRoot();
    // Every button and text of every panel must be on screen when its panel is shown, and every
    // text must stand out from what is drawn behind it.
    auto problems = engine::SceneFiles::validateAll(
        root,
        [](const std::string& file, const std::vector<engine::SceneObject*>& roots, std::vector<std::string>& found) {
            for (const auto& p : engine::CanvasBounds::outside(roots)) found.push_back(file + ": " + p);
            for (const auto& p : engine::TextContrast::lowContrast(roots)) found.push_back(file + ": " + p);
        });
    const auto animators = o.assetsDir ? engine::AnimatorLibrary({root / "anim"}) : engine::AnimatorLibrary();
    for (auto& p : animators.validateAll()) problems.push_back(p);
    // Level geometry: every file the levels' terrain and navigation meshes are made from.
    const auto levels = root / "levels";
    if (std::filesystem::is_directory(levels, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(levels, ec)) {
            if (e.path().extension() != ".json") continue;
            std::string error;
            if (!engine::NavLevel::loadFile(e.path(), &error)) problems.push_back(e.path().string() + ": " + error);
        }
    }
    // The levels themselves: ground, spawn points and animals on the mesh, counts that match.
    for (auto& p : app::checkAllLevels(root)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    if (!problems.empty()) return 1;
    std::printf("ok: every scene, template, animator and level in %s loads\n", root.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const app::CommandLine line = app::parseCommandLine(argc, argv);
    using Outcome = app::CommandLine::Outcome;
    switch (line.outcome) {
        case Outcome::Help: std::printf("%s", line.text.c_str()); return 0;
        // A command or option we do not know is a usage mistake (exit 2); a bad value is exit 1.
        case Outcome::UsageError:
            std::fprintf(stderr, "hunt: %s\n\n%s", line.text.c_str(), line.usage.c_str());
            return 2;
        case Outcome::BadValue: std::fprintf(stderr, "hunt: %s\n", line.text.c_str()); return 1;
        case Outcome::Run: break;
    }
    const app::Options& o = line.options;
    // --assets DIR is read (and `hunt validate` checks it) before the built-in assets; set once,
    // before any run starts.
    if (o.assetsDir) engine::Assets::setRoot(*o.assetsDir);
    try {
        if (o.command == "script") return runScript(o);
        if (o.command == "validate") return runValidate(o);
        if (o.command == "bench") return app::runBenchCommand(o.benchArgs);
        if (o.command == "levels") return app::runLevels(o);
        if (o.command == "soak") return app::runSoak(o);
        if (o.command == "keys") return std::printf("%s", game::keyTableMarkdown().c_str()) < 0;
        return app::runPlay(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hunt: %s\n", e.what());
        return 1;
    }
}
