/*
 * Holds the GLSL text of the scene, outline, water, sky, post-processing and sprite programs as
 * string constants. Each constant lacks a #version line: Header supplies it, and any GAME_ defines
 * that select a variant must also stand before the body. Vertex inputs have fixed locations, so
 * mesh and sprite buffers must follow the same numbering. Vertex and fragment stages are joined by
 * the names and types of their v_ variables, so a change to one stage has to be made in each stage
 * it is paired with.
 */
#include "platform/render/ShaderSources.h"

namespace shaders {

// GLSL ES gives fragment shaders no default float precision, so the ES header has to state one;
// desktop GLSL does not need it.
std::string Header(bool es) {
    if (es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

// Turns its arguments into a string, commas included. Line breaks inside collapse to spaces and
// C++ comments vanish, so a GLSL directive can't be written within it: directives are spliced in
// as ordinary strings with their own line breaks. The closing newline makes sure that a following
// directive starts on a fresh line.
#define GLSL(...) #__VA_ARGS__ "\n"

// Fog and sky pieces shared by the scene programs.
#define COMMON_SCENE                                                                                   \
    "#ifdef GAME_FOG_MODE\n#define FOG_MODE GAME_FOG_MODE\n#else\nuniform int u_fogMode;\n#define FOG_MODE u_fogMode\n#endif\n" \
    "uniform vec3 u_fogParams;\n"                                                                      \
    "uniform vec3 u_fogColor;\n"                                                                       \
    "uniform vec3 u_skyTop;\n"                                                                         \
    "uniform vec3 u_skyHorizon;\n"                                                                     \
    "uniform vec3 u_skyGround;\n"                                                                      \
    "uniform vec3 u_sunDir;\n"                                                                         \
    "uniform vec3 u_sunColor;\n"                                                                       \
    "uniform float u_sunCos;\n"                                                                        \
    GLSL(                                                                                              \
    float FogFactor(float d) {                                                                         \
        if (FOG_MODE == 1) return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0); \
        if (FOG_MODE == 2) return clamp(exp(-u_fogParams.z * d), 0.0, 1.0);                           \
        if (FOG_MODE == 3) { float x = u_fogParams.z * d; return clamp(exp(-x * x), 0.0, 1.0); }       \
        return 1.0;                                                                                    \
    }                                                                                                  \
    vec3 SkyColor(vec3 dir) {                                                                          \
        float y = dir.y;                                                                               \
        vec3 c = y >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(clamp(y, 0.0, 1.0), 0.6))                 \
                          : mix(u_skyHorizon, u_skyGround, pow(clamp(-y, 0.0, 1.0), 0.4));             \
        float s = dot(dir, u_sunDir);                                                                  \
        c += u_sunColor * (smoothstep(u_sunCos, mix(u_sunCos, 1.0, 0.35), s) + 0.2 * pow(max(s, 0.0), 48.0)); \
        if (FOG_MODE != 0) c = mix(u_fogColor, c, smoothstep(0.0, 0.22, abs(y)));                     \
        return c;                                                                                      \
    })

// Meshes whose normals and colours hold per triangle take them from the last vertex unblended.
#define PER_TRIANGLE                                                                                   \
    "#ifdef GAME_FLAT_ATTRIBUTES\n#define GAME_PER_TRIANGLE flat\n#else\n#define GAME_PER_TRIANGLE\n#endif\n"

// Surface vertices, drawn instanced: attributes 4 to 7 are the columns of the instance's model
// matrix. The water fragment stage reads the same v_ names but without the flat qualifier, so a
// program pairing the two must not define GAME_FLAT_ATTRIBUTES.
const char* const kStandardVertex = PER_TRIANGLE GLSL(
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 2) in vec4 a_color;
    layout(location = 3) in vec2 a_uv;
    layout(location = 4) in vec4 a_model0;
    layout(location = 5) in vec4 a_model1;
    layout(location = 6) in vec4 a_model2;
    layout(location = 7) in vec4 a_model3;
    uniform mat4 u_viewProj;
    uniform vec4 u_uvTransform;
    out vec3 v_world;
    GAME_PER_TRIANGLE out vec3 v_normal;
    GAME_PER_TRIANGLE out vec4 v_color;
    out vec2 v_uv;
    out vec3 v_local;
    void main() {
        mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
        vec4 world = model * vec4(a_position, 1.0);
        // Inverse transpose without shear: divide by the squared axis scales.
        vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
        // With scale (2, 1, 1) the normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0),
        // still at right angles to the stretched surface. The floor avoids dividing by zero when
        // an axis is scaled to nothing. The length is not 1, so the fragment stage normalises.
        v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
        v_world = world.xyz;
        v_color = a_color;
        // The transform's xy scales the texture coordinates and its zw shifts them.
        v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
        // The dissolve noise is sampled at the mesh's own coordinates, so the pattern stays put on
        // a moving object.
        v_local = a_position;
        gl_Position = u_viewProj * world;
    });

