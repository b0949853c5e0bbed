/*
 * Turns the program's arguments into Options, a help text or an error message. Two tables drive
 * it: one gives each option its help and the function that checks and stores its text, the other
 * gives each command the options it takes. parseCommandLine builds a CLI11 parser from both, which
 * sorts the words but leaves values as text, and then runs the functions of the options that were
 * given. Help and the messages about misplaced options read the same tables, so a new option needs
 * a row in the first and its name in a command's list or kCommon.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <type_traits>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "fpskit/BotSkill.h"
#include "services/remoteconfig/HttpFetch.h"

namespace app {
namespace {

// Succeeds only when the whole text is one number that fits T; empty text and trailing characters
// fail. `out` may be changed by a failure: for "5abc" from_chars stores 5 before the end test
// refuses it.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const auto* end = s.data() + s.size();
#if !defined(__cpp_lib_to_chars)
    // libc++ 13 (the web build) has no floating-point from_chars: strtod, held to from_chars'
    // rules (no '+', leading space or hex).
    if constexpr (std::is_floating_point_v<T>) {
        if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0])) ||
            s.find_first_of("xX") != std::string::npos)
            return false;
        char* stop = nullptr;
        // strtod sets errno on a range error but does not clear it, so an ERANGE left by an
        // earlier call would refuse a good number.
        errno = 0;
        out = static_cast<T>(std::strtod(s.c_str(), &stop));
        return stop == end && errno != ERANGE;
    } else
#endif
    {
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc() && p == end;
    }
}

constexpr double kMaxSeconds = 1e7;  // about four months of game time

// An option: its name, the word its value is shown as (none for a flag), its help, and how its
// text goes into the options ("" or what is wrong with it).
struct OptionSpec {
    const char* name;
    const char* value;
    const char* help;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the Options they are handed.
    std::string (*apply)(const std::string& text, Options& o);
};

// `name` is there for the message. `out` is written after the checks, so a refused value leaves it
// as it was.
std::string positiveSeconds(const char* name, const std::string& v, std::optional<double>& out) {
    double n = 0;
    // The whole text, a finite number: "5abc", "nan" and "inf" are mistakes.
    if (!parseNumber(v, n) || !std::isfinite(n) || n <= 0 || n > kMaxSeconds)
        return fmt::format("{} takes a positive number up to {:g}, not '{}'", name, kMaxSeconds, v);
    out = n;
    return "";
}

// Parses straight into `out`, so a refused 1001 stays there: look at the returned text before
// using the number.
std::string wholeFrom1To1000(const char* name, const std::string& v, int& out) {
    if (!parseNumber(v, out) || out < 1 || out > 1000)
        return fmt::format("{} takes a whole number from 1 to 1000", name);
    return "";
}

// `what` is the complete message, returned as it stands when the text is empty.
std::string path(const char* what, const std::string& v, std::optional<std::string>& out) {
    if (v.empty()) return what;
    out = v;
    return "";
}

// Looked up by name with the dashes, and the first match wins, so a name may stand here once. The
// order has no effect on the help, which follows the lists of the commands.
const std::vector<OptionSpec> kOptions = {
    // Common to the commands that run the game.
    {"--prefs", "PATH", "the preference file (default $XDG_DATA_HOME/hunt/prefs.json)",
     [](const std::string& v, Options& o) {
         return path("--prefs needs the path of a preference file", v, o.prefsPath);
     }},
    {"--seed", "N", "seed of all randomness (default 1)",
     [](const std::string& v, Options& o) {
         // Kept apart from the value, which cannot tell `--seed 1` from the default of 1.
         o.seedGiven = true;
         return parseNumber(v, o.seed) ? std::string() : "--seed takes a whole number";
     }},
    {"--fps", "N", "headless frames per second (default 60)",
     [](const std::string& v, Options& o) {
         return parseNumber(v, o.fps) && o.fps >= 1 && o.fps <= 1000
                    ? std::string()
                    : "--fps takes a number of frames per second from 1 to 1000";
     }},
    {"--offline", nullptr, "behave as if the internet were unreachable",
     [](const std::string&, Options& o) { return o.offline = true, std::string(); }},
    {"--settings", "FILE", "JSON settings (web page addresses, service addresses)",
     [](const std::string& v, Options& o) { return o.settingsFile = v, std::string(); }},
    {"--log", "FILE", "write the log to FILE instead of stderr",
     [](const std::string& v, Options& o) { return path("--log needs the path of a file", v, o.logFile); }},
    {"--remote-config", "URL", "fetch the remote configuration from URL (http:// or https://)",
     [](const std::string& v, Options& o) {
         // The address is parsed only to check its form; what is stored is the text.
         services::HttpAddress address;
         std::string why;
         if (!services::parseHttpAddress(v, address, why)) return fmt::format("--remote-config {}: {}", v, why);
         o.remoteConfigUrl = v;
         return std::string();
     }},
    // Each command's own.
    {"--headless", nullptr, "run without a window",
     [](const std::string&, Options& o) { return o.headless = true, std::string(); }},
    {"--bot", nullptr, "the bot plays from the menus into a level and prints a summary",
     [](const std::string&, Options& o) { return o.bot = true, std::string(); }},
    {"--bot-skill", "S", "how well the bot plays: novice, average (default) or expert",
     [](const std::string& v, Options& o) {
         // The parsed skill serves as a test, and the option keeps the word itself.
         if (!fpskit::parseBotSkill(v)) return std::string("--bot-skill takes novice, average or expert");
         return o.botSkill = v, std::string();
     }},
    {"--level", "N", "the level to play (the bot goes there through the menus)",
     [](const std::string& v, Options& o) {
         // Only the lower bound is checked here, because the number of levels comes from the
         // scene.
         int level = 0;
         if (!parseNumber(v, level) || level < 1) return std::string("--level takes a level number from 1");
         return o.level = level, std::string();
     }},
    {"--seconds", "S", "headless: stop after S seconds of game time",
     [](const std::string& v, Options& o) {
         double s = 0;
         // The whole text, a finite number: "5abc", "nan" and "inf" are mistakes.
         if (!parseNumber(v, s) || !std::isfinite(s) || s <= 0 || s > kMaxSeconds)
             return fmt::format("--seconds takes a number of seconds above 0 and up to {:g}, not '{}'", kMaxSeconds, v);
         return o.seconds = s, std::string();
     }},
    {"--report", "FILE", "write a JSON report of the end to FILE",
     [](const std::string& v, Options& o) { return path("--report needs the path of a file", v, o.reportFile); }},
    {"--assets", "DIR", "the assets folder to use instead of the game's",
     [](const std::string& v, Options& o) {
         // With an error_code is_directory returns false where it would otherwise throw, so a path
         // that cannot be examined gets the same message.
         std::error_code ec;
         if (v.empty() || !std::filesystem::is_directory(v, ec)) return "--assets " + v + " is not a folder";
         return o.assetsDir = v, std::string();
     }},
    {"--max-fps", "N", "cap of the window's frame rate (default: the display's, else 60; 0: none)",
     [](const std::string& v, Options& o) {
         // Zero is a choice of its own, no cap, and differs from leaving the option out, which
         // means the default.
         int n = 0;
         if (!parseNumber(v, n) || n < 0 || n > 1000)
             return std::string("--max-fps takes a number of frames per second from 0 (no cap) to 1000");
         return o.maxFps = n, std::string();
     }},
    {"--stats", nullptr, "window: print the frame figures once a second (and put them in --report)",
     [](const std::string&, Options& o) { return o.stats = true, std::string(); }},
    {"--script", "FILE", "run a scenario's steps (on a store in memory), then open the window there",
     [](const std::string& v, Options& o) { return o.scriptFile = v, std::string(); }},
    {"--screenshot", "PNG", "save the first picture (after --script, its last) and quit",
     [](const std::string& v, Options& o) { return o.screenshot = v, std::string(); }},
    {"--record", "FILE", "write a replay of the session to FILE (see --replay)",
     [](const std::string& v, Options& o) { return path("--record needs the path of a file", v, o.recordFile); }},
    {"--replay", "FILE", "play a recorded session again (its seed, settings and store); exit 1 when it ends otherwise",
     [](const std::string& v, Options& o) { return path("--replay needs the path of a replay", v, o.replayFile); }},
    {"--reference", nullptr, "print the reference of every scenario key, step and expectation",
     [](const std::string&, Options& o) { return o.reference = true, std::string(); }},
    {"--minutes", "N", "how long to play, in minutes of wall time (default 10)",
     [](const std::string& v, Options& o) { return positiveSeconds("--minutes", v, o.minutes); }},
    {"--interval", "S", "seconds of wall time between memory reports (default 30)",
     [](const std::string& v, Options& o) { return positiveSeconds("--interval", v, o.interval); }},
    {"--seeds", "N", "seeds 1 to N for each level and skill (default 20)",
     [](const std::string& v, Options& o) { return wholeFrom1To1000("--seeds", v, o.seeds); }},
    {"--levels", "1,2,...", "only these levels (default: every level)",
     [](const std::string& v, Options& o) { return o.levelsList = v, std::string(); }},
    {"--skills", "a,b,...", "only these bot skills (default: novice, average and expert)",
     [](const std::string& v, Options& o) { return o.skillsList = v, std::string(); }},
    {"--out", "FILE", "write the table to FILE",
     [](const std::string& v, Options& o) { return path("--out needs the path of a file", v, o.outFile); }},
    {"--jobs", "N", "runs at once (default one per core, at most 6)",
     [](const std::string& v, Options& o) { return wholeFrom1To1000("--jobs", v, o.jobs); }},
    {"--require-win", nullptr, "play a level's seeds only until one is won; exit 1 when a level never was",
     [](const std::string&, Options& o) { return o.requireWin = true, std::string(); }},
};

// Added after a command's own options when its `common` flag is set. A command without the flag
// may list some of these itself, as levels does with --fps and --settings. Doing both would add
// the same name to one parser twice, which CLI11 answers with an exception.
const std::vector<const char*> kCommon = {"--prefs",    "--seed", "--fps",          "--offline",
                                          "--settings", "--log",  "--remote-config"};

// One command of `hunt`. Texts that are not needed are empty strings and not null, since Parser
// reads the first character of `details`.
struct CommandSpec {
    const char* name;
    const char* synopsis;                                      // after "usage: hunt NAME"
    const char* summary;                                       // its line in the list of commands
    const char* details;                                       // below its options
    // A null help means the text from kOptions; validate gives its own for --assets.
    std::vector<std::pair<const char*, const char*>> options;  // name, and its help here when it differs
    bool common;                                               // takes the common options
};

// The help lists the commands in this order. Every option named here must exist in kOptions. The
// parser is built from the whole table each time, so a wrong name fails whichever command is run.
const std::vector<CommandSpec> kCommands = {
    {"play",
     "[options]",
     "the game in a window, from the splash scene on; headless with --headless",
     "Without a display, play headless (--headless) or under xvfb-run. With --bot it plays from the menus into\n"
     "--level N (the highest unlocked level without it) and prints a one-line summary:\n"
     "  result= level= kills= coins= time= hp= skill= ads= scene=   (ads: full-screen adverts shown)\n"
     "In the window --level N opens straight into level N.\n"
     "--record FILE keeps the session (its start and every input) to play again with --replay FILE, in the\n"
     "window or headless; the replay prints the same summary line and says whether it ended as recorded.\n",
     {{"--headless", nullptr},
      {"--bot", nullptr},
      {"--bot-skill", nullptr},
      {"--level", nullptr},
      {"--seconds", nullptr},
      {"--report", nullptr},
      {"--max-fps", nullptr},
      {"--stats", nullptr},
      {"--script", nullptr},
      {"--screenshot", nullptr},
      {"--record", nullptr},
      {"--replay", nullptr},
      {"--assets", nullptr}},
     true},
    {"script",
     "FILE.json [options]",
     "runs a scenario headless and prints a JSON report",
     "Exit code 1 on a bad scenario or a failed expectation; nothing is written to the preference file then.\n"
     "With --prefs the run starts from that file and saves it only when the scenario passes.\n",
     {{"--report", nullptr}, {"--assets", nullptr}, {"--reference", nullptr}},
     true},
    {"bench",
     "NAME [options]",
     "the benchmarks (frame cost, store flush, physics, navigation, animals)",
     "",
     {},
     false},
    {"validate",
     "[options]",
     "loads and checks every scene, template, animator and level file",
     "Exit 1 with one line per problem.\n",
     {{"--assets", "check DIR instead of the game's assets"}, {"--log", nullptr}},
     false},
    {"soak",
     "[options]",
     "the bot plays for N minutes and memory is printed at intervals",
     "The bot plays levels, menus and replays headless; each line gives memory, levels and the full-screen\n"
     "adverts shown (ads=N). Saved progress is untouched unless --prefs.\n",
     {{"--minutes", nullptr}, {"--interval", nullptr}, {"--assets", nullptr}},
     true},
    {"levels",
     "[options]",
     "the bot plays every level over many seeds and writes the difficulty table",
     "The bot plays every level of the gameplay scene headless once per seed at each of its skills. The full\n"
     "set (every level and skill, the default seeds and frame rate) writes the table (win rate, median time,\n"
     "median hit points left, health packs used) to docs/levels.md and the terminal; a part of it prints its\n"
     "table, and writes it to --out FILE.\n",
     {{"--seeds", nullptr},
      {"--levels", nullptr},
      {"--skills", nullptr},
      {"--out", nullptr},
      {"--jobs", nullptr},
      {"--require-win", nullptr},
      {"--fps", nullptr},
      {"--settings", nullptr},
      {"--assets", nullptr}},
     false},
    {"keys",
     "",
     "prints the desktop controls table with the default keys (the README's)",
     "Each action's key can be changed in the Keys panel of the settings; Esc, F12 and the mouse stay fixed.\n",
     {},
     false},
    {"help", "[COMMAND]", "the help of a command", "", {}, false},
};

// A name that is not found is a mistake in the tables and not in what the user typed, so it throws
// instead of giving a usage message.
const OptionSpec& optionSpec(const std::string& name) {
    for (const auto& o : kOptions)
        if (name == o.name) return o;
    throw std::logic_error("no option " + name);
}

// Null for a word that is no command, and also for the root parser's name "hunt", which is how
// HelpFormatter tells the two kinds of help apart.
const CommandSpec* commandSpec(const std::string& name) {
    for (const auto& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// The options `command` takes, in the order of its help.
std::vector<std::pair<const OptionSpec*, const char*>> optionsOf(const CommandSpec& command) {
    // The second of each pair is the command's own help, or null where the general text applies.
    std::vector<std::pair<const OptionSpec*, const char*>> out;
    for (const auto& [name, help] : command.options) out.emplace_back(&optionSpec(name), help);
    if (command.common)
        for (const char* name : kCommon) out.emplace_back(&optionSpec(name), nullptr);
    return out;
}

// "usage: hunt play [options]" first, then what the command does, its arguments and options.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() {
        label("Positionals", "Arguments");
        column_width(28);
    }
    // CLI11 calls this for the root and for each command. The app's name leads back to its table
    // row, which supplies the usage line; the other parts come from the app as Parser set it up.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
        const CommandSpec* spec = commandSpec(app->get_name());
        std::string out = spec ? fmt::format("usage: hunt {} {}\n\n", spec->name, spec->synopsis)
                               : "usage: hunt [COMMAND] [options]\n\n";
        if (!app->get_description().empty()) out += app->get_description() + "\n";
        out += make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode);
        if (!app->get_footer().empty()) out += "\n" + app->get_footer();
        return out;
    }
};

// The parser: the root with a subcommand per command, each with its own options, every value
// kept as its text in `texts` and read after parsing, so that the messages are our own.
struct Parser {
    CLI::App root{
        "The game, its headless runner, the scenario runner, benchmarks and the file checker.\n"
        "Without a command it plays (hunt play).",
        "hunt"};
    // CLI11 keeps references to these strings and fills them while parsing. A map leaves its
    // elements in place as more are added, where a vector could move them. Commands that take the
    // same option share one string, which works because at most one command is parsed.
    std::map<std::string, std::string> texts;
    std::map<std::string, CLI::App*> commands;
    std::string scenarioFile, helpTopic;
    CLI::Option* scenarioOption = nullptr;
    CLI::Option* topicOption = nullptr;

    // The settings on the root come before the loop because a CLI11 subcommand copies its parent's
    // formatter, help flag and option defaults when it is created. Set afterwards, they would not
    // reach the commands.
    Parser() {
        root.formatter(std::make_shared<HelpFormatter>());
        root.set_help_flag("-h,--help", "this text");
        root.require_subcommand(0, 1);
        root.footer("`hunt COMMAND --help` (or `hunt help COMMAND`) lists a command's options.\n");
        // A repeated option is no error and its last value counts: `--seed 1 --seed 2` runs with
        // 2.
        root.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        for (const CommandSpec& spec : kCommands) {
            CLI::App* c = root.add_subcommand(spec.name, spec.summary);
            c->group("Commands");
            commands[spec.name] = c;
            if (*spec.details) c->footer(spec.details);
            for (const auto& [option, help] : optionsOf(spec)) {
                // Both tests are needed: levels lists --fps as its own and has no common set, so
                // there it belongs under "Options".
                const bool common = spec.common && std::find(kCommon.begin(), kCommon.end(),
                                                             std::string(option->name)) != kCommon.end();
                // An option with a value word gets a string to fill. One without becomes a flag,
                // of which only the count is read later.
                CLI::Option* o = option->value
                                     ? c->add_option(option->name, texts[option->name], help ? help : option->help)
                                           ->type_name(option->value)
                                     : c->add_flag(option->name, help ? help : option->help);
                o->group(common ? "Common options" : "Options");
            }
        }
        scenarioOption =
            commands["script"]->add_option("FILE", scenarioFile, "the scenario (a JSON file)")->type_name("");
        topicOption = commands["help"]->add_option("COMMAND", helpTopic, "a command")->type_name("");
        // Everything after "bench" is the benchmarks' own, Google Benchmark's flags among them.
        commands["bench"]->prefix_command();
        // Called without arguments this removes the help flag, so `hunt bench --help` goes through
        // to the benchmarks.
        commands["bench"]->set_help_flag();
    }

    // The command that was parsed, if one was.
    const CLI::App* parsed() const {
        // The root accepts at most one command, so the first is the one.
        const auto subs = root.get_subcommands();
        return subs.empty() ? nullptr : subs.front();
    }
};

// Which commands take `option`, for a message about one given to another.
std::string commandsTaking(const std::string& option) {
    // Gives "hunt play, hunt script" for --report. An empty result means that no command has the
    // option, which strayWords reports as unknown.
    std::string out;
    for (const CommandSpec& spec : kCommands)
        for (const auto& [o, help] : optionsOf(spec))
            if (option == o->name) out += (out.empty() ? "hunt " : ", hunt ") + std::string(spec.name);
    return out;
}

// `command` picks the usage text that goes with the message; an empty name gives the one of the
// whole program.
CommandLine usageError(std::string message, const std::string& command) {
    CommandLine c;
    c.outcome = CommandLine::Outcome::UsageError;
    c.text = std::move(message);
    c.usage = usage(command);
    return c;
}

// What was wrong with the words a command did not take.
CommandLine strayWords(const std::vector<std::string>& words, const std::string& command) {
    // The first word that looks like an option decides the message; plain words and a lone "-" are
    // passed over. `hunt soak --bot` says that --bot belongs to hunt play. `words` must not be
    // empty, because the last line reads its front when no option was found.
    for (const auto& w : words) {
        if (w.size() < 2 || w[0] != '-') continue;
        // Cuts off a value, so `--bot=1` is looked up as --bot. Without a '=' find returns npos
        // and the whole word is kept.
        const std::string name = w.substr(0, w.find('='));
        const std::string others = commandsTaking(name);
        if (others.empty()) return usageError("unknown option " + name, command);
        return usageError(fmt::format("{} is not an option of hunt {} (it is one of {})", name, command, others),
                          command);
    }
    return usageError(fmt::format("hunt {} takes no argument '{}'", command, words.front()), command);
}

}  // namespace

bool isCommand(const std::string& word) { return commandSpec(word) != nullptr; }

// Builds a parser just to print its help. An empty or unknown name gives the help of the whole
// program.
std::string usage(const std::string& command) {
    Parser parser;
    auto it = parser.commands.find(command);
    return it == parser.commands.end() ? parser.root.help() : it->second->help();
}

// Settles which command is meant, lets CLI11 sort the words, then checks and stores the values.
// Mistakes in the words come back as an outcome with its text; nothing is printed here, so the
// caller has to look at the outcome before it uses the options.
CommandLine parseCommandLine(int argc, char** argv) {
    // Skips the program's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without a command it plays: `hunt --headless --bot` is `hunt play --headless --bot`.
    if (args.empty() || (args[0].starts_with("-") && args[0] != "--help" && args[0] != "-h"))
        args.insert(args.begin(), "play");
    // By now there is at least one word, and the first is a command, a help flag or a mistake.
    // Catching the mistake here gives it a message of our own.
    if (!args[0].starts_with("-") && !isCommand(args[0])) return usageError("unknown command " + args[0], "");

    Parser parser;
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    // The exceptions caught first are all kinds of ParseError, so the general handler has to stay
    // last or it would take theirs too.
    try {
        parser.root.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // `hunt play --help` gets the help of play; `hunt --help` has no command and gets the
        // root's.
        const CLI::App* c = parser.parsed();
        return {CommandLine::Outcome::Help, {}, c ? c->help() : parser.root.help(), ""};
    } catch (const CLI::ExtrasError&) {
        const CLI::App* c = parser.parsed();
        if (!c) return usageError("unknown command " + args[0], "");
        return strayWords(c->remaining(), c->get_name());
    } catch (const CLI::ArgumentMismatch& e) {
        // An option at the end without its value.
        const std::string what = e.what();
        // CLI11's message opens with the option's name and a colon. Only the part before the colon
        // is kept, so a bare `--seed` at the end gives "--seed needs a value".
        CommandLine c;
        c.outcome = CommandLine::Outcome::BadValue;
        c.text = what.substr(0, what.find(':')) + " needs a value";
        return c;
    } catch (const CLI::ParseError& e) {
        return usageError(e.what(), args[0]);
    }

    const CLI::App* command = parser.parsed();
    CommandLine out;
    Options& o = out.options;
    o.command = command ? command->get_name() : "help";
    if (o.command == "bench") {
        // The words after "bench" are handed on unread, and no option from the tables is applied
        // to them.
        o.benchArgs = command->remaining();
        return out;
    }
    if (o.command == "help") {
        const std::string& topic = parser.helpTopic;
        if (!topic.empty() && !isCommand(topic)) return usageError("unknown command " + topic, "");
        // The benchmarks say their own options.
        if (topic == "bench") return o.command = "bench", o.benchArgs = {"--help"}, out;
        // Without a topic the name is empty, which usage answers with the help of the whole
        // program.
        return {CommandLine::Outcome::Help, {}, usage(topic), ""};
    }
    // Runs in the order of the command's help and not in the order typed, so no apply function may
    // count on another having run. The first bad value ends the loop, and what was stored before
    // it goes back along with the error.
    for (const auto& [option, help] : optionsOf(*commandSpec(o.command))) {
        // An option that was not given is skipped, so that it keeps its default from Options and
        // its empty text is not taken for a bad value.
        if (command->get_option(option->name)->count() == 0) continue;
        // For a flag this lookup makes an empty entry, which its function ignores.
        const std::string error = option->apply(parser.texts[option->name], o);
        if (!error.empty()) {
            out.outcome = CommandLine::Outcome::BadValue;
            out.text = error;
            return out;
        }
    }
    // This option belongs to `script`, so its count is zero under any other command. `hunt script`
    // without a FILE is not refused here and leaves scenarioFile unset.
    if (parser.scenarioOption->count()) o.scenarioFile = parser.scenarioFile;
    // Each of the two is valid alone, so the clash can be seen only after all the options are
    // stored.
    if (o.scriptFile && o.headless)
        return usageError("--script opens the window; headless, run `hunt script FILE`", "play");
    return out;
}

}  // namespace app
