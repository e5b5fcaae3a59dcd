#include "shader/glsl_sources.h"

// The floor, its soft contact shadows and stains, the stencil shadows, the
// ghosts and the fluid blood. These take their colour from the vertex.

const char ground_vs[] = "varying vec3 worldpos;\n"
                         "void main()\n{\n"
                         "  worldpos = gl_Vertex.xyz;\n"
                         "  gl_FrontColor = gl_Color;\n"
                         "  gl_Position = ftransform();\n}\n";

// Depth only: the floor's colour comes from the copy pass.
const char ground_fs[] = "void main()\n{\n  gl_FragColor = vec4(0.0);\n}\n";

// Occluder term, form A, under a fixed light: the floor darkens under a sphere.
#define GROUND_AO_HEAD                                                                                                 \
    "varying vec3 worldpos;\n"                                                                                         \
    "float occ(vec4 o, vec3 n)\n{\n"                                                                                   \
    "  vec3 light = normalize(vec3(0.0, 0.701, 0.701));\n"                                                             \
    "  vec3 p = o.xyz - worldpos;\n"                                                                                   \
    "  float l = max(length(p), 0.0001);\n"                                                                            \
    "  float s = 1.0 / (l + o.w);\n"                                                                                   \
    "  float d = dot(n, p) + o.w;\n"                                                                                   \
    "  float b = dot(p, light) / l * 0.5 + 0.5;\n"                                                                     \
    "  return max(b * d * s * s * s * o.w * o.w * 1.3, 0.0);\n}\n"

#define GROUND_AO_MAIN(SUM)                                                                                            \
    "void main()\n{\n"                                                                                                 \
    "  vec3 n = vec3(0.0, 0.0, 1.0);\n"                                                                                \
    "  float r = 1.0 - (" SUM ");\n"                                                                                   \
    "  gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0 - r);\n}\n"

#define OCC_DECL4 "uniform vec4 occa, occb, occc, occd;\n"
#define OCC_DECL6 OCC_DECL4 "uniform vec4 occe, occf;\n"
#define OCC_DECL12 OCC_DECL6 "uniform vec4 occg, occh, occi, occj, occk, occl;\n"
#define OCC_SUM4 "occ(occa, n) + occ(occb, n) + occ(occc, n) + occ(occd, n)"
#define OCC_SUM6 OCC_SUM4 " + occ(occe, n) + occ(occf, n)"
#define OCC_SUM12 OCC_SUM6 " + occ(occg, n) + occ(occh, n) + occ(occi, n) + occ(occj, n) + occ(occk, n) + occ(occl, n)"

const char ground_ao4_fs[] = OCC_DECL4 GROUND_AO_HEAD GROUND_AO_MAIN(OCC_SUM4);
const char ground_ao6_fs[] = OCC_DECL6 GROUND_AO_HEAD GROUND_AO_MAIN(OCC_SUM6);
const char ground_ao12_fs[] = OCC_DECL12 GROUND_AO_HEAD GROUND_AO_MAIN(OCC_SUM12);

// Fog towards "fogcolor" by the distance to the eye; "fogcolor".w is the (negative) rate.
#define FOG_FUNCTION                                                                                                   \
    "uniform vec4 fogcolor;\n"                                                                                         \
    "uniform vec4 backgroundcolor;\n"                                                                                  \
    "float fog_factor(vec3 p)\n{\n"                                                                                    \
    "  vec3 eye = (gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0)).xyz;\n"                                       \
    "  return exp(distance(p, eye) * fogcolor.w);\n}\n"

const char copy_vs[] = "varying vec4 projpos;\n"
                       "varying vec3 worldpos;\n"
                       "void main()\n{\n"
                       "  worldpos = gl_Vertex.xyz;\n"
                       "  gl_Position = ftransform();\n"
                       "  projpos = gl_Position;\n"
                       "  gl_FrontColor = gl_Color;\n"
                       "  gl_TexCoord[0] = gl_MultiTexCoord0;\n}\n";

