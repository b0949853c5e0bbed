/*
 * Turns the command line into an Options value and holds the help texts. parseOptions() settles
 * the command word first, because several option branches test it, then walks the remaining words
 * once, from left to right. The order of the branches matters: options shared by the commands are
 * matched before the catch-all for bench, and unknown options and free words come last. The first
 * mistake ends parsing with a message, so a partly filled Options never reaches the caller.
 * usage() builds its text from a section for the command and a shared list of options.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "fpskit/BotSkill.h"

namespace app {
namespace {

// Succeeds only when the whole text is one number that fits T. from_chars skips no leading blanks
// and takes no plus sign, and the end check refuses leftovers, so "1.5" fails for an int. An empty
// text and an overflowing number fail through the error code, and "-1" fails for the unsigned
// seed.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const auto* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

constexpr double kMaxSeconds = 1e7;  // about four months of game time

// These words count as a command only in first place; further on, parseOptions() treats them like
// any other argument.
const std::set<std::string> kCommands = {"play", "script", "bench", "validate", "soak", "levels", "help"};

}  // namespace

bool isCommand(const std::string& word) { return kCommands.count(word) > 0; }

// `usageError` is only ever set to true, for an unknown command, option or argument and for the
// --script clash. A bad or absent value leaves it as it was, so the caller has to initialise it.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool* usageError) {
    // Returns std::nullopt itself, which converts to the function's result, so a branch can record
    // the message and leave in one statement.
    auto unknown = [&](std::string message) {
        error = std::move(message);
        if (usageError) *usageError = true;
        return std::nullopt;
    };
    Options o;
    // argv[0] is the program's name, so the words start at 1.
    int i = 1;
    // A first word that begins with a dash is left for the loop and the command stays "play", so
    // `hunt --bot` means `hunt play --bot`. An empty first word has no dash and is reported as an
    // unknown command.
    if (i < argc && kCommands.count(argv[i])) o.command = argv[i++];
    else if (i < argc && argv[i][0] != '-') return unknown(std::string("unknown command ") + argv[i]);
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the shared index, so the loop does not meet the value again as an option. The
        // word is taken even when it starts with a dash, which lets "--seed -1" reach the number
        // check and get its specific message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after the flag, so a mistake later on the line still makes the call
            // fail.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-skill") {
            if (!value(v)) return std::nullopt;
            // The comma expression stores the message and then yields std::nullopt, so a single
            // return does both; the branches below use the same form.
            if (!fpskit::parseBotSkill(v)) return error = "--bot-skill takes novice, average or expert", std::nullopt;
            o.botSkill = v;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--prefs") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return error = "--prefs needs the path of a preference file", std::nullopt;
            o.prefsPath = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed)) return error = "--seed takes a whole number", std::nullopt;
            // Tells an explicit "--seed 1" apart from the default, which is also 1.
            o.seedGiven = true;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            // The number is parsed straight into the result; that is harmless on failure because
            // the whole Options is dropped then.
            if (!parseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return error = "--fps takes a number of frames per second from 1 to 1000", std::nullopt;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            int level = 0;
            // Only the lower bound can be checked here; runPlay() compares the number with the
            // levels the scene holds.
            if (!parseNumber(v, level) || level < 1) return error = "--level takes a level number from 1", std::nullopt;
            o.level = level;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            // from_chars accepts "nan" and "inf" for a double, and NaN would slip past both range
            // comparisons, so finiteness is tested separately.
            double s = 0;
            // The whole text, a finite number: "5abc", "nan" and "inf" are mistakes.
            if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0 || s > kMaxSeconds)
                return error = fmt::format("--seconds takes a number of seconds above 0 and up to {:g}, not '{}'",
                                           kMaxSeconds, v),
                       std::nullopt;
            o.seconds = s;
        } else if (a == "--minutes" || a == "--interval") {
            if (!value(v)) return std::nullopt;
            // Both options share the numeric ceiling of --seconds whatever their unit, and the
            // conditional below selects the field that is assigned.
            double n = 0;
            if (!parseNumber(v, n) || !std::isfinite(n) || n <= 0 || n > kMaxSeconds)
                return error = a + " takes a positive number, not '" + v + "'", std::nullopt;
            (a == "--minutes" ? o.minutes : o.interval) = n;
        } else if (a == "--settings") {
            if (!value(v)) return std::nullopt;
            o.settingsFile = v;
        } else if (a == "--log") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return error = "--log needs the path of a file", std::nullopt;
            o.logFile = v;
        } else if (a == "--report") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return error = "--report needs the path of a file", std::nullopt;
            o.reportFile = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            // With an error code the folder test returns false for a path it cannot examine
            // instead of throwing, so this too ends in the message below.
            std::error_code ec;
            if (v.empty() || !std::filesystem::is_directory(v, ec))
                return error = "--assets " + v + " is not a folder", std::nullopt;
            o.assetsDir = v;
        } else if (a == "--max-fps") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            // Zero is a valid value here, unlike for --fps, because it stands for no cap.
            if (!parseNumber(v, n) || n < 0 || n > 1000)
                return error = "--max-fps takes a number of frames per second from 0 (no cap) to 1000", std::nullopt;
            o.maxFps = n;
        } else if (a == "--script" && o.command == "play") {
            // The command is part of this branch's condition, so `hunt soak --script x` runs on to
            // the unknown option message.
            if (!value(v)) return std::nullopt;
            o.scriptFile = v;
        } else if (a == "--remote-config") {
            if (!value(v)) return std::nullopt;
            o.remoteConfigUrl = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (o.command == "levels" && (a == "--seeds" || a == "--jobs")) {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!parseNumber(v, n) || n < 1 || n > 1000) return error = a + " takes a whole number from 1 to 1000", std::nullopt;
            (a == "--seeds" ? o.seeds : o.jobs) = n;
        } else if (o.command == "levels" && (a == "--levels" || a == "--skills")) {
            // The lists are kept as raw text; their items are neither split nor checked here.
            if (!value(v)) return std::nullopt;
            (a == "--levels" ? o.levelsList : o.skillsList) = v;
        } else if (o.command == "levels" && a == "--out") {
            if (!value(v)) return std::nullopt;
            o.outFile = v;
        } else if (o.command == "levels" && a == "--require-win") {
            o.requireWin = true;
        } else if (o.command == "bench" && a.rfind("--benchmark_", 0) == 0) {
            // This must stay ahead of the general bench branch, which would demand a separate
            // number after the option.
            o.positional.push_back(a);  // handed to Google Benchmark as it is
        } else if (o.command == "bench" && (a == "--json" || a == "--baseline")) {
            // The key drops the two dashes, so "--json" becomes benchArgs["json"] = 1. Matched
            // before the general branch, the flag does not swallow the word after it.
            o.benchArgs[a.substr(2)] = 1;  // flags: JSON lines at the end; the bare baseline beside
        } else if (o.command == "bench" && a.rfind("--", 0) == 0) {
            // Any other double-dash name is accepted for bench and stored without a check of the
            // name: "--agents 50" becomes benchArgs["agents"] = 50. Options matched further up do
            // not arrive here, so "--level 3" sets o.level instead.
            if (!value(v)) return std::nullopt;
            long n = 0;
            if (!parseNumber(v, n) || n < 0) return error = a + " takes a whole number", std::nullopt;
            o.benchArgs[a.substr(2)] = n;
        } else if (a.rfind("-", 0) == 0 && a.size() > 1) {
            // A lone "-" is not an option because of the length test; it goes on to be handled as
            // a plain argument.
            return unknown("unknown option " + a);
        } else if (o.command == "script" || o.command == "bench" || o.command == "help") {
            // Of the commands, only these three take free words; they are kept in the order given.
            o.positional.push_back(a);
        } else {
            return unknown(fmt::format("hunt {} takes no argument '{}'", o.command, a));
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (o.scriptFile && o.headless) return unknown("--script opens the window; headless, run `hunt script FILE`");
    return o;
}

std::string usage(const std::string& command) {
    // The raw string opens with a line break, which leaves a blank line between a command's own
    // text and this list.
    const std::string common = R"(
Common options:
  --prefs PATH      the preference file (default $XDG_DATA_HOME/hunt/prefs.json)
  --seed N          seed of all randomness (default 1)
  --fps N           headless frames per second (default 60)
  --offline         behave as if the internet were unreachable
  --settings FILE   JSON settings (web page addresses, service addresses)
  --log FILE        write the log to FILE instead of stderr
  --remote-config URL  fetch the remote configuration from URL (http://)
  --help            this text
)";
    if (command == "script") {
        return "usage: hunt script FILE.json [options]\n\n"
               "Runs a scenario headless and prints a JSON report. Exit code 1 on a bad scenario\n"
               "or a failed expectation; nothing is written to the preference file then.\n" +
               common;
    }
    if (command == "bench") {
        return "usage: hunt bench NAME [--components N] [--agents N] [--colliders N] [--count N] [--level N] [--json] [--baseline]\n\n"
               "Runs the benchmarks whose name starts with NAME/ (store, frame, physics, nav, animals, ads, menu, bot);\n"
               "--level N keeps the runs of level N (bot).\n" +
               common;
    }
    if (command == "soak") {
        return "usage: hunt soak [--minutes N] [--interval S]\n\n"
               "The bot plays levels, menus and replays headless for N minutes (default 10) and prints\n"
               "resident memory every S seconds (default 30). Saved progress is untouched unless --prefs.\n" +
               common;
    }
    if (command == "validate") {
        return "usage: hunt validate [--assets DIR]\n\n"
               "Loads and checks every scene, template, animator and level file (of DIR when given);\n"
               "exit 1 with one line per problem.\n" +
               common;
    }
    if (command == "levels") {
        return "usage: hunt levels [--seeds N] [--levels 1,2,...] [--skills a,b,...] [--out FILE] [--jobs N]\n"
               "                   [--require-win]\n\n"
               "The bot plays every level of the gameplay scene headless once per seed (1 to N, default 20)\n"
               "at each of its skills, and writes the difficulty table (win rate, median time, median hit\n"
               "points left, health packs used) to FILE (default docs/levels.md) and to the terminal.\n"
               "--require-win plays a level's seeds only until one is won, and exits 1 when a level\n"
               "was never won.\n" +
               common;
    }
    // Reached for "play", "help" and any word without a section of its own, so the general text
    // also serves as the fallback.
    return "usage: hunt [play] [--headless] [--bot [--bot-skill novice|average|expert]] [--level N] [--seconds S]\n"
           "                  [--report FILE] [--max-fps N] [--script FILE] [--screenshot PNG] [options]\n"
           "       hunt script FILE.json\n"
           "       hunt bench NAME\n"
           "       hunt validate\n"
           "       hunt soak [--minutes N]\n"
           "       hunt levels [--seeds N]\n\n"
           "play      the game in a window, from the main menu on; headless with --headless\n"
           "          --bot lets the bot play from the menus into a level and prints a summary\n"
           "          --bot-skill how well it plays (default average; expert never lets an animal close)\n"
           "          --max-fps N caps the window's frame rate (default: the display's, else 60)\n"
           "          --script FILE runs a scenario's steps (on a store in memory), then opens the game there;\n"
           "          with --screenshot PNG it saves the picture, with --report FILE what is on screen\n"
           "          --level N in the window opens straight into level N; --screenshot FILE.png saves\n"
           "          its first picture and quits\n"
           "script    runs a scenario headless and prints a JSON report\n"
           "bench     the benchmarks (frame cost, store flush, physics, navigation, animals)\n"
           "validate  loads and checks every scene and template file\n"
           "soak      the bot plays for N minutes and memory is printed at intervals\n"
           "levels    the bot plays every level over many seeds and writes the difficulty table\n" +
           common;
}

}  // namespace app
