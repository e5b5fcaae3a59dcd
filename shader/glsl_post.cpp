/*
 * GLSL sources, held as C strings, for screen-space passes. They share fullscreen_vs, which
 * transforms with the fixed-function matrices and passes each fragment shader its texture
 * coordinate in gl_TexCoord[0] and its colour in gl_Color. combine_fs divides by 36 because its
 * weights, 8 down to 1, add up to 36, and it keeps the largest alpha of the eight. bumpmap_fs
 * builds Sobel gradients from luminance scaled to 0..255 and shades gl_Color by the gradient
 * dotted with param.xy, plus param.w, over a length that includes param.z; a param.z above zero
 * keeps flat areas (nx = ny = 0) from dividing by zero. depthfilter_fs writes the focus distance
 * times fstop into alpha. In gaussian_fs the 1-2-1 weights add up to 16/16; with FilterSwitch 1 a
 * centre of alpha 0 zeroes every weight and is passed through unchanged.
 */
#include "shader/glsl_sources.h"

// The full-screen passes: motion blur, bump-map generation, depth of field
// and anaglyph stereo. They read the window image through set 0.

const char fullscreen_vs[] = "void main()\n{\n"
                             "  gl_Position = ftransform();\n"
                             "  gl_FrontColor = gl_Color;\n"
                             "  gl_TexCoord[0] = gl_MultiTexCoord0;\n}\n";

// The last eight frames, the newest weighted most.
const char combine_fs[] = "uniform sampler2D s0, s1, s2, s3, s4, s5, s6, s7;\n"
                          "void main()\n{\n"
                          "  vec2 st = gl_TexCoord[0].st;\n"
                          "  vec4 a = texture2D(s0, st), b = texture2D(s1, st), c = texture2D(s2, st),\n"
                          "       d = texture2D(s3, st), e = texture2D(s4, st), f = texture2D(s5, st),\n"
                          "       g = texture2D(s6, st), h = texture2D(s7, st);\n"
                          "  vec3 sum = a.rgb * 8.0 + b.rgb * 7.0 + c.rgb * 6.0 + d.rgb * 5.0 + e.rgb * 4.0\n"
                          "           + f.rgb * 3.0 + g.rgb * 2.0 + h.rgb;\n"
                          "  float alpha = max(max(max(a.a, b.a), max(c.a, d.a)), max(max(e.a, f.a), max(g.a, h.a)));\n"
                          "  gl_FragColor = vec4(sum / 36.0, alpha);\n}\n";

// A fixed four-tap blur. The samples sit 0.004 texture units diagonally around the pixel, so the
// spread is a share of the image rather than a pixel count. The equal 0.25 weights add up to one,
// which keeps brightness and also averages alpha.
const char smooth_fs[] =
    "uniform sampler2D s0;\n"
    "void main()\n{\n"
    "  vec2 st = gl_TexCoord[0].st;\n"
    "  gl_FragColor = (texture2D(s0, st + vec2(0.004, 0.004)) + texture2D(s0, st + vec2(-0.004, 0.004))\n"
    "                + texture2D(s0, st + vec2(0.004, -0.004)) + texture2D(s0, st + vec2(-0.004, -0.004)))\n"
    "               * 0.25;\n}\n";

// Blends from s2 toward s0 by the square of s0's alpha. For example, a.a = 0.5 gives b + 0.25 (a -
// b), three quarters s2, and a.a = 1 gives s0 alone. The written alpha is twice s0's, so it
// reaches 1 at a.a = 0.5.
const char final_fs[] = "uniform sampler2D s0, s2;\n"
                        "void main()\n{\n"
                        "  vec4 a = texture2D(s0, gl_TexCoord[0].st);\n"
                        "  vec4 b = texture2D(s2, gl_TexCoord[0].st);\n"
                        "  gl_FragColor = vec4(b.rgb + (a.rgb - b.rgb) * a.a * a.a, a.a * 2.0);\n}\n";

