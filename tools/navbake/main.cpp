// navbake: bakes a level's navigation mesh from its JSON description (docs/modules/nav.md).
//   navbake LEVEL.json OUT.bin
// Prints one summary line; on bad input prints the reason and exits 1, leaving OUT untouched.

#include <chrono>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "engine/nav/NavLevel.h"
#include "engine/nav/NavMesh.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: navbake LEVEL.json OUT.bin\n");
        return argc == 2 ? 0 : 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const auto level = engine::NavLevel::loadFile(argv[1], &error);
    if (!level) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 1;
    }
    const auto mesh = engine::NavMesh::build(level->geometry(), level->settings, &error);
    if (!mesh) {
        std::fprintf(stderr, "navbake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!mesh->save(argv[2], &error)) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s\n", fmt::format("navbake: {} -> {} ({} tiles, {} polygons, {:.0f} ms)", level->name, argv[2],
                                    mesh->tileCount(), mesh->polygonCount(), ms)
                            .c_str());
    return 0;
}
