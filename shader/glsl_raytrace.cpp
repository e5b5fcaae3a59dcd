#include "shader/glsl_sources.h"
#include "shader/shader_programs.h"

// The reflection and ray-trace programs. Each is compiled after its row's
// prefix ("const int ocount = N;" for the traced rows) and the common header.

// The sky above the horizon from the sky texture, the fogged floor below it.
const char common_fragment_header[] =
    "\n"
    "uniform sampler2D skytexture;\n"
    "uniform vec4 floorcolor;\n"
    "uniform vec4 fogcolor;\n"
    "uniform int primcounts;\n"
    "uniform int startcursor;\n"
    "vec3 background(vec3 pos, vec3 dir)\n{\n"
    "  if (dir.z > 0.0)\n"
    "    return texture2D(skytexture, dir.xy * (1.0 - abs(dir.z)) * 0.5 + 0.5).rgb * 2.0;\n"
    "  float t = -pos.z / min(dir.z, -0.0001);\n"
    "  float f = exp(t * fogcolor.w);\n"
    "  return floorcolor.rgb * f + fogcolor.rgb * (1.0 - f);\n}\n"
    "float getFresnel(vec3 n, vec3 d)\n{\n"
    "  float c = clamp(1.0 + dot(n, d), 0.0, 1.0);\n"
    "  return 0.10 + 0.9 * c * c * c * c;\n}\n"
    "void colorfunc(vec3 n, vec3 d, vec3 material, inout vec3 acc, inout float weight)\n{\n"
    "  float f = getFresnel(n, d);\n"
    "  acc += weight * material * (n.z * 0.5 + 0.5) * (1.0 - f);\n"
    "  weight *= f;\n}\n"
    "void colorfunc(vec3 n, vec3 d, inout vec3 acc, inout float weight)\n{\n"
    "  colorfunc(n, d, vec3(0.7, 0.0, 1.0), acc, weight);\n}\n"
    "vec3 eye_position()\n{\n"
    "  return (gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0)).xyz;\n}\n";

// A full-screen quad in device coordinates; each corner carries its eye ray.
const char raytrace_vs[] = "varying vec3 raystart;\n"
                                "varying vec3 raydir;\n"
                                "void main()\n{\n"
                                "  gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);\n"
                                "  vec4 near = gl_ModelViewProjectionMatrixInverse * vec4(gl_Vertex.xy, -1.0, 1.0);\n"
                                "  vec4 far = gl_ModelViewProjectionMatrixInverse * vec4(gl_Vertex.xy, 1.0, 1.0);\n"
                                "  raystart = near.xyz / near.w;\n"
                                "  raydir = far.xyz / far.w - raystart;\n}\n";

const char raytrace_fs[] = "varying vec3 raystart;\n"
                                "varying vec3 raydir;\n"
                                "void main()\n{\n"
                                "  gl_FragColor = vec4(background(raystart, normalize(raydir)), 1.0);\n}\n";

// The scene mesh (world coordinates, a colour per vertex) seen in a convex
// mirror: each point inverted in the reflecting sphere, so the image lies
// inside it. Points within two radii of the centre stay where they are. The
// image's depth is that of the traced reflections, (1 - 0.1 / (d + 0.1)) x 0.1
// for a point d in front of the mirror, so the nearest reflection wins and
// every reflection passes the depth of the part's own surface.
#define REFLECTION_VS_HEAD \
    "varying vec3 normal;\n" \
    "varying vec3 worldpos;\n" \
    "vec3 invert(vec3 p, vec3 c, float r)\n{\n" \
    "  vec3 d = p - c;\n" \
    "  return c + d * (r * r / max(dot(d, d), 0.0001));\n}\n"

#define REFLECTION_VS_MAIN(CENTRE, RADIUS) \
    "void main()\n{\n" \
    "  vec4 w = gl_Vertex;\n" \
    "  normal = gl_Normal;\n" \
    "  worldpos = w.xyz;\n" \
    "  gl_FrontColor = gl_Color;\n" \
    "  vec3 c = " CENTRE ";\n" \
    "  float r = " RADIUS ";\n" \
    "  float d = distance(w.xyz, c);\n" \
    "  if (d < 2.0 * r) {\n" \
    "    gl_Position = gl_ModelViewProjectionMatrix * w;\n" \
    "    return;\n" \
    "  }\n" \
    "  gl_Position = gl_ModelViewProjectionMatrix * vec4(invert(w.xyz, c, r), 1.0);\n" \
    "  float depth = (1.0 - 0.1 / (d - r + 0.1)) * 0.1;\n" \
    "  gl_Position.z = (depth * 2.0 - 1.0) * gl_Position.w;\n}\n"

