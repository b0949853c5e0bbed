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
#include "engine/render/data/Camera.h"
#include "engine/render/data/Light.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelPose.h"
#include "engine/render/data/ModelRenderer.h"

namespace engine {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vColor;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
in vec3 vWorld;
uniform vec4 uTint;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;  // hemisphere: faces turned up see more sky
    vec3 base = vColor * uTint.rgb;
    vec3 lit = base * (uLightColor * diffuse * (1.0 - uAmbient) + vec3(0.75, 0.82, 1.0) * uAmbient * (0.6 + 0.4 * sky));
    float d = length(vWorld - uCamPos);
    float fog = 1.0 - exp(-(d * uFogDensity) * (d * uFogDensity));
    fragColor = vec4(mix(lit, uFogColor, clamp(fog, 0.0, 1.0)), uTint.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.6));
    float sun = max(dot(dir, -uLightDir), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(sun, 400.0) * 1.2 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(c, 1.0);
}
)";

uint32_t compile(GLenum type, const char* src, const char* what) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("render: the ") + what + " shader does not compile: " + log);
    }
    return s;
}

const glm::vec3 kZenith{0.25f, 0.45f, 0.78f};
const glm::vec3 kHorizon{0.72f, 0.82f, 0.9f};

}  // namespace

struct SceneRenderer::Program {
    uint32_t id = 0;
    Program(const char* vs, const char* fs, const char* what) {
        const uint32_t v = compile(GL_VERTEX_SHADER, vs, what), f = compile(GL_FRAGMENT_SHADER, fs, what);
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Log::error(std::string("render: the ") + what + " shaders do not link: " + log);
        }
        glDeleteShader(v);
        glDeleteShader(f);
    }
    ~Program() { glDeleteProgram(id); }
    int at(const char* name) const { return glGetUniformLocation(id, name); }
    void set(const char* name, const glm::mat4& m) const { glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char* name, glm::vec3 v) const { glUniform3f(at(name), v.x, v.y, v.z); }
    void set(const char* name, glm::vec4 v) const { glUniform4f(at(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, float v) const { glUniform1f(at(name), v); }
};

struct SceneRenderer::LevelMeshesGpu {
    std::unique_ptr<GlMesh> terrain;
    std::unique_ptr<GlMesh> obstacles;
    bool seen = true;
};

SceneRenderer::SceneRenderer()
    : program_(std::make_unique<Program>(kMeshVertex, kMeshFragment, "mesh")),
      sky_(std::make_unique<Program>(kSkyVertex, kSkyFragment, "sky")) {
    glGenVertexArrays(1, &skyVao_);
}

SceneRenderer::~SceneRenderer() {
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

const std::vector<std::unique_ptr<GlMesh>>& SceneRenderer::gpuModel(const Model& model) {
    auto& parts = models_[&model];
    if (parts.empty())
        for (const auto& p : model.parts) parts.push_back(std::make_unique<GlMesh>(p.mesh));
    return parts;
}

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
        program_->set("uModel", world * pose.partMatrix(model.parts[i]));
        parts[i]->draw();
    }
}

