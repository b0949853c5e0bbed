// Smoke test of the window: hunt runs under a virtual X display (Mesa's software OpenGL), draws
// its frames and saves a screenshot, which must be the window's size and show a picture.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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

TEST(WindowScreenshotTest, DrawsTheSceneAndSavesAPng) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("hunt_screenshot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png", settings = dir / "settings.json", log = dir / "log.txt";
    {
        std::ofstream s(settings);
        s << R"({"startScene": "tests/fixtures/scenes/render_showcase.json"})";
    }
    // The scene names its level by a path from the source tree. Mesa and X keep allocations alive
    // to the end of the process; those are not our leaks.
    const std::string cmd = "cd '" + std::string(HUNT_SOURCE_DIR) + "' && SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' '" +
                            std::string(HUNT_BINARY) + "' play --screenshot '" + shot.string() + "' --settings '" +
                            settings.string() + "' --prefs '" + (dir / "prefs.json").string() + "' > '" +
                            log.string() + "' 2>&1";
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

}  // namespace
