#include "render/gl.h"
#include "render/renderer.h"

#include "render/quad_run.h"

// Inside a run of rectangles (the quads and text a script draws between other things) each
// rectangle and each glyph quad is kept with its colour, and the run is drawn from one vertex array
// when something else is about to draw. Drawn one by one, every rectangle and every text sets and
// restores lighting, depth test, culling and texturing, and each such change costs Mesa's software
// rasteriser about as much as a frame of small shapes.
//
// The run keeps what each single call would have done to the GL state: the flush replays those
// changes, setting only what differs before each stretch of quads that share a state, and ends
// with the state the last call would have left. Where the glyphs of the flush all lie on one page
// holding an opaque white texel and the texture environment modulates, the rectangles sample that
// texel (colour times one is the colour) and the whole flush is one draw.
#define QUAD_RUN_QUADS 4096
#define QUAD_RUN_VERTICES (4 * QUAD_RUN_QUADS)
#define QUAD_RUN_OPS 4096

namespace {

enum OpKind { OP_RECTS, OP_GLYPHS, OP_TEXT_BEGIN, OP_TEXT_END };

struct RunVertex {
    float x, y, s, t;
    float r, g, b, a;
};

struct RunOp {
    int kind;
    unsigned texture;        // OP_GLYPHS: the page; OP_TEXT_END: 1 when the text bound texture 0 at its end
    int first, count;        // vertices of OP_RECTS and OP_GLYPHS; OP_TEXT_END: first is 1 when it drew
    float white_s, white_t;  // OP_GLYPHS: an opaque white texel of the page, negative without one
};

// The GL state single rectangles and texts set and restore.
struct RunState {
    int tex2d, depth, light, blend, cull, flat;
    int func_std;  // the blend function is (source alpha, one minus source alpha) for colour and alpha
    unsigned bound;
};

struct QuadRun {
    bool open;
    int count;  // vertices gathered
    int op_count;
    bool has_glyphs;
    float last_tex[2];  // texture coordinate of the last glyph vertex gathered
    RunVertex v[QUAD_RUN_VERTICES];
    RunOp ops[QUAD_RUN_OPS];
};

QuadRun quad_run;

}  // namespace

static int enabled(GLenum cap) { return glIsEnabled(cap) ? 1 : 0; }

static void set_cap(GLenum cap, int* now, int want)
{
    if (*now == want)
        return;
    if (want)
        glEnable(cap);
    else
        glDisable(cap);
    *now = want;
}

// Moves the GL state from `now` to `want`, calling GL only for what differs.
static void apply_state(RunState* now, const RunState* want)
{
    set_cap(GL_TEXTURE_2D, &now->tex2d, want->tex2d);
    set_cap(GL_DEPTH_TEST, &now->depth, want->depth);
    set_cap(GL_LIGHTING, &now->light, want->light);
    set_cap(GL_BLEND, &now->blend, want->blend);
    set_cap(GL_CULL_FACE, &now->cull, want->cull);
    if (now->flat != want->flat) {
        glShadeModel(want->flat ? GL_FLAT : GL_SMOOTH);
        now->flat = want->flat;
    }
    if (want->func_std && !now->func_std) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        now->func_std = 1;
    }
    if (now->bound != want->bound) {
        glBindTexture(GL_TEXTURE_2D, want->bound);
        now->bound = want->bound;
    }
}

static int blend_func_is_std()
{
    GLint src_rgb = 0, dst_rgb = 0, src_a = 0, dst_a = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src_rgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst_rgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &src_a);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dst_a);
    return src_rgb == GL_SRC_ALPHA && dst_rgb == GL_ONE_MINUS_SRC_ALPHA && src_a == GL_SRC_ALPHA &&
           dst_a == GL_ONE_MINUS_SRC_ALPHA;
}

static void read_state(RunState* s)
{
    s->tex2d = enabled(GL_TEXTURE_2D);
    s->depth = enabled(GL_DEPTH_TEST);
    s->light = enabled(GL_LIGHTING);
    s->blend = enabled(GL_BLEND);
    s->cull = enabled(GL_CULL_FACE);
    GLint shade = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    s->flat = shade == GL_FLAT;
    s->func_std = blend_func_is_std();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    s->bound = (unsigned)bound;
}

