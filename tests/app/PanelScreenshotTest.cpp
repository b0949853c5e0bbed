// The pop-up panels and screens in the real window under a virtual X display: each panel's buttons
// must be listed as clickable and drawn where the report says, in their own colour. A button drawn
// off screen (or under another panel) fails here even though a scenario could press it by path.
// Marks (a tick, a lock, a line of text) are looked for as pixels of their colour in their place.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && fs::exists(fs::path(dir) / program)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Rgb {
    int r, g, b;
};
constexpr Rgb kGreen{38, 115, 51};       // the panels' buttons: (0.15, 0.45, 0.2) at 0.9 alpha
constexpr Rgb kGold{153, 115, 26};       // the advert and skip buttons: (0.6, 0.45, 0.1)
constexpr Rgb kRed{102, 38, 26};         // (0.4, 0.15, 0.1)
constexpr Rgb kBlue{38, 89, 115};        // (0.15, 0.35, 0.45)
constexpr Rgb kDarkButton{60, 72, 90};   // the HUD's pause button, (0.1, 0.1, 0.1) at 0.6 alpha over the sky
constexpr Rgb kTouchButton{26, 43, 21};  // a touch button, dark and see-through over the grass
constexpr Rgb kSteel{44, 78, 101};       // a layout editor's button, steel blue at 0.75 alpha over the grass
constexpr Rgb kIdle{56, 61, 69};         // the half of a two-button switch that does not hold: (0.22, 0.24, 0.27)
constexpr Rgb kSlate{56, 64, 77};        // the menus' BACK buttons: (0.22, 0.25, 0.3)
constexpr Rgb kNavy{33, 77, 128};        // the shop's tabs: (0.13, 0.3, 0.5)
constexpr Rgb kCrimson{140, 46, 38};     // TEAM HUNT: (0.55, 0.18, 0.15)
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGoldText{255, 217, 51};  // (1, 0.85, 0.2): titles, amounts, the level selection's ticks
constexpr Rgb kMint{128, 255, 128};     // (0.5, 1, 0.5): what a level earned

struct Point {
    int x, y;  // canvas pixels, origin at the lower-left
    Rgb colour;
};

// What a spot of the HUD looks like, over whatever sky or ground is behind it.
enum class Hue { Red, NotRed, Green, Light, Dark };

bool looks(Hue hue, const unsigned char* p) {
    const int r = p[0], g = p[1], b = p[2];
    switch (hue) {
        case Hue::Red: return r > g + 60 && r > b + 60;
        case Hue::NotRed: return !(r > g + 60 && r > b + 60);
        case Hue::Green: return g > r + 40 && g > b + 40;
        case Hue::Light: return r > 170 && g > 170 && b > 160;
        case Hue::Dark: return r < 120 && g < 130 && b < 150;
    }
    return false;
}

const char* name(Hue hue) {
    switch (hue) {
        case Hue::Red: return "red";
        case Hue::NotRed: return "not red";
        case Hue::Green: return "green";
        case Hue::Light: return "light";
        case Hue::Dark: return "dark";
    }
    return "?";
}

struct Look {
    int x, y;  // canvas pixels, origin at the lower-left
    Hue hue;
    const char* what;
};

// How many pixels of a rectangle are near a colour: a shape's marks or a line of text found without
// knowing what lies behind them.
struct Region {
    const char* what;
    int x, y, w, h;  // canvas pixels, origin at the lower-left
    Rgb colour;
    int tolerance;  // per channel
    int atLeast;
    int atMost;
};
constexpr Rgb kBlack{15, 15, 15};     // a caption's box, black at 0.62 alpha over the ground
constexpr Rgb kMarkRed{235, 40, 30};  // the kill mark
constexpr Rgb kTick{226, 227, 228};   // the hit mark's white two frames on, as it starts to fade
constexpr int kAny = 1 << 30;
// Drawn: a stroke or a line of text leaves dozens of pixels of its colour. Not drawn: at most a few.
constexpr int kTextTolerance = 40;
Region drawn(const char* what, int x, int y, int w, int h, Rgb colour) {
    return {what, x, y, w, h, colour, kTextTolerance, 20, kAny};
}
Region notDrawn(const char* what, int x, int y, int w, int h, Rgb colour) {
    return {what, x, y, w, h, colour, kTextTolerance, 0, 4};
}

