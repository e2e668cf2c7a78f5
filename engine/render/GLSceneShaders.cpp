#include "engine/render/GLSceneShaders.h"

namespace engine::scene_glsl {

const char* const NO_SHADOW_TAPS = "#define NO_SHADOW_TAPS\n";

const char* const MESH_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadowPos;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vColor = aColor * iColor;
    vEmission = iEmission;
    vShadowPos = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

const char* const MESH_FS = R"(in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows
out vec4 fragColor;
float Lightness(float lambert) {
#ifdef NO_SHADOW_TAPS
    return 1.0;
#else
    if (uShadowStrength <= 0.0 || lambert <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    // One filtered tap (a hardware-compared 2 x 2) softens the edge: a software rasteriser pays
    // for every tap of every fragment, and more taps widen the soft edge by a texel at most.
    float bias = 0.0004 + 0.0016 * (1.0 - lambert);
    return 1.0 - uShadowStrength * (1.0 - texture(uShadowMap, vec3(p.xy, p.z - bias)));
#endif
}
void main() {
    vec3 n = normalize(vNormal);
    // Double-sided materials: a face seen from behind is lit as its front would be.
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
    float lambert = max(dot(n, -uLightDir), 0.0);
    vec3 lit = vColor.rgb * (ambient + uLightColor * lambert * Lightness(lambert)) + vEmission.rgb;
    fragColor = vec4(vEmission.a > 0.5 ? vColor.rgb : lit, vColor.a);
}
)";

const char* const DEPTH_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";

const char* const DEPTH_FS = R"(void main() {}
)";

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

const char* const PARTICLE_FS = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, d)));
}
)";

const char* const FLAT_VS = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const FLAT_FS = R"(in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

} // namespace engine::scene_glsl
