#include "script/console_ops.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "base/chatlog.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/downloads.h"
#include "custom/flame_cache.h"
#include "net/content_server.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "net/playback.h"
#include "script/console.h"
#include "script/console_local.h"
#include "script/console_sub_cmds.h"
#include "script/lua_host.h"
#include "script/script_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

static ScriptHooks hooks;

ScriptHooks* script_hooks() { return &hooks; }

// Names the file windows and the console hand over are cut to 255 characters.
#define FILE_OP_NAME_SIZE 256
#define FLAME_CACHE_PATH "data/flames.dat"
// A cache file older than a day is fetched again.
#define FLAME_CACHE_MAX_AGE_S 86400
#define FLAME_CACHE_PAGE "/cp/flames.php"
#define FLAME_USAGE "Usage: /loadflame 0|1 <flameid> <flameid> <flameid> <flameid> <flameid>"

static FlameParams flame_cache[FLAME_CACHE_MAX];
static int flame_cache_records = 0;
FlameChoice flame_choice = {{0, 0, 0, 0, 0}, 0};

int flame_cache_count() { return flame_cache_records; }

// A name typed by the player or sent by a server is a bare file name inside its folder: no
// separators and nothing hidden or relative.
int console_file_name_ok(const char* name)
{
    if (!name || name[0] == '\0' || name[0] == '.' || strlen(name) >= CONSOLE_PATH_SIZE)
        return 0;
    if (strchr(name, '/') || strchr(name, '\\'))
        return 0;
    return path_is_bare_name(name);
}

// Readers also open files in subfolders of their folder, never above it.
int console_file_path_ok(const char* path)
{
    if (console_file_name_ok(path))
        return 1;
    if (!path || !path[0] || strlen(path) >= CONSOLE_PATH_SIZE || path[strlen(path) - 1] == '/')
        return 0;
    return path_is_safe_dirs(path);
}

int console_load_replay(const char* name)
{
    if (!console_file_path_ok(name)) {
        char text[FILE_OP_NAME_SIZE + 32];
        snprintf(text, sizeof text, "Unable to open %s/%.255s", REPLAY_DIR, name ? name : "");
        fprintf(stderr, "%s\n", text);
        chatlog_print(text, MSG_INGAME);
        return 1;
    }
    char copy[FILE_OP_NAME_SIZE];
    n_strncpyz(copy, name, sizeof copy);
    ScriptHooks* h = script_hooks();
    return h->load_replay_named && h->load_replay_named(copy) == 0 ? 0 : 1;
}

// A mod refused or missing is said on standard error and in the chat, and nothing else happens.
static int mod_not_loaded(const char* name, const char* reason)
{
    char text[FILE_OP_NAME_SIZE + 128];
    snprintf(text, sizeof text, "Unable to open mod data/mod/%.255s%s", name, reason);
    fprintf(stderr, "%s\n", text);
    chatlog_print(text, MSG_INGAME);
    return 1;
}

// What console_file_path_ok takes, in the player's words.
static const char mod_name_rule[] = ": a mod's name starts with no '.' and holds no '\\' or control character; with "
                                    "folders inside data/mod, only letters, digits, '-', '_', '.' and '/', no part "
                                    "starting with '.'";

int console_load_mod(const char* name)
{
    if (!console_file_path_ok(name))
        return mod_not_loaded(name ? name : "", mod_name_rule);
    if (get_client_state()->game_type == GAME_SERVER) {
        char line[FILE_OP_NAME_SIZE + 16];
        snprintf(line, sizeof line, "set mod %.255s\n", name);
        return net_send_or_lose(line);
    }
    // A mod that cannot be read would only restart the fight in the built-in world. The mod reader
    // opens only a regular file: a folder or FIFO named like a mod is no mod either.
    if (!mod_names_builtin_world(name)) {
        char path[FILE_OP_NAME_SIZE + 16];
        snprintf(path, sizeof path, "data/mod/%.255s", name);
        FILE* f = fopen_regular(resolve_path(path), "r");
        if (!f)
            return mod_not_loaded(name, "");
        fclose(f);
    }
    clear_loaded_mod_name();
    // The mod the player loads plays by its own rules: the remembered settings fix only the fight
    // the game starts itself, which a replay shown at start may have put off until now.
    rule_locks_remembered_clear();
    get_match_rules()->mod[0] = '\0';
    n_strncpyz(get_local_rules()->mod, name, RULE_TEXT_SIZE);
    if (script_hooks()->new_local_game)
        script_hooks()->new_local_game();
    return 0;
}

