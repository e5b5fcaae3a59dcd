/*
 * Breaks a partial disk into GL primitives and passes each one to a callback. When the inner
 * radius is zero, the centre is one triangle fan; every other ring is a quad strip. Sines and
 * cosines are computed once per slice edge and shared by all rings. draw_partial_disk sets the
 * normal, then replays the primitives in immediate mode.
 */
#include "render/partial_disk.h"
#include "render/gl.h"

#include <cmath>

static bool disk_args_ok(float inner, float outer, int slices, int loops)
{
    // outer must be positive, and inner must lie from 0 up to outer.
    return slices >= 2 && loops >= 1 && outer > 0.0f && !(inner < 0.0f) && !(inner > outer);
}

int partial_disk_primitives(float inner, float outer, int slices, int loops, float start, float sweep,
                            DiskPrimitiveFunc emit, void* user)
{
    // One entry per slice edge: slices + 1 at most.
    float sin_cache[PARTIAL_DISK_MAX_SLICES + 1];
    float cos_cache[PARTIAL_DISK_MAX_SLICES + 1];
    DiskVertex v[PARTIAL_DISK_MAX_VERTICES];

    // Slices are clamped before validation, so 300 slices draw as 255 and still fit the caches.
    if (slices > PARTIAL_DISK_MAX_SLICES)
        slices = PARTIAL_DISK_MAX_SLICES;
    if (!disk_args_ok(inner, outer, slices, loops))
        return 2;
    // A NaN sweep also fails this test and becomes a full turn. A negative sweep is turned round:
    // start 30 with sweep -90 becomes start -60 with sweep 90.
    if (!(sweep >= -360.0f && sweep <= 360.0f))
        sweep = 360.0f;
    if (sweep < 0.0f) {
        start += sweep;
        sweep = -sweep;
    }

    const double pi = 3.14159265358979323846;
    double offset = start / 180.0 * pi;
    for (int i = 0; i <= slices; i++) {
        // Positions are (r·sin, r·cos), so angle 0 points along +y and angles grow toward +x.
        double angle = offset + (pi * sweep / 180.0) * i / slices;
        sin_cache[i] = (float)sin(angle);
        cos_cache[i] = (float)cos(angle);
    }
    // A whole turn closes on exactly the first edge, leaving no hairline gap.
    if (sweep == 360.0f) {
        sin_cache[slices] = sin_cache[0];
        cos_cache[slices] = cos_cache[0];
    }

    float delta = outer - inner;
    int finish = loops;
    // With no hole, the innermost ring is a fan from the centre. For example, outer 1 with 4 loops
    // gives a fan of radius 0.25 and strips for j = 0..2.
    if (inner == 0.0f) {
        finish = loops - 1;
        float r = outer - delta * ((float)(loops - 1) / loops);
        // Texture coordinates put the centre at (0.5, 0.5) and the radius outer at 0.5 from it.
        float tex = r / outer / 2.0f;
        int n = 0;
        v[n++] = {0.5f, 0.5f, 0.0f, 0.0f};
        // The fan walks the slice edges in the reverse order of the strips.
        for (int i = slices; i >= 0; i--)
            v[n++] = {tex * sin_cache[i] + 0.5f, tex * cos_cache[i] + 0.5f, r * sin_cache[i], r * cos_cache[i]};
        emit(GL_TRIANGLE_FAN, v, n, user);
    }
    for (int j = 0; j < finish; j++) {
        // Rings run from the outer edge inward: j = 0 starts at radius outer.
        float r_low = outer - delta * ((float)j / loops);
        float r_high = outer - delta * ((float)(j + 1) / loops);
        float tex_low = r_low / outer / 2.0f;
        float tex_high = r_high / outer / 2.0f;
        int n = 0;
        for (int i = 0; i <= slices; i++) {
            v[n++] = {tex_low * sin_cache[i] + 0.5f, tex_low * cos_cache[i] + 0.5f, r_low * sin_cache[i],
                      r_low * cos_cache[i]};
            v[n++] = {tex_high * sin_cache[i] + 0.5f, tex_high * cos_cache[i] + 0.5f, r_high * sin_cache[i],
                      r_high * cos_cache[i]};
        }
        emit(GL_QUAD_STRIP, v, n, user);
    }
    return 0;
}

static void emit_immediate(unsigned mode, const DiskVertex* v, int count, void*)
{
    glBegin(mode);
    for (int i = 0; i < count; i++) {
        glTexCoord2f(v[i].s, v[i].t);
        glVertex3f(v[i].x, v[i].y, 0.0f);
    }
    glEnd();
}

int draw_partial_disk(float inner, float outer, int slices, int loops, float start, float sweep)
{
    // An invalid disk leaves the current normal alone.
    if (!disk_args_ok(inner, outer, slices, loops))
        return 2;
    // The normal is set only after validation, so an invalid disk changes no GL state.
    glNormal3f(0.0f, 0.0f, 1.0f);
    return partial_disk_primitives(inner, outer, slices, loops, start, sweep, &emit_immediate, nullptr);
}
