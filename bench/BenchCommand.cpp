/*
 * Turns the words after `bench` into a Google Benchmark run. A Parser fills a Command;
 * `runCommand` then rejects leftover words, checks the numbers and stores the sizes with `setArg`,
 * which must happen before the run because the benchmarks read them while running. It builds a
 * name filter, passes the `--benchmark_` flags on, and runs the matches through
 * OwnFiguresReporter. The JSON lines and baseline ratios are printed last, from what the run has
 * gathered.
 */
#include "bench/BenchCommand.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "bench/BenchArgs.h"
#include "bench/FrameStats.h"
#include "bench/OwnFiguresReporter.h"
#include "engine/core/Log.h"

namespace bench {
namespace {

// The sizes the single-size benchmarks read with `arg`.
const std::vector<std::pair<const char*, const char*>> kSizes = {
    {"--count", "animals in animals/frame"},
    {"--agents", "agents in nav/crowd"},
    {"--colliders", "colliders in physics/overlap and physics/raycast"},
    {"--queries", "sphere overlaps a frame in physics/overlap"},
    {"--components", "components in frame/..."},
    {"--animators", "animators in anim/..."},
    {"--keys", "keys in store/..."},
};

// Puts our own usage line in place of CLI11's, and keeps its layout for the arguments and option
// groups.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() {
        label("Positionals", "Arguments");
        column_width(28);
    }
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
        return "usage: hunt bench NAME [options] [--benchmark_...]\n\n" + app->get_description() + "\n" +
               make_positionals(app) + make_groups(app, mode);
    }
};

struct Command {
    std::string name;
    // Kept as text, so that `wholeNumber` judges them and the error message is ours rather than
    // CLI11's.
    std::map<std::string, std::string> sizes;
    std::string level;
    bool json = false, baseline = false;
    std::vector<std::string> benchmarkFlags;  // --benchmark_..., for Google Benchmark as they are
};

// The options write into `command` by reference, so a Parser must stay where it was built: a
// copy's options would still fill the first one's fields.
struct Parser {
    CLI::App app{
        "Runs the Google Benchmark functions whose name starts with NAME/; frame benchmarks report the\n"
        "median, 95th percentile and worst frame. Any --benchmark_... flag goes to Google Benchmark as\n"
        "it is. See bench/README.md.",
        "bench"};
    Command command;

    Parser() {
        app.formatter(std::make_shared<HelpFormatter>());
        app.set_help_flag("-h,--help", "this text");
        // Unknown words are collected instead of failing the parse; `runCommand` sorts them into
        // benchmark flags and errors.
        app.allow_extras();
        // Applies only to options added after it, so it comes first. With TakeLast, `--count 10
        // --count 20` means 20.
        app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.add_option("NAME", command.name, "store, frame, physics, nav, animals, anim, ads, menu, bot or render")
            ->type_name("");
        // Creates an entry for every size, given or not. The references stay good as more are
        // added because map nodes do not move.
        for (const auto& [name, help] : kSizes) app.add_option(name, command.sizes[name], help)->type_name("N");
        app.add_option("--level", command.level, "keep the runs of level N (bot/level/N, render/.../N)")
            ->type_name("N");
        app.add_flag("--json", command.json, "print a JSON line per measured size at the end");
        app.add_flag("--baseline", command.baseline, "animals: the bare DetourCrowd and Bullet work beside");
    }
};

// The whole text must be digits: "12k", "+5", an empty string and a number too large for long all
// fail. "-1" parses but is refused by the last test, with `out` already overwritten.
bool wholeNumber(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// A file reporter of our own when --benchmark_out is given, so that its aggregate rows get the
// final own figures too.
std::unique_ptr<benchmark::BenchmarkReporter> fileReporter(const std::vector<std::string>& flags) {
    std::optional<std::string> format;
    // Without an output file the result has to be null, since Google Benchmark stops with an error
    // when it gets a file reporter but no `--benchmark_out`.
    bool out = false;
    for (const auto& f : flags) {
        if (f.starts_with("--benchmark_out=")) out = true;
        if (f.starts_with("--benchmark_out_format=")) format = f.substr(f.find('=') + 1);
    }
    // CSV (deprecated in Google Benchmark) and a format it does not know are left to it.
    if (!out || (format && format != "json" && format != "console")) return nullptr;
    if (format == "console") return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
    return std::make_unique<benchmark::JSONReporter>();  // Google Benchmark's default
}

}  // namespace

