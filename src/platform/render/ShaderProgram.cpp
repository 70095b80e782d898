/*
 * Turns a header and two source bodies into a linked GL program and remembers where its uniforms
 * are. Build must succeed before Use or Uniform is of use, and like the destructor it needs the GL
 * context to be current.
 */
#include "platform/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <vector>

#include "platform/core/Log.h"

namespace {
GLuint Compile(GLenum type, const std::string& name, const std::string& header, const char* body) {
    GLuint s = glCreateShader(type);
    // The header comes first because GLSL wants #version ahead of everything else.
    const char* parts[2] = {header.c_str(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // Without a log the length may be 0; one zeroed byte still makes a valid empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Debug::LogError("shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                        ") does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const std::string& name, const std::string& header, const char* vertex, const char* fragment) {
    name_ = name;
    GLuint vs = Compile(GL_VERTEX_SHADER, name, header, vertex);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, name, header, fragment) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Debug::LogError("shader '", name, "' does not link: ", log.data());
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild leaves it
    // usable.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program and may differ in the next.
    uniforms_.clear();
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    // A missing uniform is cached as -1 too, which glUniform calls silently ignore.
    const int loc = program_ ? glGetUniformLocation(program_, name) : -1;
    uniforms_.emplace(name, loc);
    return loc;
}
