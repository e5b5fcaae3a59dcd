// Writes the example mod the game ships: reads a sketch as the mod editor reads
// the mod it opens and writes it back with the editor's export, so the shipped
// file is exactly what a player's "Export" gives for the same world.
//
//   mod_gen <sketch.vkm> <name>
//
// Runs in a scratch folder: the sketch is copied to data/mod/ there (the only
// folder the mod reader opens) and the export lands as <name>.vkm beside it.
// Returns 0, or 1 when the sketch cannot be read or the mod cannot be written.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "simulation/mod.h"
#include "simulation/rules.h"
#include "simulation/world.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: mod_gen <sketch.vkm> <name>\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        fprintf(stderr, "Unable to read %s\n", argv[1]);
        return 1;
    }
    mkdir("data", 0777);
    mkdir("data/mod", 0777);
    {
        std::ofstream out("data/mod/sketch.vkm", std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out) {
            fprintf(stderr, "Unable to write data/mod/sketch.vkm\n");
            return 1;
        }
    }
    game_state_defaults();
    reset_live_templates();
    if (load_mod_for_editor("sketch.vkm") != 0)
        return 1;
    // A sketch the reader had to mend is not shipped.
    if (mod_warnings_pending()) {
        fprintf(stderr, "%s: %s", argv[1], mod_warnings_text());
        return 1;
    }
    const WorldDef* world = mod_world_finish();
    return mod_export_file(world, argv[2]) == 0 ? 0 : 1;
}
