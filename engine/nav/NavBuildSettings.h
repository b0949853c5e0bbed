#pragma once
// How a navigation mesh is voxelised and which agents it is walkable for.

namespace engine {

struct NavBuildSettings {
    float cellSize = 0.3f;        // metres, horizontal voxel size
    float cellHeight = 0.2f;      // metres, vertical voxel size
    float agentRadius = 0.5f;     // metres, walls are kept this far from the mesh edge
    float agentHeight = 2.0f;     // metres, clearance an agent needs
    float agentMaxClimb = 0.9f;   // metres, highest step an agent walks up
    float agentMaxSlope = 45.0f;  // degrees, steepest walkable ground
    int tileSize = 64;            // cells along a tile side
    float minRegionSize = 2.0f;   // metres, smaller islands are dropped
    int threads = 0;              // tile build workers; 0 = one per core
};

}  // namespace engine
