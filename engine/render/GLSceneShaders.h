#pragma once

namespace engine::scene_glsl {

/// Vertex attribute slots the scene programs share: the mesh cache's vertex arrays and the
/// back end's instance and particle buffers bind to these.
constexpr unsigned int A_POSITION = 0, A_NORMAL = 1, A_COLOR = 2, A_MODEL = 3 /* 3..6 */, A_INST_COLOR = 7,
                       A_INST_EMISSION = 8;

/// GLSL of the scene's programs, without a #version line (LinkShaderProgram adds it).
/// Lit, shadowed, instanced meshes; with NO_SHADOW_TAPS defined (given to LinkShaderProgram)
/// the same without reading the shadow map, for what no caster can shadow: a software
/// rasteriser runs both sides of a shader's branch, so only a separate program saves the taps.
/// With DOUBLE_SIDED defined, faces seen from behind are lit as their front would be (single
/// sided meshes are drawn with back faces culled and need not carry the back's lighting).
extern const char* const NO_SHADOW_TAPS;
extern const char* const DOUBLE_SIDED;
extern const char* const MESH_VS;
extern const char* const MESH_FS;
/// Depth only, for the shadow map.
extern const char* const DEPTH_VS;
extern const char* const DEPTH_FS;
/// Soft camera-facing discs.
extern const char* const PARTICLE_VS;
extern const char* const PARTICLE_FS;
/// Unlit coloured triangles (ribbons).
extern const char* const FLAT_VS;
extern const char* const FLAT_FS;
/// The offscreen scene target stretched over the drawable (drawn as three vertices, no data).
extern const char* const COMPOSE_VS;
extern const char* const COMPOSE_FS;

} // namespace engine::scene_glsl
