/*
 * GLSL vertex and fragment sources for objects, each variant pasted together from string macros
 * into one char array. Every vertex program shares OBJECT_VS_PLACE and adds texture coordinates, a
 * spherical mapping or a tangent frame. Each fragment program joins a lighting header, a plain or
 * normal-mapped surface, an optional contrast-stretched texel, an occluder sum over 4, 6 or 12
 * sphere uniforms, and a main function. The pieces are ordered so every uniform, varying and
 * function is declared before a later piece uses it. The simp programs form a lighter family with
 * their own lighting and no occluders.
 */
#include "shader/glsl_sources.h"

// The object programs: the model transform comes in texture matrix 0,
// "konstant".x stretches a unit capsule along z and "konstant".z scales the
// world z before projection (-2 mirrors the object in the floor).

#define OBJECT_VS_HEAD                                                                                                 \
    "uniform vec4 konstant;\n"                                                                                         \
    "varying vec3 normal;\n"                                                                                           \
    "varying vec3 worldpos;\n"

// Each vertex moves away from z = 0 by konstant.x, and z = 0 itself moves up: with konstant.x =
// 0.5, z = -0.1 becomes -0.6 and 0.1 becomes 0.6. The normal goes through the matrix with w = 0,
// so translation does not reach it. worldpos is taken before the z scale, so a mirrored draw still
// hands the unmirrored height to the fragment test.
#define OBJECT_VS_PLACE                                                                                                \
    "  vec4 v = gl_Vertex;\n"                                                                                          \
    "  v.z += v.z < 0.0 ? -konstant.x : konstant.x;\n"                                                                 \
    "  vec4 w = gl_TextureMatrix[0] * v;\n"                                                                            \
    "  normal = (gl_TextureMatrix[0] * vec4(gl_Normal, 0.0)).xyz;\n"                                                   \
    "  worldpos = w.xyz;\n"                                                                                            \
    "  w.z *= 1.0 + konstant.z;\n"                                                                                     \
    "  gl_Position = gl_ModelViewProjectionMatrix * w;\n"

// Spherical coordinates of the turned local vertex.
#define TCGEN_VS_COORDS                                                                                                \
    "  vec3 r = rotmat * gl_Vertex.xyz;\n"                                                                             \
    "  gl_TexCoord[0] = vec4(atan(-r.x, -r.y) / (-2.0 * 3.142) + 0.5,\n"                                               \
    "                        atan(r.z, length(r.xy)) / 3.142 + 0.5, 0.0, 1.0);\n"

#define BUMP_VS_HEAD                                                                                                   \
    "attribute vec3 tangent;\n"                                                                                        \
    "varying vec3 tangent_w;\n"                                                                                        \
    "varying vec3 bitangent;\n"

// Uses the world normal that OBJECT_VS_PLACE writes, so this piece must come after it; normalizing
// the basis is left to the fragment side.
#define BUMP_VS_FRAME                                                                                                  \
    "  tangent_w = (gl_TextureMatrix[0] * vec4(tangent, 0.0)).xyz;\n"                                                  \
    "  bitangent = cross(normal, tangent_w);\n"

const char object_vs[] = OBJECT_VS_HEAD "void main()\n{\n" OBJECT_VS_PLACE "}\n";

const char textured_vs[] =
    OBJECT_VS_HEAD "void main()\n{\n" OBJECT_VS_PLACE "  gl_TexCoord[0] = gl_MultiTexCoord0;\n}\n";

// TCGEN_VS_COORDS maps the direction of the rotmat-turned vertex to longitude s and latitude t,
// each in 0..1. Example: r = (0, -1, 0) gives atan(0, 1) = 0, so s = 0.5 and t = 0.5; r = (0, 0,
// 1) gives t = (pi / 2) / 3.142 + 0.5, about 1.
const char tcgen_vs[] = OBJECT_VS_HEAD "uniform mat3 rotmat;\nvoid main()\n{\n" OBJECT_VS_PLACE TCGEN_VS_COORDS "}\n";

// The bump fragment side samples texture1 at gl_TexCoord[0], which this program fills from texture
// unit 0.
const char bump_vs[] = OBJECT_VS_HEAD BUMP_VS_HEAD "void main()\n{\n" OBJECT_VS_PLACE
                                                   "  gl_TexCoord[0] = gl_MultiTexCoord0;\n" BUMP_VS_FRAME "}\n";

