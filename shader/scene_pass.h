#ifndef SHADER_SCENE_PASS_H
#define SHADER_SCENE_PASS_H

// The shader renderer's first and floor passes of a frame: the camera and
// lighting of the frame, the sky with its sun and their floor mirror image,
// the mirrored background, the queueing of the fight, and the floor with its
// soft occlusion, fog, blood stains and sun shadows. Main thread, with the
// renderer's GL context current.

#include <cstdint>

#include "shader/render_shader.h"

struct WorldShader;

// The smallest fog distance the fog rate is built from: a shorter (or zero) one would give an
// infinite rate.
#define MIN_FOG_DISTANCE 0.001f
// The sky dome's radius in world units.
#define SKY_DOME_SCALE 950.0f

/// The camera position in world coordinates from a column-major modelview holding the camera only.
void camera_eye_from_modelview(const float m[16], float eye[3]);
/// Scene pass start: camera_eye from the current modelview, the sky, the lighting uniforms.
void begin_scene_pass(RenderShader* r);
/// The linked program of the first table row named `name`, or 0.
uint32_t program_named(const char* name);
/// Loads the frame's lighting from the world shader into every object, shadow and reflection
/// program that linked (each made current in turn; program 0 afterwards is the caller's).
void load_lighting_uniforms();
/// The sky dome, the sun (with sharp shadows) and their mirror images; nothing with the sky off.
void draw_sky(RenderShader* r);
/// Scene pass end: the mirrored background (option "reflection" on, sky off), then the fight,
/// hair and items queued, as outlines while the mod editor's wireframe mode is on.
void queue_scene_pass(RenderShader* r);

/// The fog rate of "fogcolor".w: -1 / (distance x ln 2), the distance at least MIN_FOG_DISTANCE.
float fog_rate(float fog_distance);
/// The floor's colour: floor x ambient, plus floor x sunshine x the sun's height with sharp shadows.
void floor_light_color(const WorldShader* w, float out[4]);
/// Depth test and writes on, back faces culled (counter-clockwise front), blending by source
/// alpha, lighting, smoothing and texture-coordinate generation off.
void set_default_3d_state();
/// The floor: occluders into the quarter-size target, then the floor plane with fog, the blood
/// stains and, with sharp shadows, the sun taken away under the queued records.
void draw_floor_and_fog(RenderShader* r);

/// With option "depthoffield" on: the window's depth (the screen-copy size) into dof_depth_copy
/// (GL_DEPTH_COMPONENT24), made on first use.
void copy_depth_for_dof(RenderShader* r);
/// With option "depthoffield" on and its programs and targets there: the window's colour into
/// dof_color_copy (made on first use), the depth filter into target 2, the gaussian into target 3
/// ("FilterSwitch" 0) and back over the window ("FilterSwitch" 1). Leaves the window bound and
/// no program.
void apply_depth_of_field(RenderShader* r);
/// Test seam: told every uniform apply_depth_of_field sets (name, n values) and, as "draw" with
/// the target (-1 the window), every quad it draws. Null stops it.
typedef void (*DofProbe)(const char* name, const float* values, int n);
void set_dof_probe(DofProbe probe);

#endif
