#include "custom/custom_store.h"

#include <cstdio>
#include <cstring>

#include "custom/apply_hooks.h"
#include "custom/custom_lines.h"
#include "custom/customs.h"
#include "custom/obj_mesh.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/world.h"

// Zero at start. The parsers never load models, so a record here holds none
// until it has been handed to a fighter.
static PlayerCustoms custom_store[CUSTOM_STORE_ENTRIES];
static ApplyHooks installed_hooks;

// The fighters' names when fighter 0's look is a female one.
static const char* const female_names[CUSTOM_STORE_ENTRIES] = {"varoro", "ukeko"};

void set_apply_hooks(const ApplyHooks* hooks)
{
    if (hooks)
        installed_hooks = *hooks;
    else
        memset(&installed_hooks, 0, sizeof installed_hooks);
}

const ApplyHooks* apply_hooks() { return &installed_hooks; }

PlayerCustoms* get_custom_store(int n) { return n >= 0 && n < CUSTOM_STORE_ENTRIES ? &custom_store[n] : nullptr; }

void clear_player_customs(PlayerCustoms* customs)
{
    if (!customs)
        return;
    for (int part = 0; part < NUM_BODIES; part++)
        free_obj_mesh(customs->obj[part].mesh);
    memset(customs, 0, sizeof *customs);
}

void clear_custom_store()
{
    for (int i = 0; i < CUSTOM_STORE_ENTRIES; i++)
        clear_player_customs(&custom_store[i]);
}

int custom_user_folder(const char* name, char* out, size_t size)
{
    if (!out || size == 0)
        return 1;
    out[0] = '\0';
    // Names come from servers, replays, scripts and the console: one plain folder under "custom" only.
    if (!path_is_user_name(name))
        return 1;
    const int n = snprintf(out, size, "custom/%s", name);
    if (n < 0 || (size_t)n >= size) {
        out[0] = '\0';
        return 1;
    }
    return 0;
}

int custom_user_file(const char* name, const char* file, char* out, size_t size)
{
    if (custom_user_folder(name, out, size) != 0)
        return 1;
    // The folder is joined to in place.
    return path_join_bare(out, size, out, file) == 0 ? 0 : 1;
}

const char* default_custom_folder(int gender) { return gender == 1 ? CUSTOM_FEMALE_FOLDER : CUSTOM_DEFAULT_FOLDER; }

int save_player_customs(int n)
{
    const Player* p = n >= 0 && n < CUSTOM_STORE_ENTRIES ? player_get(n) : nullptr;
    if (!p)
        return 1;
    char path[CUSTOM_PATH_SIZE];
    if (custom_user_file(p->name_lower, "item.dat", path, sizeof path) != 0) {
        fprintf(stderr, "save_player_customs: no folder for the name %s\n", p->name_lower);
        return 1;
    }
    make_path_dirs(path);
    return save_customs(path, &p->customs);
}

// The received record's values become the fighter's; the fighter's old models go, and the
// received record's (the parsers load none) stay with the store, which frees them.
static void take_received(Player* p, const PlayerCustoms* received)
{
    clear_player_customs(&p->customs);
    memcpy(&p->customs, received, sizeof p->customs);
    for (int part = 0; part < NUM_BODIES; part++)
        p->customs.obj[part].mesh = nullptr;
}

void commit_received_customs(int game_type)
{
    const GameState* gs = get_game_state();
    int fighters = gs->num_players;
    if (fighters > CUSTOM_STORE_ENTRIES)
        fighters = CUSTOM_STORE_ENTRIES;
    const Player* first = player_get(0);
    const int female = first && first->customs.gender == 1;
    for (int i = 0; i < fighters; i++) {
        Player* p = player_get(i);
        if (!p)
            continue;
        int saved = 1;
        if (game_type == 1) {
            take_received(p, &custom_store[i]);
            if (p->customs.received)
                saved = save_player_customs(i) == 0;
        } else if (female) {
            player_rename(i, female_names[i]);
        }
        // Reading the file back shows a fighter that received nothing as cached on disk; a received
        // look that could not be saved is shown as received rather than lost.
        if (saved && installed_hooks.apply_player_customs)
            installed_hooks.apply_player_customs(i);
        else if (!saved && installed_hooks.apply_received_customs)
            installed_hooks.apply_received_customs(i);
    }
    for (int i = 0; i < fighters; i++) {
        const Player* p = player_get(i);
        Player* ghost = player_get(i + gs->num_players);
        if (p && ghost && ghost != p) {
            ghost->customs.ghost_color = p->customs.ghost_color;
            ghost->customs.timex_color = p->customs.timex_color;
        }
    }
    clear_custom_store();
}

void clear_all_customs()
{
    clear_custom_store();
    for (int i = 0; i < CUSTOM_STORE_ENTRIES; i++) {
        Player* p = player_get(i);
        if (p)
            clear_player_customs(&p->customs);
    }
}