int console_load_script(const char* line)
{
    LuaHost* host = get_lua_host();
    if (!line || !host)
        return 1;
    host->hook_leave_game();
    char copy[FILE_OP_NAME_SIZE];
    n_strncpyz(copy, line, sizeof copy);
    if (host->load_script(copy) == 0)
        return 0;
    char text[FILE_OP_NAME_SIZE + 32];
    snprintf(text, sizeof text, "Error loading script: %s", copy);
    chatlog_print(text, MSG_INGAME);
    return 1;
}

int console_save_replay(const char* name)
{
    char file[FILE_OP_NAME_SIZE + 8];
    char path[FILE_OP_NAME_SIZE + 32];
    if (!console_file_name_ok(name)) {
        fprintf(stderr, "Refused replay name %s\n", name ? name : "");
        chatlog_print("unable to save replay", MSG_INGAME);
        return 1;
    }
    snprintf(file, sizeof file, "%s.rpl", name);
    if (path_join_bare(path, sizeof path, REPLAY_DIR, file) != 0) {
        chatlog_print("unable to save replay", MSG_INGAME);
        return 1;
    }
    set_fight_name(name);
    ClientState* cs = get_client_state();
    int use_room_names = 0;
    if (cs->game_type != GAME_OFFLINE) {
        use_room_names = cs->replay_mode == 0;
    } else {
        // Offline the player is the author and fighter 0; without a login fighter 0 keeps the
        // name a new local game gives it.
        const char* author = get_login_user();
        set_replay_author(author);
        player_set_name(0, author[0] ? author : default_player_name(0));
        set_default_player_names();
    }
    make_path_dirs(path);
    if (write_replay_mp(resolve_path(path), use_room_names) != 0) {
        chatlog_print("unable to save replay", MSG_INGAME);
        return 1;
    }
    char text[sizeof path + 16];
    snprintf(text, sizeof text, "saved %s", path);
    chatlog_print(text, MSG_INGAME);
    return 0;
}

static void queue_flame_download()
{
    console_print("Downloading flames cache.", MSG_INGAME);
    char line[CONTENT_SERVER_URL_SIZE + 64];
    snprintf(line, sizeof line, "%s%s %s 0", content_server_url(), FLAME_CACHE_PAGE, FLAME_CACHE_PATH);
    queue_download(line);
}

static int flame_cache_stale(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    return time(nullptr) - st.st_mtime > FLAME_CACHE_MAX_AGE_S;
}

int console_load_flames(const char* line)
{
    const char* path = resolve_path(FLAME_CACHE_PATH);
    if (flame_cache_stale(path)) {
        unlink(path);
        queue_flame_download();
        return 1;
    }
    int fighter = 0;
    int ids[FLAME_LINES] = {0, 0, 0, 0, 0};
    memset(flame_choice.flame_id, 0, sizeof flame_choice.flame_id);
    if (line)
        sscanf(line, "%i %i %i %i %i %i", &fighter, &ids[0], &ids[1], &ids[2], &ids[3], &ids[4]);
    if (fighter != 0 && fighter != 1) {
        console_print(FLAME_USAGE, MSG_INGAME);
        return 1;
    }
    flame_choice.fighter = fighter;
    memcpy(flame_choice.flame_id, ids, sizeof ids);
    if (!file_exists(path)) {
        queue_flame_download();
        return 1;
    }
    if (flame_cache_records == 0) {
        const int n = load_cache_flame(path, flame_cache, FLAME_CACHE_MAX);
        if (n < 1) {
            console_print("Unable to load data/flames.dat. Please try again later.", MSG_INGAME);
            return 1;
        }
        flame_cache_records = n;
    }
    for (int k = 0; k < FLAME_LINES; k++) {
        if (ids[k] < 0 || ids[k] > flame_cache_records) {
            char text[64];
            console_print(FLAME_USAGE, MSG_INGAME);
            snprintf(text, sizeof text, "Flameid ranges from 1 to %i", flame_cache_records);
            console_print(text, MSG_INGAME);
            return 1;
        }
    }
    apply_flames();
    return 0;
}

void apply_flames()
{
    Player* p = player_get(flame_choice.fighter);
    if (!p)
        return;
    for (int k = 0; k < FLAME_LINES; k++) {
        const int id = flame_choice.flame_id[k];
        // Id k is the k-th record read; an id past what was read is never looked up.
        if (id >= 1 && id < FLAME_CACHE_MAX && id <= flame_cache_records)
            p->customs.flames[k] = flame_cache[id - 1];
        else
            memset(&p->customs.flames[k], 0, sizeof p->customs.flames[k]);
    }
}

void cmd_cacheflames(const uint16_t* arg)
{
    (void)arg;
    unlink(resolve_path(FLAME_CACHE_PATH));
    queue_flame_download();
}

void cmd_loadflame(const uint16_t* arg) { console_load_flames(ConsoleArg(arg).text); }
