/*
 * Draws UI textures chosen by row index; every call does nothing when ui_texture gives no texture.
 */
#include "render/renderer.h"

#include "render/texture.h"

// Row i's texture, or nullptr for a bad row or while no renderer has loaded them.
static Texture* ui_texture(int i)
{
    if (i < 0 || i >= NUM_UI_TEXTURES)
        return nullptr;
    // The entry's pointer may itself be null, which every caller checks.
    return ui_textures[i].texture;
}

void draw_ui_texture(int i, float x, float y)
{
    if (Texture* t = ui_texture(i))
        t->draw_2d(x, y, 1.0f, 1.0f);
}

void draw_ui_icon(int i, int x, int y)
{
    if (Texture* t = ui_texture(i))
        t->draw_at((float)x, (float)y);
}

void draw_ui_texture_scaled(int i, float x, float y, float s)
{
    if (Texture* t = ui_texture(i))
        t->draw_2d(x, y, s, s);
}

void draw_ui_texture_3d(int i, float x, float y, float z, bool multiply)
{
    if (Texture* t = ui_texture(i))
        t->draw_quad_3d(x, y, z, 1.0f, multiply);
}

bool ui_texture_loaded(int i)
{
    Texture* t = ui_texture(i);
    // A texture object can exist while still unloaded; both must hold.
    return t && t->is_loaded();
}
