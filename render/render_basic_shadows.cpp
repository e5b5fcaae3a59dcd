#include "render/gl.h"
#include "render/render_basic.h"

#include "render/render_basic_local.h"

// The fighters' floor shadows. Drawn alone, each switches lighting, texturing
// and blending off and back on; inside a run the state is set once, and the
// sphere shadows between two other shadows reach GL as one multi-draw of the
// same fans in the same order, so the picture is the one the single draws make.

// A fan of the sphere's shadow.
#define SHADOW_FAN_POINTS 24
// Fans gathered before they are drawn: every joint of four fighters.
#define SHADOW_RUN_FANS 96

namespace {

struct ShadowRun {
    bool open;
    int fans;
    float pos[SHADOW_RUN_FANS * SHADOW_FAN_POINTS][3];
    float tex[SHADOW_RUN_FANS * SHADOW_FAN_POINTS][2];
    int first[SHADOW_RUN_FANS];
    int count[SHADOW_RUN_FANS];
};

ShadowRun shadow_run;

}  // namespace

// The shadow of a sphere of radius R at p on the floor, along the light (1, 0.4, 1): an
// ellipse stretched by sqrt(2.16) along the light's own direction, turned 15 degrees a step.
static void sphere_shadow_points(const RenderBasic* r, const float* p, float radius, float pos[][3], float tex[][2])
{
    // 1 / sqrt(1 + 0.4 x 0.4) and sqrt(2.16).
    const float inv_len = 0.92847675f, stretch = 1.4696938f;
    const float cx = p[0] - p[2], cy = p[1] - 0.4f * p[2];
    float c = radius, s = 0.0f;
    for (int i = 0; i < SHADOW_FAN_POINTS; i++) {
        pos[i][0] = inv_len * (stretch * c - 0.4f * s) + cx;
        pos[i][1] = inv_len * (s + stretch * 0.4f * c) + cy;
        pos[i][2] = 0.0f;
        tex[i][0] = pos[i][0] * r->shadow_tex_scale + r->shadow_tex_offset_u;
        tex[i][1] = pos[i][1] * r->shadow_tex_scale + r->shadow_tex_offset_v;
        float c2 = 0.9659258f * c - 0.25881904f * s;
        s = 0.25881904f * c + 0.9659258f * s;
        c = c2;
    }
}

static void flush_shadow_run()
{
    ShadowRun* r = &shadow_run;
    if (r->fans == 0)
        return;
    // The colour set since the last fan (the scene colours each part before its shadow) is
    // kept, as it would be after the fans drawn one by one.
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    set_floor_shadow_color();
    basic_push_arrays(r->pos, r->tex, nullptr);
    glMultiDrawArrays(GL_TRIANGLE_FAN, r->first, r->count, r->fans);
    glPopClientAttrib();
    glColor4fv(color);
    // The arrays leave the current texture coordinate undefined: it is the last fan's last point.
    const int last = r->first[r->fans - 1] + r->count[r->fans - 1] - 1;
    glTexCoord2fv(r->tex[last]);
    r->fans = 0;
}

bool basic_shadow_run_open() { return shadow_run.open; }

void basic_begin_shadow()
{
    if (!shadow_run.open) {
        begin_floor_shadow();
        return;
    }
    flush_shadow_run();
    set_floor_shadow_color();
}

void basic_end_shadow()
{
    if (shadow_run.open)
        return;
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void basic_sphere_shadow(const RenderBasic* r, const float* pos, float radius)
{
    ShadowRun* run = &shadow_run;
    if (!run->open) {
        float points[SHADOW_FAN_POINTS][3], tex[SHADOW_FAN_POINTS][2];
        sphere_shadow_points(r, pos, radius, points, tex);
        begin_floor_shadow();
        glBegin(GL_TRIANGLE_FAN);
        for (int i = 0; i < SHADOW_FAN_POINTS; i++) {
            glTexCoord2fv(tex[i]);
            glVertex3fv(points[i]);
        }
        glEnd();
        basic_end_shadow();
        return;
    }
    if (run->fans == SHADOW_RUN_FANS)
        flush_shadow_run();
    const int first = run->fans * SHADOW_FAN_POINTS;
    sphere_shadow_points(r, pos, radius, run->pos + first, run->tex + first);
    // What the fan drawn alone leaves as the current colour.
    set_floor_shadow_color();
    run->first[run->fans] = first;
    run->count[run->fans] = SHADOW_FAN_POINTS;
    run->fans++;
}

void RenderBasic::begin_shadow_run()
{
    if (shadow_run.open)
        return;
    begin_floor_shadow();
    shadow_run.open = true;
    shadow_run.fans = 0;
}

void RenderBasic::end_shadow_run()
{
    ShadowRun* r = &shadow_run;
    if (!r->open)
        return;
    flush_shadow_run();
    r->open = false;
    basic_end_shadow();
}
