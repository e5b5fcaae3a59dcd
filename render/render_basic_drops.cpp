#include "render/gl.h"
#include "render/render_basic.h"

#include "render/render_basic_local.h"

// The blood drops of a frame, gathered between begin_sprites and end_sprites and drawn in one
// array draw: one by one, each drop cost a matrix push, a colour, a scale and a display list,
// hundreds of times a frame. Each drop is the marker quad's two triangles turned to face the
// camera, as draw_blood_drop draws it, its corners worked out here in world space.

namespace {

// Drops gathered at most; more go out in further draws of the same run.
const int DROP_RUN_MAX = 256;
// The marker quad's corners, in its display list's order.
const int DROP_POINTS = 6;
const float kCorners[DROP_POINTS][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};

struct DropRun {
    bool open;
    int drops;
    float pos[DROP_RUN_MAX * DROP_POINTS][3];
    float tex[DROP_RUN_MAX * DROP_POINTS][2];
    float color[DROP_RUN_MAX * DROP_POINTS][4];
};

DropRun drop_run;

}  // namespace

static void flush_drop_run()
{
    DropRun* r = &drop_run;
    if (r->drops == 0)
        return;
    basic_push_arrays(r->pos, r->tex, r->color);
    glDrawArrays(GL_TRIANGLES, 0, r->drops * DROP_POINTS);
    glPopClientAttrib();
    // The arrays leave the current colour, texture coordinate and normal undefined: they are what
    // the last drop drawn alone would have left.
    const int last = r->drops * DROP_POINTS - 1;
    glColor4fv(r->color[last]);
    glTexCoord2fv(r->tex[last]);
    glNormal3f(0.0f, 0.0f, 1.0f);
    r->drops = 0;
}

void RenderBasic::begin_sprites()
{
    Render::begin_sprites();
    drop_run.open = true;
    drop_run.drops = 0;
}

void RenderBasic::end_sprites()
{
    flush_drop_run();
    drop_run.open = false;
    Render::end_sprites();
}

void RenderBasic::add_blood_drop(const double* pos, const double* vel, float size, int extra)
{
    if (!drop_run.open) {
        draw_blood_drop(pos, vel, size, extra);
        return;
    }
    DropRun* r = &drop_run;
    if (r->drops == DROP_RUN_MAX)
        flush_drop_run();
    // draw_blood_drop's transform: the saved view's rotation read in the engine's row layout (its
    // transpose) at the drop, scaled by size.
    const float* m = saved_modelview;
    const float p[3] = {(float)pos[0], (float)pos[1], (float)pos[2]};
    for (int k = 0; k < DROP_POINTS; k++) {
        const int at = r->drops * DROP_POINTS + k;
        const float cx = size * kCorners[k][0], cy = size * kCorners[k][1];
        for (int i = 0; i < 3; i++) {
            r->pos[at][i] = p[i] + m[4 * i] * cx + m[4 * i + 1] * cy;
            r->color[at][i] = current_color[i];
        }
        r->color[at][3] = current_color[3];
        r->tex[at][0] = (kCorners[k][0] + 1.0f) / 2.0f;
        r->tex[at][1] = (kCorners[k][1] + 1.0f) / 2.0f;
    }
    r->drops++;
}
