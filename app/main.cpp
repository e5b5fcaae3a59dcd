#include <guichan/exception.hpp>

#include <cstdio>

#include "app/startup.h"
#include "base/heap.h"
#include "scene/bool_funcs.h"

int main(int argc, char** argv)
{
    heap_keep_freed_memory();
    create_bool_funcs();
    // The GUI toolkit reports its failures as exceptions; one that gets this
    // far ends the game without saving "default.cfg".
    try {
        game_main(argc, argv);
    } catch (const gcn::Exception& e) {
        fprintf(stderr, "GuiChan has crashed: %s\n", e.getMessage().c_str());
    }
    destroy_bool_funcs();
    return 0;
}
