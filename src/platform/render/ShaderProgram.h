#pragma once
// ShaderProgram: one linked GL program (vertex + fragment) with cached uniform locations.
#include <string>
#include <unordered_map>

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links `header` + each source; false with the compiler's log on failure.
    bool Build(const std::string& name, const std::string& header, const char* vertex, const char* fragment);
    void Use() const;
    /// Location of a uniform (-1 when the program has none by that name); looked up once.
    int Uniform(const char* name);
    unsigned id() const { return program_; }
    const std::string& name() const { return name_; }

private:
    unsigned program_ = 0;
    std::string name_;
    std::unordered_map<std::string, int> uniforms_;
};
