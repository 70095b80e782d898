#pragma once
// ShaderSources: the GLSL of every program, written in the subset shared by GLSL 3.30 core and
// GLSL ES 3.00; only the version header differs between the two.
#include <string>

namespace shaders {
/// "#version ..." and default precisions for a core (false) or ES (true) context.
std::string Header(bool es);

extern const char* const kStandardVertex;
/// Built with the GAME_* feature defines of GpuDevice::standard (GAME_FOG_MODE always defined).
extern const char* const kStandardFragment;
extern const char* const kWaterFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kFullscreenVertex;
extern const char* const kCopyFragment;
extern const char* const kDownsampleFragment;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
/// Sprites of plain colour only (no texture sampled).
extern const char* const kPlainSpriteFragment;
}  // namespace shaders
