/*
 * GLSL source strings for reflective surfaces. common_fragment_header supplies background (the sky
 * texture where the ray climbs, a fogged floor where it falls), a Fresnel-weighted shade and the
 * eye position, and the fragment programs below call these. There are two routes. reflection_vs
 * and capsule_reflection_vs move scene-mesh vertices onto their mirror point on a sphere or
 * capsule for reflection_fs to shade. The raytrace*_fs programs instead reflect the eye ray at
 * each surface fragment and intersect it with up to six spheres, four cylinders or two boxes, as
 * ocount selects. Both routes turn the reflected distance into depth the same way, so their
 * results sort against each other. Cylinders are open tubes limited to a.w along the axis, and a
 * box is skipped early when the ray misses its bounding sphere from outside.
 */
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

// Draws only the background. raystart is the near-plane point and raydir runs to the far plane, so
// normalizing gives this pixel's eye ray. In background, a ray with dir.z > 0 samples the sky;
// otherwise t = -pos.z / dir.z is the distance to the z = 0 floor, with dir.z capped at -0.0001 so
// a level ray gives a huge t rather than a division by zero. For example, pos.z = 2 and dir.z =
// -0.5 give t = 4 and a floor weight of exp(4 x fogcolor.w), which fades toward the fog colour
// with distance when fogcolor.w is negative.
const char raytrace_fs[] = "varying vec3 raystart;\n"
                           "varying vec3 raydir;\n"
                           "void main()\n{\n"
                           "  gl_FragColor = vec4(background(raystart, normalize(raydir)), 1.0);\n}\n";

// The scene mesh (world coordinates, a colour per vertex) seen in a convex
// mirror: each vertex moves to the point of the reflector where the camera
// sees it mirrored. In the plane of the centre, the eye and the vertex, that
// point's normal makes equal angles with the eye and the vertex; Newton's
// method finds its angle from the eye's direction, starting from the split of
// the angle between them by their distances to the surface (less 0.71 radii).
// Vertices within two radii of the reflector, or whose mirror point faces
// away from the eye or from them, stay where they are. The image's depth is
// that of the traced reflections, (1 - 0.1 / (d + 0.1)) x 0.1 for the
// distance d from the mirror point to the vertex, so the nearest reflection
// wins and every reflection passes the depth of the part's own surface.
#define REFLECTION_VS_HEAD                                                                                             \
    "varying vec3 normal;\n"                                                                                           \
    "varying vec3 worldpos;\n"                                                                                         \
    "varying vec3 mirrordir;\n"                                                                                        \
    "float mirror_error(float a, float b, float phi, float r, float t)\n{\n"                                           \
    "  vec2 n = vec2(cos(t), sin(t));\n"                                                                               \
    "  vec2 u = vec2(a, 0.0) - n * r;\n"                                                                               \
    "  vec2 v = b * vec2(cos(phi), sin(phi)) - n * r;\n"                                                               \
    "  return (n.x * u.y - n.y * u.x) / max(length(u), 0.0001) + (n.x * v.y - n.y * v.x) / max(length(v), "            \
    "0.0001);\n}\n"                                                                                                    \
    "float mirror_angle(float a, float b, float phi, float r, const int steps)\n{\n"                                   \
    "  float ea = max(a - 0.71 * r, 0.0), eb = max(b - 0.71 * r, 0.0);\n"                                              \
    "  float t = phi * ea / max(ea + eb, 0.0001);\n"                                                                   \
    "  for (int i = 0; i < steps; i++) {\n"                                                                            \
    "    float g = mirror_error(a, b, phi, r, t);\n"                                                                   \
    "    float slope = (mirror_error(a, b, phi, r, t + 0.001) - g) / 0.001;\n"                                         \
    "    if (abs(slope) > 0.000001)\n"                                                                                 \
    "      t = clamp(t - g / slope, 0.0, phi);\n"                                                                      \
    "  }\n"                                                                                                            \
    "  return t;\n}\n"                                                                                                 \
    "vec3 mirror_normal(vec3 ce, vec3 cp, float r, const int steps)\n{\n"                                              \
    "  float a = length(ce);\n"                                                                                        \
    "  vec3 ex = ce / a;\n"                                                                                            \
    "  vec3 side = cp - ex * dot(cp, ex);\n"                                                                           \
    "  float sl = length(side);\n"                                                                                     \
    "  if (sl < 0.000001)\n"                                                                                           \
    "    return ex;\n"                                                                                                 \
    "  vec3 ey = side / sl;\n"                                                                                         \
    "  float t = mirror_angle(a, length(cp), atan(sl, dot(cp, ex)), r, steps);\n"                                      \
    "  return ex * cos(t) + ey * sin(t);\n}\n"                                                                         \
    "bool mirror_on_sphere(vec3 c, float r, vec3 e, vec3 p, const int steps, out vec3 s)\n{\n"                         \
    "  s = p;\n"                                                                                                       \
    "  if (distance(e, c) <= r)\n    return false;\n"                                                                  \
    "  vec3 n = mirror_normal(e - c, p - c, r, steps);\n"                                                              \
    "  vec3 m = c + n * r;\n"                                                                                          \
    "  if (dot(n, e - m) <= 0.0 || dot(n, p - m) <= 0.0)\n    return false;\n"                                         \
    "  s = m;\n"                                                                                                       \
    "  return true;\n}\n"                                                                                              \
    "vec3 eye_point()\n{\n"                                                                                            \
    "  return (gl_ModelViewMatrixInverse * vec4(0.0, 0.0, 0.0, 1.0)).xyz;\n}\n"