// Outline hulls: the mesh pushed out along its screen-space normals by a width in pixels, one
// flat colour.
const char* const kOutlineVertex = GLSL(
    layout(location = 0) in vec3 a_position;
    layout(location = 1) in vec3 a_normal;
    layout(location = 4) in vec4 a_model0;
    layout(location = 5) in vec4 a_model1;
    layout(location = 6) in vec4 a_model2;
    layout(location = 7) in vec4 a_model3;
    uniform mat4 u_viewProj;
    uniform vec2 u_viewport;
    uniform float u_width;
    void main() {
        mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
        vec4 world = model * vec4(a_position, 1.0);
        vec3 s2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
        vec3 n = mat3(model) * (a_normal / max(s2, vec3(1e-12)));
        vec4 clip = u_viewProj * world;
        // With w = 0 the camera's translation drops out and only the direction of the normal is
        // projected.
        vec2 dir = (u_viewProj * vec4(n, 0.0)).xy;
        float len = length(dir);
        // Clip space spans 2 units across the viewport, so 3 pixels of 1280 are 2 * 3 / 1280.
        // Multiplying by clip.w cancels the later perspective division, which keeps the width the
        // same at every distance. A normal pointing straight along the view has no direction on
        // screen, and its vertex stays where it is.
        if (len > 1e-6) clip.xy += dir / len * (2.0 * u_width / u_viewport) * clip.w;
        gl_Position = clip;
    });

const char* const kOutlineFragment = GLSL(
    layout(location = 0) out vec4 o_color;
    uniform vec4 u_color;
    void main() { o_color = u_color; });

