#include "render/gl.h"
#include "render/render_basic.h"

#include "gui/screens.h"
#include "modmaker/modmaker.h"
#include "scene/fight_scene.h"
#include "shell/options.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The first 3-D pass of a frame: the fight and the floor under it.

void RenderBasic::draw_scene()
{
    const GameState* gs = get_game_state();
    if (wireframe_mode)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    draw_fight_scene(gs);
    draw_selection_box(gs);
    draw_trails_and_particles(gs);
    draw_hair_and_objs(1, 1);
    // The floor marks are drawn filled whatever the editor shows.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (option_value(OPT_FLOORTEXTURE) != 0 && screen_shows_scene(get_current_screen()) == 1)
        draw_ground_textures();
    draw_dojo(get_match_rules());
    draw_dq_rings(gs);
}
