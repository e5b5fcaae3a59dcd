#ifndef SHADER_GLSL_SOURCES_H
#define SHADER_GLSL_SOURCES_H

// The GLSL texts of the program table, shared by several rows each. GLSL 1.10
// without a version line: a row's prefix must be able to come first.

// Vertex sources.
extern const char object_vs[];
extern const char textured_vs[];
extern const char tcgen_vs[];
extern const char bump_vs[];
extern const char tcgen_bump_vs[];
extern const char ground_vs[];
extern const char copy_vs[];
extern const char ghost_vs[];
extern const char stain_vs[];
extern const char shadow_vs[];
extern const char blood_vs[];
extern const char fullscreen_vs[];
extern const char raytrace_vs[];
extern const char reflection_vs[];
extern const char capsule_reflection_vs[];

// Fragment sources of the object programs.
extern const char diff_fs[];
extern const char difftex_fs[];
extern const char simp_fs[];
extern const char simptex_fs[];
extern const char topsimptex_fs[];
extern const char simpd_fs[];
extern const char simpdtex_fs[];
extern const char diff_ao4_fs[];
extern const char diff_ao6_fs[];
extern const char diff_ao12_fs[];
extern const char difftex_ao4_fs[];
extern const char difftex_ao6_fs[];
extern const char difftex_ao12_fs[];
extern const char difftex_bump_fs[];
extern const char difftex_ao4_bump_fs[];
extern const char difftex_ao6_bump_fs[];
extern const char difftex_ao12_bump_fs[];

// Fragment sources of the floor, shadows, stains, ghosts and blood.
extern const char ground_fs[];
extern const char ground_ao4_fs[];
extern const char ground_ao6_fs[];
extern const char ground_ao12_fs[];
extern const char copy_fs[];
extern const char ghost_fs[];
extern const char stain_fs[];
extern const char staincopy_fs[];
extern const char shadow_fs[];
extern const char shadow_floor_fs[];
extern const char blood_fs[];
extern const char blood_1_fs[];

// Fragment sources of the full-screen passes.
extern const char combine_fs[];
extern const char smooth_fs[];
extern const char final_fs[];
extern const char bumpmap_fs[];
extern const char depthfilter_fs[];
extern const char gaussian_fs[];
extern const char anaglyph_fs[];
extern const char texture_fs[];

// Fragment sources of the reflection and ray-trace rows (after common_fragment_header).
extern const char raytrace_fs[];
extern const char reflection_fs[];
extern const char refbackground_fs[];
extern const char diff_ao12_shiny_fs[];
extern const char difftex_ao12_shiny_fs[];
extern const char difftexbump_ao12_shiny_fs[];
extern const char raytracespheres_fs[];
extern const char raytracecylinders_fs[];
extern const char raytraceboxes_fs[];

#endif