// The standard surface program is built in variants: each material and frame picks the one with
// exactly the features it uses (GAME_TEXTURED, GAME_LIT, GAME_FLAT, GAME_POINT_LIGHTS, GAME_FOG_MODE,
// GAME_ADDITIVE, GAME_OPAQUE, GAME_DISSOLVE), so that no pixel pays for what it does not use: a
// software rasteriser runs every uniform branch and loop for every pixel. Cutting fragments away
// keeps the GPU from testing depth before shading, so only the dissolving variant has it.
const char* const kStandardFragment = COMMON_SCENE PER_TRIANGLE GLSL(
    in vec3 v_world;
    GAME_PER_TRIANGLE in vec3 v_normal;
    GAME_PER_TRIANGLE in vec4 v_color;
    in vec2 v_uv;
    in vec3 v_local;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_texture;
    uniform vec4 u_color;
    uniform vec3 u_emission;
    uniform vec3 u_cameraPos;
    uniform vec3 u_lightDir;
    uniform vec3 u_lightColor;
    uniform vec3 u_ambient;
    uniform int u_pointCount;
    uniform vec4 u_pointPos[4];
    uniform vec3 u_pointColor[4];
    uniform float u_dissolve;
    uniform float u_dissolveEdge;
    uniform float u_dissolveScale;
    uniform vec3 u_dissolveColor;)
    "#ifdef GAME_DISSOLVE\n" GLSL(
    float Hash(vec3 p) {
        // The same lattice point gives the same value from 0 up to 1, so the noise needs no
        // texture.
        p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
        p *= 17.0;
        return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
    }
    float Noise(vec3 x) {
        vec3 i = floor(x);
        vec3 f = fract(x);
        // Smoothed weights have zero slope at the cell borders, which hides the lattice when the
        // eight corner values are blended.
        f = f * f * (3.0 - 2.0 * f);
        return mix(mix(mix(Hash(i), Hash(i + vec3(1.0, 0.0, 0.0)), f.x),
                       mix(Hash(i + vec3(0.0, 1.0, 0.0)), Hash(i + vec3(1.0, 1.0, 0.0)), f.x), f.y),
                   mix(mix(Hash(i + vec3(0.0, 0.0, 1.0)), Hash(i + vec3(1.0, 0.0, 1.0)), f.x),
                       mix(Hash(i + vec3(0.0, 1.0, 1.0)), Hash(i + vec3(1.0, 1.0, 1.0)), f.x), f.y), f.z);
    })
    "#endif\n" GLSL(
    void main() {)
    "#ifdef GAME_TEXTURED\n" GLSL(
        vec4 base = u_color * v_color * texture(u_texture, v_uv);)
    "#else\n" GLSL(
        vec4 base = u_color * v_color;)
    "#endif\n" GLSL(
        vec3 glow = u_emission;)
    "#ifdef GAME_DISSOLVE\n" GLSL(
        if (u_dissolve > 0.0) {
            // The two weights add up to 1, so n keeps to the 0 to 1 range that u_dissolve is
            // compared with.
            float n = Noise(v_local * u_dissolveScale) * 0.7 + Noise(v_local * u_dissolveScale * 2.9) * 0.3;
            if (n < u_dissolve) discard;
            // The glow is full at the cut and fades out over u_dissolveEdge: with dissolve 0.4,
            // edge 0.1 and n = 0.45 it is 0.5.
            float edge = 1.0 - smoothstep(0.0, max(u_dissolveEdge, 1e-4), n - u_dissolve);
            glow += u_dissolveColor * edge;
        })
    "#endif\n" GLSL(
        vec3 rgb = base.rgb;
        vec3 toCam = u_cameraPos - v_world;)
    "#ifdef GAME_LIT\n" GLSL(
        vec3 n;)
    "#ifdef GAME_FLAT\n" GLSL(
        n = normalize(cross(dFdx(v_world), dFdy(v_world)));
        if (dot(n, toCam) < 0.0) n = -n;)
    "#else\n" GLSL(
        n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;)
    "#endif\n" GLSL(
        vec3 light = u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);)
    "#ifdef GAME_POINT_LIGHTS\n" GLSL(
        for (int i = 0; i < 4; ++i) {
            // The loop bound matches the array sizes, so a larger count still reads just four
            // lights.
            if (i >= u_pointCount) break;
            vec3 d = u_pointPos[i].xyz - v_world;
            float dist = length(d);
            // The position's w is the light's range. Squared below, the falloff at half the range
            // is 0.25, and beyond the range it is 0.
            float att = clamp(1.0 - dist / u_pointPos[i].w, 0.0, 1.0);
            // The floor on the distance avoids dividing by zero where a light touches the surface.
            light += u_pointColor[i] * (att * att * max(dot(n, d / max(dist, 1e-4)), 0.0));
        })
    "#endif\n" GLSL(
        rgb *= light;)
    "#endif\n" GLSL(
        rgb += glow;)
    "#if GAME_FOG_MODE != 0\n" GLSL(
        float f = FogFactor(length(toCam));)
    "#ifdef GAME_ADDITIVE\n" GLSL(
        rgb = rgb * f;)
    "#else\n" GLSL(
        rgb = mix(u_fogColor, rgb, f);)
    "#endif\n"
    "#endif\n"
    "#ifdef GAME_OPAQUE\n" GLSL(
        o_color = vec4(rgb, 1.0);)
    "#else\n" GLSL(
        o_color = vec4(rgb, base.a);)
    "#endif\n" GLSL(
    });

