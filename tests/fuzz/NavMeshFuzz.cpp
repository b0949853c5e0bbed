// Baked navigation meshes: a file that loads must also answer queries without hanging.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEcho(false);
    const std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    if (auto mesh = engine::NavMesh::loadBytes(bytes, "fuzz.bin", &error)) {
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(10, 2, -10), glm::vec3(-30, 0, 25)})
            (void)mesh->nearestPoint(p, 5.f);
    }
    engine::Log::clear();
    return 0;
}