// The floor from the quarter-size target: where the target is opaque the floor is covered.
const char copy_fs[] = "uniform sampler2D texture0;\n"
                       "varying vec4 projpos;\n"
                       "varying vec3 worldpos;\n" FOG_FUNCTION "void main()\n{\n"
                       "  vec4 t = texture2D(texture0, projpos.xy / projpos.w * 0.5 + 0.5);\n"
                       "  float f = fog_factor(worldpos);\n"
                       "  vec3 c = (1.0 - t.a) * gl_Color.rgb;\n"
                       "  gl_FragColor = vec4(c * f + fogcolor.rgb * (1.0 - f) + backgroundcolor.rgb,\n"
                       "                      f * backgroundcolor.a);\n}\n";

// A queued see-through record, placed like the lit objects; brighter where it faces the viewer.
const char ghost_vs[] = "uniform vec4 konstant;\n"
                        "void main()\n{\n"
                        "  vec4 v = gl_Vertex;\n"
                        "  v.z += v.z < 0.0 ? -konstant.x : konstant.x;\n"
                        "  vec3 n = (gl_TextureMatrix[0] * vec4(gl_Normal, 0.0)).xyz;\n"
                        "  n = normalize(gl_NormalMatrix * n);\n"
                        "  gl_FrontColor = gl_Color * n.z;\n"
                        "  gl_Position = gl_ModelViewProjectionMatrix * (gl_TextureMatrix[0] * v);\n}\n";

const char ghost_fs[] = "void main()\n{\n  gl_FragColor = gl_Color;\n}\n";

// A stain vertex is already in the stain target's device coordinates; set 0
// holds (s, t, offset) inside the stain, set 1 its velocity.
const char stain_vs[] = "void main()\n{\n"
                        "  gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);\n"
                        "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                        "  gl_TexCoord[1] = gl_MultiTexCoord1;\n}\n";

// A point's distance grows with its sideways part across the drop's direction, so a stain
// reaches furthest along the drop's flight: by sqrt(1 + |dir|^2) against across it. Green is the
// same stain a little further along the diagonal; the copy shades the rim from their difference.
// Outside its rim a stain adds nothing (the 8-bit target would clamp a negative anyway).
const char stain_fs[] = "float stain(vec2 p, vec3 dir)\n{\n"
                        "  float side = length(cross(vec3(p, 0.0), dir));\n"
                        "  float len2 = dot(p, p) + side * side;\n"
                        "  return max((1.0 / (len2 + 0.1) - 1.0 / 1.1) * 0.03, 0.0);\n}\n"
                        "void main()\n{\n"
                        "  vec2 p = gl_TexCoord[0].xy;\n"
                        "  vec3 dir = gl_TexCoord[1].xyz;\n"
                        "  float red = stain(p, dir);\n"
                        "  float green = stain(p + vec2(gl_TexCoord[0].z), dir);\n"
                        "  gl_FragColor = vec4(red, green, 0.0, 0.0);\n}\n";

const char staincopy_fs[] = "uniform sampler2D texture0;\n"
                            "void main()\n{\n"
                            "  vec4 t = texture2D(texture0, gl_TexCoord[0].st);\n"
                            "  float r = t.r * 8.0;\n"
                            "  float g = t.g * 8.0;\n"
                            "  float a = r - 0.2;\n"
                            "  if (a < 0.0)\n    discard;\n"
                            "  float shade = (0.3 * (1.0 / (g - 0.01) - 1.0 / (r - 0.01)) + 0.7) * 1.3;\n"
                            "  gl_FragColor = vec4(gl_Color.rgb * shade, a * 12.0);\n}\n";

// Vertices facing the light are pushed along it down to the floor; below the
// floor the light comes from beneath (the mirror image's shadow).
const char shadow_vs[] = "uniform vec3 vlightdir;\n"
                         "varying vec3 worldpos;\n"
                         "void main()\n{\n"
                         "  vec4 w = gl_TextureMatrix[0] * gl_Vertex;\n"
                         "  vec3 n = (gl_TextureMatrix[0] * vec4(gl_Normal, 0.0)).xyz;\n"
                         "  vec3 l = vlightdir;\n"
                         "  if (w.z < 0.0)\n    l.z = -l.z;\n"
                         "  if (dot(n, l) > 0.0 && abs(l.z) > 0.0001)\n"
                         "    w.xyz -= l * (w.z / l.z);\n"
                         "  worldpos = w.xyz;\n"
                         "  gl_FrontColor = gl_Color;\n"
                         "  gl_Position = gl_ModelViewProjectionMatrix * w;\n}\n";

