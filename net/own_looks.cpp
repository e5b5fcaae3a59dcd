/*
 * Loads the logged-in user's own sounds and interface textures, and saves or loads that user's
 * equipment file. Every entry point takes the lower-cased login name from get_login_user_lower.
 * Textures are chosen row by row: the user's custom folder when it holds the file, else the shared
 * interface folder. Equipment lives in one file under the user's custom folder. Saving and loading
 * return 1 without touching it when no login is set or the login gives no path.
 */
#include "net/fighter_looks.h"

#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "base/sound.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/equipment.h"
#include "net/game_state.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/paths.h"
#include "simulation/world.h"

// The interface textures' own folder; a row's folder lies below it.
#define GUI_TEXTURE_FOLDER "data/textures"

void load_own_sounds()
{
    // Nothing is loaded while the sound option is off.
    if (!option_value(OPT_SOUND))
        return;
    const Player* first = player_get(0);
    // The gender comes from fighter 0's customs, or 0 when there is no fighter 0.
    load_custom_sound(SOUND_SET_OWN, get_login_user_lower(), first ? first->customs.gender : 0);
}

void load_gui_textures(const char* user)
{
    char own[CUSTOM_PATH_SIZE];
    // A non-zero result means no user folder, and every row then loads from the shared folder.
    const bool has_own = custom_user_folder(user, own, sizeof own) == 0;
    for (int i = 0; i < NUM_UI_TEXTURES; i++) {
        UiTextureRow* row = &ui_textures[i];
        if (!row->name || !row->texture)
            continue;
        char file[CUSTOM_PATH_SIZE + 64];
        // The user's file counts only when its whole path fit in the buffer and the file exists,
        // so a cut path is never tested.
        const bool user_has_it =
            has_own && snprintf(file, sizeof file, "%s/%s.tga", own, row->name) < (int)sizeof file && file_exists(file);
        if (user_has_it) {
            row->texture->load(own, row->name, false);
            continue;
        }
        char dir[256];
        // Example: row dir "fonts" gives "data/textures/fonts"; a null or empty dir gives
        // "data/textures" with no trailing slash.
        snprintf(dir, sizeof dir, "%s%s%s", GUI_TEXTURE_FOLDER, row->dir && row->dir[0] ? "/" : "",
                 row->dir ? row->dir : "");
        row->texture->load(dir, row->name, false);
    }
}

void load_own_gui_textures() { load_gui_textures(get_login_user_lower()); }

// "custom/<login>/equipment.dat"; false without a login or for a login that cannot name a folder
// (said once, with what was not done).
static bool equipment_path(char* out, size_t size, const char* what)
{
    const char* login = get_login_user_lower();
    // An empty login quietly refuses.
    if (!login[0])
        return false;
    // The message names the refused action through `what`, such as "saved" or "loaded".
    if (custom_user_file(login, "equipment.dat", out, size) != 0) {
        fprintf(stderr, "Equipment not %s: the login name is not a plain name\n", what);
        return false;
    }
    return true;
}

int save_player_equipment()
{
    char path[CUSTOM_PATH_SIZE];
    if (!equipment_path(path, sizeof path, "saved"))
        return 1;
    // The folders along the path are made before saving; loading skips this step.
    make_path_dirs(path);
    return save_own_equipment(path);
}

int load_player_equipment()
{
    char path[CUSTOM_PATH_SIZE];
    if (!equipment_path(path, sizeof path, "loaded"))
        return 1;
    return load_own_equipment(path);
}
