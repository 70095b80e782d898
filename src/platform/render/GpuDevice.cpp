/*
 * Owns the GL programs and buffers, draws sprites and full-screen passes, and moves the finished
 * picture to the window or back to memory. Init must succeed after construction before current()
 * returns the device. Surface and water programs are compiled on demand and cached by a bit key,
 * failures included. The draw methods set the GL state they need and do not restore what was there
 * before, so each later pass must set its own.
 */
#include "platform/render/GpuDevice.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/SpriteBatch.h"

namespace {
GpuDevice* gCurrent = nullptr;
}

GpuDevice::GpuDevice(bool es) : es_(es) {
    // Core profile contexts refuse to draw without a vertex array bound, even when no attributes
    // are read; this one serves the full-screen triangle.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteBuffer_);
    glBindVertexArray(spriteVao_);
    // Each attribute pointer below records the buffer bound at that moment, so this bind must come
    // first.
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    const GLsizei stride = sizeof(SpriteBatch::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteBatch::Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteBatch::Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(SpriteBatch::Vertex, r)));
    glBindVertexArray(0);
}

GpuDevice::~GpuDevice() {
    // Another device may have become current since, and its registration must stay.
    if (gCurrent == this) gCurrent = nullptr;
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteBuffer_);
}

GpuDevice* GpuDevice::current() { return gCurrent; }

bool GpuDevice::Init() {
    const std::string h = shaders::Header(es_);
    using namespace shaders;
    // The two most used surface variants are built now: a broken program fails here, not mid-game.
    const bool ok = standard(kLit | kOpaque | (1u << kFogShift)) != nullptr && standard(kLit | kFlat | kOpaque) != nullptr &&
                    water_.Build("water", h, kStandardVertex, kWaterFragment) &&
                    outline_.Build("outline", h, kOutlineVertex, kOutlineFragment) &&
                    sky_.Build("sky", h, kSkyVertex, kSkyFragment) &&
                    copy_.Build("copy", h, kFullscreenVertex, kCopyFragment) &&
                    downsample_.Build("downsample", h, kFullscreenVertex, kDownsampleFragment) &&
                    blur_.Build("blur", h, kFullscreenVertex, kBlurFragment) &&
                    composite_.Build("composite", h, kFullscreenVertex, kCompositeFragment) &&
                    sprite_.Build("sprite", h, kSpriteVertex, kSpriteFragment) &&
                    plainSprite_.Build("plain sprite", h, kSpriteVertex, kPlainSpriteFragment);
    if (!ok) return false;
    gCurrent = this;
    return true;
}

// The whole feature mask is the cache key, so two masks share a program only when every bit
// matches.
ShaderProgram* GpuDevice::standard(unsigned features) {
    auto it = standard_.find(features);
    if (it != standard_.end()) return it->second.get();
    std::string defines = shaders::Header(es_);
    std::string name = "standard";
    const struct {
        unsigned bit;
        const char* define;
    } kDefines[] = {{kTextured, "GAME_TEXTURED"}, {kLit, "GAME_LIT"},           {kFlat, "GAME_FLAT"},
                    {kPointLights, "GAME_POINT_LIGHTS"}, {kAdditive, "GAME_ADDITIVE"}, {kOpaque, "GAME_OPAQUE"},
                    {kDissolve, "GAME_DISSOLVE"}, {kFlatAttributes, "GAME_FLAT_ATTRIBUTES"}};
    for (const auto& d : kDefines)
        if (features & d.bit) {
            defines += std::string("#define ") + d.define + " 1\n";
            name += std::string(" ") + d.define;
        }
    // The mask 290 (256 + 32 + 2) is lit, opaque and fog mode 1, since 290 >> 8 is 1.
    const unsigned fog = (features >> kFogShift) & 3u;
    defines += "#define GAME_FOG_MODE " + std::to_string(fog) + "\n";
    name += " fog " + std::to_string(fog);
    auto program = std::make_unique<ShaderProgram>();
    if (!program->Build(name, defines, shaders::kStandardVertex, shaders::kStandardFragment)) {
        Debug::LogError("GpuDevice: the surface program '", name, "' did not build; its surfaces are not drawn");
        program.reset();
    }
    ShaderProgram* result = program.get();
    // A failed build is stored as null, so later calls return null at once without compiling or
    // logging again. Returned pointers stay valid when the map grows, because the map holds owning
    // pointers and not the programs themselves.
    standard_.emplace(features, std::move(program));
    return result;
}

