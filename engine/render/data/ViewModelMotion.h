#pragma once
// How the held gun moves in front of the camera: recoil kick after a shot, a slow idle sway, a
// bob while walking (larger while running), the dip of a gun change and the move from the hip
// to the sights when zoomed. Plain maths, so it is tested without a window.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct ViewModelInput {
    float seconds = 0.f;  // a running clock for the idle sway, seconds
    float kick = 0.f;     // 1 right after a shot, falling to 0
    float recoil = 1.f;   // how hard this gun kicks (pistol 0.6 .. sniper 1.6)
    float walk = 0.f;     // 0 standing .. 1 at walking speed or more
    bool running = false;
    float stride = 0.f;  // phase of the walk cycle, radians
    float aim = 0.f;     // 0 at the hip, 1 looking down the sights
    float raise = 1.f;   // gun change: 0 fully lowered, 1 up
};

struct ViewModelOffset {
    glm::vec3 position{0.f};   // metres in camera space (x right, y up, z forward)
    float pitchDegrees = 0.f;  // muzzle up
    float rollDegrees = 0.f;
};

ViewModelOffset viewModelMotion(const ViewModelInput& in);

// Where the gun sits: from its hip place towards the centre, its sight line on the eye, as `aim` goes to 1.
glm::vec3 aimedHold(glm::vec3 hip, float sightHeight, float aim);

// The camera-space matrix of the held gun: its hold, then the motion.
glm::mat4 viewModelMatrix(const glm::mat4& hold, const ViewModelOffset& motion);

}  // namespace engine