struct PanelCase {
    const char* scenario;  // tests/fixtures/screens/NAME.json
    std::vector<std::pair<std::string, Rgb>> buttons;
    std::vector<std::string> notShown = {};                       // panels that must not be drawn, not even underneath
    std::vector<Point> points = {};                               // what else is drawn where
    std::vector<Look> looks = {};                                 // HUD spots, by their kind of colour
    std::vector<std::pair<std::string, std::string>> texts = {};  // what texts say, by path
    std::vector<Region> regions = {};
    int frames = 0;  // the window's frames before the picture; 0: its default
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.scenario; }

class PanelScreenshotTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelScreenshotTest, ButtonsAreDrawnInsideTheWindowWhereTheReportSays) {
    if (!onPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it); skipping the window test";
    const PanelCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() /
                         ("hunt_panel_" + std::string(c.scenario) + "_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png", report = dir / "report.json", log = dir / "log.txt";
    const fs::path scenario = fs::path(HUNT_SOURCE_DIR) / "tests/fixtures/screens" /
                              (std::string(c.scenario) + ".json");
    {
        std::ofstream s(dir / "settings.json");
        s << R"({"startScene": "MainMenu")";
        if (c.frames > 0) s << R"(, "screenshotFrames": )" << c.frames;
        s << "}";
    }
    // Mesa and X keep allocations alive to the end of the process; those are not our leaks.
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' '" +
        std::string(HUNT_BINARY) + "' play --script '" + scenario.string() + "' --screenshot '" + shot.string() +
        "' --report '" + report.string() + "' --settings '" + (dir / "settings.json").string() + "' --prefs '" +
        (dir / "prefs.json").string() + "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readAll(log);
    const auto r = nlohmann::json::parse(readAll(report), nullptr, false);
    ASSERT_FALSE(r.is_discarded()) << readAll(log);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);  // the canvas is drawn at scale 1: canvas pixels are window pixels, y flipped
    for (const auto& [path, colour] : c.buttons) {
        ASSERT_TRUE(r["buttons"].contains(path)) << path << " is not clickable; on screen: " << r["buttons"].dump();
        const auto& b = r["buttons"][path];
        const float x = b[0], y = b[1], bw = b[2], bh = b[3];
        EXPECT_GE(x, 0.f) << path;
        EXPECT_GE(y, 0.f) << path;
        EXPECT_LE(x + bw, 1280.f) << path;
        EXPECT_LE(y + bh, 720.f) << path;
        // Near both ends of the button, clear of its border and its centred label.
        const int row = int(720.f - (y + bh * 0.5f));
        for (const int col : {int(x + 14.f), int(x + bw - 14.f)}) {
            const unsigned char* p = pixels + (size_t(row) * size_t(w) + size_t(col)) * 3;
            const int tolerance = 45;  // the dimmed scene behind the 0.9 alpha, a hover highlight
            EXPECT_NEAR(p[0], colour.r, tolerance) << path << " at " << col << "," << row;
            EXPECT_NEAR(p[1], colour.g, tolerance) << path << " at " << col << "," << row;
            EXPECT_NEAR(p[2], colour.b, tolerance) << path << " at " << col << "," << row;
        }
    }
    for (const auto& path : c.notShown)
        for (const auto& active : r["active"]) EXPECT_NE(active.get<std::string>(), path) << path << " is drawn";
    const int near = 45;  // the scene behind a half-transparent button
    for (const Point& pt : c.points) {
        const unsigned char* p = pixels + (size_t(720 - 1 - pt.y) * size_t(w) + size_t(pt.x)) * 3;
        EXPECT_NEAR(p[0], pt.colour.r, near) << "at " << pt.x << "," << pt.y;
        EXPECT_NEAR(p[1], pt.colour.g, near) << "at " << pt.x << "," << pt.y;
        EXPECT_NEAR(p[2], pt.colour.b, near) << "at " << pt.x << "," << pt.y;
    }
    for (const Look& l : c.looks) {
        const unsigned char* p = pixels + (size_t(720 - 1 - l.y) * size_t(w) + size_t(l.x)) * 3;
        EXPECT_TRUE(looks(l.hue, p)) << l.what << " at " << l.x << "," << l.y << " is not " << name(l.hue) << ": "
                                     << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
    for (const auto& [path, text] : c.texts) {
        ASSERT_TRUE(r["texts"].contains(path)) << path << " is not shown";
        EXPECT_EQ(r["texts"][path], text) << path;
    }
    for (const Region& g : c.regions) {
        int count = 0;
        for (int y = g.y; y < g.y + g.h; ++y)
            for (int x = g.x; x < g.x + g.w; ++x) {
                const unsigned char* p = pixels + (size_t(720 - 1 - y) * size_t(w) + size_t(x)) * 3;
                count += std::abs(p[0] - g.colour.r) <= g.tolerance && std::abs(p[1] - g.colour.g) <= g.tolerance &&
                         std::abs(p[2] - g.colour.b) <= g.tolerance;
            }
        EXPECT_GE(count, g.atLeast) << g.what << ": region " << g.x << "," << g.y << " " << g.w << "x" << g.h;
        EXPECT_LE(count, g.atMost) << g.what << ": region " << g.x << "," << g.y << " " << g.w << "x" << g.h;
    }
    const std::string output = readAll(log);
    EXPECT_EQ(output.find("error: "), std::string::npos) << output;
    stbi_image_free(pixels);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelScreenshotTest,
    ::testing::Values(
        PanelCase{"level_complete",
                  {{"Canvas/LevelComplete/Next", kGreen},
                   {"Canvas/LevelComplete/Replay", kGreen},
                   {"Canvas/LevelComplete/Menu", kGreen},
                   {"Canvas/LevelComplete/WatchAd", kGold}},
                  {},
                  {},
                  {},
                  {{"Canvas/LevelComplete/Earned", "+581"}, {"Canvas/LevelComplete/Coins", "1581"}},
                  {drawn("what the level earned", 340, 365, 300, 50, kMint),
                   drawn("the balance beside it", 640, 365, 300, 50, kGoldText)}},
        PanelCase{"game_over",
                  {{"Canvas/GameOver/Replay", kGreen},
                   {"Canvas/GameOver/Menu", kGreen},
                   {"Canvas/GameOver/SkipLevel", kGold}}},
        PanelCase{"pause",
                  {{"Canvas/Pause/Resume", kGreen}, {"Canvas/Pause/Settings", kGreen}, {"Canvas/Pause/Menu", kGreen}}},
        // The settings take the pause panel's place: its title and buttons do not
        // show through. The music plays, so MUSIC ON is lit and MUSIC OFF greyed.
        PanelCase{"settings",
                  {{"Canvas/Settings/SoundOn", kGreen},
                   {"Canvas/Settings/SoundOff", kIdle},
                   {"Canvas/Settings/Customize", kGreen},
                   {"Canvas/Settings/TouchControls", kBlue},
                   {"Canvas/Settings/Captions", kBlue},
                   {"Canvas/Settings/InvertLook", kBlue},
                   {"Canvas/Settings/Keys", kBlue},
                   {"Canvas/Settings/Back", kGreen}},
                  {"Canvas/Pause"},
                  {},
                  {{700, 505, Hue::Green, "the music volume's track, filled up to the knob"},
                   {1082, 505, Hue::Light, "the music volume's knob, at the right end"}},
                  {{"Canvas/Settings/MusicState", "Music: on"},
                   {"Canvas/Settings/MusicVolumeLabel", "Music volume: 100%"},
                   {"Canvas/Settings/InvertLook", "Invert look: off"}}},
        // The control layout shows the buttons it moves: fire where it was dragged (slid just
        // off the movement stick it was dropped on), crouch where the scene has it.
        PanelCase{"customization",
                  {{"Canvas/Customization/Save", kGreen}},
                  {"Canvas/Pause", "Canvas/Settings", "Canvas/HUD"},
                  {{340, 240, kSteel}, {1150, 60, kSteel}}},
        // Bitten from the left, the right and behind: a red mark round the
        // crosshair (78 px out) points at each wolf; none ahead.
        PanelCase{"bitten",
                  {},
                  {},
                  {},
                  {{640 - 78, 360, Hue::Red, "the mark for the wolf on the left"},
                   {640 + 78, 360, Hue::Red, "the mark for the wolf on the right"},
                   {640, 360 - 78, Hue::Red, "the mark for the wolf behind"},
                   {640, 360 + 78, Hue::NotRed, "ahead, where nothing bites"}}},
        // The desktop HUD on the savanna's bright ground and sky: health bar,
        // packs with their key, the gun's name, grenades with theirs, each on
        // a dark plate.
        PanelCase{"hud",
                  {{"Canvas/HUD/Pause", kDarkButton}},
                  {},
                  {},
                  {{150, 692, Hue::Green, "the full health bar"},
                   {252, 660, Hue::Light, "the health pack's key"},
                   {1230, 636, Hue::Light, "the grenade's key"},
                   {284, 692, Hue::Dark, "the health plate beside the bar"},
                   {1000, 700, Hue::Dark, "the weapon plate"},
                   {570, 660, Hue::Dark, "the animals-left plate"}},
                  {{"Canvas/HUD/Stats/Health", "100"},
                   {"Canvas/HUD/Stats/Packs", "2"},
                   {"Canvas/HUD/Stats/PackKey/Key", "H"},
                   {"Canvas/HUD/Stats/Gun", "AK47"},
                   {"Canvas/HUD/Stats/Ammo", "30 / 240"},
                   {"Canvas/HUD/Grenades", "3"}}},
        // The touch layout, hurt: the bar short and red, no key labels (the
        // HEALTH button, with its count, is the way to a pack).
        PanelCase{"hud_touch",
                  {{"Canvas/HUD/Controls/HealthPack", kTouchButton}},
                  {"Canvas/HUD/Stats/PackKey", "Canvas/HUD/Stats/GrenadeKey"},
                  {},
                  {{104, 692, Hue::Red, "the low health bar"},
                   {220, 692, Hue::Dark, "the bar's empty track"},
                   {252, 660, Hue::Dark, "no key label over the plate"}},
                  {{"Canvas/HUD/Stats/Health", "20"},
                   {"Canvas/HUD/Controls/HealthPack/Count", "2"},
                   {"Canvas/HUD/Stats/Packs", "2"}}},
        // A caption low in the middle: white words on a dark box; with the
        // touch buttons shown it sits above them instead.
        PanelCase{"captions",
                  {},
                  {},
                  {},
                  {},
                  {},
                  {{"the caption's words", 540, 84, 200, 24, kWhite, 35, 200, kAny},
                   {"the caption's box", 540, 84, 200, 24, kBlack, 40, 1500, kAny},
                   {"no caption where the touch layout has it", 540, 248, 200, 18, kWhite, 35, 0, 10}}},
        PanelCase{"captions_touch",
                  {},
                  {},
                  {},
                  {},
                  {},
                  {{"the caption's words", 540, 248, 200, 18, kWhite, 35, 150, kAny},
                   {"the caption's box", 540, 248, 200, 18, kBlack, 40, 1000, kAny},
                   {"no caption where the desktop layout has it", 540, 84, 200, 24, kWhite, 35, 0, 10}}},
        // The crosshair's marks differ by shape, not only by colour: a hit
        // is four short ticks, a kill adds a ring (sampled where the ring
        // passes between the crosshair's arms and the ticks).
        PanelCase{"hit_mark",
                  {},
                  {},
                  {},
                  {},
                  {},
                  {{"the hit's tick", 645, 350, 4, 4, kTick, 15, 4, kAny},
                   {"no ring", 663, 358, 3, 3, kMarkRed, 70, 0, 0},
                   {"no ring", 639, 382, 3, 3, kMarkRed, 70, 0, 0},
                   {"no ring", 615, 358, 3, 3, kMarkRed, 70, 0, 0},
                   {"no ring", 639, 334, 3, 3, kMarkRed, 70, 0, 0}},
                  2},
        PanelCase{"kill_mark",
                  {},
                  {},
                  {},
                  {},
                  {},
                  {{"the kill's tick", 645, 350, 4, 4, kMarkRed, 70, 4, kAny},
                   {"the ring", 663, 358, 3, 3, kMarkRed, 70, 3, kAny},
                   {"the ring", 639, 382, 3, 3, kMarkRed, 70, 3, kAny},
                   {"the ring", 615, 358, 3, 3, kMarkRed, 70, 3, kAny},
                   {"the ring", 639, 334, 3, 3, kMarkRed, 70, 3, kAny}},
                  2},
        // Touch controls over the bright sand at noon: dark see-through
        // buttons with their white labels.
        PanelCase{"touch_hud",
                  {},
                  {},
                  {{1095, 210, {91, 83, 50}}},
                  {},
                  {},
                  {drawn("the fire button's label", 1080, 140, 140, 140, kWhite)}},
        PanelCase{"shop_message",
                  {{"Canvas/ShopPanel/Back", kSlate}, {"Canvas/ShopPanel/GunsTab", kNavy}},
                  {},
                  {},
                  {},
                  {{"Canvas/ShopPanel/Message", "Not enough coins: 300 more needed"}},
                  {drawn("the message's line", 280, 305, 720, 110, kWhite)}},
        // The Keys panel takes the settings' place, in the level and in the main menu: a row per
        // action with its key, the swap or the pending choice said under them.
        PanelCase{"keys",
                  {{"Canvas/Keys/MoveForward", kBlue},
                   {"Canvas/Keys/Crouch", kBlue},
                   {"Canvas/Keys/PickUp", kBlue},
                   {"Canvas/Keys/Reset", kRed},
                   {"Canvas/Keys/Back", kGreen}},
                  {"Canvas/Settings", "Canvas/Pause"},
                  {},
                  {},
                  {{"Canvas/Keys/Reload", "Reload: G"},
                   {"Canvas/Keys/Grenade", "Grenade: R"},
                   {"Canvas/Keys/Message", "G was Grenade's key: Grenade is now on R."}},
                  {drawn("the swap's message", 400, 138, 480, 24, kWhite)}},
        PanelCase{"keys_menu",
                  {{"Canvas/keysPanel/MoveForward", kNavy},
                   {"Canvas/keysPanel/Reset", kRed},
                   {"Canvas/keysPanel/Back", kSlate}},
                  {"Canvas/settingPanel"},
                  {},
                  {},
                  {{"Canvas/keysPanel/Jump", "Jump: press a key"},
                   {"Canvas/keysPanel/Message", "Press a key for Jump (Esc cancels)."}}},
        PanelCase{"chest_reward",
                  {{"Canvas/ChestReward/Back", kGreen}},
                  {},
                  {},
                  {},
                  {{"Canvas/ChestReward/Body", "You got 100 coins, 1 health pack and 1 grenade!"}},
                  {drawn("what the chest paid", 360, 305, 560, 80, kWhite)}},
        // Won levels carry a tick, open ones nothing, locked ones a lock;
        // TEAM HUNT is marked the hardest.
        PanelCase{
            "level_selection",
            {{"Canvas/Levels/Level1", kGreen},
             {"Canvas/Levels/Level4", kGreen},
             {"Canvas/TDM", kCrimson},
             {"Canvas/Back", kSlate}},
            {},
            {},
            {},
            {{"Canvas/TDM/Hardest", "HARDEST"}},
            {drawn("level 1's tick", 403, 510, 44, 44, kGoldText),
             notDrawn("no tick on open level 4", 403, 360, 44, 44, kGoldText),
             notDrawn("no lock on open level 4", 403, 360, 44, 44, kWhite),
             drawn("level 5's lock", 703, 360, 44, 44, kWhite), drawn("TEAM HUNT's tick", 1197, 92, 36, 36, kGoldText),
             drawn("the HARDEST badge", 840, 74, 170, 32, {230, 158, 31})}},
        PanelCase{"reward_menu",
                  {{"Canvas/MainMenu_Panel/Back", kSlate}, {"Canvas/MainMenu_Panel/PlayButton", kGreen}}},
        // The day to claim: an amber tile its white and gold texts read on.
        PanelCase{"daily_calendar",
                  {{"Canvas/Daily_Reward_Panel/ClaimButton", kGreen}},
                  {},
                  {{110, 440, {158, 97, 15}}},
                  {},
                  {{"Canvas/Daily_Reward_Panel/Days/Day1/RewardText", "100 coins"}},
                  {drawn("day 1's amount", 95, 333, 130, 34, kGoldText)}},
        // Level 8 at dusk: a dark violet sky and the horizon glowing
        // orange under the sun; noon on the savanna: a bright blue one.
        PanelCase{"level_dusk",
                  {{"Levels/Level8/Briefing/Panel/Close", kGreen}},
                  {},
                  {{1000, 520, {176, 107, 99}}, {1000, 380, {255, 156, 93}}}},
        PanelCase{"level_noon",
                  {{"Levels/Level3/Briefing/Panel/Close", kGreen}},
                  {},
                  {{1000, 520, {114, 160, 225}}, {1000, 380, {184, 207, 231}}}}),
    [](const auto& info) { return std::string(info.param.scenario); });

}  // namespace