const char reflection_vs[] =
    "uniform vec4 reflectorsphere;\n" REFLECTION_VS_HEAD REFLECTION_VS_MAIN("reflectorsphere.xyz", "reflectorsphere.w");

// "reflectorsphere": centre and radius; "capsule": unit axis and half-length in radii.
const char capsule_reflection_vs[] = "uniform vec4 reflectorsphere;\nuniform vec4 capsule;\n" REFLECTION_VS_HEAD
    "vec3 nearest_on_axis(vec3 p)\n{\n"
    "  vec3 half_axis = capsule.xyz * capsule.w * reflectorsphere.w;\n"
    "  float t = clamp(dot(p - reflectorsphere.xyz, half_axis) / max(dot(half_axis, half_axis), 0.0001), -1.0, 1.0);\n"
    "  return reflectorsphere.xyz + half_axis * t;\n}\n" REFLECTION_VS_MAIN("nearest_on_axis(w.xyz)", "reflectorsphere.w");

// The mirrored point's colour shaded as a hit, then the background along the mirrored ray.
const char reflection_fs[] = "varying vec3 normal;\n"
                                  "varying vec3 worldpos;\n"
                                  "void main()\n{\n"
                                  "  vec3 n = normalize(normal);\n"
                                  "  vec3 d = normalize(worldpos - eye_position());\n"
                                  "  vec3 acc = vec3(0.0);\n"
                                  "  float weight = 1.0;\n"
                                  "  colorfunc(n, d, gl_Color.rgb, acc, weight);\n"
                                  "  acc += weight * background(worldpos, reflect(d, n));\n"
                                  "  gl_FragColor = vec4(acc, 1.0);\n}\n";

const char refbackground_fs[] = "uniform vec4 globalcolor;\n"
                                     "varying vec3 normal;\n"
                                     "varying vec3 worldpos;\n"
                                     "void main()\n{\n"
                                     "  if (worldpos.z < 0.0)\n    discard;\n"
                                     "  vec3 d = normalize(worldpos - eye_position());\n"
                                     "  gl_FragColor = vec4(background(worldpos, reflect(d, normalize(normal))), globalcolor.a);\n}\n";

// The eye ray reflected at the surface and traced against `ocount` primitives;
// the nearest hit is shaded and mirrors the background once more.
#define TRACE_HEAD \
    "uniform vec4 globalcolor;\n" \
    "varying vec3 normal;\n" \
    "varying vec3 worldpos;\n" \
    "float hit_sphere(vec3 o, vec3 d, vec4 s)\n{\n" \
    "  vec3 oc = o - s.xyz;\n" \
    "  float b = dot(oc, d);\n" \
    "  float h = b * b - dot(oc, oc) + s.w * s.w;\n" \
    "  return h < 0.0 ? -1.0 : -b - sqrt(h);\n}\n"

#define TRACE_MAIN(TRIES) \
    "void main()\n{\n" \
    "  if (worldpos.z < 0.0)\n    discard;\n" \
    "  vec3 d = normalize(worldpos - eye_position());\n" \
    "  vec3 r = reflect(d, normalize(normal));\n" \
    "  float best = 1000000.0;\n" \
    "  vec3 hn = vec3(0.0, 0.0, 1.0);\n" \
    "  vec4 hc = vec4(0.0);\n" TRIES \
    "  if (best >= 1000000.0)\n    discard;\n" \
    "  vec3 hp = worldpos + r * best;\n" \
    "  vec3 acc = vec3(0.0);\n" \
    "  float weight = 1.0;\n" \
    "  colorfunc(hn, r, hc.rgb, acc, weight);\n" \
    "  acc += weight * background(hp, reflect(r, hn));\n" \
    "  gl_FragColor = vec4(acc, globalcolor.a);\n" \
    "  gl_FragDepth = (1.0 - 0.1 / (best + 0.1)) * 0.1;\n}\n"

const char raytracespheres_fs[] =
    "uniform vec4 s0, s1, s2, s3, s4, s5;\n"
    "uniform vec4 c0, c1, c2, c3, c4, c5;\n" TRACE_HEAD
    "void try_sphere(vec3 o, vec3 d, vec4 s, vec4 c, inout float best, inout vec3 hn, inout vec4 hc)\n{\n"
    "  float t = hit_sphere(o, d, s);\n"
    "  if (t > 0.001 && t < best) {\n"
    "    best = t;\n"
    "    hn = normalize(o + d * t - s.xyz);\n"
    "    hc = c;\n"
    "  }\n}\n" TRACE_MAIN("  try_sphere(worldpos, r, s0, c0, best, hn, hc);\n"
                         "  if (ocount > 1)\n    try_sphere(worldpos, r, s1, c1, best, hn, hc);\n"
                         "  if (ocount > 2)\n    try_sphere(worldpos, r, s2, c2, best, hn, hc);\n"
                         "  if (ocount > 3)\n    try_sphere(worldpos, r, s3, c3, best, hn, hc);\n"
                         "  if (ocount > 4)\n    try_sphere(worldpos, r, s4, c4, best, hn, hc);\n"
                         "  if (ocount > 5)\n    try_sphere(worldpos, r, s5, c5, best, hn, hc);\n");

