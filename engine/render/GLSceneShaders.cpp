/*
 * GLSL text for the scene's programs, kept as vertex and fragment pairs that must agree on their
 * varyings. The depth pair fills the shadow map that the mesh pair later compares against, so
 * casters are drawn before the meshes that read it. The mesh vertex stage does all the lighting
 * and hands on two colours, the lit one and the part a shadow removes. Attribute locations are
 * written here as plain numbers and have to match the A_ constants in the header.
 */
#include "engine/render/GLSceneShaders.h"

namespace engine::scene_glsl {

// The newline matters: the define is put directly in front of the source, and without it the first
// declaration would become part of the macro.
const char* const NO_SHADOW_TAPS = "#define NO_SHADOW_TAPS\n";
// Adds varyings to both stages, so both must be built with it or the fragment inputs have no
// matching outputs.
const char* const DOUBLE_SIDED = "#define DOUBLE_SIDED\n";

// The light is directional and the scene's faces are flat (or nearly so), so the lighting is
// the same at every point of a face: it is worked out per vertex, and the fragments only
// interpolate it and, where a caster may shadow them, read the shadow map. A software
// rasteriser pays for every instruction of every fragment.
const char* const MESH_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;  // 0: no shadows
// Fully lit colour (rgb) and alpha; for the back of double-sided faces the same lit as a
// front facing the other way.
out vec4 vLit;
#ifdef DOUBLE_SIDED
out vec3 vLitBack;
#endif
#ifndef NO_SHADOW_TAPS
// What a shadow takes away from the lit colour, front and back.
out vec3 vShade;
#ifdef DOUBLE_SIDED
out vec3 vShadeBack;
#endif
// Shadow map coordinates; z and w: the compared depth for the front and the back (the
// light's orthographic, so they interpolate linearly).
out vec4 vShadowPos;
#endif
vec3 Ambient(vec3 n) { return mix(uAmbientGround, uAmbientSky, clamp(n.y * 0.5 + 0.5, 0.0, 1.0)); }
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(iModel))) * aNormal);
    vec4 color = aColor * iColor;
    bool unlit = iEmission.a > 0.5;
    float facing = dot(n, -uLightDir);
    float lambert = max(facing, 0.0), lambertBack = max(-facing, 0.0);
    vec3 direct = color.rgb * uLightColor * lambert, directBack = color.rgb * uLightColor * lambertBack;
    vLit = vec4(unlit ? color.rgb : color.rgb * Ambient(n) + direct + iEmission.rgb, color.a);
#ifdef DOUBLE_SIDED
    vLitBack = unlit ? color.rgb : color.rgb * Ambient(-n) + directBack + iEmission.rgb;
#endif
#ifndef NO_SHADOW_TAPS
    vShade = unlit ? vec3(0.0) : direct * uShadowStrength;
#ifdef DOUBLE_SIDED
    vShadeBack = unlit ? vec3(0.0) : directBack * uShadowStrength;
#endif
    vec3 p = (uShadowMatrix * world).xyz * 0.5 + 0.5;
    // Grazing faces need more bias against shadowing themselves.
    vShadowPos = vec4(p.xy, p.z - (0.0004 + 0.0016 * (1.0 - lambert)), p.z - (0.0004 + 0.0016 * (1.0 - lambertBack)));
#endif
    gl_Position = uViewProj * world;
}
)";

// Only direct light is in vShade, so ambient and emission survive in full shadow. With vLit 0.8,
// vShade 0.3 and a tap half covered, the result is 0.8 - 0.3 * 0.5 = 0.65. The shadow texture
// needs depth comparison switched on for sampler2DShadow.
const char* const MESH_FS = R"(in vec4 vLit;
#ifdef DOUBLE_SIDED
in vec3 vLitBack;
#endif
#ifndef NO_SHADOW_TAPS
in vec3 vShade;
#ifdef DOUBLE_SIDED
in vec3 vShadeBack;
#endif
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
void main() {
#ifdef DOUBLE_SIDED
    // A face seen from behind is lit as its front would be.
    vec3 lit = gl_FrontFacing ? vLit.rgb : vLitBack;
#else
    vec3 lit = vLit.rgb;
#endif
#ifndef NO_SHADOW_TAPS
#ifdef DOUBLE_SIDED
    vec3 shade = gl_FrontFacing ? vShade : vShadeBack;
    float depth = gl_FrontFacing ? vShadowPos.z : vShadowPos.w;
#else
    vec3 shade = vShade;
    float depth = vShadowPos.z;
#endif
    // One filtered tap (a hardware-compared 2 x 2) softens the edge: more taps would widen it
    // by a texel at most, and every tap is paid for by every fragment. Outside the map is lit.
    float inShadow = 1.0 - texture(uShadowMap, vec3(vShadowPos.xy, depth));
    bool outside = any(lessThan(vShadowPos.xy, vec2(0.0))) || any(greaterThan(vShadowPos.xy, vec2(1.0))) || depth >= 1.0;
    lit -= shade * (outside ? 0.0 : inShadow);
#endif
    fragColor = vec4(lit, vLit.a);
}
)";

// uViewProj must hold the same light matrix MESH_VS gets as uShadowMatrix, or the stored and
// compared depths do not line up.
const char* const DEPTH_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";

// Empty because depth is written from gl_Position without any colour output; the stage still has
// to exist, as LinkShaderProgram takes both.
const char* const DEPTH_FS = R"(void main() {}
)";

// Expects corners from -0.5 to 0.5, so w is the full width: corner (0.5, -0.5) at size 2 lands one
// unit right and one down. Slots 7 and 8 carry other data here than in MESH_VS.
const char* const PARTICLE_VS = R"(layout(location = 0) in vec2 aCorner;
layout(location = 7) in vec4 iPositionSize;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner * 2.0;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Solid up to 0.55 of the radius, half alpha at 0.775, nothing from 1.0. The colour is not
// premultiplied, so the blend must scale it by source alpha.
const char* const PARTICLE_FS = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // Past the rim the alpha is 0 and the blend leaves the pixel as it was: no discard, which
    // would cost a software rasteriser more than it saves.
    float d = length(vCorner);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, d)));
}
)";

// There is no model matrix: positions must already be in world space.
const char* const FLAT_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Alpha passes through unmultiplied, as for particles.
const char* const FLAT_FS = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The scene drawn offscreen at a scale, stretched over the drawable: one triangle that covers
// it, its corners from the vertex number, no vertex data.
const char* const COMPOSE_VS = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// vUv reaches 2 at the triangle's far corners, but the part inside the viewport spans exactly 0 to
// 1, so the whole texture fills it at any size.
const char* const COMPOSE_FS = R"(in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

} // namespace engine::scene_glsl