// A Sobel filter over the luminance gives the slope the shade is taken from.
const char bumpmap_fs[] =
    "uniform sampler2D texture0;\n"
    "uniform vec2 step;\n"
    "uniform vec4 param;\n"
    "float lum(vec2 d)\n{\n"
    "  vec3 c = texture2D(texture0, gl_TexCoord[0].st + d * step).rgb;\n"
    "  return dot(c, vec3(0.2126, 0.7152, 0.0722)) * 255.0 + 0.5;\n}\n"
    "void main()\n{\n"
    "  float tl = lum(vec2(-1.0, 1.0)), t = lum(vec2(0.0, 1.0)), tr = lum(vec2(1.0, 1.0));\n"
    "  float l = lum(vec2(-1.0, 0.0)), r = lum(vec2(1.0, 0.0));\n"
    "  float bl = lum(vec2(-1.0, -1.0)), b = lum(vec2(0.0, -1.0)), br = lum(vec2(1.0, -1.0));\n"
    "  float nx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);\n"
    "  float ny = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);\n"
    "  float shade = (nx * param.x + ny * param.y + param.w) / sqrt(nx * nx + ny * ny + param.z);\n"
    "  gl_FragColor = vec4(gl_Color.rgb * shade / 255.0, gl_Color.a);\n}\n";

// Alpha carries how far the pixel lies from the focus.
const char depthfilter_fs[] =
    "uniform sampler2D texture0;\n"
    "uniform sampler2D depth_tex;\n"
    "uniform float focus_depth;\n"
    "uniform float fstop;\n"
    "void main()\n{\n"
    "  vec2 st = gl_TexCoord[0].st;\n"
    "  float depth = texture2D(depth_tex, st).r;\n"
    "  gl_FragColor = vec4(texture2D(texture0, st).rgb, abs(focus_depth - depth) * fstop);\n}\n";

// 1 2 1 / 2 4 2 / 1 2 1; with "FilterSwitch" 1 sharp pixels do not bleed into blurred ones.
const char gaussian_fs[] = "uniform sampler2D texture0;\n"
                           "uniform vec2 WinCoord;\n"
                           "uniform int FilterSwitch;\n"
                           "void main()\n{\n"
                           "  vec2 st = gl_TexCoord[0].st;\n"
                           "  vec2 px = 1.0 / WinCoord;\n"
                           "  vec4 centre = texture2D(texture0, st);\n"
                           "  vec4 sum = vec4(0.0);\n"
                           "  float total = 0.0;\n"
                           "  for (int y = -1; y <= 1; y++) {\n"
                           "    for (int x = -1; x <= 1; x++) {\n"
                           "      float k = (2.0 - abs(float(x))) * (2.0 - abs(float(y))) / 16.0;\n"
                           "      vec4 s = texture2D(texture0, st + vec2(float(x), float(y)) * px);\n"
                           "      if (FilterSwitch == 1)\n        k *= min(s.a, centre.a);\n"
                           "      sum += s * k;\n"
                           "      total += k;\n"
                           "    }\n"
                           "  }\n"
                           "  gl_FragColor = total > 0.0 ? sum / total : centre;\n}\n";

// Takes red from texture0 and blue from texture1, with green zero and alpha opaque, so each eye's
// image shows in its own colour channel of the output.
const char anaglyph_fs[] = "uniform sampler2D texture0;\n"
                           "uniform sampler2D texture1;\n"
                           "void main()\n{\n"
                           "  gl_FragColor = vec4(texture2D(texture0, gl_TexCoord[0].st).r, 0.0,\n"
                           "                      texture2D(texture1, gl_TexCoord[0].st).b, 1.0);\n}\n";

// Copies texture0 unchanged, alpha included, at the interpolated coordinate.
const char texture_fs[] = "uniform sampler2D texture0;\n"
                          "void main()\n{\n  gl_FragColor = texture2D(texture0, gl_TexCoord[0].st);\n}\n";
