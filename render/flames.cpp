/*
 * Keeps one flame texture per fighter and draws the flame particles held in the flame contexts.
 * create_flames and free_flames make and delete the textures and contexts together,
 * load_flame_texture fills a texture from disk, and emit_flames tells the emission pass which
 * fighters may emit. draw_flames sets blended, depth-tested GL state and hands each active slot's
 * context to draw_flame_particles. That function builds camera-facing quads in the shared
 * flame_quad_buffer and draws them.
 */
#include "render/flames.h"
#include "render/gl.h"

#include <cstdio>
#include <vector>

#include "base/options.h"
#include "render/render_hooks.h"
#include "render/texture.h"
#include "simulation/paths.h"
#include "simulation/world.h"

Texture* flame_textures[2];

void create_flames()
{
    // Freeing first lets a second call replace the earlier textures and contexts instead of
    // leaking them.
    free_flames();
    if (create_flame_contexts() != 0)
        fprintf(stderr, "create_flames: out of memory\n");
    for (Texture*& t : flame_textures) {
        t = new Texture();
        t->max_side = PLAYER_TEXTURE_MAX_SIDE;
    }
}

void free_flames()
{
    for (Texture*& t : flame_textures) {
        if (!t)
            continue;
        t->release();
        delete t;
        t = nullptr;
    }
    free_flame_contexts();
}

int load_flame_texture(int fighter)
{
    const Player* p = player_get(fighter);
    // The range test comes before the array read, so with short-circuiting an index such as 2 or
    // -1 never reads flame_textures.
    if (fighter < 0 || fighter > 1 || !p || !flame_textures[fighter])
        return 1;
    Texture* tex = flame_textures[fighter];
    // The fighter's name comes from a server or a replay: it names one folder under "custom" or none.
    char dir[256];
    // A failed join and a failed load both fall through to the shared folder.
    if (path_join_bare(dir, sizeof dir, "custom", p->name_lower) == 0 && tex->load(dir, "flame", false))
        return 0;
    if (tex->load("custom/vav", "flame", false))
        return 0;
    fprintf(stderr, "failed to load custom/vav/flame.tga\n");
    return 1;
}

static bool flame_texture_ready(int fighter)
{
    const Texture* t = flame_textures[fighter];
    return t && t->id != 0 && t->is_loaded();
}

void emit_flames()
{
    const bool ready[2] = {flame_texture_ready(0) && option_value(OPT_ZULI) != 0,
                           flame_texture_ready(1) && option_value(OPT_VAV) != 0};
    emit_flame_pass(ready);
}

void draw_flame_particles(const ParticleContext* ctx, const float tint[4], const float* mirror_tint)
{
    int n = particle_group_count(ctx);
    if (n <= 0 || reserve_flame_quads(n) != 0)
        return;
    // Caps n so that its vertices fit the buffer: a capacity of 600 with 6 vertices per particle
    // allows 100 particles.
    if (n > flame_quad_capacity / FLAME_PARTICLE_VERTICES)
        n = flame_quad_capacity / FLAME_PARTICLE_VERTICES;
    std::vector<float> positions(3 * (size_t)n), colors(4 * (size_t)n), sizes(3 * (size_t)n);
    // The context may return fewer particles than asked for, so n is reassigned and both draws use
    // only what was filled.
    n = particle_get_particles(ctx, n, positions.data(), colors.data(), sizes.data());
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // In the column-major modelview matrix, the first two rows of the rotation are the camera's
    // right and up axes, so quads built along them face the camera.
    const float right[3] = {m[0], m[4], m[8]};
    const float up[3] = {m[1], m[5], m[9]};
    // Vertices interleave position (offset 0), texture coordinate (offset 3) and colour (offset
    // 5), and fill_flame_quads must write this same layout.
    const GLsizei stride = FLAME_VERTEX_FLOATS * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, flame_quad_buffer);
    glTexCoordPointer(2, GL_FLOAT, stride, flame_quad_buffer + 3);
    glColorPointer(4, GL_FLOAT, stride, flame_quad_buffer + 5);
    fill_flame_quads(flame_quad_buffer, n, positions.data(), colors.data(), sizes.data(), right, up, tint, false);
    glDrawArrays(GL_TRIANGLES, 0, n * FLAME_PARTICLE_VERTICES);
    if (mirror_tint) {
        // The first draw has already read the client arrays, so the buffer can be refilled in
        // place for the mirror pass.
        fill_flame_quads(flame_quad_buffer, n, positions.data(), colors.data(), sizes.data(), right, up, mirror_tint,
                         true);
        glDrawArrays(GL_TRIANGLES, 0, n * FLAME_PARTICLE_VERTICES);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void draw_flames()
{
    if (!flames_active || !flame_contexts[0])
        return;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    // Depth is tested but not written, so overlapping particles blend instead of hiding each
    // other.
    glDepthMask(GL_FALSE);
    glShadeModel(GL_FLAT);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    float tint[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float mirror[4];
    bool mirrored = false;
    const RenderHooks* h = render_hooks();
    float ambient[4], mirror_color[4];
    // Without the world shader's colours the flames look as they do without shaders.
    if (option_value(OPT_SHADERS) && h->world_colors && h->world_colors(ambient, mirror_color) == 0) {
        for (int k = 0; k < 4; k++) {
            tint[k] = ambient[k];
            // For example, ambient 0.8 times mirror colour 0.5 gives a mirror tint of 0.4.
            mirror[k] = ambient[k] * mirror_color[k];
        }
        mirrored = option_value(OPT_REFLECTION) != 0;
    }
    const int options[2] = {OPT_ZULI, OPT_VAV};
    for (int fighter = 0; fighter < 2; fighter++) {
        const Player* p = player_get(fighter);
        if (!p || !flame_texture_ready(fighter) || !option_value(options[fighter]))
            continue;
        flame_textures[fighter]->bind(true);
        for (int slot = 0; slot < FLAME_LINES; slot++) {
            const FlameParams* f = &p->customs.flames[slot];
            if (f->raw[17] <= 0)
                continue;
            // A raw[3] of 1 blends additively; any other value darkens the destination by the
            // source colour.
            if (f->raw[3] == 1)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
            // Contexts run fighter by fighter, so fighter 1's slot 2 is context FLAME_LINES + 2.
            draw_flame_particles(flame_contexts[fighter * FLAME_LINES + slot], tint, mirrored ? mirror : nullptr);
        }
    }

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Only the blend function, lighting and depth writes are restored; blending and the depth test
    // stay enabled.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
}
