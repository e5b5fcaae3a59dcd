// Arbitrary bytes as a world-shader file: loaded, exported, and the export
// loaded again. Every setting must come back as it was written: flags exactly,
// values and colours to the two decimals the file keeps, directions to what
// normalising the rounded vector again moves them. The reader refuses numbers
// that are not finite or beyond the limit, so a loaded setting holding one is a
// finding; so is a direction that is neither zero nor of unit length, a setting
// that moves further, or a crash.
//
// Run with -close_fd_mask=2.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shader/world_shader.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// All settings, four numbers each, by row of the setting table.
struct Snapshot {
    float v[64][4];
    int rows;
};

void take(Snapshot* s)
{
    s->rows = 0;
    for (int i = 0; worldshader_setting_table[i].name && i < 64; i++, s->rows++)
        get_shader((unsigned int)worldshader_setting_table[i].id, s->v[i]);
}

[[noreturn]] void finding(const char* what, const char* name)
{
    fprintf(stdout, "world shader %s %s\n", name, what);
    fflush(stdout);
    abort();
}

// The settings stored normalised: the two directions and the polar light (listed as a colour).
bool normalised(int id, int kind) { return kind == WS_KIND_DIRECTION || id == 14; }

// What the reader lets in: finite numbers within the limit, directions zero or of unit length.
void check_loaded(const Snapshot& s)
{
    for (int i = 0; i < s.rows; i++) {
        const WorldShaderSetting* t = &worldshader_setting_table[i];
        const int used = t->kind == WS_KIND_FLAG || t->kind == WS_KIND_VALUE ? 1 : 3;
        for (int k = 0; k < used; k++)
            if (!(std::fabs(s.v[i][k]) <= WORLDSHADER_VALUE_LIMIT))
                finding("holds a number the reader refuses", t->name);
        if (!normalised(t->id, t->kind))
            continue;
        const double len2 =
            (double)s.v[i][0] * s.v[i][0] + (double)s.v[i][1] * s.v[i][1] + (double)s.v[i][2] * s.v[i][2];
        if (len2 != 0.0 && std::fabs(std::sqrt(len2) - 1.0) > 1e-5)
            finding("is neither zero nor of unit length", t->name);
    }
}

bool close_enough(float written, float read, int kind)
{
    if (kind == WS_KIND_FLAG)
        return written == read;
    // Half a hundredth from rounding; a direction is normalised again, which moves it a little more.
    // polar_light_dir is listed as a colour but normalised like the directions: every vector gets that slack.
    const float slack = kind == WS_KIND_DIRECTION || kind == WS_KIND_COLOR ? 0.011f : 0.0051f;
    return std::fabs(written - read) <= slack + 1e-6f * std::fabs(written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_files::enter_scratch("world_shader", {"data/shader"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_files::write("data/shader/fuzz.inc", data, size);
    load_worldshader("data/shader/fuzz.inc");
    if (export_worldshader("data/shader/a.inc") != 0)
        abort();
    static Snapshot written, read;
    take(&written);
    check_loaded(written);
    if (load_worldshader("data/shader/a.inc") != 0)
        abort();
    take(&read);
    check_loaded(read);
    for (int i = 0; i < written.rows; i++) {
        const WorldShaderSetting* s = &worldshader_setting_table[i];
        const int used = s->kind == WS_KIND_FLAG || s->kind == WS_KIND_VALUE ? 1 : 3;
        for (int k = 0; k < used; k++) {
            if (close_enough(written.v[i][k], read.v[i][k], s->kind))
                continue;
            fprintf(stdout, "world shader %s[%i] written %g, read back %g\n", s->name, k, (double)written.v[i][k],
                    (double)read.v[i][k]);
            fflush(stdout);
            abort();
        }
    }
    return 0;
}