const char tcgen_bump_vs[] = OBJECT_VS_HEAD BUMP_VS_HEAD
    "uniform mat3 rotmat;\nvoid main()\n{\n" OBJECT_VS_PLACE TCGEN_VS_COORDS BUMP_VS_FRAME "}\n";

// Fragment building blocks. turn() takes a world vector into the space the
// surface normal lives in (tangent space for the bump programs).

#define FS_COMMON                                                                                                      \
    "uniform vec4 globalcolor;\n"                                                                                      \
    "uniform vec3 lightdir;\n"                                                                                         \
    "varying vec3 normal;\n"                                                                                           \
    "varying vec3 worldpos;\n"                                                                                         \
    "float diffuse(vec3 n, vec3 l)\n{\n  return dot(n, l) * 0.3 + 0.7;\n}\n"

// On a plain surface, the normal and the light both stay in world space, so turn() passes vectors
// through.
#define FS_PLAIN_SURFACE                                                                                               \
    "vec3 turn(vec3 v)\n{\n  return v;\n}\n"                                                                           \
    "vec3 surface_normal()\n{\n  return normalize(normal);\n}\n"

// Projects world vectors onto the tangent, bitangent and normal, the space the normal map is
// stored in. A texel of (0.5, 0.5, 1.0) decodes to (0, 0, 1), the unbent normal.
#define FS_BUMP_SURFACE                                                                                                \
    "uniform sampler2D texture1;\n"                                                                                    \
    "varying vec3 tangent_w;\n"                                                                                        \
    "varying vec3 bitangent;\n"                                                                                        \
    "vec3 turn(vec3 v)\n{\n"                                                                                           \
    "  return vec3(dot(v, normalize(tangent_w)), dot(v, normalize(bitangent)), dot(v, normalize(normal)));\n}\n"       \
    "vec3 surface_normal()\n{\n"                                                                                       \
    "  return normalize(texture2D(texture1, gl_TexCoord[0].st).rgb * 2.0 - 1.0);\n}\n"

// The texture un-premultiplied, contrast-scaled around 0.5 and premultiplied again.
#define FS_TEXEL                                                                                                       \
    "uniform sampler2D texture0;\n"                                                                                    \
    "uniform vec4 highlightcolor;\n"                                                                                   \
    "vec4 texel()\n{\n"                                                                                                \
    "  vec4 t = texture2D(texture0, gl_TexCoord[0].st);\n"                                                             \
    "  vec3 c = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);\n"                                                                \
    "  c = (c - 0.5) * max(highlightcolor.rgb, vec3(0.0)) + 0.5;\n"                                                    \
    "  return vec4(c * t.a, t.a);\n}\n"

// Each occluder is one vec4: xyz is its world centre and w its radius. Use a DECL only with the
// SUM of the same count, because the longer sums name uniforms that only the longer declarations
// provide.
#define OCC_DECL4 "uniform vec4 occa, occb, occc, occd;\n"
#define OCC_DECL6 OCC_DECL4 "uniform vec4 occe, occf;\n"
#define OCC_DECL12 OCC_DECL6 "uniform vec4 occg, occh, occi, occj, occk, occl;\n"
#define OCC_SUM4 "occ(occa, n) + occ(occb, n) + occ(occc, n) + occ(occd, n)"
#define OCC_SUM6 OCC_SUM4 " + occ(occe, n) + occ(occf, n)"
#define OCC_SUM12 OCC_SUM6 " + occ(occg, n) + occ(occh, n) + occ(occi, n) + occ(occj, n) + occ(occk, n) + occ(occl, n)"

// Occluder term, form B: a soft, wide shadow of a sphere on the surface.
#define OCC_FORM_B                                                                                                     \
    "float occ(vec4 o, vec3 n)\n{\n"                                                                                   \
    "  vec3 p = o.xyz - worldpos;\n"                                                                                   \
    "  float l = max(length(p), 0.0001);\n"                                                                            \
    "  float s = 1.0 / (l + 0.6 * o.w);\n"                                                                             \
    "  float d = dot(n, turn(p)) + o.w;\n"                                                                             \
    "  float b = dot(p, lightdir) / l * 0.5 + 0.5;\n"                                                                  \
    "  return max(b * d * s * s * s * o.w * o.w * 0.9 - 0.005, 0.0);\n}\n"

