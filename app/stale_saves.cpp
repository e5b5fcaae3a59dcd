#include "app/stale_saves.h"

#include "base/config.h"
#include "modmaker/mod_maker.h"
#include "net/buddies.h"
#include "net/playback.h"
#include "net/web_login.h"
#include "script/history.h"
#include "simulation/paths.h"
#include "simulation/replay_writer.h"

// Each folder the game saves into, with the ending every file it saves there has: a name of its
// own with that ending and ".tmp" is what an interrupted save left, not a file of the player's.
static const struct {
    const char* folder;
    const char* ending;
} save_folders[] = {
    {REPLAY_DIR, ".rpl"},    {AUTOSAVE_FOLDER, ".rpl"}, {"data/mod", ".vkm"},
    {MM_EXPORT_DIR, ".vkm"}, {"data/shader", ".inc"},
};

// Files saved under a name of their own.
static const char* const save_files[] = {CONFIG_FILE, HISTORY_FILE, BUDDIES_FILE, LOGIN_FILE};

int remove_stale_saves()
{
    int removed = 0;
    for (const auto& row : save_folders)
        removed += remove_stale_temporaries(resolve_path(row.folder), row.ending);
    for (const char* file : save_files)
        removed += remove_stale_temporary(resolve_path(file));
    return removed;
}