ShaderProgram* GpuDevice::water(int quality, bool fog, int fogMode) {
    // Quality takes the two low bits, fog the next, and the mode starts at bit 3: quality 2 with
    // fog mode 1 gives 2 + 4 + 8 = 14. A quality above 3 would spill into the fog bit.
    const unsigned key = static_cast<unsigned>(quality) | (fog ? 4u : 0u) | (static_cast<unsigned>(fogMode) << 3);
    auto it = waters_.find(key);
    if (it != waters_.end()) return it->second.get();
    const std::string name = "water q" + std::to_string(quality) + (fog ? " fog " + std::to_string(fogMode) : "");
    const std::string defines = shaders::Header(es_) + "#define GAME_WATER_QUALITY " + std::to_string(quality) +
                                "\n#define GAME_WATER_FOG " + (fog ? "1" : "0") + "\n#define GAME_FOG_MODE " +
                                std::to_string(fog ? fogMode : 0) + "\n";
    auto program = std::make_unique<ShaderProgram>();
    if (!program->Build(name, defines, shaders::kStandardVertex, shaders::kWaterFragment)) {
        Debug::LogError("GpuDevice: the water program '", name, "' did not build; the water is not drawn");
        program.reset();
    }
    ShaderProgram* result = program.get();
    waters_.emplace(key, std::move(program));
    return result;
}

// The caller must have set the program, textures, viewport and framebuffer. The empty vertex array
// stays bound afterwards.
void GpuDevice::DrawFullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1);
}

int GpuDevice::DrawSprites(const SpriteBatch& batch) {
    // An empty batch leaves the GL state untouched.
    if (batch.vertices().empty()) return 0;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, batch.width(), batch.height());
    for (ShaderProgram* p : {&sprite_, &plainSprite_}) {
        p->Use();
        glUniform2f(p->Uniform("u_invSize"), 1.0f / static_cast<float>(batch.width()),
                    1.0f / static_cast<float>(batch.height()));
        glUniform1i(p->Uniform("u_texture"), 0);
    }
    // The loop above ends on the plain program, so that one is in use now; swapping the loop's
    // order would make this wrong.
    const ShaderProgram* used = &plainSprite_;
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    // The whole batch is uploaded once, and the runs below pick their part by first vertex.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(SpriteBatch::Vertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const SpriteBatch::Run& run : batch.runs()) {
        if (run.vertexCount == 0) continue;
        if (run.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // A negative width or height is a GL error, so an inverted clip becomes an empty one
            // that draws nothing.
            glScissor(static_cast<GLint>(run.clip.x), static_cast<GLint>(run.clip.y),
                      static_cast<GLsizei>(run.clip.width > 0 ? run.clip.width : 0),
                      static_cast<GLsizei>(run.clip.height > 0 ? run.clip.height : 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Runs of plain colour only sample nothing.
        const ShaderProgram* wanted = run.texture ? &sprite_ : &plainSprite_;
        if (wanted != used) {
            wanted->Use();
            used = wanted;
        }
        if (run.texture) glBindTexture(GL_TEXTURE_2D, resources_.Texture(run.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex), static_cast<GLsizei>(run.vertexCount));
        CountDraw(run.vertexCount / 3);
        ++calls;
    }
    // Depth testing, depth writes and culling stay off. A later pass must turn depth writes on
    // again even to clear the depth buffer, as glClear obeys the mask.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

void GpuDevice::PresentDirect(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void GpuDevice::Present(int width, int height) {
    PresentDirect(width, height);
    // The window framebuffer is already bound by now, even when there is no off-screen picture to
    // copy.
    if (!targets_.ready()) return;
    copy_.Use();
    glUniform1i(copy_.Uniform("u_src"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets_.colorTexture());
    DrawFullscreen();
}

bool GpuDevice::ReadFrame(int width, int height, std::vector<uint8_t>& rgba) {
    if (width < 1 || height < 1) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    // Clears errors left by earlier calls, so that the check after the read reports only this
    // read. The limit of 16 keeps a context that goes on returning errors from hanging the loop.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer is undefined after a swap, so the frame must be read before it is shown.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) {
        Debug::LogError("Screenshot: the frame could not be read back");
        return false;
    }
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with height 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < height; ++y) std::memcpy(rgba.data() + row * y, raw.data() + row * (height - 1 - y), row);
    // Blending can leave any alpha in the framebuffer; every fourth byte is set to 255 to keep the
    // image opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}