// Built per quality and fog (GAME_WATER_QUALITY, GAME_WATER_FOG), like the surface program: a
// software rasteriser would otherwise work out the refraction of every sea pixel at every quality.
const char* const kWaterFragment = COMMON_SCENE
    "#ifdef GAME_WATER_QUALITY\n#define WATER_QUALITY GAME_WATER_QUALITY\n#define WATER_FOG GAME_WATER_FOG\n"
    "#else\nuniform int u_quality;\nuniform int u_fog;\n#define WATER_QUALITY u_quality\n#define WATER_FOG u_fog\n#endif\n"
    GLSL(
    in vec3 v_world;
    in vec3 v_normal;
    in vec4 v_color;
    in vec2 v_uv;
    in vec3 v_local;
    layout(location = 0) out vec4 o_color;
    uniform vec3 u_cameraPos;
    uniform vec3 u_lightDir;
    uniform vec3 u_lightColor;
    uniform vec3 u_ambient;
    uniform sampler2D u_sceneDepth;
    uniform vec2 u_invScreen;
    uniform vec2 u_nearFar;
    uniform float u_time;
    uniform vec4 u_color;
    uniform vec3 u_deep;
    uniform float u_opacity;
    uniform float u_depthFalloff;
    uniform float u_waveStrength;
    uniform float u_waveLength;
    uniform float u_waveSpeed;

    vec2 WaveSlope(vec2 p, float t) {
        // Radians per world unit for one wave length; the floor keeps a zero length from dividing
        // by zero.
        float k = 6.2831853 / max(u_waveLength, 0.01);
        // Adding k * speed * time to the phase moves the first wave by u_waveSpeed units per
        // second.
        float w = k * u_waveSpeed * t;
        vec2 d1 = vec2(0.857, 0.514);
        vec2 d2 = vec2(-0.573, 0.819);
        vec2 d3 = vec2(0.196, -0.981);
        // Sums the slopes of three waves with different directions, lengths and speeds. The
        // directions are about unit length, so the result stays within roughly 1.95 times
        // u_waveStrength.
        vec2 s = d1 * cos(dot(d1, p) * k + w) + d2 * (0.6 * cos(dot(d2, p) * k * 1.7 + w * 1.3)) +
                 d3 * (0.35 * cos(dot(d3, p) * k * 3.1 + w * 1.9));
        return s * u_waveStrength;
    }
    float LinearDepth(float d) {
        // Undoes the perspective depth mapping to get the distance along the view axis. With near
        // 1 and far 100, a stored 0 gives 1, 0.5 gives about 1.98 and 1 gives 100.
        float z = d * 2.0 - 1.0;
        return 2.0 * u_nearFar.x * u_nearFar.y / (u_nearFar.y + u_nearFar.x - z * (u_nearFar.y - u_nearFar.x));
    }
    void main() {
        vec3 toCam = u_cameraPos - v_world;
        float dist = length(toCam);
        vec3 view = toCam / max(dist, 1e-4);
        vec2 slope = WaveSlope(v_world.xz, u_time);
        // The normal of a height field is its negated slopes with 1 for up.
        vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
        // Waves flatten with distance, where they would be smaller than a pixel and flicker: half
        // flat at 400 units, and 0.85 from 680 on.
        n = normalize(mix(n, vec3(0.0, 1.0, 0.0), clamp(dist / 800.0, 0.0, 0.85)));
        // Seen from below, the normal has to point down to face the viewer.
        if (view.y < 0.0) n.y = -n.y;
        vec3 light = u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);
        // Without scene depth the blend towards the deep colour is a fixed 0.35; quality 2
        // replaces both this and the opacity.
        vec3 water = mix(u_color.rgb, u_deep, 0.35) * light;
        float alpha = u_opacity;
        if (WATER_QUALITY >= 2) {
            // The depth texture is addressed by screen position, so u_invScreen must match the
            // size of the target being drawn.
            float scene = LinearDepth(texture(u_sceneDepth, gl_FragCoord.xy * u_invScreen).r);
            float surface = LinearDepth(gl_FragCoord.z);
            // The gap between the surface and what lies behind it is the water's thickness. With
            // falloff 0.5 and a thickness of 2, t is about 0.63 and alpha about 0.71, so shallow
            // water stays clear and deep water turns opaque.
            float t = 1.0 - exp(-max(scene - surface, 0.0) * u_depthFalloff);
            water = mix(u_color.rgb, u_deep, t) * light;
            alpha = mix(0.2, 1.0, t);
        }
        if (WATER_QUALITY >= 1) {
            vec3 r = reflect(-view, n);
            // Rays reflected downwards are folded up, so that the water mirrors the sky and not
            // the ground colour.
            r.y = abs(r.y);
            // Schlick's approximation: 0.02 when looking straight at the surface, about 0.05 at 60
            // degrees, and 1 at a grazing angle.
            float fresnel = 0.02 + 0.98 * pow(1.0 - clamp(abs(dot(n, view)), 0.0, 1.0), 5.0);
            water = mix(water, SkyColor(r), fresnel);
            water += u_lightColor * (2.0 * pow(max(dot(r, u_sunDir), 0.0), 180.0));
            // Strong reflections must stay visible even over shallow, nearly clear water.
            alpha = max(alpha, fresnel);
        }
        // Fog comes last so that it also covers reflections and highlights; it changes the colour
        // and leaves alpha alone.
        if (WATER_FOG == 1) water = mix(u_fogColor, water, FogFactor(dist));
        o_color = vec4(water, alpha);
    });

