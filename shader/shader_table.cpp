/*
 * Holds the 64 program rows and the null end row that the compile and report code walks. Each row
 * points at shared GLSL texts and at its own slot of program_ids, which receives that row's linked
 * program. The features column is written as plain numbers made of the SHADER_FEATURE_* bits: for
 * example, 288 is TCGEN 256 plus AO4 32, and 896 is BUMP 512 plus TCGEN 256 plus AO12 128. Rows 50
 * and 51 carry no feature bits at all.
 */
#include "shader/glsl_sources.h"
#include "shader/shader_programs.h"

// The program table. Rows share texts; a row's linked program goes to its own
// global in program_ids.

static uint32_t program_ids[NUM_SHADER_PROGRAMS];

// The index n must be unique and, as written here, equals the row's position, so no two rows share
// a program slot. The three trailing zeros start the linked flag and the two shader ids cleared;
// compiling fills them in.
#define ROW(prefix, name, n, header, fs, vs, features)                                                                 \
    {                                                                                                                  \
        prefix, name, &program_ids[n], header, fs, vs, features, 0, 0, 0                                               \
    }

// Rows given H get the shared header placed between their prefix and their fragment source. Rows
// given nullptr compile their source with only the empty prefix in front.
#define H common_fragment_header

// Shadow rows use 3, which is BASIC plus SHADOW, and the full-screen rows use their single pass
// bit. The ray-trace rows 52 to 63 share a name and a source and differ only in the prefix that
// declares ocount ahead of the header. Each such program is therefore built for a fixed primitive
// count: 1 to 6 spheres, 1 to 4 cylinders, or 1 to 2 boxes. Prefix, header and source together are
// built in a buffer of SHADER_SOURCE_LIMIT bytes.
ShaderProgram shader_program_table[NUM_SHADER_PROGRAMS + 1] = {
    ROW("", "sh_diff", 0, nullptr, diff_fs, object_vs, 1),
    ROW("", "sh_difftex", 1, nullptr, difftex_fs, textured_vs, 1),
    ROW("", "sh_ground", 2, nullptr, ground_fs, ground_vs, 1),
    ROW("", "sh_copy", 3, nullptr, copy_fs, copy_vs, 1),
    ROW("", "sh_ghost", 4, nullptr, ghost_fs, ghost_vs, 1),
    ROW("", "sh_simp", 5, nullptr, simp_fs, object_vs, 1),
    ROW("", "sh_simptex", 6, nullptr, simptex_fs, textured_vs, 1),
    ROW("", "sh_topsimptex", 7, nullptr, topsimptex_fs, textured_vs, 1),
    ROW("", "sh_simpd", 8, nullptr, simpd_fs, object_vs, 1),
    ROW("", "sh_simpdtex", 9, nullptr, simpdtex_fs, textured_vs, 1),
    ROW("", "sh_stain", 10, nullptr, stain_fs, stain_vs, 1),
    ROW("", "sh_staincopy", 11, nullptr, staincopy_fs, copy_vs, 1),
    ROW("", "sh_ground_ao4", 12, nullptr, ground_ao4_fs, ground_vs, 32),
    ROW("", "sh_ground_ao6", 13, nullptr, ground_ao6_fs, ground_vs, 64),
    ROW("", "sh_ground_ao12", 14, nullptr, ground_ao12_fs, ground_vs, 128),
    ROW("", "sh_diff_ao4", 15, nullptr, diff_ao4_fs, object_vs, 32),
    ROW("", "sh_diff_ao6", 16, nullptr, diff_ao6_fs, object_vs, 64),
    ROW("", "sh_diff_ao12", 17, nullptr, diff_ao12_fs, object_vs, 128),
    ROW("", "sh_difftex_ao4", 18, nullptr, difftex_ao4_fs, textured_vs, 32),
    ROW("", "sh_difftex_ao6", 19, nullptr, difftex_ao6_fs, textured_vs, 64),
    ROW("", "sh_difftex_ao12", 20, nullptr, difftex_ao12_fs, textured_vs, 128),
    ROW("", "sh_difftex_tcgen", 21, nullptr, difftex_fs, tcgen_vs, 256),
    ROW("", "sh_difftex_tcgen_ao4", 22, nullptr, difftex_ao4_fs, tcgen_vs, 288),
    ROW("", "sh_difftex_tcgen_ao6", 23, nullptr, difftex_ao6_fs, tcgen_vs, 320),
    ROW("", "sh_difftex_tcgen_ao12", 24, nullptr, difftex_ao12_fs, tcgen_vs, 384),
    ROW("", "sh_difftex_bump", 25, nullptr, difftex_bump_fs, bump_vs, 512),
    ROW("", "sh_difftex_ao4_bump", 26, nullptr, difftex_ao4_bump_fs, bump_vs, 544),
    ROW("", "sh_difftex_ao6_bump", 27, nullptr, difftex_ao6_bump_fs, bump_vs, 576),
    ROW("", "sh_difftex_ao12_bump", 28, nullptr, difftex_ao12_bump_fs, bump_vs, 640),
    ROW("", "sh_difftex_tcgen_bump", 29, nullptr, difftex_bump_fs, tcgen_bump_vs, 768),
    ROW("", "sh_difftex_tcgen_ao4_bump", 30, nullptr, difftex_ao4_bump_fs, tcgen_bump_vs, 800),
    ROW("", "sh_difftex_tcgen_ao6_bump", 31, nullptr, difftex_ao6_bump_fs, tcgen_bump_vs, 832),
    ROW("", "sh_difftex_tcgen_ao12_bump", 32, nullptr, difftex_ao12_bump_fs, tcgen_bump_vs, 896),
    ROW("", "sh_blood", 33, nullptr, blood_fs, blood_vs, 16),
    ROW("", "sh_blood_1", 34, nullptr, blood_1_fs, blood_vs, 8),
    ROW("", "sh_shadow", 35, nullptr, shadow_fs, shadow_vs, 3),
    ROW("", "sh_shadow_floor", 36, nullptr, shadow_floor_fs, shadow_vs, 3),
    ROW("", "sh_combine", 37, nullptr, combine_fs, fullscreen_vs, 4),
    ROW("", "sh_smooth", 38, nullptr, smooth_fs, fullscreen_vs, 4),
    ROW("", "sh_final", 39, nullptr, final_fs, fullscreen_vs, 4),
    ROW("", "sh_bumpmap", 40, nullptr, bumpmap_fs, fullscreen_vs, 1024),
    ROW("", "sh_depthfilter", 41, nullptr, depthfilter_fs, fullscreen_vs, 2048),
    ROW("", "sh_gaussian", 42, nullptr, gaussian_fs, fullscreen_vs, 2048),
    ROW("", "sh_anaglyph", 43, nullptr, anaglyph_fs, fullscreen_vs, 4096),
    ROW("", "sh_texture", 44, nullptr, texture_fs, fullscreen_vs, 4096),
    ROW("", "sh_raytrace", 45, H, raytrace_fs, raytrace_vs, 8192),
    ROW("", "sh_reflection", 46, H, reflection_fs, reflection_vs, 8192),
    ROW("", "sh_capsulereflection", 47, H, reflection_fs, capsule_reflection_vs, 8192),
    ROW("", "sh_refbackground", 48, H, refbackground_fs, object_vs, 8192),
    ROW("", "sh_diff_ao12_shiny", 49, H, diff_ao12_shiny_fs, object_vs, 8192),
    ROW("", "sh_difftex_ao12_shiny", 50, H, difftex_ao12_shiny_fs, textured_vs, 0),
    ROW("", "sh_difftexbump_ao12_shiny", 51, H, difftexbump_ao12_shiny_fs, bump_vs, 0),
    ROW("const int ocount = 1;", "sh_raytracespheres", 52, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 2;", "sh_raytracespheres", 53, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 3;", "sh_raytracespheres", 54, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 4;", "sh_raytracespheres", 55, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 5;", "sh_raytracespheres", 56, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 6;", "sh_raytracespheres", 57, H, raytracespheres_fs, object_vs, 8192),
    ROW("const int ocount = 1;", "sh_raytracecylinders", 58, H, raytracecylinders_fs, object_vs, 8192),
    ROW("const int ocount = 2;", "sh_raytracecylinders", 59, H, raytracecylinders_fs, object_vs, 8192),
    ROW("const int ocount = 3;", "sh_raytracecylinders", 60, H, raytracecylinders_fs, object_vs, 8192),
    ROW("const int ocount = 4;", "sh_raytracecylinders", 61, H, raytracecylinders_fs, object_vs, 8192),
    ROW("const int ocount = 1;", "sh_raytraceboxes", 62, H, raytraceboxes_fs, object_vs, 8192),
    ROW("const int ocount = 2;", "sh_raytraceboxes", 63, H, raytraceboxes_fs, object_vs, 8192),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
};