bool SceneRenderer::render(const World& world, glm::ivec2 viewport, const SceneView& view) {
    seconds_ = static_cast<float>(Time::realtime());
    glViewport(0, 0, viewport.x, viewport.y);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    const Camera* camera = Camera::current(world);
    if (!camera) {
        glClearColor(0.08f, 0.1f, 0.12f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    }
    glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = viewport.y > 0 ? float(viewport.x) / float(viewport.y) : 1.f;
    const float fov = view.fieldOfView > 0.f ? view.fieldOfView : camera->fieldOfView;
    const glm::mat4 viewM = camera->view();
    const glm::mat4 viewProj = camera->projection(aspect, fov) * viewM;
    const glm::vec3 eye = camera->object().position();

    glm::vec3 lightDir = glm::normalize(glm::vec3(-0.45f, -0.75f, 0.5f));
    glm::vec3 lightColor(1.f, 0.96f, 0.88f);
    float ambient = 0.38f;
    if (const Light* light = Light::current(world)) {
        lightDir = glm::normalize(light->object().forward());
        lightColor = light->color * light->intensity;
        ambient = std::clamp(light->ambient, 0.f, 1.f);
    }

    // Sky first, behind everything (depth writes off).
    glDepthMask(GL_FALSE);
    glUseProgram(sky_->id);
    sky_->set("uInvViewProj", glm::inverse(viewProj));
    sky_->set("uCamPos", eye);
    sky_->set("uZenith", kZenith);
    sky_->set("uHorizon", kHorizon);
    sky_->set("uLightDir", lightDir);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);

    glUseProgram(program_->id);
    program_->set("uViewProj", viewProj);
    program_->set("uLightDir", lightDir);
    program_->set("uLightColor", lightColor);
    program_->set("uAmbient", ambient);
    program_->set("uFogColor", kHorizon);
    program_->set("uFogDensity", std::clamp(2.2f / std::max(camera->farClip, 10.f), 0.002f, 0.02f));
    program_->set("uCamPos", eye);

    // Levels: meshes built once per LevelTerrain, dropped when it goes.
    for (auto& [key, gpu] : levels_) gpu->seen = false;
    for (const LevelView& level : levels(world)) {
        auto& gpu = levels_[{level.key.index, level.key.generation}];
        if (!gpu) {
            gpu = std::make_unique<LevelMeshesGpu>();
            if (level.height) gpu->terrain = std::make_unique<GlMesh>(LevelMeshes::terrain(level.terrain, level.height));
            Mesh obstacles;
            for (const auto& o : level.obstacles) LevelMeshes::obstacle(obstacles, o.kind, o.centre, o.half);
            gpu->obstacles = std::make_unique<GlMesh>(obstacles);
        }
        gpu->seen = true;
        program_->set("uModel", glm::mat4(1.f));
        program_->set("uTint", glm::vec4(1.f));
        if (gpu->terrain) gpu->terrain->draw();
        gpu->obstacles->draw();
    }
    std::erase_if(levels_, [](const auto& entry) { return !entry.second->seen; });

    auto hidden = [&](const SceneObject* o) {
        for (; o; o = o->parent())
            if (std::find(view.hidden.begin(), view.hidden.end(), o) != view.hidden.end()) return true;
        return false;
    };
    for (const ModelRenderer* r : world.findObjectsOfType<ModelRenderer>(false)) {
        if (!r->isActiveAndEnabled() || hidden(&r->object())) continue;
        const Model* model = ModelLibrary::find(r->model);
        if (!model) {
            if (warned_.insert(r->model).second)
                Log::warn("render: " + r->object().path() + ": ModelRenderer.model: no model named \"" + r->model + "\"");
            continue;
        }
        const glm::mat4 m = glm::scale(r->object().worldMatrix(), r->scale);
        drawModel(*model, m, r->color, &r->object());
    }

    // The held weapon: own depth range and a narrow near plane so it never sinks into walls.
    if (!view.viewModel.empty()) {
        if (const Model* held = ModelLibrary::find(view.viewModel)) {
            glClear(GL_DEPTH_BUFFER_BIT);
            const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(55.f), aspect, 0.01f, 10.f) * viewM;
            program_->set("uViewProj", vp);
            program_->set("uFogDensity", 0.f);
            glm::mat4 m = glm::translate(glm::mat4(1.f), eye) * glm::mat4_cast(camera->object().rotation());
            const float kick = std::clamp(view.viewModelKick, 0.f, 1.f);
            m = glm::translate(m, glm::vec3(view.viewModelSway, kick * 0.02f, -kick * 0.06f));
            m *= view.viewModelPlacement ? *view.viewModelPlacement
                                         : glm::translate(glm::mat4(1.f), glm::vec3(0.2f, -0.2f, 0.42f));
            m = glm::rotate(m, glm::radians(-kick * 8.f), glm::vec3(1.f, 0.f, 0.f));
            drawModel(*held, m, glm::vec4(1.f), nullptr);
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    return true;
}

}  // namespace engine