// The view ray of each corner is worked out once per vertex: it varies linearly across the screen,
// so the interpolated ray is the pixel's (normalised per pixel).
const char* const kSkyVertex = GLSL(
    out vec3 v_ray;
    uniform mat4 u_invViewProj;
    void main() {
        // Vertices 0, 1 and 2 give (0, 0), (2, 0) and (0, 2): one oversized triangle that covers
        // the screen without a vertex buffer or a diagonal seam.
        vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        vec2 ndc = p * 2.0 - 1.0;
        vec4 far = u_invViewProj * vec4(ndc, 1.0, 1.0);
        vec4 near = u_invViewProj * vec4(ndc, -1.0, 1.0);
        // Subtracting the near point from the far one removes the camera's position and leaves a
        // direction, for parallel projections too.
        v_ray = far.xyz / far.w - near.xyz / near.w;
        // With z equal to w the sky lands exactly on the far plane, so the depth test must let
        // equal depth pass for it to show on a cleared buffer.
        gl_Position = vec4(ndc, 1.0, 1.0);
    });

const char* const kSkyFragment = COMMON_SCENE GLSL(
    in vec3 v_ray;
    layout(location = 0) out vec4 o_color;
    void main() { o_color = vec4(SkyColor(normalize(v_ray)), 1.0); });

const char* const kFullscreenVertex = GLSL(
    out vec2 v_uv;
    void main() {
        vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
        // Runs from 0 to 2 over the triangle, which is 0 to 1 over the visible part.
        v_uv = p;
        gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
    });

// Fetches the texel with the target pixel's own coordinates, so source and target must line up
// without scaling.
const char* const kCopyFragment = GLSL(
    in vec2 v_uv;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_src;
    void main() { o_color = vec4(texelFetch(u_src, ivec2(gl_FragCoord.xy), 0).rgb, 1.0); });

const char* const kDownsampleFragment = GLSL(
    in vec2 v_uv;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_src;
    uniform vec2 u_texel;
    uniform float u_threshold;
    void main() {
        // Averages four samples set diagonally around the pixel; with linear filtering each of
        // them already blends neighbouring texels.
        vec3 c = texture(u_src, v_uv + u_texel * vec2(-1.0, -1.0)).rgb + texture(u_src, v_uv + u_texel * vec2(1.0, -1.0)).rgb +
                 texture(u_src, v_uv + u_texel * vec2(-1.0, 1.0)).rgb + texture(u_src, v_uv + u_texel * vec2(1.0, 1.0)).rgb;
        c *= 0.25;
        // Keeps what exceeds the threshold and stretches it back to full range: at 0.8 a channel
        // of 0.9 becomes 0.5 and 1 stays 1. A threshold of 0 makes this a plain downsample.
        if (u_threshold > 0.0) c = max(c - vec3(u_threshold), vec3(0.0)) / max(1.0 - u_threshold, 1e-3);
        o_color = vec4(c, 1.0);
    });

const char* const kBlurFragment = GLSL(
    in vec2 v_uv;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_src;
    uniform vec2 u_step;
    void main() {
        // Blurs along u_step only, so a round blur takes two passes, one for each axis. The centre
        // weight plus twice the other four comes to 1, which keeps the brightness unchanged; a
        // changed weight has to be balanced by the others.
        vec3 c = texture(u_src, v_uv).rgb * 0.227027;
        c += (texture(u_src, v_uv + u_step).rgb + texture(u_src, v_uv - u_step).rgb) * 0.1945946;
        c += (texture(u_src, v_uv + 2.0 * u_step).rgb + texture(u_src, v_uv - 2.0 * u_step).rgb) * 0.1216216;
        c += (texture(u_src, v_uv + 3.0 * u_step).rgb + texture(u_src, v_uv - 3.0 * u_step).rgb) * 0.054054;
        c += (texture(u_src, v_uv + 4.0 * u_step).rgb + texture(u_src, v_uv - 4.0 * u_step).rgb) * 0.016216;
        o_color = vec4(c, 1.0);
    });

