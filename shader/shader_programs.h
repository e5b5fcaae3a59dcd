#ifndef SHADER_SHADER_PROGRAMS_H
#define SHADER_SHADER_PROGRAMS_H

// The GLSL programs of the shader renderers: one static table of 64 rows,
// compiled and linked when a shader renderer starts, and the active program
// slots chosen from the rows that linked. The options whose programs did not
// link are switched off with a line on standard error. Main thread, with the
// renderer's GL context current.
//
// Uniforms the programs read (types as declared in the texts):
//   vec4 "konstant" (x capsule stretch, z floor mirror -2), vec4 "globalcolor",
//   vec3 "lightdir", vec3 "lightdir_sun", vec2 "lightfov", vec4 "highlightcolor",
//   vec4 "ambient_color", vec4 "sun_color", mat3 "rotmat", vec4 "occa".."occl",
//   vec3 "vlightdir", vec4 "fogcolor", vec4 "backgroundcolor", vec4 "mirrorcolor",
//   float "move", sampler2D "texture0", "texture1", "s0".."s7", "depth_tex",
//   "skytexture"; vec4 "param", vec2 "step", float "focus_depth", "fstop",
//   vec2 "WinCoord", int "FilterSwitch"; vec4 "floorcolor", "reflectorsphere",
//   "capsule", and the ray-trace primitives "s0".."s5", "a0".."a3", "c0".."c5",
//   "sa".."sp". The vertex attribute of the bump programs is vec3 "tangent".

#include <cstdint>

// Rows of the table (the null row follows them).
#define NUM_SHADER_PROGRAMS 64
// A fragment text is built from prefix, header and source in a buffer of this size.
#define SHADER_SOURCE_LIMIT 16384

// Feature bits of a row.
#define SHADER_FEATURE_BASIC 1
#define SHADER_FEATURE_SHADOW 2
#define SHADER_FEATURE_MOTIONBLUR 4
#define SHADER_FEATURE_BLOOD_SIMPLE 8
#define SHADER_FEATURE_BLOOD_FULL 16
#define SHADER_FEATURE_AO4 32
#define SHADER_FEATURE_AO6 64
#define SHADER_FEATURE_AO12 128
#define SHADER_FEATURE_TCGEN 256
#define SHADER_FEATURE_BUMP 512
#define SHADER_FEATURE_BUMPGEN 1024
#define SHADER_FEATURE_DOF 2048
#define SHADER_FEATURE_ANAGLYPH 4096
#define SHADER_FEATURE_RAYTRACE 8192

struct ShaderProgram {
    const char* prefix;  // before the header and the fragment source; "" for most rows
    const char* name;    // null on the end row
    uint32_t* handle;    // receives the linked program; 0 there after a failed row
    const char* header;  // null or common_fragment_header
    const char* fragment_source;
    const char* vertex_source;
    int features;            // SHADER_FEATURE_* bits
    int linked;              // 1 once linked and accepted
    uint32_t vertex_shader;  // GL ids of the row's shader objects
    uint32_t fragment_shader;
};

// The program ids the renderer draws with; 0 = none.
struct ActivePrograms {
    uint32_t simp, simpd, simptex, simpdtex;
    uint32_t diff, difftex, difftex_tcgen;
    uint32_t difftex_bump, difftex_tcgen_bump;
    uint32_t ground, copy, ghost, topsimptex, stain, staincopy, shadow, shadow_floor;
    uint32_t blood;
    uint32_t combine, smooth, final;
    uint32_t depthfilter, gaussian;
    uint32_t anaglyph, texture;
};

// NUM_SHADER_PROGRAMS rows, then a row with a null name.
extern ShaderProgram shader_program_table[NUM_SHADER_PROGRAMS + 1];
// The sky, fresnel and colour functions of the reflection and ray-trace rows.
extern const char common_fragment_header[];
extern ActivePrograms active_programs;
// 1 when every basic row linked.
extern int basic_programs_ok;
// The best blood program's bits (8 simple, 16 full); kept from one init to the next.
extern int blood_level;
// Occluders of the ground program: 0, 4, 6 or 12.
extern int ground_ao_level;

/// Compiles `vertex_source` and prefix + header (may be null) + `fragment_source`, links them.
/// The shader ids go to *vs and *fs. A non-empty fragment log is printed as "fragment program:
/// %s\n%s\n" on standard output, a failed link as "failed:". Returns the program, or 0.
uint32_t compile_shader_program(const char* vertex_source, const char* header, const char* fragment_source,
                                const char* name, const char* prefix, uint32_t* vs, uint32_t* fs);
/// Compiles every row, then chooses the features and slots. Returns 0, or 1 when a basic row failed.
int init_shader_programs();
/// Sets basic_programs_ok, blood_level and option "raytracing" from the rows that linked.
void compute_shader_features();
/// Fills the active slots by the options and switches off (and reports) what did not link.
void report_shader_features();
/// Detaches and deletes every linked row's shaders and program; linked flags and handles stay.
void delete_shader_programs();

/// Test seam: rows for which `refuse(row)` is true count as not linked (their GL objects are
/// still created and deleted as usual). Null restores the real outcome.
void set_shader_row_refusal(bool (*refuse)(int row));

#endif
