// What the mod reader makes of one body part of both fighters in a mod under
// "data/mod/" (the working directory's), for the editor's run tests:
//   mod_body <mod> <body>
// Prints one line per fighter: "<player> point_hit <n> sides <x> <y> <z> alt_sides <x> <y> <z>".
// Exit status 1 for a mod that cannot be read, 2 for an unknown body name or bad arguments.

#include <cstdio>

#include "simulation/mod.h"
#include "simulation/world.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: mod_body <mod> <body>\n");
        return 2;
    }
    const int body = mod_body_index(argv[2]);
    if (body < 0) {
        fprintf(stderr, "No such body %s\n", argv[2]);
        return 2;
    }
    game_state_defaults();
    reset_live_templates();
    if (load_mod(argv[1]) != 0)
        return 1;
    const WorldDef* w = mod_world_finish();
    for (int p = 0; p < 2; p++) {
        if (!w->bodies[p])
            return 1;
        const BodyDef* b = &w->bodies[p][body];
        printf("%d point_hit %d sides %.2f %.2f %.2f alt_sides %.2f %.2f %.2f\n", p, b->point_hit, b->sides[0],
               b->sides[1], b->sides[2], b->alt_sides[0], b->alt_sides[1], b->alt_sides[2]);
    }
    return 0;
}