// Grades the finished scene in a fixed order: depth of field, bloom, exposure, saturation,
// contrast, tint, vignette. Values may leave the 0 to 1 range on the way and are clamped only at
// the end, so reordering steps changes the picture.
const char* const kCompositeFragment = GLSL(
    in vec2 v_uv;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_scene;
    uniform sampler2D u_bloom;
    uniform sampler2D u_blur;
    uniform sampler2D u_depth;
    uniform vec4 u_rect;
    uniform int u_bloomOn;
    uniform float u_bloomIntensity;
    uniform int u_dofOn;
    uniform vec3 u_dof;
    uniform vec2 u_nearFar;
    uniform int u_ortho;
    uniform float u_exposure;
    uniform float u_saturation;
    uniform float u_contrast;
    uniform vec3 u_tint;
    uniform int u_vignetteOn;
    uniform float u_vignette;
    float LinearDepth(float d) {
        float z = d * 2.0 - 1.0;
        // An orthographic projection stores depth linearly, so it is simply scaled between near
        // and far.
        if (u_ortho == 1) return u_nearFar.x + d * (u_nearFar.y - u_nearFar.x);
        return 2.0 * u_nearFar.x * u_nearFar.y / (u_nearFar.y + u_nearFar.x - z * (u_nearFar.y - u_nearFar.x));
    }
    void main() {
        // The scene and its depth are read pixel for pixel; the quarter-size blurs are filtered.
        ivec2 pixel = ivec2(gl_FragCoord.xy);
        vec3 c = texelFetch(u_scene, pixel, 0).rgb;
        // Position within u_rect, given as origin and size in texture coordinates; pixels outside
        // it keep the scene's colour ungraded.
        vec2 q = (v_uv - u_rect.xy) / u_rect.zw;
        if (q.x < 0.0 || q.y < 0.0 || q.x > 1.0 || q.y > 1.0) {
            o_color = vec4(c, 1.0);
            return;
        }
        if (u_dofOn == 1) {
            float d = LinearDepth(texelFetch(u_depth, pixel, 0).r);
            // Focus distance, the span over which blur builds up, and the strongest blend: with
            // (10, 5, 0.8), a depth of 12 gives 0.4 * 0.8 = 0.32. Depths nearer than the focus
            // blur the same way.
            float coc = clamp(abs(d - u_dof.x) / max(u_dof.y, 1e-3), 0.0, 1.0) * u_dof.z;
            c = mix(c, texture(u_blur, v_uv).rgb, coc);
        }
        // Added before exposure, so that the glow brightens and darkens with the scene.
        if (u_bloomOn == 1) c += texture(u_bloom, v_uv).rgb * u_bloomIntensity;
        c *= u_exposure;
        // Rec. 709 luminance; a saturation of 0 leaves this grey, 1 changes nothing and more
        // exaggerates the colours.
        float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(l), c, u_saturation);
        // Contrast pivots on mid grey: at 1.2, 0.75 becomes 0.8 while 0.5 stays.
        c = (c - 0.5) * u_contrast + 0.5;
        c *= u_tint;
        if (u_vignetteOn == 1) {
            // The factor makes the distance 1 in the corners and about 0.71 at the middle of each
            // side. Darkening starts at 0.35 and is complete at 0.95, and it follows the
            // rectangle's shape because q does.
            float v = smoothstep(0.35, 0.95, length(q - 0.5) * 1.4142);
            c *= 1.0 - u_vignette * v;
        }
        o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
    });

const char* const kSpriteVertex = GLSL(
    layout(location = 0) in vec2 a_position;
    layout(location = 1) in vec2 a_uv;
    layout(location = 2) in vec4 a_color;
    uniform vec2 u_invSize;
    out vec2 v_uv;
    out vec4 v_color;
    void main() {
        v_uv = a_uv;
        v_color = a_color;
        // Positions are in the units of the size behind u_invSize, counted from the bottom left:
        // in a 1280x720 space, (640, 360) lands in the centre.
        gl_Position = vec4(a_position * u_invSize * 2.0 - 1.0, 0.0, 1.0);
    });

const char* const kSpriteFragment = GLSL(
    in vec2 v_uv;
    in vec4 v_color;
    layout(location = 0) out vec4 o_color;
    uniform sampler2D u_texture;
    // Plain-colour quads carry texture coordinates far below zero (SpriteBatch::kPlainUv).
    void main() { o_color = v_uv.x < -2.0 ? v_color : v_color * texture(u_texture, v_uv); });

// Gives plain-colour quads the same result as kSpriteFragment without needing a texture; textured
// quads would lose their image here.
const char* const kPlainSpriteFragment = GLSL(
    in vec2 v_uv;
    in vec4 v_color;
    layout(location = 0) out vec4 o_color;
    void main() { o_color = v_color; });

#undef COMMON_SCENE
#undef PER_TRIANGLE
#undef GLSL

}  // namespace shaders