static bool is_identity(const float* m)
{
    for (int i = 0; i < 16; i++)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// The state a single rectangle draws with, from the state before it.
static void rect_state(RunState* s)
{
    s->flat = 1;
    s->blend = 1;
    s->cull = 0;
    s->light = 0;
    s->depth = 0;
    s->bound = 0;
}

// What a single rectangle leaves.
static void after_rect(RunState* s)
{
    s->light = 1;
    s->cull = 1;
}

// The state a text sets before its first glyph.
static void text_begin_state(RunState* s)
{
    s->tex2d = 1;
    s->depth = 0;
    s->light = 0;
    s->blend = 1;
    s->func_std = 1;
}

// What a text that drew leaves; `bind_zero` when it unbound its page.
static void after_text(RunState* s, bool started, bool bind_zero)
{
    if (started) {
        s->light = 1;
        s->depth = 1;
        s->tex2d = 0;
    }
    if (bind_zero)
        s->bound = 0;
}

// Whether a single glyph's state draws a front face with culling on: an untransformed page whose y
// runs down the window, as begin_2d sets it, with the usual winding and faces culled.
static bool glyphs_face_front()
{
    GLint mode = 0, front = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    return mode == GL_BACK && front == GL_CCW && p[0] > 0.0f && p[5] < 0.0f && p[1] == 0.0f && p[4] == 0.0f &&
           p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
}

// The one page every glyph of the flush lies on when the whole flush can be one draw, else 0:
// all glyphs on a page with a white texel, rectangles able to sample it unchanged (modulating
// environment, no other texture target or generated coordinates, identity texture matrix) and
// every quad drawn as its single call draws it.
static unsigned single_draw_page(const QuadRun* r, const RunState* start, bool identity, float white[2])
{
    unsigned page = 0;
    bool rect_seen = false, glyph_seen = false;
    bool rect_before_glyph = false, glyph_before_rect = false;
    for (int i = 0; i < r->op_count; i++) {
        const RunOp* op = &r->ops[i];
        if (op->kind == OP_RECTS) {
            rect_seen = true;
            if (!glyph_seen)
                rect_before_glyph = true;
        } else if (op->kind == OP_GLYPHS) {
            if (op->white_s < 0.0f || (page && op->texture != page))
                return 0;
            page = op->texture;
            white[0] = op->white_s;
            white[1] = op->white_t;
            glyph_seen = true;
            if (!rect_seen)
                glyph_before_rect = true;
        }
    }
    if (!page || !rect_seen || !identity)
        return 0;
    // Rectangles before the first glyph blend with the function as it was (and would be textured by
    // texture 0 were it given an image); glyphs before the first rectangle shade as it was.
    if (rect_before_glyph && (!start->func_std || start->tex2d))
        return 0;
    if (glyph_before_rect && !start->flat)
        return 0;
    GLint env = 0, unit = 0, client_unit = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client_unit);
    if (env != GL_MODULATE || unit != GL_TEXTURE0 || client_unit != GL_TEXTURE0)
        return 0;
    if (glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T) || glIsEnabled(GL_TEXTURE_CUBE_MAP) ||
        glIsEnabled(GL_TEXTURE_3D))
        return 0;
    float tm[16];
    glGetFloatv(GL_TEXTURE_MATRIX, tm);
    if (!is_identity(tm))
        return 0;
    // The rectangles need culling off; glyphs a single call would cull must stay culled.
    if ((start->cull || rect_before_glyph) && !glyphs_face_front())
        return 0;
    return page;
}

static bool same_state(const RunState* a, const RunState* b)
{
    return a->tex2d == b->tex2d && a->depth == b->depth && a->light == b->light && a->blend == b->blend &&
           a->cull == b->cull && a->flat == b->flat && a->func_std == b->func_std && a->bound == b->bound;
}

// Vertices waiting to be drawn in one state: a stretch of quads grows while the state stays.
struct PendingDraw {
    int first, count;
    bool push_identity;  // rectangles drawn without the modelview
};

static void draw_pending(PendingDraw* p)
{
    if (p->count == 0)
        return;
    if (p->push_identity) {
        glPushMatrix();
        glLoadIdentity();
    }
    glDrawArrays(GL_QUADS, p->first, p->count);
    if (p->push_identity)
        glPopMatrix();
    p->count = 0;
}

// The op's quads in state `want`: added to the waiting stretch when nothing changes, else after it.
static void draw_in_state(PendingDraw* p, RunState* now, const RunState* want, const RunOp* op, bool push_identity)
{
    if (p->count > 0 &&
        (!same_state(now, want) || p->push_identity != push_identity || op->first != p->first + p->count))
        draw_pending(p);
    apply_state(now, want);
    if (p->count == 0) {
        p->first = op->first;
        p->push_identity = push_identity;
    }
    p->count += op->count;
}

