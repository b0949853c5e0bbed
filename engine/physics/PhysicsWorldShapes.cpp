// Checks a collider's shape definition and builds its Bullet shape.

#include "engine/physics/PhysicsWorld.h"

#include <limits>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::finite;
using physics_detail::ShapeKind;
using physics_detail::TerrainData;
using physics_detail::toBt;

namespace {

// Upper limit on a box's collision margin. A quarter of the smallest half extent takes over once
// that extent drops below 0.16.
constexpr float kBoxMargin = 0.04f;

// Inherits the call operators of several lambdas into one overload set, so std::visit picks the
// branch by the shape type held.
template <class... T>
struct Overloaded : T... {
    using T::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas, whose types cannot be spelled out.
template <class... T>
Overloaded(T...) -> Overloaded<T...>;

}  // namespace

// Each branch finishes its checks before it writes to c, so a rejected definition is logged and
// leaves the record as it was. On success the previous c.shape is let go, so no Bullet object may
// still be using it through a raw pointer.
bool PhysicsWorld::Impl::buildShape(ColliderRec& c, const ColliderShape& shape, const char* where) {
    auto fail = [&](const std::string& why) {
        Log::error(fmt::format("physics: {}: {}", where, why));
        return false;
    };
    return std::visit(
        Overloaded{
            [&](const BoxShape& s) {
                glm::vec3 h = s.halfExtents;
                // The finite test is needed besides the comparisons: NaN <= 0 is false, so NaN
                // would pass them.
                if (!finite(h) || h.x <= 0 || h.y <= 0 || h.z <= 0)
                    return fail(fmt::format("box half extents ({}, {}, {}) must be above 0", h.x, h.y, h.z));
                c.kind = ShapeKind::Box;
                // For half extents (1, 1, 0.1) the margin becomes 0.25 * 0.1 = 0.025; for a cube
                // of half extent 1 it stays at 0.04.
                auto box = std::make_unique<btBoxShape>(toBt(h));
                // The margin sits inside the box; keep it from eating thin boxes.
                box->setMargin(std::min(kBoxMargin, 0.25f * std::min({h.x, h.y, h.z})));
                c.shape = std::move(box);
                return true;
            },
            [&](const SphereShape& s) {
                if (!finite(s.radius) || s.radius <= 0)
                    return fail(fmt::format("sphere radius {} must be above 0", s.radius));
                c.kind = ShapeKind::Sphere;
                c.shape = std::make_unique<btSphereShape>(s.radius);
                return true;
            },
            [&](const CapsuleShape& s) {
                if (!finite(s.radius) || s.radius <= 0)
                    return fail(fmt::format("capsule radius {} must be above 0", s.radius));
                if (!finite(s.height) || s.height < 0)
                    return fail(fmt::format("capsule height {} must not be negative", s.height));
                // The height given includes both caps, while Bullet wants only the part between
                // the cap centres: radius 0.5 and height 2 give 1, and height 0.8 gives 0.
                c.kind = ShapeKind::Capsule;
                // A capsule shorter than its two caps is a sphere.
                c.shape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
                return true;
            },
            [&](const HeightFieldShape& s) {
                if (s.columns < 2 || s.rows < 2)
                    return fail(
                        fmt::format("height field needs at least 2 x 2 samples, has {} x {}", s.columns, s.rows));
                // Bullet reads the heights through a raw pointer without knowing their count, so a
                // short array would be read past its end. Widening before multiplying keeps a
                // large grid from overflowing int.
                if (s.heights.size() != static_cast<size_t>(s.columns) * static_cast<size_t>(s.rows))
                    return fail(fmt::format("height field has {} heights for {} x {} samples", s.heights.size(),
                                            s.columns, s.rows));
                if (!finite(s.cellSize) || s.cellSize <= 0)
                    return fail(fmt::format("height field cell size {} must be above 0", s.cellSize));
                if (!finite(s.origin)) return fail("height field origin is not finite");
                // Must come before minmax_element, whose ordering breaks down on NaN.
                auto bad = std::find_if(s.heights.begin(), s.heights.end(), [](float h) { return !finite(h); });
                if (bad != s.heights.end())
                    return fail(fmt::format("height field height {} is not finite", bad - s.heights.begin()));
                // The extremes serve twice: as the shape's vertical bounds and to find its centre.
                // Heights from 2 to 6 raise the offset by 4; 5 columns with cell size 2 move it 4
                // along x. The shift is added to c.offset, so running this twice on the same
                // offset would count it twice.
                auto [lo, hi] = std::minmax_element(s.heights.begin(), s.heights.end());
                c.kind = ShapeKind::HeightField;
                c.cellSize = s.cellSize;
                c.terrain = std::make_unique<TerrainData>();
                // Bullet keeps a pointer to the heights instead of copying them, so the record
                // holds its own copy, which must outlive the shape and not be resized.
                c.terrain->heights = s.heights;
                // Bullet centres the grid on its bounds; shift it back so sample (0, 0) sits at origin.
                c.offset += s.origin + glm::vec3((s.columns - 1) * s.cellSize * 0.5f, (*lo + *hi) * 0.5f,
                                                 (s.rows - 1) * s.cellSize * 0.5f);
                // The 1 makes y the up axis; false keeps the default diagonal in each grid cell.
                c.shape = std::make_unique<btHeightfieldTerrainShape>(s.columns, s.rows, c.terrain->heights.data(), *lo,
                                                                      *hi, 1, false);
                return true;
            },
            [&](const TriangleMeshShape& s) {
                if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0)
                    return fail(fmt::format("triangle mesh needs vertices and a multiple of 3 indices, has {} and {}",
                                            s.vertices.size(), s.indices.size()));
                // Bullet takes counts and indices as int; this limit keeps the casts below from
                // losing anything.
                if (s.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
                    s.indices.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
                    return fail("triangle mesh is too large");
                // Bullet does not check indices itself, so one past the end would read outside the
                // vertex array.
                for (size_t i = 0; i < s.indices.size(); ++i)
                    if (s.indices[i] >= s.vertices.size())
                        return fail(fmt::format("triangle mesh index {} is {}, past the last of {} vertices", i,
                                                s.indices[i], s.vertices.size()));
                for (size_t i = 0; i < s.vertices.size(); ++i)
                    if (!finite(s.vertices[i])) return fail(fmt::format("triangle mesh vertex {} is not finite", i));
                c.kind = ShapeKind::TriangleMesh;
                c.terrain = std::make_unique<TerrainData>();
                TerrainData& t = *c.terrain;
                t.vertices.reserve(s.vertices.size() * 3);
                for (glm::vec3 v : s.vertices) t.vertices.insert(t.vertices.end(), {v.x, v.y, v.z});
                t.indices.assign(s.indices.begin(), s.indices.end());
                // The array object stores pointers into t.vertices and t.indices, so both must be
                // filled before this and never reallocate after. Twelve indices make 4 triangles.
                t.mesh = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(t.indices.size() / 3), t.indices.data(), static_cast<int>(3 * sizeof(int)),
                    static_cast<int>(s.vertices.size()), t.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
                // The constructor builds the bounding volume tree from the mesh at once, so the
                // mesh must be complete; true stores the tree's boxes in compressed form.
                c.shape = std::make_unique<btBvhTriangleMeshShape>(t.mesh.get(), true);
                return true;
            },
        },
        shape);
}

}  // namespace engine
