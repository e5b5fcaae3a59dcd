/*
 * Measures GL work frame by frame for dump_frames, which runs the whole sequence. It draws one
 * frame to settle, prints the starting state, then swaps counting wrappers into epoxy's pointers
 * for ten frames, logging draws only in the last one. It then times twenty frames by phase and
 * finally puts the original pointers back. All shared state lives in function-local statics
 * reached through small accessors, so every file that includes this header sees one set of
 * counters, flags and maps.
 */
#ifndef BENCH_GL_CALL_COUNT_H
#define BENCH_GL_CALL_COUNT_H

// Diagnostics for comparing two programs' frames line by line (the game's and a benchmark's), on
// when VK_GL_DUMP names a file to append to: the options, world-shader record and GL state a frame
// starts with; a few GL entry points counted per frame by swapping epoxy's function pointers; one
// frame's draws with the program, target, viewport and blending each used and every active
// uniform of each program; and the real time of each run of draws sharing program, target and
// blending, the GPU finished at each change (a phase's time includes the main thread's work up to
// the next phase's first draw).

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "render/gl.h"
#include "base/options.h"
#include "shader/world_shader.h"

namespace gl_count {
// The file VK_GL_DUMP names (the game sends standard error to its own file).
inline FILE* out()
{
    // The file is opened on the first call that finds VK_GL_DUMP set; until that succeeds, each
    // call returns stderr and the next call tries again.
    static FILE* f = nullptr;
    if (!f && getenv("VK_GL_DUMP"))
        f = fopen(getenv("VK_GL_DUMP"), "a");
    return f ? f : stderr;
}
inline bool& log_calls()
{
    // dump_frames turns this on only for the tenth counted frame, so draw lines and uniforms are
    // written for just one frame.
    static bool on = false;
    return on;
}
// Every active uniform of the program in use, once per program and frame.
inline void dump_uniforms(GLint prog)
{
    // Up to 64 programs are remembered; any program past the 64th is not recorded and is printed
    // again at each of its draws.
    static GLint done[64];
    static int ndone = 0;
    // Program 0 means no program is bound, so there are no uniforms to list.
    if (prog == 0)
        return;
    for (int k = 0; k < ndone; k++)
        if (done[k] == prog)
            return;
    if (ndone < 64)
        done[ndone++] = prog;
    GLint n = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &n);
    for (GLint u = 0; u < n; u++) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, u, sizeof name, nullptr, &size, &type, name);
        GLint loc = glGetUniformLocation(prog, name);
        // Sixteen floats hold even a 4x4 matrix without overrun, but only the first four values
        // are printed; if the location is -1 they stay zero.
        float v[16] = {0};
        if (loc >= 0)
            glGetUniformfv(prog, loc, v);
        fprintf(out(), "uniform prog=%d %s type=%x size=%d %g %g %g %g\n", prog, name, type, size, v[0], v[1], v[2],
                v[3]);
    }
}
// With phase timing on, the GPU is finished whenever the program, target or blending changes and
// the time since the last change goes to the phase that ended.
inline bool& phase_timing()
{
    static bool on = false;
    return on;
}
inline std::map<std::string, double>& phase_ms()
{
    // Milliseconds summed per phase key across every timed frame; dump_frames divides the totals
    // by its 20 frames.
    static std::map<std::string, double> m;
    return m;
}
// Fragments that passed the depth test in each phase: how much of the picture it covered.
inline std::map<std::string, double>& phase_samples()
{
    static std::map<std::string, double> m;
    return m;
}
inline double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // For example, 2 s and 500000 ns gives 2000.5 ms.
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}
// A repeated key returns at once, so consecutive draws in one phase add no glFinish. A new key
// closes the current phase and opens the next; with the keys start, A, A, B, end, the phases are
// start, A and B. The start phase covers the work between the frame's start and its first draw.
inline void phase_mark(const std::string& key)
{
    static std::string current;
    static double started = 0;
    static GLuint query = 0;
    if (key == current)
        return;
    // One query object is reused for every phase; it is created on first use, while a GL context
    // is current.
    if (!query)
        glGenQueries(1, &query);
    // Finishing the GPU before reading the clock charges the closing phase with its own GPU work,
    // not just the time taken to submit it.
    glFinish();
    const double t = now_ms();
    if (!current.empty()) {
        phase_ms()[current] += t - started;
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint passed = 0;
        // Reading GL_QUERY_RESULT waits until the sample count is ready, so the count always
        // matches the phase just closed.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
        phase_samples()[current] += passed;
    }
    current = key;
    // The end key closes the last phase without opening another, so no query is left active
    // between frames.
    if (key == "end") {
        current.clear();
        return;
    }
    glBeginQuery(GL_SAMPLES_PASSED, query);
    started = now_ms();
}
inline unsigned log_draw(const char* what, GLenum mode, long n)
{
    // The key joins the call kind, framebuffer, program and blend flag, so a clear and a draw with
    // the same state still count as separate phases.
    if (phase_timing()) {
        GLint prog = 0, fb = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &prog);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
        phase_mark(std::string(what) + " fb=" + std::to_string(fb) + " prog=" + std::to_string(prog) +
                   " blend=" + std::to_string((int)glIsEnabled(GL_BLEND)));
    }
    if (!log_calls())
        return 0;
    // Only the viewport's width and height are printed, not its origin.
    GLint prog = 0, fb = 0, vp[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &prog);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
    glGetIntegerv(GL_VIEWPORT, vp);
    dump_uniforms(prog);
    fprintf(out(), "draw %s fb=%d prog=%d vp=%dx%d mode=%u n=%ld blend=%d depth=%d\n", what, fb, prog, vp[2], vp[3],
            mode, n, (int)glIsEnabled(GL_BLEND), (int)glIsEnabled(GL_DEPTH_TEST));
    return 0;
}
inline std::map<std::string, long>& counts()
{
    // Per-entry-point call totals since the first install; print_counts turns them into per-frame
    // averages.
    static std::map<std::string, long> c;
    return c;
}
// For each entry point this defines a slot that keeps epoxy's original pointer and a counted
// function that bumps the name's total and forwards the same arguments through that slot.
#define GLC_WRAP(name, ret, params, args)                                                                              \
    inline decltype(epoxy_##name)& real_##name()                                                                       \
    {                                                                                                                  \
        static decltype(epoxy_##name) p = nullptr;                                                                     \
        return p;                                                                                                      \
    }                                                                                                                  \
    inline ret counted_##name params                                                                                   \
    {                                                                                                                  \
        counts()[#name]++;                                                                                             \
        return real_##name() args;                                                                                     \
    }
// Adding 0 * log_draw(...) to the first argument leaves the value unchanged but makes the logging
// run while the arguments are evaluated, before the real draw. For glClear, the bit mask is passed
// in the mode slot.
GLC_WRAP(glDrawArrays, void, (GLenum m, GLint f, GLsizei c), (m + 0 * log_draw("arrays", m, c), f, c))
GLC_WRAP(glDrawElements, void, (GLenum m, GLsizei c, GLenum t, const void* i),
         (m + 0 * log_draw("elements", m, c), c, t, i))
GLC_WRAP(glClear, void, (GLbitfield b), (b + 0 * log_draw("clear", b, 0)))
GLC_WRAP(glUseProgram, void, (GLuint p), (p))
GLC_WRAP(glBindFramebuffer, void, (GLenum t, GLuint f), (t, f))
GLC_WRAP(glBindTexture, void, (GLenum t, GLuint x), (t, x))
GLC_WRAP(glBegin, void, (GLenum m), (m))
GLC_WRAP(glCallList, void, (GLuint l), (l))
GLC_WRAP(glBlitFramebuffer, void,
         (GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield m, GLenum fl),
         (a, b, c, d, e, f, g, h, m, fl))
GLC_WRAP(glCopyTexSubImage2D, void, (GLenum a, GLint b, GLint c, GLint d, GLint e, GLint f, GLsizei g, GLsizei h),
         (a, b, c, d, e, f, g, h))
GLC_WRAP(glReadPixels, void, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g),
         (a, b, c, d, e, f, g))
GLC_WRAP(glTexImage2D, void,
         (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h, const void* i),
         (a, b, c, d, e, f, g, h, i))
GLC_WRAP(glGenerateMipmap, void, (GLenum t), (t))
GLC_WRAP(glViewport, void, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
#undef GLC_WRAP

#define GLC_SWAP(name)                                                                                                 \
    if (on) {                                                                                                          \
        real_##name() = epoxy_##name;                                                                                  \
        epoxy_##name = counted_##name;                                                                                 \
    } else if (real_##name()) {                                                                                        \
        epoxy_##name = real_##name();                                                                                  \
    }
inline void install(bool on)
{
    // Turning on saves each current epoxy pointer and puts the counted function in its place.
    // Turning off restores a pointer only if one was saved, so turning off before any install
    // changes nothing.
    GLC_SWAP(glDrawArrays)
    GLC_SWAP(glDrawElements)
    GLC_SWAP(glUseProgram)
    GLC_SWAP(glBindFramebuffer)
    GLC_SWAP(glClear)
    GLC_SWAP(glBindTexture)
    GLC_SWAP(glBegin)
    GLC_SWAP(glCallList)
    GLC_SWAP(glBlitFramebuffer)
    GLC_SWAP(glCopyTexSubImage2D)
    GLC_SWAP(glReadPixels)
    GLC_SWAP(glTexImage2D)
    GLC_SWAP(glGenerateMipmap)
    GLC_SWAP(glViewport)
}
#undef GLC_SWAP

// Each total is divided by the frame count; 30 glDrawArrays calls over 10 frames print 3.0.
inline void print_counts(const char* who, double frames)
{
    for (const auto& kv : counts())
        fprintf(out(), "%s count %s %.1f\n", who, kv.first.c_str(), kv.second / frames);
}

inline void print_state(const char* who)
{
    for (int i = 0; i < NUM_OPTIONS; i++)
        fprintf(out(), "%s option %s %d\n", who, option_table[i].name, option_table[i].value);
    for (int id = 0; id < NUM_WORLDSHADER_SETTINGS; id++) {
        float v[4] = {0, 0, 0, 0};
        get_shader(id, v);
        fprintf(out(), "%s ws %d %g %g %g %g\n", who, id, v[0], v[1], v[2], v[3]);
    }
    // Four ints make room for GL_VIEWPORT; for the single-value queries in the loop below only the
    // first element is printed.
    GLint i[4];
    const GLenum caps[] = {GL_BLEND,          GL_DEPTH_TEST,
                           GL_CULL_FACE,      GL_LIGHTING,
                           GL_TEXTURE_2D,     GL_ALPHA_TEST,
                           GL_SCISSOR_TEST,   GL_STENCIL_TEST,
                           GL_MULTISAMPLE,    GL_FOG,
                           GL_POLYGON_SMOOTH, GL_LINE_SMOOTH,
                           GL_NORMALIZE,      GL_COLOR_MATERIAL,
                           GL_DITHER,         GL_POLYGON_OFFSET_FILL};
    for (GLenum c : caps)
        fprintf(out(), "%s cap 0x%x %d\n", who, c, (int)glIsEnabled(c));
    const GLenum ints[] = {GL_CURRENT_PROGRAM,
                           GL_ACTIVE_TEXTURE,
                           GL_TEXTURE_BINDING_2D,
                           GL_FRAMEBUFFER_BINDING,
                           GL_SAMPLES,
                           GL_SAMPLE_BUFFERS,
                           GL_DEPTH_BITS,
                           GL_STENCIL_BITS,
                           GL_ALPHA_BITS,
                           GL_RED_BITS,
                           GL_BLEND_SRC,
                           GL_BLEND_DST,
                           GL_DEPTH_FUNC,
                           GL_SHADE_MODEL,
                           GL_MATRIX_MODE,
                           GL_ARRAY_BUFFER_BINDING,
                           GL_VERTEX_ARRAY_BINDING,
                           GL_DRAW_BUFFER,
                           GL_UNPACK_ALIGNMENT};
    for (GLenum e : ints) {
        glGetIntegerv(e, i);
        fprintf(out(), "%s int 0x%x %d\n", who, e, i[0]);
    }
    glGetIntegerv(GL_VIEWPORT, i);
    fprintf(out(), "%s viewport %d %d %d %d\n", who, i[0], i[1], i[2], i[3]);
    // Four booleans hold the colour mask; the depth mask query fills only the first.
    GLboolean m[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, m);
    fprintf(out(), "%s colormask %d %d %d %d\n", who, m[0], m[1], m[2], m[3]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, m);
    fprintf(out(), "%s depthmask %d\n", who, m[0]);
}
/// Everything above for the frames `draw` draws (one drawn first to settle), written to the
/// VK_GL_DUMP file with each line led by `who`; nothing unless VK_GL_DUMP is set.
template <class Draw>
void dump_frames(const char* who, Draw draw)
{
    // The draw callback gets a running frame number: 0 to settle, 1 to 10 counted, 11 to 30 timed.
    if (!getenv("VK_GL_DUMP"))
        return;
    draw(0);
    print_state(who);
    install(true);
    for (int i = 0; i < 10; i++) {
        // All ten frames are counted, but only the last one writes its draws and uniforms.
        log_calls() = i == 9;
        draw(1 + i);
    }
    log_calls() = false;
    // Counts cover only these ten frames, because they are printed before the timed frames begin.
    print_counts(who, 10);
    phase_timing() = true;
    for (int i = 0; i < 20; i++) {
        // Bracketing each frame with start and end keeps one frame's last phase from running into
        // the next frame's first.
        phase_mark("start");
        draw(11 + i);
        phase_mark("end");
    }
    phase_timing() = false;
    for (const auto& kv : phase_ms())
        fprintf(out(), "%s phase %s %.2f ms %.0f fragments\n", who, kv.first.c_str(), kv.second / 20,
                phase_samples()[kv.first] / 20);
    // Restores epoxy's original pointers so that drawing after the dump is neither counted nor
    // logged.
    install(false);
}
}  // namespace gl_count

#endif
