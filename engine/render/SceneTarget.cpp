/*
 * Draws the 3D scene into a colour texture and depth buffer of a chosen size, then scales that
 * picture over the window. A frame calls begin, draws the scene, then calls present; scaledSize
 * works out the size to pass to begin. The colour texture links the two halves, being the render
 * target in the first and the source in the second. Neither begin nor scaledSize sets the
 * viewport, so the caller must match it to the target's size.
 */
#include "engine/render/SceneTarget.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlslSource.h"

namespace engine {

namespace {

// One oversized triangle made from the vertex number alone: corners (-1,-1), (3,-1) and (-1,3)
// give vUv (0,0), (2,0) and (0,2), so the visible part spans exactly 0..1.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

}  // namespace

SceneTarget::SceneTarget() {
    program_ = linkGlslProgram(glslSource(kStretchVertex), glslSource(kStretchFragment), "render scale's");
    // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
}

SceneTarget::~SceneTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

glm::ivec2 SceneTarget::scaledSize(glm::ivec2 window, float scale) {
    // At 0.5 a 1280x720 window gives 640x360; a scale of 0 still gives 1x1.
    scale = std::clamp(scale, 0.f, 1.f);
    return {std::max(1, int(std::lround(float(window.x) * scale))),
            std::max(1, int(std::lround(float(window.y) * scale)))};
}

void SceneTarget::begin(glm::ivec2 size) {
    if (size != size_) {
        // The names are made once; a later resize only replaces the storage behind them.
        if (!framebuffer_) {
            glGenFramebuffers(1, &framebuffer_);
            glGenTextures(1, &colour_);
            glGenRenderbuffers(1, &depth_);
        }
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and with none here the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps filtering at the border from blending in the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("render: the offscreen picture for the render scale is not complete");
        size_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void SceneTarget::present(glm::ivec2 window, bool smooth) {
    if (!smooth) {
        // A copy that widens each pixel: a software renderer's cheapest way up. (A window with
        // samples cannot take a copy; it always goes the filtered way.)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    // The window's own depth and blending must not affect the copy. Both stay disabled on return,
    // so later drawing has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(glGetUniformLocation(program_, "uPicture"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace engine
