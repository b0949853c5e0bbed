#pragma once
// A procedural model: parts in model space (metres, feet at y = 0, facing +Z, +X to the right).
// Animals move their parts about each part's pivot (hips, neck, tail root).

#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/data/Mesh.h"

namespace engine {

enum class PartRole { Body, Head, LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight, Tail, Count };
inline constexpr size_t kPartRoleCount = static_cast<size_t>(PartRole::Count);

struct ModelPart {
    PartRole role = PartRole::Body;
    glm::vec3 pivot{0.f};  // metres, model space: the joint it turns about
    Mesh mesh;
};

// Where an animal is struck down fastest: the head, the heart and the lungs.
enum class Vital { Head, Heart, Lungs };

// A vital spot of an animal model: a sphere in model space that moves with its part.
struct ModelVital {
    Vital vital = Vital::Head;
    PartRole part = PartRole::Body;  // the part it sits in, whose pose it follows
    glm::vec3 centre{0.f};           // metres, model space
    float radius = 0.f;              // metres
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    bool animal = false;    // has legs and a head that the animator moves
    glm::vec3 size{1.f};    // metres: width, height, length of the whole model
    float fallSide = 0.5f;  // metres from the centre line to the side it falls onto
    // Animals: head, heart and lungs, sized from the body they are built with.
    std::vector<ModelVital> vitals;
    // Guns: where the muzzle flash starts, and how high the sight line runs above the grip (metres).
    glm::vec3 muzzle{0.f};
    float sightHeight = 0.f;

    size_t triangleCount() const;
    ModelPart* part(PartRole role);  // first part with the role, or null
};

}  // namespace engine
