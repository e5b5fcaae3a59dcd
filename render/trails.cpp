/*
 * Keeps one texture object per trail emitter and draws the emitters' quads from client-side vertex
 * arrays. create_trail_textures allocates the objects, and load_trail_textures points each of a
 * fighter's emitters at its texture or gives it colours instead. free_trail_textures clears every
 * emitter's texture pointer before deleting, so no emitter is left holding a deleted texture.
 * draw_trails visits only the first two fighters' emitters, and each emitter draw undoes most of
 * the GL state it changed.
 */
#include "render/trails.h"
#include "render/gl.h"

#include <cstdio>

#include "base/colors.h"
#include "render/texture.h"
#include "simulation/paths.h"
#include "simulation/world.h"

Texture* trail_textures[NUM_TRAIL_EMITTERS];

void create_trail_textures()
{
    // Freeing first means a second call replaces the earlier textures instead of leaking them.
    free_trail_textures();
    for (Texture*& t : trail_textures) {
        t = new Texture();
        t->max_side = PLAYER_TEXTURE_MAX_SIDE;
    }
}

void free_trail_textures()
{
    for (int i = 0; i < NUM_TRAIL_EMITTERS; i++) {
        if (TrailEmitter* e = trail_emitter(i))
            e->texture = nullptr;
        if (!trail_textures[i])
            continue;
        trail_textures[i]->release();
        delete trail_textures[i];
        trail_textures[i] = nullptr;
    }
}

int load_trail_textures(int n)
{
    const Player* p = player_get(n);
    // Only fighters 0 and 1 own trails.
    if (n < 0 || n > 1 || !p)
        return 1;
    // The fighter's name comes from a server or a replay: it names one folder under "custom" or none.
    char dir[256];
    // Without a usable folder no texture is tried, and each trail falls back to its colour.
    const bool have_dir = path_join_bare(dir, sizeof dir, "custom", p->name_lower) == 0;
    for (int k = 0; k < TRAILS_PER_FIGHTER; k++) {
        // Each fighter owns TRAILS_PER_FIGHTER consecutive emitters; with four per fighter,
        // fighter 1's third trail (k 2) is emitter 6.
        const int index = n * TRAILS_PER_FIGHTER + k;
        TrailEmitter* e = trail_emitter(index);
        Texture* tex = trail_textures[index];
        // Returning here leaves this fighter's earlier trails already set up.
        if (!e->created)
            return 1;
        char name[32];
        snprintf(name, sizeof name, "trail_%s", trail_names[k]);
        // A texture wins unless tex_trail[k] is 1; it is drawn with white at both colour ends.
        if (p->customs.tex_trail[k] != 1 && tex && have_dir && tex->load(dir, name, false)) {
            e->texture = tex;
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            set_trail_colors(e, white, white);
            e->enabled = true;
            continue;
        }
        e->texture = nullptr;
        e->enabled = false;
        const int color = p->customs.trail_color[k];
        // Colour 0 leaves the trail disabled and untextured.
        if (color != 0) {
            float rgb[3];
            get_named_color_rgb(color, rgb);
            const float a[4] = {rgb[0], rgb[1], rgb[2], 0.6f};
            // Same RGB at alpha 0.6 and 0.15; 0.15 stays just above the 0.14 alpha test in
            // draw_emitter, so the faint end is still drawn.
            const float b[4] = {rgb[0], rgb[1], rgb[2], 0.15f};
            set_trail_colors(e, a, b);
            e->enabled = true;
        }
    }
    return 0;
}

static void draw_emitter(TrailEmitter* e)
{
    if (e->live_count <= 1 || !e->enabled || !e->visible)
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    const GLsizei stride = sizeof(TrailVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, &e->vertices[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &e->vertices[0].u);
    glVertexPointer(3, GL_FLOAT, stride, &e->vertices[0].x);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.14f);
    if (e->texture) {
        glEnable(GL_TEXTURE_2D);
        e->texture->bind(true);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // Four vertices per live quad: a live_count of 10 draws 40 vertices.
    glDrawArrays(GL_QUADS, 0, e->live_count * 4);
    glDisable(GL_ALPHA_TEST);
    // The reference goes back to 0.5 rather than to a saved value.
    glAlphaFunc(GL_GREATER, 0.5f);
    glShadeModel(GL_FLAT);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    // Texturing ends disabled whatever it was before.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

void draw_trails()
{
    const GameState* gs = get_game_state();
    const int fighters = gs->num_players < 2 ? gs->num_players : 2;
    for (int i = 0; i < fighters * TRAILS_PER_FIGHTER; i++) {
        TrailEmitter* e = trail_emitter(i);
        if (e->created)
            draw_emitter(e);
    }
}