// Each vertex first keeps its own projected position and an upward mirrordir, and that is where a
// vertex within two radii of NEAR_AXIS, or one where MIRROR fails, ends. The || short-circuits, so
// MIRROR, which fills s, runs only for vertices at least two radii away. normal and worldpos stay
// the vertex's own, so reflection_fs shades the moved copy with its original normal. Writing z as
// (depth x 2 - 1) x w makes the perspective divide give depth x 2 - 1, which the default depth
// range maps back to depth. For example, d = 0.9 gives 0.1 / 1.0 = 0.1 and a depth of 0.9 x 0.1 =
// 0.09.
#define REFLECTION_VS_MAIN(NEAR_AXIS, MIRROR)                                                                          \
    "void main()\n{\n"                                                                                                 \
    "  vec4 w = gl_Vertex;\n"                                                                                          \
    "  normal = gl_Normal;\n"                                                                                          \
    "  worldpos = w.xyz;\n"                                                                                            \
    "  mirrordir = vec3(0.0, 0.0, 1.0);\n"                                                                             \
    "  gl_FrontColor = gl_Color;\n"                                                                                    \
    "  gl_Position = gl_ModelViewProjectionMatrix * w;\n"                                                              \
    "  vec3 s;\n"                                                                                                      \
    "  if (distance(w.xyz, " NEAR_AXIS ") < 2.0 * reflectorsphere.w || !" MIRROR ")\n"                                 \
    "    return;\n"                                                                                                    \
    "  float d = distance(w.xyz, s);\n"                                                                                \
    "  mirrordir = (w.xyz - s) / max(d, 0.0001);\n"                                                                    \
    "  gl_Position = gl_ModelViewProjectionMatrix * vec4(s, 1.0);\n"                                                   \
    "  float depth = (1.0 - 0.1 / (d + 0.1)) * 0.1;\n"                                                                 \
    "  gl_Position.z = (depth * 2.0 - 1.0) * gl_Position.w;\n}\n"

