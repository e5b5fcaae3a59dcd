/*
 * Provides the HUD's drawing wrappers. Each text, ring and rectangle is first reported as a
 * HudDraw record to the spy, if one is set, and then drawn. hud_color keeps its own copy of the
 * last colour so reports carry it even without a renderer; colours set by other calls are not seen
 * by the spy. The file also gives the HUD its screen size, clock and player colour lookups.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include "base/colors.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "render/renderer.h"
#include "scene/fonts.h"
#include "scene/text.h"
#include "simulation/world.h"

// While null, draws are not reported.
static HudDrawSpy draw_spy = nullptr;
// The colour last set through hud_color, for the spy: the renderer's own
// current colour is not kept without a renderer.
static float hud_rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void hud_set_draw_spy(HudDrawSpy spy) { draw_spy = spy; }

static void report(HudDraw* d)
{
    if (!draw_spy)
        return;
    // The reported colour always comes from hud_color's copy, overwriting whatever the caller put
    // there.
    for (int i = 0; i < 4; i++)
        d->rgba[i] = hud_rgba[i];
    draw_spy(d);
}

static void report_text(int face, int align, float x, float y, const char* text)
{
    // Zero-initialised, so the fields a text does not use reach the spy as 0.
    HudDraw d{};
    d.kind = HUD_DRAW_TEXT;
    d.text = text;
    d.face = face;
    d.align = align;
    d.x = x;
    d.y = y;
    report(&d);
}

void hud_color(int id, float alpha)
{
    get_named_color_rgb(id, hud_rgba);
    hud_rgba[3] = alpha;
    set_named_color_alpha(id, alpha);
}

// The first non-zero colour id wins: (0, 5) uses 5, and (3, 5) uses 3.
void hud_color_first(int a, int b, float alpha) { hud_color(a != 0 ? a : b, alpha); }

void hud_text(int face, float x, float y, const char* text)
{
    // Null texts are neither reported nor drawn.
    if (!text)
        return;
    report_text(face, HUD_ALIGN_LEFT, x, y, text);
    text_draw(face, x, y, text);
}

void hud_text_right(int face, float margin, float y, const char* text)
{
    if (!text)
        return;
    report_text(face, HUD_ALIGN_RIGHT, margin, y, text);
    text_draw_right(face, margin, y, text);
}

void hud_text_centered(int face, float y, const char* text, int offset)
{
    if (!text)
        return;
    report_text(face, HUD_ALIGN_CENTRED, (float)offset, y, text);
    text_draw_centered_at(text, (int)y, face, offset);
}

void hud_text_bold(float x, float y, const char* text, int bold)
{
    if (!text)
        return;
    // Bold debug text is reported as face 1.
    report_text(1, HUD_ALIGN_LEFT, x, y, text);
    text_draw_bold(x, y, text, bold);
}

void hud_text_3d(const float from[3], const float to[3], float size, const char* text)
{
    if (!text)
        return;
    // 3-D text is reported as face 2 with only the start point's x and y.
    report_text(2, HUD_ALIGN_3D, from[0], from[1], text);
    font_draw_text_3d(2, from[0], from[1], from[2], to[0], to[1], to[2], size, text);
}

void hud_ring(float x, float y, float inner, float outer, float start, float sweep)
{
    HudDraw d{};
    d.kind = HUD_DRAW_RING;
    d.x = x;
    d.y = y;
    d.x2 = inner;
    d.y2 = outer;
    d.start = start;
    d.sweep = sweep;
    report(&d);
    render_draw_disk(x, y, inner, outer, 32, 2, start, sweep, 0);
}

void hud_rect(float x1, float y1, float x2, float y2, int filled)
{
    HudDraw d{};
    d.kind = HUD_DRAW_RECT;
    d.x = x1;
    d.y = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.filled = filled;
    report(&d);
    // The filled flag chooses between a solid rectangle and an outline; both are reported the same
    // way.
    if (filled)
        render_draw_rect(x1, y1, x2, y2);
    else
        render_draw_rect_outline(x1, y1, x2, y2);
}

int hud_width() { return option_value(OPT_WIDTH); }

int hud_height() { return option_value(OPT_HEIGHT); }

int hud_now() { return get_frame_time_ms(); }

int hud_text_color() { return ui_text_colors[UI_TEXT_TEXT]; }

int hud_player_text_color(const Player* p)
{
    if (!p)
        return hud_text_color();
    // A null player gets the UI text colour; otherwise a non-zero custom HUD colour wins, else
    // color_id2.
    return p->customs.hud_color != 0 ? p->customs.hud_color : p->color_id2;
}

const PlayerCustoms* hud_customs(int i)
{
    const Player* p = player_get(i);
    // Null when the player is not found, so callers must check before reading customs.
    return p ? &p->customs : nullptr;
}