// Occluder term, form C: a tighter shadow averaged over the sphere's two sides.
#define OCC_FORM_C                                                                                                     \
    "float occ(vec4 o, vec3 n)\n{\n"                                                                                   \
    "  vec3 p = o.xyz - worldpos;\n"                                                                                   \
    "  float l = max(length(p), 0.0001);\n"                                                                            \
    "  float s = 1.0 / (l + o.w);\n"                                                                                   \
    "  float np = dot(n, turn(p));\n"                                                                                  \
    "  float d = 0.5 * (max(np + o.w, 0.0) + max(np - o.w, 0.0));\n"                                                   \
    "  float b = dot(p, lightdir) / l * 0.5 + 0.5;\n"                                                                  \
    "  return max(b * d * s * s * s * o.w * o.w * 3.0 - 0.005, 0.0);\n}\n"

// diffuse() maps n·l from -1..1 to 0.4..1.0 for unit vectors. AO subtracts the occluder sum from
// that intensity, then TEX multiplies the lit colour, alpha included, by the texel. Fragments
// whose worldpos.z is below 0 are discarded.
#define FS_MAIN(AO, TEX)                                                                                               \
    "void main()\n{\n"                                                                                                 \
    "  if (worldpos.z < 0.0)\n    discard;\n"                                                                          \
    "  vec3 n = surface_normal();\n"                                                                                   \
    "  float i = diffuse(n, turn(lightdir))" AO ";\n"                                                                  \
    "  vec4 c = vec4(globalcolor.rgb * i, globalcolor.a);\n" TEX "  gl_FragColor = c;\n}\n"

#define NO_AO ""
#define AO4 " - (" OCC_SUM4 ")"
#define AO6 " - (" OCC_SUM6 ")"
#define AO12 " - (" OCC_SUM12 ")"
#define TEX "  c *= texel();\n"

// Lighting only: no texture and no occluders.
const char diff_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_MAIN(NO_AO, "");
// FS_TEXEL in use: t = (0.3, 0.3, 0.3, 0.5) with highlightcolor.rgb = 2 gives c = 0.6, then (0.6 -
// 0.5) × 2 + 0.5 = 0.7, returned as 0.35 with alpha 0.5. A highlight of 1 leaves the texel
// unchanged; 0 or below gives a flat 0.5 grey times alpha.
const char difftex_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_TEXEL FS_MAIN(NO_AO, TEX);

const char diff_ao4_fs[] = FS_COMMON FS_PLAIN_SURFACE OCC_DECL4 OCC_FORM_B FS_MAIN(AO4, "");
const char diff_ao6_fs[] = FS_COMMON FS_PLAIN_SURFACE OCC_DECL6 OCC_FORM_B FS_MAIN(AO6, "");
const char diff_ao12_fs[] = FS_COMMON FS_PLAIN_SURFACE OCC_DECL12 OCC_FORM_B FS_MAIN(AO12, "");
// OCC_FORM_C averages d over the sphere's near and far side, each clamped at 0, and scales by 3.
// Same example: s = 1 / 0.6, s³ ≈ 4.63, d = 0.5 × (0.6 + 0.4) = 0.5, so 0.5 × 4.63 × 0.01 × 3 -
// 0.005 ≈ 0.064.
const char difftex_ao4_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_TEXEL OCC_DECL4 OCC_FORM_C FS_MAIN(AO4, TEX);
const char difftex_ao6_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_TEXEL OCC_DECL6 OCC_FORM_C FS_MAIN(AO6, TEX);
const char difftex_ao12_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_TEXEL OCC_DECL12 OCC_FORM_B FS_MAIN(AO12, TEX);

// In the bump rows, turn() takes p and lightdir into tangent space, where the normal map's n
// lives.
const char difftex_bump_fs[] = FS_COMMON FS_BUMP_SURFACE FS_TEXEL FS_MAIN(NO_AO, TEX);
const char difftex_ao4_bump_fs[] = FS_COMMON FS_BUMP_SURFACE FS_TEXEL OCC_DECL4 OCC_FORM_C FS_MAIN(AO4, TEX);
const char difftex_ao6_bump_fs[] = FS_COMMON FS_BUMP_SURFACE FS_TEXEL OCC_DECL6 OCC_FORM_C FS_MAIN(AO6, TEX);
const char difftex_ao12_bump_fs[] = FS_COMMON FS_BUMP_SURFACE FS_TEXEL OCC_DECL12 OCC_FORM_C FS_MAIN(AO12, TEX);