// The sphere reflector uses four Newton steps. mirror_error is zero where the reflection law
// holds: for the unit normal n, each cross-product term divided by its length is the sine of the
// angle from n to the eye or to the vertex, and equal angles on opposite sides cancel. The slope
// is a forward difference over 0.001 radians, and each step is clamped to 0..phi. For an eye and a
// vertex both at three radii, ea and eb are both 2.29 radii, so the start is phi / 2, the
// bisector, which already solves this symmetric case. A vertex on the line from the centre through
// the eye gets the eye's own direction.
const char reflection_vs[] = "uniform vec4 reflectorsphere;\n" REFLECTION_VS_HEAD REFLECTION_VS_MAIN(
    "reflectorsphere.xyz", "mirror_on_sphere(reflectorsphere.xyz, reflectorsphere.w, eye_point(), w.xyz, 4, s)");

// "reflectorsphere": centre and radius; "capsule": axis and half-length in radii. Across the axis
// the cylinder mirrors like a circle; along it the mirror point divides the eye's and the
// vertex's axial offsets as the two legs of the path divide its length. Beyond either end the
// end sphere mirrors instead. An eye within one radius of the axis line sees no cylinder, only
// the end on its own side (or nothing from inside the capsule), wherever the vertex lies.
const char capsule_reflection_vs[] =
    "uniform vec4 reflectorsphere;\nuniform vec4 capsule;\n" REFLECTION_VS_HEAD "vec3 nearest_on_axis(vec3 p)\n{\n"
    "  vec3 half_axis = normalize(capsule.xyz) * capsule.w * reflectorsphere.w;\n"
    "  float t = clamp(dot(p - reflectorsphere.xyz, half_axis) / max(dot(half_axis, half_axis), 0.0001), -1.0, 1.0);\n"
    "  return reflectorsphere.xyz + half_axis * t;\n}\n"
    "bool mirror_on_capsule(vec3 e, vec3 p, out vec3 s)\n{\n"
    "  vec3 c = reflectorsphere.xyz;\n"
    "  float r = reflectorsphere.w;\n"
    "  vec3 ax = normalize(capsule.xyz);\n"
    "  float half_length = capsule.w * r;\n"
    "  vec3 ce = e - c, cp = p - c;\n"
    "  float ze = dot(ce, ax), zp = dot(cp, ax);\n"
    "  vec3 e2 = ce - ax * ze, p2 = cp - ax * zp;\n"
    "  s = p;\n"
    "  if (length(e2) <= r && abs(ze) <= half_length)\n    return false;\n"
    "  float zs = ze;\n"
    "  if (length(e2) > r) {\n"
    "    vec3 n = mirror_normal(e2, p2, r, 2);\n"
    "    float le = distance(e2, n * r), lp = distance(p2, n * r);\n"
    "    zs = ze + (zp - ze) * le / max(le + lp, 0.0001);\n"
    "    if (abs(zs) <= half_length) {\n"
    "      vec3 m = c + n * r + ax * zs;\n"
    "      if (dot(n, e - m) <= 0.0 || dot(n, p - m) <= 0.0)\n        return false;\n"
    "      s = m;\n"
    "      return true;\n"
    "    }\n"
    "  }\n"
    "  return mirror_on_sphere(c + ax * (zs > 0.0 ? half_length : -half_length), r, e, p, 2, "
    "s);\n}\n" REFLECTION_VS_MAIN("nearest_on_axis(w.xyz)", "mirror_on_capsule(eye_point(), w.xyz, s)");

// The mirrored point's colour shaded as a hit seen along the mirrored ray, then the background
// along that ray reflected at the point.
const char reflection_fs[] = "varying vec3 normal;\n"
                             "varying vec3 worldpos;\n"
                             "varying vec3 mirrordir;\n"
                             "void main()\n{\n"
                             "  vec3 n = normalize(normal);\n"
                             "  vec3 d = normalize(mirrordir);\n"
                             "  vec3 acc = vec3(0.0);\n"
                             "  float weight = 1.0;\n"
                             "  colorfunc(n, d, gl_Color.rgb, acc, weight);\n"
                             "  acc += weight * background(worldpos, reflect(d, n));\n"
                             "  gl_FragColor = vec4(acc, 1.0);\n}\n";

