// The main menu in the window (a virtual X display, Mesa's software OpenGL): on a fresh install
// it draws the menu with the privacy prompt over it, not a blank or single-colour frame.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MenuScreenshotTest, TheMainMenuDrawsItsPanels) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("hunt_menu_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "menu.png", settings = dir / "settings.json", log = dir / "log.txt";
    std::ofstream(settings) << R"({"startScene": "MainMenu"})";
    const std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 HUNT_ASSETS='" +
                            std::string(HUNT_ASSETS) + "' xvfb-run -a -s '-screen 0 1280x720x24' '" +
                            std::string(HUNT_BINARY) + "' play --screenshot '" + shot.string() + "' --settings '" +
                            settings.string() + "' --prefs '" + (dir / "prefs.json").string() + "' > '" + log.string() +
                            "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readAll(log);

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; i += 7)
        colours.insert(uint32_t(pixels[i * 3]) << 16 | uint32_t(pixels[i * 3 + 1]) << 8 | pixels[i * 3 + 2]);
    EXPECT_GT(colours.size(), 200u) << "the frame is (nearly) a single colour";
    auto at = [&](int x, int y) { return pixels + (size_t(y) * size_t(w) + size_t(x)) * 3; };
    // The prompt's green Accept button (canvas 780, 240, so 480 from the top), left of its label.
    const unsigned char* accept = at(690, 480);
    EXPECT_GT(accept[1], accept[0] + 40);
    EXPECT_GT(accept[1], accept[2] + 40);
    // The prompt's dark card, and the blue shop button dimmed beside it.
    const unsigned char* card = at(640, 600 - 360);
    EXPECT_LT(card[0], 80);
    const unsigned char* shop = at(100, 720 - 470);
    EXPECT_GT(shop[2], shop[0]);
    const std::string output = readAll(log);
    EXPECT_EQ(output.find("error: "), std::string::npos) << output;
    stbi_image_free(pixels);
    fs::remove_all(dir);
}

}  // namespace