const char shadow_fs[] = "void main()\n{\n  gl_FragColor = vec4(0.0);\n}\n";

const char shadow_floor_fs[] = "varying vec3 worldpos;\n" FOG_FUNCTION "void main()\n{\n"
                               "  float f = fog_factor(worldpos);\n"
                               "  gl_FragColor = vec4(gl_Color.rgb * f + fogcolor.rgb * (1.0 - f), gl_Color.a);\n}\n";

// Each drop is a square facing the eye round its centre (the vertex; the
// normal holds the corner's offset in eye space). Set 0 holds its velocity and
// radius, sets 1 to 3 three chain neighbours (centre, radius). Everything is
// taken to eye space, where the fragment sums the drops' blobs; "move" shifts
// the drop back along its velocity.
const char blood_vs[] = "uniform float move;\n"
                        "varying vec3 worldpos;\n"
                        "varying vec3 velocity;\n"
                        "varying vec4 drop0, drop1, drop2, drop3;\n"
                        "vec4 eye_drop(vec4 d)\n{\n"
                        "  return vec4((gl_ModelViewMatrix * vec4(d.xyz, 1.0)).xyz, d.w);\n}\n"
                        "void main()\n{\n"
                        "  velocity = (gl_ModelViewMatrix * vec4(gl_MultiTexCoord0.xyz, 0.0)).xyz;\n"
                        "  vec3 centre = (gl_ModelViewMatrix * vec4(gl_Vertex.xyz, 1.0)).xyz - velocity * move;\n"
                        "  drop0 = vec4(centre, gl_MultiTexCoord0.w);\n"
                        "  drop1 = eye_drop(gl_MultiTexCoord1);\n"
                        "  drop2 = eye_drop(gl_MultiTexCoord2);\n"
                        "  drop3 = eye_drop(gl_MultiTexCoord3);\n"
                        "  worldpos = centre + vec3(gl_Normal.xy, 0.0);\n"
                        "  gl_FrontColor = gl_Color;\n"
                        "  gl_Position = gl_ProjectionMatrix * vec4(worldpos, 1.0);\n}\n";

#define BLOOD_HEAD                                                                                                     \
    "uniform vec3 lightdir;\n"                                                                                         \
    "uniform vec4 mirrorcolor;\n"                                                                                      \
    "varying vec3 worldpos;\n"                                                                                         \
    "varying vec3 velocity;\n"                                                                                         \
    "varying vec4 drop0, drop1, drop2, drop3;\n"                                                                       \
    "float blob(vec4 d, vec3 p)\n{\n"                                                                                  \
    "  vec3 q = p - d.xyz;\n"                                                                                          \
    "  float speed = length(velocity);\n"                                                                              \
    "  if (speed > 0.0001) {\n"                                                                                        \
    "    vec3 along = velocity / speed;\n"                                                                             \
    "    q -= along * dot(q, along) * 0.5;\n"                                                                          \
    "  }\n"                                                                                                            \
    "  return d.w * d.w / (dot(q, q) + 0.0001);\n}\n"

#define BLOOD_MAIN                                                                                                     \
    "void main()\n{\n"                                                                                                 \
    "  float f = field(worldpos);\n"                                                                                   \
    "  if (f < 1.0)\n    discard;\n"                                                                                   \
    "  float g = field(worldpos + lightdir * 0.001);\n"                                                                \
    "  float shade = ((g - f) * 0.4 + 0.7) * 1.3;\n"                                                                   \
    "  gl_FragColor = vec4(gl_Color.rgb * shade * mirrorcolor.rgb, mirrorcolor.a * gl_Color.a);\n}\n"

const char blood_fs[] =
    BLOOD_HEAD "float field(vec3 p)\n{\n"
               "  return blob(drop0, p) + blob(drop1, p) + blob(drop2, p) + blob(drop3, p);\n}\n" BLOOD_MAIN;

const char blood_1_fs[] = BLOOD_HEAD "float field(vec3 p)\n{\n  return blob(drop0, p);\n}\n" BLOOD_MAIN;