// Draws only the background mirrored in a surface. Fragments below the z = 0 floor are dropped.
// The eye ray runs from eye_position to the interpolated world position and is reflected about the
// normalized normal, and globalcolor.a sets the alpha. No gl_FragDepth is written, so fragments
// keep their rasterized depth, unlike the traced programs.
const char refbackground_fs[] =
    "uniform vec4 globalcolor;\n"
    "varying vec3 normal;\n"
    "varying vec3 worldpos;\n"
    "void main()\n{\n"
    "  if (worldpos.z < 0.0)\n    discard;\n"
    "  vec3 d = normalize(worldpos - eye_position());\n"
    "  gl_FragColor = vec4(background(worldpos, reflect(d, normalize(normal))), globalcolor.a);\n}\n";

// The eye ray reflected at the surface and traced against `ocount` primitives;
// the nearest hit is shaded and mirrors the background once more.
#define TRACE_HEAD                                                                                                     \
    "uniform vec4 globalcolor;\n"                                                                                      \
    "varying vec3 normal;\n"                                                                                           \
    "varying vec3 worldpos;\n"                                                                                         \
    "float hit_sphere(vec3 o, vec3 d, vec4 s)\n{\n"                                                                    \
    "  vec3 oc = o - s.xyz;\n"                                                                                         \
    "  float b = dot(oc, d);\n"                                                                                        \
    "  float h = b * b - dot(oc, oc) + s.w * s.w;\n"                                                                   \
    "  return h < 0.0 ? -1.0 : -b - sqrt(h);\n}\n"

// TRIES is a run of try_ calls, and each keeps a hit only if it is nearer than best, so afterwards
// best, hn and hc describe the nearest primitive. If best is still at its starting value of
// 1000000, nothing was hit and the fragment is discarded. r has unit length, so best is a distance
// and the depth matches the vertex route. In colorfunc the Fresnel term is 0.1 for a head-on ray
// (dot = -1) and 1 at grazing (dot = 0). Head on, 0.9 of the weight goes to the primitive's colour
// lit by n.z x 0.5 + 0.5, and 0.1 goes to the background mirrored off the hit.
#define TRACE_MAIN(TRIES)                                                                                              \
    "void main()\n{\n"                                                                                                 \
    "  if (worldpos.z < 0.0)\n    discard;\n"                                                                          \
    "  vec3 d = normalize(worldpos - eye_position());\n"                                                               \
    "  vec3 r = reflect(d, normalize(normal));\n"                                                                      \
    "  float best = 1000000.0;\n"                                                                                      \
    "  vec3 hn = vec3(0.0, 0.0, 1.0);\n"                                                                               \
    "  vec4 hc = vec4(0.0);\n" TRIES "  if (best >= 1000000.0)\n    discard;\n"                                        \
    "  vec3 hp = worldpos + r * best;\n"                                                                               \
    "  vec3 acc = vec3(0.0);\n"                                                                                        \
    "  float weight = 1.0;\n"                                                                                          \
    "  colorfunc(hn, r, hc.rgb, acc, weight);\n"                                                                       \
    "  acc += weight * background(hp, reflect(r, hn));\n"                                                              \
    "  gl_FragColor = vec4(acc, globalcolor.a);\n"                                                                     \
    "  gl_FragDepth = (1.0 - 0.1 / (best + 0.1)) * 0.1;\n}\n"

// Handles up to six spheres, each given as a centre-and-radius vec4 sN with colour cN. s0 is
// always tried, and each further pair only while ocount exceeds its index. hit_sphere treats d as
// unit length and returns the nearer root, which is negative when the ray starts inside the
// sphere. So the t > 0.001 test in try_sphere finds no hit from inside and ignores a hit at the
// ray's own start.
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
    "  hc = c;\n}\n" TRACE_MAIN(
        "  try_box(worldpos, r, sa, sb, sc, sd, se, sf, sg, sh, best, hn, hc);\n"
        "  if (ocount > 1)\n    try_box(worldpos, r, si, sj, sk, sl, sm, sn, so, sp, best, hn, hc);\n");