// The shiny rows follow the common header (getFresnel): the AO-12 result, its
// alpha the part of the light the surface does not mirror.
#define FS_SHINY_MAIN(TEX)                                                                                             \
    "void main()\n{\n"                                                                                                 \
    "  if (worldpos.z < 0.0)\n    discard;\n"                                                                          \
    "  vec3 n = surface_normal();\n"                                                                                   \
    "  float i = diffuse(n, turn(lightdir))" AO12 ";\n"                                                                \
    "  vec4 c = vec4(globalcolor.rgb * i, globalcolor.a);\n" TEX                                                       \
    "  vec3 eye = (gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0)).xyz;\n"                                       \
    "  c.a = 1.0 - getFresnel(normalize(normal), normalize(worldpos - eye));\n"                                        \
    "  gl_FragColor = c;\n}\n"

// FS_SHINY_MAIN finds the eye by sending the modelview origin through its inverse. It gives
// getFresnel the interpolated world normal rather than surface_normal(), because the view vector
// is in world space; so in the bump variant the normal map leaves the alpha unchanged.
const char diff_ao12_shiny_fs[] = FS_COMMON FS_PLAIN_SURFACE OCC_DECL12 OCC_FORM_B FS_SHINY_MAIN("");
const char difftex_ao12_shiny_fs[] = FS_COMMON FS_PLAIN_SURFACE FS_TEXEL OCC_DECL12 OCC_FORM_B FS_SHINY_MAIN(TEX);
const char difftexbump_ao12_shiny_fs[] = FS_COMMON FS_BUMP_SURFACE FS_TEXEL OCC_DECL12 OCC_FORM_B FS_SHINY_MAIN(TEX);

// The simple programs: a lighting field of view instead of the fixed 0.3 / 0.7.

#define SIMP_COMMON                                                                                                    \
    "uniform vec4 globalcolor;\n"                                                                                      \
    "uniform vec3 lightdir;\n"                                                                                         \
    "uniform vec2 lightfov;\n"                                                                                         \
    "varying vec3 normal;\n"                                                                                           \
    "varying vec3 worldpos;\n"

#define SIMP_TEXTURE "uniform sampler2D texture0;\n"
#define SIMP_SUN "uniform vec4 ambient_color;\nuniform vec4 sun_color;\nuniform vec3 lightdir_sun;\n"

// lightfov is a scale and offset for n·l: lightfov = (0.3, 0.7) gives the same intensity as
// diffuse(). No turn(), texel stretch or occluders apply here.
#define SIMP_MAIN(SHADE, TEX)                                                                                          \
    "void main()\n{\n"                                                                                                 \
    "  if (worldpos.z < 0.0)\n    discard;\n"                                                                          \
    "  vec3 n = normalize(normal);\n"                                                                                  \
    "  float i = dot(n, lightdir) * lightfov.x + lightfov.y;\n"                                                        \
    "  vec4 c = vec4(" SHADE ", globalcolor.a);\n" TEX "  gl_FragColor = c;\n}\n"

#define SIMP_SHADE "globalcolor.rgb * i"
// The ambient colour is scaled by that intensity, and sun_color is added by n·lightdir_sun clamped
// at 0, so the sun can only brighten.
#define SIMPD_SHADE "globalcolor.rgb * (ambient_color.rgb * i + sun_color.rgb * max(dot(n, lightdir_sun), 0.0))"
// A plain texture multiply, without the contrast stretch of texel().
#define SIMP_TEX "  c *= texture2D(texture0, gl_TexCoord[0].st);\n"

const char simp_fs[] = SIMP_COMMON SIMP_MAIN(SIMP_SHADE, "");
const char simptex_fs[] = SIMP_COMMON SIMP_TEXTURE SIMP_MAIN(SIMP_SHADE, SIMP_TEX);
const char simpd_fs[] = SIMP_COMMON SIMP_SUN SIMP_MAIN(SIMPD_SHADE, "");
const char simpdtex_fs[] = SIMP_COMMON SIMP_SUN SIMP_TEXTURE SIMP_MAIN(SIMPD_SHADE, SIMP_TEX);

// The sky's program: its mirror image below the floor is drawn too.
const char topsimptex_fs[] = "uniform vec4 globalcolor;\n"
                             "uniform sampler2D texture0;\n"
                             "void main()\n{\n"
                             "  gl_FragColor = globalcolor * texture2D(texture0, gl_TexCoord[0].st);\n}\n";
