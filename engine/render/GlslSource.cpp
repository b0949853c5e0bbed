/*
 * Compiles a vertex and a fragment shader and links them into one program. Failures are logged but
 * do not stop the steps: a program id is returned either way, so the log is where a bad shader
 * shows.
 */
#include "engine/render/GlslSource.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// The caller owns the returned shader, which is handed back even when it did not compile.
uint32_t compile(GLenum type, const std::string& source, const char* what) {
    const GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer driver message is cut to 1023 characters and the terminating zero.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("render: the ") + what + " shader does not compile: " + log);
    }
    return s;
}

}  // namespace

uint32_t linkGlslProgram(const std::string& vertex, const std::string& fragment, const char* what) {
    const uint32_t v = compile(GL_VERTEX_SHADER, vertex, what), f = compile(GL_FRAGMENT_SHADER, fragment, what);
    const uint32_t id = glCreateProgram();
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
    // GL just marks an attached shader for deletion; it goes away together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return id;
}

}  // namespace engine