void render_flush_quad_run()
{
    render_close_queued_disks();
    QuadRun* r = &quad_run;
    if (r->op_count == 0)
        return;
    // The colour array leaves the current colour undefined, and the texture coordinate array the
    // current coordinate: both are put back as the single calls leave them.
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    const bool identity = is_identity(mv);
    RunState start;
    read_state(&start);
    RunState now = start;
    RunState seen = start;  // the state the single calls so far have left
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(RunVertex), &r->v[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(RunVertex), &r->v[0].r);
    if (r->has_glyphs) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(RunVertex), &r->v[0].s);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    float white[2] = {0.0f, 0.0f};
    const unsigned page = r->has_glyphs ? single_draw_page(r, &start, identity, white) : 0;
    if (page) {
        for (int i = 0; i < r->op_count; i++) {
            const RunOp* op = &r->ops[i];
            if (op->kind != OP_RECTS)
                continue;
            for (int k = op->first; k < op->first + op->count; k++) {
                r->v[k].s = white[0];
                r->v[k].t = white[1];
            }
        }
        RunState want = now;
        rect_state(&want);
        want.tex2d = 1;
        want.func_std = 1;
        want.bound = page;
        apply_state(&now, &want);
        glDrawArrays(GL_QUADS, 0, r->count);
    }
    PendingDraw pending = {0, 0, false};
    for (int i = 0; i < r->op_count; i++) {
        const RunOp* op = &r->ops[i];
        switch (op->kind) {
        case OP_RECTS: {
            RunState want = seen;
            rect_state(&want);
            if (!page)
                draw_in_state(&pending, &now, &want, op, !identity);
            seen = want;
            after_rect(&seen);
            break;
        }
        case OP_GLYPHS: {
            RunState want = seen;
            want.bound = op->texture;
            if (!page)
                draw_in_state(&pending, &now, &want, op, false);
            seen = want;
            break;
        }
        case OP_TEXT_BEGIN:
            text_begin_state(&seen);
            break;
        case OP_TEXT_END:
            after_text(&seen, op->first != 0, op->texture != 0);
            break;
        }
    }
    draw_pending(&pending);
    glPopClientAttrib();
    apply_state(&now, &seen);
    glColor4fv(color);
    if (r->has_glyphs)
        glTexCoord2f(r->last_tex[0], r->last_tex[1]);
    r->count = 0;
    r->op_count = 0;
    r->has_glyphs = false;
}

// Room for `quads` more quads and one more op; flushes when there is none.
static void make_room(QuadRun* r, int quads)
{
    if (r->count + 4 * quads > QUAD_RUN_VERTICES || r->op_count + 2 > QUAD_RUN_OPS)
        render_flush_quad_run();
}

static RunOp* push_op(QuadRun* r, int kind)
{
    RunOp* op = &r->ops[r->op_count++];
    op->kind = kind;
    op->texture = 0;
    op->first = r->count;
    op->count = 0;
    op->white_s = -1.0f;
    op->white_t = -1.0f;
    return op;
}

static void put_vertex(QuadRun* r, float x, float y, float s, float t, const float* color)
{
    RunVertex* v = &r->v[r->count++];
    v->x = x;
    v->y = y;
    v->s = s;
    v->t = t;
    v->r = color[0];
    v->g = color[1];
    v->b = color[2];
    v->a = color[3];
}

// The corners in the order a rectangle drawn alone gives them, so both split into the same
// triangles.
bool quad_run_take_rect(float x1, float y1, float x2, float y2)
{
    QuadRun* r = &quad_run;
    if (!r->open)
        return false;
    render_close_queued_disks();
    make_room(r, 1);
    RunOp* last = r->op_count ? &r->ops[r->op_count - 1] : nullptr;
    RunOp* op = last && last->kind == OP_RECTS ? last : push_op(r, OP_RECTS);
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    put_vertex(r, x1, y2, 0.0f, 0.0f, color);
    put_vertex(r, x1, y1, 0.0f, 0.0f, color);
    put_vertex(r, x2, y1, 0.0f, 0.0f, color);
    put_vertex(r, x2, y2, 0.0f, 0.0f, color);
    op->count += 4;
    return true;
}

void render_begin_quad_run()
{
    if (quad_run.open)
        return;
    quad_run.open = true;
    quad_run.count = 0;
    quad_run.op_count = 0;
    quad_run.has_glyphs = false;
}

void render_end_quad_run()
{
    if (!quad_run.open)
        return;
    render_flush_quad_run();
    quad_run.open = false;
}

int render_suspend_quad_run()
{
    if (!quad_run.open)
        return 0;
    render_end_quad_run();
    return 1;
}

bool render_quad_run_is_open() { return quad_run.open; }

void render_run_text_begin()
{
    render_close_queued_disks();
    QuadRun* r = &quad_run;
    make_room(r, 0);
    push_op(r, OP_TEXT_BEGIN);
}

void render_run_glyph(unsigned texture, float x1, float y1, float x2, float y2, float s0, float t0, float s1, float t1,
                      const float* color, float white_s, float white_t, const float* left)
{
    QuadRun* r = &quad_run;
    make_room(r, 1);
    RunOp* last = r->op_count ? &r->ops[r->op_count - 1] : nullptr;
    RunOp* op = last;
    if (!last || last->kind != OP_GLYPHS || last->texture != texture) {
        op = push_op(r, OP_GLYPHS);
        op->texture = texture;
        op->white_s = white_s;
        op->white_t = white_t;
    }
    // The order and texture coordinates of a glyph drawn alone.
    put_vertex(r, x1, y1, s0, t0, color);
    put_vertex(r, x1, y2, s0, t1, color);
    put_vertex(r, x2, y2, s1, t1, color);
    put_vertex(r, x2, y1, s1, t0, color);
    op->count += 4;
    r->has_glyphs = true;
    r->last_tex[0] = left[0];
    r->last_tex[1] = left[1];
}

void render_run_text_end(int started, int bind_zero)
{
    QuadRun* r = &quad_run;
    make_room(r, 0);
    RunOp* op = push_op(r, OP_TEXT_END);
    op->first = started;
    op->texture = bind_zero ? 1u : 0u;
}
