/*
 * Draws one frame of the world in a fixed order: sky, level cells, models, contact shadows,
 * effects and last the held weapon, so that blended shapes lie over solid ones. Meshes are
 * uploaded on first use and kept, a model's for the renderer's life and a level's until a frame no
 * longer lists it. The drawing helpers write to program_, which render() picks and puts in use
 * before it calls them. Uniforms and GL switches last from one draw to the next, so a step that
 * turns on blending, shadow or unlit mode turns it off again. figures_ is zeroed at the start of a
 * frame and counts what is drawn.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlMesh.h"
#include "engine/render/GlslSource.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/Light.h"
#include "engine/render/data/MeshBuilder.h"
#include "engine/render/data/MeshGrid.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelPose.h"
#include "engine/render/data/ModelRenderer.h"
#include "engine/render/data/ViewFrustum.h"

namespace engine {

namespace {

// The sky's colour along a view direction; the fog of distant things fades into it, so far
// hills melt into the horizon haze instead of a flat grey.
#define HUNT_SKY_GLSL                                                                            \
    "uniform vec3 uZenith;\n"                                                                    \
    "uniform vec3 uHorizon;\n"                                                                   \
    "uniform vec3 uHaze;\n"                                                                      \
    "uniform vec3 uSunColor;\n"                                                                  \
    "uniform vec3 uLightDir;\n"                                                                  \
    "uniform float uGlow;\n"                                                                     \
    "vec3 skyColor(vec3 dir) {\n"                                                                \
    "    float up = clamp(dir.y, 0.0, 1.0);\n"                                                   \
    "    vec3 c = mix(uHorizon, uZenith, pow(up, 0.5));\n"                                       \
    "    float haze = exp(-abs(dir.y) * 8.0);\n"                                                 \
    "    c = mix(c, uHaze, haze * 0.8);\n"                                                       \
    "    vec2 across = dir.xz, sunAcross = -uLightDir.xz;\n"                                     \
    "    float toward = 0.0;\n"                                                                  \
    "    if (dot(across, across) > 1e-8 && dot(sunAcross, sunAcross) > 1e-8)\n"                  \
    "        toward = max(dot(normalize(across), normalize(sunAcross)), 0.0);\n"                 \
    "    c = mix(c, uSunColor, clamp(uGlow * haze * toward * toward, 0.0, 1.0));\n"              \
    "    float sun = max(dot(dir, -uLightDir), 0.0);\n"                                          \
    "    c += uSunColor * (pow(sun, 6.0) * 0.22 + pow(sun, 48.0) * 0.3) * (0.6 + 0.4 * haze);\n" \
    "    return c;\n"                                                                            \
    "}\n"

// The fog colour is worked out per vertex: it changes slowly across a triangle, and per pixel it
// cost a software renderer a quarter of its frame.
const char* kMeshVertex = HUNT_SKY_GLSL R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;  // of uModel, worked out once a draw rather than once a vertex
uniform vec3 uCamPos;
uniform float uFogDensity;
out vec3 vNormal;
out vec3 vColor;
out vec3 vWorld;
out vec3 vFogColor;
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vec3 view = world.xyz - uCamPos;
    float d = length(view);
    vec3 dir = d > 0.0 ? view / d : vec3(0.0, 0.0, 1.0);
    vFogColor = skyColor(normalize(vec3(dir.x, dir.y * 0.25, dir.z)));
    vFog = clamp(1.0 - exp(-(d * uFogDensity) * (d * uFogDensity)), 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Compiled twice: with VERTEX_FOG the amount of fog comes from the vertices, without it the amount
// is worked out per pixel, while the fog's colour is per vertex in both. Sky light weighs 1.0 on a
// face turned straight up (0.6 + 0.4 × 1) and 0.6 on one turned straight down. Shadows and unlit
// shapes return before the fog, so they keep their strength at a distance.
const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vColor;
in vec3 vWorld;
in vec3 vFogColor;
in float vFog;
uniform vec4 uTint;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uSkyLight;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform float uUnlit;   // 1: flashes and tracers, their own colour
uniform float uShadow;  // 1: a contact shadow, dark with the vertex colour as its strength
out vec4 fragColor;
void main() {
    if (uShadow > 0.5) {
        fragColor = vec4(0.02, 0.03, 0.02, uTint.a * vColor.r);
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;  // hemisphere: faces turned up see more sky
    vec3 base = vColor * uTint.rgb;
    vec3 lit = base * (uLightColor * diffuse * (1.0 - uAmbient) + uSkyLight * uAmbient * (0.6 + 0.4 * sky));
    if (uUnlit > 0.5) {
        fragColor = vec4(base, uTint.a);
        return;
    }
#ifdef VERTEX_FOG
    float fog = vFog;
#else
    float d = length(vWorld - uCamPos);
    float fog = 1.0 - exp(-(d * uFogDensity) * (d * uFogDensity));
#endif
    fragColor = vec4(mix(lit, vFogColor, clamp(fog, 0.0, 1.0)), uTint.a);
}
)";

// One triangle covers the screen without a vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), which encloses the whole square from -1 to 1. Its depth lies just inside the far plane,
// so it passes the depth test against a cleared buffer.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// A point on the far plane is taken back to world space, divided by w, and the eye is subtracted
// to get the view direction. The disc's limits are cosines: full colour within about 1.1 degrees
// of the sun, none beyond about 1.7.
const char* kSkyFragment = HUNT_SKY_GLSL R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vec3 c = skyColor(dir);
    // The sun's disc with a soft rim.
    float sun = dot(dir, -uLightDir);
    c = mix(c, uSunColor * 1.25, smoothstep(0.99955, 0.9998, sun));
    fragColor = vec4(c, 1.0);
}
)";

// The sky worked out at the corners of a screen grid instead of per pixel: a software renderer
// spent a fifth of its frame on the sky alone. Only the sun's disc stays per pixel.
const char* kGridSkyVertex = HUNT_SKY_GLSL R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vColor;
out vec3 vDir;
void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vColor = skyColor(dir);
    vDir = dir;
    gl_Position = vec4(aNdc, 0.999, 1.0);
}
)";

// Directions blended between corners come out shorter than 1, and the sun's limits are cosines
// very near 1, so vDir has to be normalised again before the dot product.
const char* kGridSkyFragment = R"(
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunColor;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    float sun = dot(normalize(vDir), -uLightDir);
    fragColor = vec4(mix(vColor, uSunColor * 1.25, smoothstep(0.99955, 0.9998, sun)), 1.0);
}
)";

// Corners of the sky's screen grid, two triangles a cell.
constexpr int kSkyColumns = 32, kSkyRows = 18;

// How far a contact shadow may stretch away from a low sun, in its own lengths.
constexpr float kLongestShadow = 3.f;

// A disc on the ground, strength 1 in the middle fading to 0 at the rim (in the vertex colour).
Mesh shadowDisc() {
    // 41 vertices: the centre is 0, the inner ring 1 to 20 and the rim 21 to 40.
    Mesh m;
    constexpr int kRim = 20;
    m.vertices.push_back({glm::vec3(0.f), glm::vec3(0.f, 1.f, 0.f), glm::vec3(1.f)});
    for (int ring = 1; ring <= 2; ++ring) {
        // The strength falls slowly from 1 to 0.7 over the inner 55% of the radius, then to 0 at
        // the rim, which gives a dark middle with a soft edge.
        const float r = ring == 1 ? 0.55f : 1.f, strength = ring == 1 ? 0.7f : 0.f;
        for (int i = 0; i < kRim; ++i) {
            const float a = float(i) * 6.2831853f / float(kRim);
            m.vertices.push_back(
                {glm::vec3(std::cos(a) * r, 0.f, std::sin(a) * r), glm::vec3(0.f, 1.f, 0.f), glm::vec3(strength)});
        }
    }
    for (int i = 0; i < kRim; ++i) {
        // The modulo closes the ring: for i = 19, a is 20 and b is 1, so the last wedge joins the
        // first.
        const uint32_t a = 1 + uint32_t(i), b = 1 + uint32_t((i + 1) % kRim);
        m.indices.insert(m.indices.end(), {0u, a, b});
        // Adding kRim leads from an inner vertex to the rim vertex at the same angle; the quad
        // between the two rings is split into two triangles.
        const uint32_t oa = a + kRim, ob = b + kRim;
        m.indices.insert(m.indices.end(), {a, oa, ob, a, ob, b});
    }
    return m;
}

}  // namespace

// Owns one linked GL program and deletes it with itself. The set() calls write to whichever
// program is in use, so glUseProgram(id) must come first. A name the linked program lacks gives
// location -1, which GL ignores without an error.
struct SceneRenderer::Program {
    uint32_t id = 0;
    Program(const std::string& vs, const std::string& fs, const char* what) : id(linkGlslProgram(vs, fs, what)) {}
    ~Program() { glDeleteProgram(id); }
    int at(const char* name) const { return glGetUniformLocation(id, name); }
    void set(const char* name, const glm::mat4& m) const {
        glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m));
    }
    void set(const char* name, glm::vec3 v) const { glUniform3f(at(name), v.x, v.y, v.z); }
    void set(const char* name, glm::vec4 v) const { glUniform4f(at(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, float v) const { glUniform1f(at(name), v); }
    void set(const char* name, const glm::mat3& m) const {
        glUniformMatrix3fv(at(name), 1, GL_FALSE, glm::value_ptr(m));
    }
};

// A level's terrain and obstacles in cells of the ground, so that those behind the camera or
// beside its view are not drawn.
constexpr float kLevelCell = 25.f;  // metres

struct SceneRenderer::LevelMeshesGpu {
    // A piece of the level with the sphere round it that render() tests against the view.
    struct Cell {
        std::unique_ptr<GlMesh> mesh;
        glm::vec3 centre;
        float radius;
    };
    std::vector<Cell> cells;
    // The mark for dropping old levels: render() clears it on the stored levels, sets it on those
    // the world still lists, and erases the rest.
    bool seen = true;
    // Appends, so terrain and obstacles can be added one after the other to the same level.
    void add(const Mesh& mesh) {
        for (MeshCell& c : splitIntoCells(mesh, kLevelCell))
            cells.push_back({std::make_unique<GlMesh>(c.mesh), c.centre, c.radius});
    }
};

// Needs a current GL context. Both fog variants and both skies are compiled here, so a change of
// quality later only selects another program.
SceneRenderer::SceneRenderer()
    : pixelFog_(std::make_unique<Program>(glslSource(kMeshVertex), glslSource(kMeshFragment), "mesh")),
      vertexFog_(std::make_unique<Program>(glslSource(kMeshVertex), glslSource(kMeshFragment, "#define VERTEX_FOG 1\n"),
                                           "mesh (fog per vertex)")),
      program_(pixelFog_.get()),
      sky_(std::make_unique<Program>(glslSource(kSkyVertex), glslSource(kSkyFragment), "sky")),
      gridSky_(std::make_unique<Program>(glslSource(kGridSkyVertex), glslSource(kGridSkyFragment), "sky (grid)")) {
    // The full-screen triangle reads no attributes, but a core profile context still refuses to
    // draw without a vertex array bound.
    glGenVertexArrays(1, &skyVao_);
    std::vector<glm::vec2> grid;
    for (int row = 0; row < kSkyRows; ++row)
        for (int col = 0; col < kSkyColumns; ++col) {
            // Maps a grid corner to screen coordinates: column 0 gives -1, column 16 gives 0 and
            // column 32 gives 1.
            auto at = [](int c, int r) {
                return glm::vec2(-1.f + 2.f * float(c) / kSkyColumns, -1.f + 2.f * float(r) / kSkyRows);
            };
            // Six vertices a cell, with no index buffer: 32 × 18 cells make 3456 vertices, or 1152
            // triangles.
            grid.insert(grid.end(), {at(col, row), at(col + 1, row), at(col + 1, row + 1), at(col, row),
                                     at(col + 1, row + 1), at(col, row + 1)});
        }
    gridSkyVertices_ = int(grid.size());
    glGenVertexArrays(1, &gridSkyVao_);
    glGenBuffers(1, &gridSkyVbo_);
    glBindVertexArray(gridSkyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, gridSkyVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(glm::vec2)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers this buffer and layout for aNdc at location 0, so render() only
    // has to bind the array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
    Mesh sphere, cube;
    // The sphere and the cube are shared by the effects; an EffectShape's own matrix gives its
    // size and place.
    MeshBuilder(sphere).sphere(MeshBuilder::place(glm::vec3(0.f), glm::vec3(1.f)), glm::vec3(1.f), 10, 6);
    MeshBuilder(cube).box(MeshBuilder::place(glm::vec3(0.f), glm::vec3(1.f)), glm::vec3(1.f));
    sphere_ = std::make_unique<GlMesh>(sphere);
    cube_ = std::make_unique<GlMesh>(cube);
    shadowDisc_ = std::make_unique<GlMesh>(shadowDisc());
}

// Only the raw ids are deleted by hand; programs and meshes go with their owners. The GL context
// must still be current here.
SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (gridSkyVao_) glDeleteVertexArrays(1, &gridSkyVao_);
    if (gridSkyVbo_) glDeleteBuffers(1, &gridSkyVbo_);
}

// Uploads a model's parts the first time it is drawn. The cache is keyed by the model's address,
// so a Model has to stay where it is for as long as it is drawn.
const std::vector<std::unique_ptr<GlMesh>>& SceneRenderer::gpuModel(const Model& model) {
    auto& parts = models_[&model];
    if (parts.empty())
        for (const auto& p : model.parts) parts.push_back(std::make_unique<GlMesh>(p.mesh));
    return parts;
}

// Poses the model, then draws it part by part under one tint. Without an Animator the pose gets
// only the time in seconds, as for extra models and the held weapon, which pass null.
void SceneRenderer::drawModel(const Model& model, const glm::mat4& world, const glm::vec4& tint,
                              const SceneObject* animated) {
    PoseInput in;
    in.seconds = seconds_;
    if (animated) {
        if (const auto* anim = animated->getComponent<Animator>()) {
            in.state = anim->stateName();
            in.normalizedTime = anim->normalizedTime();
        }
    }
    const ModelPose pose = ModelPose::compute(model, in);
    const auto& parts = gpuModel(model);
    program_->set("uTint", tint);
    for (size_t i = 0; i < model.parts.size(); ++i) {
        // The part's pose applies first, inside the model, and then the model's place in the
        // world. parts was filled in the order of model.parts, so one index serves both.
        setModel(world * pose.partMatrix(model.parts[i]));
        draw(*parts[i]);
    }
}

namespace {
// Walks up from o and counts o itself as a match, so a hit on a limb or on the object itself both
// find the ancestor. A null o gives false.
bool sameOrBelow(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}
}  // namespace

// Expects uShadow to be on and blending set up by the caller. For a light falling at (0.894,
// -0.447, 0) the stretch is 2: a disc of radius 1 becomes 2 long each way and its centre moves by
// 1, so it reaches from -1 to 3. The near edge thus stays one radius behind the object at any
// stretch.
void SceneRenderer::drawShadow(glm::vec3 at, float radius, float strength, glm::vec3 lightDir) {
    // A low sun draws the disc out away from itself (by the cotangent of its height); one high
    // in the sky leaves it round under the object.
    const glm::vec2 across(lightDir.x, lightDir.z);
    const float spread = glm::length(across);
    // The floor under -lightDir.y avoids dividing by zero, or by a negative number, when the sun
    // is at or below the horizon; the stretch then ends at kLongestShadow.
    const float stretch = spread > 1e-4f ? std::clamp(spread / std::max(-lightDir.y, 1e-3f), 1.f, kLongestShadow) : 1.f;
    // Raised by 0.04 so that the disc does not lie exactly in the ground's surface.
    glm::mat4 m = glm::translate(glm::mat4(1.f), at + glm::vec3(0.f, 0.04f, 0.f));
    if (stretch > 1.f) {
        const glm::vec2 away = across / spread;
        m = glm::translate(m, glm::vec3(away.x, 0.f, away.y) * radius * (stretch - 1.f));
        // A turn about y takes the x axis to (cos, 0, -sin), hence the minus: for away = (0, 1)
        // the angle is -90 degrees and x turns to +z.
        m = glm::rotate(m, std::atan2(-away.y, away.x), glm::vec3(0.f, 1.f, 0.f));
    }
    // The scale is applied to the disc first, so the stretch runs along its own x axis before that
    // axis is turned away from the sun.
    m = glm::scale(m, glm::vec3(radius * stretch, 1.f, radius));
    setModel(m);
    program_->set("uTint", glm::vec4(1.f, 1.f, 1.f, strength));
    draw(*shadowDisc_);
}

// Blends the shapes in the order given, without sorting them. The depth test stays on, so solid
// things in front still hide them.
void SceneRenderer::drawEffects(const std::vector<EffectShape>& effects) {
    if (effects.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);  // puffs see each other through
    for (const EffectShape& e : effects) {
        program_->set("uUnlit", e.glow ? 1.f : 0.f);
        setModel(e.world);
        program_->set("uTint", e.color);
        draw(*(e.kind == EffectShape::Kind::Cube ? cube_ : sphere_));
    }
    // Later draws share this program and would lose their lighting and fog if the last glowing
    // shape left this on.
    program_->set("uUnlit", 0.f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Meshes are counted here, so a draw that bypasses this has to add to figures_ itself, as the sky
// does. Empty meshes are neither drawn nor counted.
void SceneRenderer::draw(const GlMesh& mesh) {
    if (mesh.empty()) return;
    mesh.draw();
    ++figures_.drawCalls;
    figures_.triangles += mesh.triangles();
}

// The inverse transpose keeps normals at right angles to a surface under uneven scale: with x
// scaled by 2, a normal's x part is halved. The fragment shader restores the length.
void SceneRenderer::setModel(const glm::mat4& model) {
    program_->set("uModel", model);
    program_->set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
}

// Sets the GL state it relies on afresh, whatever was drawn before. Without a camera it still
// clears the picture, then returns false.
bool SceneRenderer::render(const World& world, glm::ivec2 viewport, const SceneView& view) {
    // Read once, so that the models of one frame are posed at the same moment.
    seconds_ = static_cast<float>(Time::realtime());
    figures_ = {};
    // Must come before any helper, as they set their uniforms through program_.
    program_ = quality_.pixelFog ? pixelFog_.get() : vertexFog_.get();
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
#ifdef GL_MULTISAMPLE  // always on in OpenGL ES
    if (quality_.multisample) glEnable(GL_MULTISAMPLE);
    else glDisable(GL_MULTISAMPLE);
#endif
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so writing has to be on before either clear below.
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::current(world);
    if (!camera) {
        glClearColor(0.08f, 0.1f, 0.12f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    }
    const Light* light = Light::current(world);
    const glm::vec3 haze = light ? light->haze : ClearSky::haze;
    glClearColor(haze.r, haze.g, haze.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // A window of no height gets a square aspect instead of a division by zero.
    const float aspect = viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.f;
    // A field of view of 0 or less in the view means that the camera's own is used.
    const float fov = view.fieldOfView > 0.f ? view.fieldOfView : camera->fieldOfView;
    // A shake moves the eye in its own frame, so the whole view jolts.
    const glm::mat4 viewM = glm::translate(glm::mat4(1.f), -view.cameraShake) *
                            (view.cameraView ? *view.cameraView : camera->view());
    const glm::mat4 viewProj = camera->projection(aspect, fov) * viewM;
    // The inverse view's last column is the eye's place in the world, shake included; the sky, the
    // fog, the draw distance and the held weapon are all measured from it.
    const glm::vec3 eye = glm::vec3(glm::inverse(viewM)[3]);

    // A default sun for a world without a Light; its direction points from the sun to the ground.
    glm::vec3 lightDir = glm::normalize(glm::vec3(-0.45f, -0.75f, 0.5f));
    glm::vec3 lightColor(1.f, 0.96f, 0.88f);
    float ambient = 0.38f;
    if (light) {
        lightDir = glm::normalize(light->object().forward());
        lightColor = light->color * light->intensity;
        // Kept within 0 to 1 because the shader gives the sun the rest, 1 - ambient, which must
        // not turn negative.
        ambient = std::clamp(light->ambient, 0.f, 1.f);
    }
    // Used for both the sky and the mesh program, since the two run the same skyColor() and the
    // fog only melts into the sky when their inputs agree. The program passed must already be in
    // use.
    auto setSky = [&](const Program& p) {
        p.set("uZenith", light ? light->zenith : ClearSky::zenith);
        p.set("uHorizon", light ? light->horizon : ClearSky::horizon);
        p.set("uHaze", haze);
        p.set("uSunColor", light ? light->sunColor : ClearSky::sunColor);
        p.set("uGlow", light ? std::clamp(light->glow, 0.f, 1.f) : 0.f);
        p.set("uLightDir", lightDir);
    };

    // Sky first, behind everything (depth writes off).
    glDepthMask(GL_FALSE);
    const Program& sky = quality_.pixelSky ? *sky_ : *gridSky_;
    glUseProgram(sky.id);
    sky.set("uInvViewProj", glm::inverse(viewProj));
    sky.set("uCamPos", eye);
    setSky(sky);
    if (quality_.pixelSky) {
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++figures_.triangles;
    } else {
        glBindVertexArray(gridSkyVao_);
        glDrawArrays(GL_TRIANGLES, 0, gridSkyVertices_);
        figures_.triangles += gridSkyVertices_ / 3;
    }
    ++figures_.drawCalls;
    glDepthMask(GL_TRUE);

    glUseProgram(program_->id);
    setSky(*program_);
    program_->set("uViewProj", viewProj);
    program_->set("uLightColor", lightColor);
    program_->set("uAmbient", ambient);
    program_->set("uSkyLight", light ? light->skyLight : ClearSky::skyLight);
    // At a far clip of 200 the density is 0.011, which makes fog 99% thick at that distance. A far
    // clip of 50 would give 0.044 and is held at 0.02; one of 2000 would give 0.0011 and is raised
    // to 0.002.
    program_->set("uFogDensity", std::clamp(2.2f / std::max(camera->farClip, 10.f), 0.002f, 0.02f));
    program_->set("uCamPos", eye);
    program_->set("uUnlit", 0.f);
    program_->set("uShadow", 0.f);

    // Levels: meshes built once per LevelTerrain, dropped when it goes.
    struct Shadow {
        glm::vec3 at;
        float radius;
        float strength;
    };
    // Collected while levels and models are drawn, then drawn after them, because the discs blend
    // over ground that must already be there.
    std::vector<Shadow> shadows;
    // Takes the height function of the first level that has one, and stays empty when none does;
    // animals' shadows then lie at their feet.
    std::function<float(float, float)> ground;
    const ViewFrustum frustum(viewProj);
    for (auto& [key, gpu] : levels_) gpu->seen = false;
    for (const LevelView& level : levels(world)) {
        // Index and generation together form the key, so a level that has the index of an earlier
        // one but another generation gets meshes of its own.
        auto& gpu = levels_[{level.key.index, level.key.generation}];
        if (!gpu) {
            gpu = std::make_unique<LevelMeshesGpu>();
            if (level.height) gpu->add(LevelMeshes::terrain(level.terrain, level.height));
            Mesh obstacles;
            for (const auto& o : level.obstacles) LevelMeshes::obstacle(obstacles, o.kind, o.centre, o.half);
            gpu->add(obstacles);
        }
        gpu->seen = true;
        // Level meshes are drawn with an identity matrix: their vertices are already in world
        // coordinates, as are the cells' spheres.
        setModel(glm::mat4(1.f));
        program_->set("uTint", glm::vec4(1.f));
        for (const auto& cell : gpu->cells)
            if (frustum.mayShow(cell.centre, cell.radius)) draw(*cell.mesh);
        if (level.height && !ground) ground = level.height;
        for (const auto& o : level.obstacles)
            if (quality_.shadows && o.kind == "tree") {
                // Without a height function the foot of the tree is the bottom of its box. A box
                // of half width 1 gives a shadow of radius 2.6, and a thin one of 0.3 is raised
                // from 0.78 to 1.4.
                const float y = level.height ? level.height(o.centre.x, o.centre.z) : o.centre.y - o.half.y;
                shadows.push_back(
                    {{o.centre.x, y, o.centre.z}, std::max(1.4f, std::max(o.half.x, o.half.z) * 2.6f), 0.5f});
            }
    }
    // Runs after the loop, once the surviving levels are marked; erasing an entry also frees its
    // GL meshes.
    std::erase_if(levels_, [](const auto& entry) { return !entry.second->seen; });

    // Looks at the parents too, so hiding one object hides everything below it.
    auto hidden = [&](const SceneObject* o) {
        for (; o; o = o->parent())
            if (std::find(view.hidden.begin(), view.hidden.end(), o) != view.hidden.end()) return true;
        return false;
    };
    // The quality's draw distance is a fraction of the far clip: 0.5 at a far clip of 200 draws
    // models up to 100 away.
    const float drawDistance = camera->farClip * std::clamp(quality_.drawDistance, 0.f, 1.f);
    for (const ModelRenderer* r : world.findObjectsOfType<ModelRenderer>(false)) {
        if (!r->isActiveAndEnabled() || hidden(&r->object())) continue;
        const Model* model = ModelLibrary::find(r->model);
        if (!model) {
            // insert() reports true only for a new name, so a missing model is logged once and not
            // in every frame.
            if (warned_.insert(r->model).second)
                Log::warn("render: " + r->object().path() + ": ModelRenderer.model: no model named \"" + r->model +
                          "\"");
            continue;
        }
        glm::mat4 m = glm::scale(r->object().worldMatrix(), r->scale);
        // Out of view or past the draw distance: a sphere round the whole model (from its origin,
        // wherever in it that lies) with room for a flinch and a contact shadow.
        const glm::vec3 at(m[3]);
        // The whole diagonal is used, not half, since the origin may be at a corner. A model of 2
        // × 1 × 2 at scale 1 has a diagonal of 3 and a reach of 4, so at a draw distance of 100 it
        // is dropped beyond 104.
        const float reach = glm::length(model->size * glm::abs(r->scale)) + 1.f;
        if (!frustum.mayShow(at, reach) || glm::length(at - eye) > drawDistance + reach) {
            // A model left out here casts no shadow either, as its shadow is only added further
            // down.
            ++figures_.modelsCulled;
            continue;
        }
        for (const Flinch& f : view.flinches) {
            if (!sameOrBelow(f.object, &r->object()) || f.amount <= 0.f) continue;
            // Jerked back along the shot and rocked away from it, easing out.
            const float k = f.amount * f.amount;
            // The shot's height is dropped, so the push stays level. An amount of 0.5 gives k =
            // 0.25: a push of 0.03 for a level shot and a tilt of 2.5 degrees.
            const glm::vec3 push(f.direction.x, 0.f, f.direction.z);
            // Up crossed with the push is the level axis to tilt about. A shot straight up or down
            // leaves no push to normalise, so a fixed axis stands in.
            const glm::vec3 axis = glm::length(push) > 1e-4f ? glm::normalize(glm::cross(glm::vec3(0, 1, 0), push))
                                                             : glm::vec3(1, 0, 0);
            const glm::vec3 pivot = glm::vec3(m[3]);
            // Read from right to left: the model is placed, moved so that its origin is at zero,
            // tilted, then moved back with the push added. The tilt is thus about its origin in
            // world directions.
            m = glm::translate(glm::mat4(1.f), pivot + push * 0.12f * k) *
                glm::rotate(glm::mat4(1.f), glm::radians(10.f * k), axis) * glm::translate(glm::mat4(1.f), -pivot) * m;
            // The first flinch that fits wins; several on one model do not add up.
            break;
        }
        drawModel(*model, m, r->color, &r->object());
        if (model->animal && quality_.shadows) {
            // The object's own position, not the flinched matrix, so the shadow stays still while
            // the body jerks.
            const glm::vec3 feet = r->object().position();
            const float y = ground ? ground(feet.x, feet.z) : feet.y;
            // A body in the air (falling or jumping) casts a fainter, wider shadow.
            const float lift = std::clamp(feet.y - y, 0.f, 2.f);
            // Half the longer ground side. At 1 above the ground the shadow is 1.3 times as wide
            // with strength 0.33; from 2 upwards it stays at 1.6 times and 0.11.
            const float size = 0.5f * std::max(model->size.x * r->scale.x, model->size.z * r->scale.z);
            shadows.push_back({{feet.x, y, feet.z}, size * (1.f + lift * 0.3f), 0.55f * (1.f - lift * 0.4f)});
        }
    }
    // Extra models are drawn without a view test or a shadow, and an unknown name is passed over
    // without a warning.
    for (const ExtraModel& e : view.models)
        if (const Model* model = ModelLibrary::find(e.model)) drawModel(*model, e.world, glm::vec4(1.f), nullptr);

    // Contact shadows: soft dark discs on the ground, blended over it and never written to depth.
    if (!shadows.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the discs towards the viewer in depth, so they do not flicker against ground at
        // almost the same depth.
        glPolygonOffset(-1.f, -4.f);
        program_->set("uShadow", 1.f);
        // A stretched disc reaches (2 × stretch - 1) radii from its object.
        for (const Shadow& sh : shadows)
            if (frustum.mayShow(sh.at, sh.radius * (2.f * kLongestShadow - 1.f)))
                drawShadow(sh.at, sh.radius, sh.strength, lightDir);
        // Left on, it would turn the effects and the weapon into dark shadow colour.
        program_->set("uShadow", 0.f);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // After the solid things and the shadows, so that puffs blend over both.
    drawEffects(view.effects);

    // The held weapon: own depth range and a narrow near plane so it never sinks into walls.
    if (!view.viewModel.empty()) {
        if (const Model* held = ModelLibrary::find(view.viewModel)) {
            // Forgets the scene's depth so that the weapon covers whatever is already drawn.
            // Anything that must be hidden by walls has to be drawn before this.
            glClear(GL_DEPTH_BUFFER_BIT);
            // A fixed 55 degrees, so a zoom through view.fieldOfView does not change the weapon's
            // size on screen.
            const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(55.f), aspect, 0.01f, 10.f) * viewM;
            // These replace the scene's projection and fog for the rest of the frame; the next
            // render() sets them again.
            program_->set("uViewProj", vp);
            program_->set("uFogDensity", 0.f);
            glm::mat4 m = glm::translate(glm::mat4(1.f), eye) * glm::mat4_cast(camera->object().rotation());
            // By default the weapon sits to the right of the eye, a little below it and 0.42
            // ahead.
            m *= view.viewModelPlacement ? *view.viewModelPlacement
                                         : glm::translate(glm::mat4(1.f), glm::vec3(0.2f, -0.2f, 0.42f));
            drawModel(*held, m, glm::vec4(1.f), nullptr);
            if (view.muzzleFlash > 0.f) {
                // A hot core and a wider, fainter bloom, flattened along the barrel.
                const float f = std::clamp(view.muzzleFlash, 0.f, 1.f);
                // Starts from the weapon's matrix, so the flash follows the barrel, 0.04 beyond
                // the muzzle.
                const glm::mat4 at = glm::translate(m, held->muzzle + glm::vec3(0.f, 0.f, 0.04f));
                // At 60 frames a second this turns about 1.6 radians a frame, so the flash looks
                // different each time.
                const float spin = seconds_ * 97.f;
                // The bloom and the streak shrink and fade with f, while the core keeps its size
                // and only fades. At f = 0.5 the bloom has 0.8 of its full size and an opacity of
                // 0.275.
                std::vector<EffectShape> flash = {
                    {EffectShape::Kind::Sphere,
                     glm::scale(glm::rotate(at, spin, glm::vec3(0, 0, 1)),
                                glm::vec3(0.09f, 0.09f, 0.16f) * (0.6f + 0.4f * f)),
                     {1.f, 0.85f, 0.45f, 0.55f * f},
                     true},
                    {EffectShape::Kind::Cube,
                     glm::scale(glm::rotate(at, spin, glm::vec3(0, 0, 1)), glm::vec3(0.03f, 0.14f, 0.03f) * f),
                     {1.f, 0.95f, 0.7f, 0.8f * f},
                     true},
                    {EffectShape::Kind::Sphere,
                     glm::scale(at, glm::vec3(0.045f, 0.045f, 0.09f)),
                     {1.f, 1.f, 0.9f, f},
                     true},
                };
                // Drawn after the weapon and tested against its depth, so the weapon can hide
                // parts of the flash.
                drawEffects(flash);
            }
        }
    }
    // Leaves no vertex array or program bound for whatever draws next.
    glBindVertexArray(0);
    glUseProgram(0);
    return true;
}

}  // namespace engine
