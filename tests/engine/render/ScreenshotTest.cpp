// Smoke test of the window: hunt runs under a virtual X display (Mesa's software OpenGL), draws
// its frames and saves a screenshot, which must be the window's size and show a picture.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p(path);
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

// Runs `hunt play --screenshot` on a fixture scene; the PNG's pixels (RGB) or empty, with the log.
struct Shot {
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    std::string log;
    const unsigned char* at(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

Shot screenshot(const std::string& scene) {
    Shot out;
    const fs::path dir = fs::temp_directory_path() / ("hunt_screenshot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png", settings = dir / "settings.json", log = dir / "log.txt";
    // Pinned to the full picture: the checks look at single pixels.
    std::ofstream(settings) << R"({"graphics": "high", "startScene": ")" << scene << R"("})";
    const std::string cmd =
        "cd '" + std::string(HUNT_SOURCE_DIR) +
        "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' '" +
        std::string(HUNT_BINARY) + "' play --screenshot '" + shot.string() + "' --settings '" + settings.string() +
        "' --prefs '" + (dir / "prefs.json").string() + "' > '" + log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    out.log = readAll(log);
    int channels = 0;
    unsigned char* pixels = rc == 0 ? stbi_load(shot.string().c_str(), &out.width, &out.height, &channels, 3) : nullptr;
    if (pixels) {
        out.rgb.assign(pixels, pixels + size_t(out.width) * size_t(out.height) * 3);
        stbi_image_free(pixels);
    }
    fs::remove_all(dir);
    return out;
}

bool near(const unsigned char* px, int r, int g, int b, int tolerance = 12) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

// A shown panel covers the whole HUD: the radar and the crosshair under it are not drawn over
// it. With keyboard and mouse the on-screen buttons stay out of the view; the gun still shows.
TEST(WindowScreenshotTest, AShownPanelCoversTheHudAndTouchButtonsStayHiddenOnTheDesktop) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot shot = screenshot("tests/fixtures/scenes/panel_over_hud.json");
    ASSERT_EQ(shot.width, 1280) << shot.log;
    ASSERT_EQ(shot.height, 720);
    const int panel[3] = {26, 51, 178};  // the panel's colour, [0.1, 0.2, 0.7]
    // Under the left-hand panel: the radar's face and rim (window y down from the top), the centre line.
    for (const auto& [x, y] : {std::pair{130, 160}, std::pair{130, 82}, std::pair{52, 160}, std::pair{620, 360}})
        EXPECT_TRUE(near(shot.at(x, y), panel[0], panel[1], panel[2]))
            << "HUD drawn over the panel at " << x << ", " << y;
    // The red fire button is not drawn; the held gun is, low on the right.
    const unsigned char* fire = shot.at(1100, 320);
    EXPECT_FALSE(fire[0] > 200 && fire[1] < 60 && fire[2] < 60) << "touch button shown with keyboard and mouse";
    int dark = 0;
    for (int y = 560; y < 720; y += 4)
        for (int x = 760; x < 1000; x += 4)
            dark += shot.at(x, y)[0] < 70 && shot.at(x, y)[1] < 70 && shot.at(x, y)[2] < 70;
    EXPECT_GT(dark, 20) << "no gun in the hands";
    EXPECT_EQ(shot.log.find("error: "), std::string::npos) << shot.log;
}

// The radar's marks differ by shape, so a player who cannot tell its colours apart tells them
// all the same: the fixture paints every mark one yellow. An animal is a diamond (about half of
// its box filled), another marker a disc (about three quarters), a pick-up a square (all of it),
// and the player an arrowhead with a notch in its back.
TEST(WindowScreenshotTest, RadarMarksDifferByShape) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot shot = screenshot("tests/fixtures/scenes/radar_marks.json");
    ASSERT_EQ(shot.width, 1280) << shot.log;
    const int cx = 130, cy = 160;  // the radar's centre, window pixels
    auto yellow = [&](int x, int y) {
        const unsigned char* p = shot.at(x, y);
        return p[0] > 200 && p[1] > 170 && p[2] < 120;
    };
    // The share of its bounding box that the mark in one quarter of the radar fills.
    auto fill = [&](int x0, int y0, int x1, int y1) {
        int n = 0, left = x1, right = x0, top = y1, bottom = y0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (yellow(x, y)) {
                    ++n;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (n < 20) return 0.0;  // no mark there
        return double(n) / double((right - left + 1) * (bottom - top + 1));
    };
    const double animal = fill(cx - 15, cy - 60, cx + 15, cy - 10);  // ahead
    const double crate = fill(cx + 10, cy - 15, cx + 60, cy + 15);   // to the right
    const double other = fill(cx - 60, cy - 15, cx - 10, cy + 15);   // to the left
    const double gun = fill(cx - 15, cy + 10, cx + 15, cy + 60);     // a dropped gun behind
    EXPECT_GT(animal, 0.4) << shot.log;
    EXPECT_LT(animal, 0.7);
    EXPECT_GT(other, 0.72);
    EXPECT_LT(other, 0.9);
    EXPECT_GT(crate, 0.92);
    EXPECT_GT(gun, 0.92);
    // The arrow: white, narrow at its tip above the centre, with its back notched below it.
    auto white = [&](int x, int y) { return near(shot.at(x, y), 255, 255, 255, 40); };
    // (Pixel columns cx - 1 - d and cx + d mirror each other about the centre.)
    EXPECT_TRUE(white(cx - 1, cy - 6) && white(cx, cy - 6)) << "no tip";
    EXPECT_FALSE(white(cx - 4, cy - 6) || white(cx + 3, cy - 6)) << "not pointed";
    EXPECT_TRUE(white(cx - 4, cy + 4) && white(cx + 3, cy + 4)) << "no wings";
    EXPECT_FALSE(white(cx - 1, cy + 4) || white(cx, cy + 4)) << "no notch";
    EXPECT_EQ(shot.log.find("error: "), std::string::npos) << shot.log;
}

void drawsTheShowcase(const std::string& graphics) {
    const fs::path dir = fs::temp_directory_path() / ("hunt_screenshot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png", settings = dir / "settings.json", log = dir / "log.txt";
    {
        std::ofstream s(settings);
        s << R"({"graphics": ")" << graphics << R"(", "startScene": "tests/fixtures/scenes/render_showcase.json"})";
    }
    // The scene names its level by a path from the source tree. Mesa and X keep allocations alive
    // to the end of the process; those are not our leaks.
    const std::string cmd =
        "cd '" + std::string(HUNT_SOURCE_DIR) +
        "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' '" +
        std::string(HUNT_BINARY) + "' play --screenshot '" + shot.string() + "' --settings '" + settings.string() +
        "' --prefs '" + (dir / "prefs.json").string() + "' > '" + log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << readAll(log);
    ASSERT_TRUE(fs::exists(shot)) << readAll(log);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; i += 7)
        colours.insert(uint32_t(pixels[i * 3]) << 16 | uint32_t(pixels[i * 3 + 1]) << 8 | pixels[i * 3 + 2]);
    EXPECT_GT(colours.size(), 200u) << "the frame is (nearly) a single colour";
    // The sky's top is a deeper blue than its horizon.
    auto at = [&](int x, int y) { return pixels + (size_t(y) * size_t(w) + size_t(x)) * 3; };
    EXPECT_LT(at(w / 2, 2)[0], at(w / 2, h / 3)[0]);
    // The level's ground: grass green in the lower part of the frame.
    const unsigned char* ground = at(w / 3, h * 9 / 10);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
    const std::string output = readAll(log);
    EXPECT_EQ(output.find("error: "), std::string::npos) << output;  // the engine log's error lines
    stbi_image_free(pixels);
    fs::remove_all(dir);
}

// At every Graphics level the scene fills the window: at "low" drawn smaller and widened.
TEST(WindowScreenshotTest, DrawsTheSceneAndSavesAPng) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    for (const char* graphics : {"high", "low"}) {
        SCOPED_TRACE(graphics);
        drawsTheShowcase(graphics);
    }
}

}  // namespace