std::string usage() { return Parser().app.help(); }

int runCommand(const char* argv0, const std::vector<std::string>& args) {
    Parser parser;
    Command& c = parser.command;
    try {
        // CLI11 takes the words of a vector from its back, so they go in reversed.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        parser.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to stand before the general one.
        std::printf("%s", usage().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "hunt bench: %s\n\n%s", e.what(), usage().c_str());
        return 2;
    }
    for (const auto& word : parser.app.remaining()) {
        if (word.starts_with("--benchmark_")) {
            c.benchmarkFlags.push_back(word);
            continue;
        }
        // The value is cut off: `--foo=5` is reported as `--foo`.
        const std::string what = word.starts_with("-") ? "unknown option " + word.substr(0, word.find('='))
                                                       : "hunt bench takes no argument '" + word + "'";
        std::fprintf(stderr, "hunt bench: %s\n\n%s", what.c_str(), usage().c_str());
        return 2;
    }
    if (c.name.empty()) {
        std::fprintf(stderr, "%s", usage().c_str());
        return 1;
    }
    for (const auto& [name, text] : c.sizes) {
        long n = 0;
        // Sizes not given hold empty text, which would fail the number check; skipping them leaves
        // each benchmark its fallback.
        if (parser.app.get_option(name)->count() == 0) continue;
        if (!wholeNumber(text, n)) {
            std::fprintf(stderr, "hunt bench: %s takes a whole number\n", name.c_str());
            return 1;
        }
        // Drops the two dashes: `--count` is stored as "count", the key the benchmarks ask for.
        setArg(name.substr(2), n);
    }
    // Zero stands for no level given, which is why the option itself starts at 1.
    long level = 0;
    if (parser.app.get_option("--level")->count() && (!wholeNumber(c.level, level) || level < 1)) {
        std::fprintf(stderr, "hunt bench: --level takes a level number from 1\n");
        return 1;
    }

    engine::Log::setEcho(false);
    // The anchor and the slash keep similar names apart: `anim` gives `^anim/`, which does not
    // match `animals/frame`.
    std::string filter = "--benchmark_filter=^" + c.name + "/";
    // The bare baseline runs beside the engine's own animals on request.
    const bool baseline = c.name == "animals" && c.baseline;
    if (baseline) filter = "--benchmark_filter=^animals(_baseline)?/scaling/";
    // Benchmarks measured per level take the level as their last argument (`bot/level/8`).
    if (level) filter += fmt::format(".*/{}(/|$)", level);
    std::vector<std::string> words = {argv0, filter};
    words.insert(words.end(), c.benchmarkFlags.begin(), c.benchmarkFlags.end());
    std::vector<char*> cargs;
    // These pointers lead into the strings of `words`, which must not change or go away while
    // `cargs` is in use.
    for (auto& a : words) cargs.push_back(a.data());
    int argc = static_cast<int>(cargs.size());
    benchmark::Initialize(&argc, cargs.data());
    // Created after Initialize, because the default reporter depends on the format and colour
    // flags read there.
    OwnFiguresReporter display(*benchmark::CreateDefaultDisplayReporter());
    const auto toFile = fileReporter(c.benchmarkFlags);
    std::unique_ptr<OwnFiguresReporter> file = toFile ? std::make_unique<OwnFiguresReporter>(*toFile) : nullptr;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&display, file.get());
    benchmark::Shutdown();
    if (c.json) printJsonLines();
    if (baseline) printRatios("animals/scaling", "animals_baseline/scaling");
    // `ran` counts the benchmarks that matched the filter, so zero means that the name, or the
    // name at that level, does not exist.
    if (ran == 0) {
        const std::string atLevel = level ? fmt::format(" at level {}", level) : "";
        std::fprintf(stderr, "hunt bench: no benchmark named %s%s\n", c.name.c_str(), atLevel.c_str());
        return 1;
    }
    return 0;
}

}  // namespace bench