// "s": centre and radius, "a": axis and half length.
const char raytracecylinders_fs[] =
    "uniform vec4 s0, s1, s2, s3;\n"
    "uniform vec4 a0, a1, a2, a3;\n"
    "uniform vec4 c0, c1, c2, c3;\n" TRACE_HEAD
    "void try_cylinder(vec3 o, vec3 d, vec4 s, vec4 a, vec4 c, inout float best, inout vec3 hn, inout vec4 hc)\n{\n"
    "  vec3 ax = normalize(a.xyz);\n"
    "  vec3 oc = o - s.xyz;\n"
    "  vec3 dp = d - ax * dot(d, ax);\n"
    "  vec3 op = oc - ax * dot(oc, ax);\n"
    "  float qa = dot(dp, dp);\n"
    "  float qb = 2.0 * dot(dp, op);\n"
    "  float h = qb * qb - 4.0 * qa * (dot(op, op) - s.w * s.w);\n"
    "  if (h < 0.0 || qa < 0.000001)\n    return;\n"
    "  float t = (-qb - sqrt(h)) / (2.0 * qa);\n"
    "  if (t <= 0.001 || t >= best || abs(dot(oc + d * t, ax)) > a.w)\n    return;\n"
    "  best = t;\n"
    "  hn = normalize(op + dp * t);\n"
    "  hc = c;\n}\n" TRACE_MAIN("  try_cylinder(worldpos, r, s0, a0, c0, best, hn, hc);\n"
                                "  if (ocount > 1)\n    try_cylinder(worldpos, r, s1, a1, c1, best, hn, hc);\n"
                                "  if (ocount > 2)\n    try_cylinder(worldpos, r, s2, a2, c2, best, hn, hc);\n"
                                "  if (ocount > 3)\n    try_cylinder(worldpos, r, s3, a3, c3, best, hn, hc);\n");

// Eight vectors per box: colour, bounding sphere, six planes (normal out,
// distance); a point is inside where dot(normal, p) <= distance for all six.
const char raytraceboxes_fs[] =
    "uniform vec4 sa, sb, sc, sd, se, sf, sg, sh;\n"
    "uniform vec4 si, sj, sk, sl, sm, sn, so, sp;\n" TRACE_HEAD
    "void clip_plane(vec3 o, vec3 d, vec4 p, inout float tin, inout float tout, inout vec3 nin)\n{\n"
    "  float den = dot(p.xyz, d);\n"
    "  float dist = p.w - dot(p.xyz, o);\n"
    "  if (abs(den) < 0.000001) {\n"
    "    if (dist < 0.0)\n      tout = -1.0;\n"
    "    return;\n"
    "  }\n"
    "  float t = dist / den;\n"
    "  if (den < 0.0) {\n"
    "    if (t > tin) {\n      tin = t;\n      nin = p.xyz;\n    }\n"
    "  } else {\n"
    "    tout = min(tout, t);\n"
    "  }\n}\n"
    "void try_box(vec3 o, vec3 d, vec4 c, vec4 bs, vec4 p0, vec4 p1, vec4 p2, vec4 p3, vec4 p4, vec4 p5,\n"
    "             inout float best, inout vec3 hn, inout vec4 hc)\n{\n"
    "  if (hit_sphere(o, d, bs) < 0.0 && distance(o, bs.xyz) > bs.w)\n    return;\n"
    "  float tin = -1000000.0, tout = 1000000.0;\n"
    "  vec3 nin = vec3(0.0, 0.0, 1.0);\n"
    "  clip_plane(o, d, p0, tin, tout, nin);\n"
    "  clip_plane(o, d, p1, tin, tout, nin);\n"
    "  clip_plane(o, d, p2, tin, tout, nin);\n"
    "  clip_plane(o, d, p3, tin, tout, nin);\n"
    "  clip_plane(o, d, p4, tin, tout, nin);\n"
    "  clip_plane(o, d, p5, tin, tout, nin);\n"
    "  if (tin > tout || tin <= 0.001 || tin >= best)\n    return;\n"
    "  best = tin;\n"
    "  hn = normalize(nin);\n"
    "  hc = c;\n}\n" TRACE_MAIN("  try_box(worldpos, r, sa, sb, sc, sd, se, sf, sg, sh, best, hn, hc);\n"
                                "  if (ocount > 1)\n    try_box(worldpos, r, si, sj, sk, sl, sm, sn, so, sp, best, hn, hc);\n");
