/*
 * Brings the program up and down around the main loop. game_main calls game_open, which reads the
 * command line, removes stale saves, fills the callbacks, builds the long-lived objects, installs
 * the fight hooks, starts the Lua host and loads chat and history. It then runs enter_main_loop,
 * then game_close, which disconnects, saves the history and frees everything. Each object lives in
 * a static here and is handed to its module through a setter, which the teardown clears.
 * app_init_callback runs once the window exists and picks the first replay or a new fight.
 */
#include "app/startup.h"

#include <cstdio>

#include "app/autosave_writer.h"

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "app/input.h"
#include "app/sdl.h"
#include "app/stale_saves.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/filelist.h"
#include "base/music.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "base/sound.h"
#include "base/user_list.h"
#include "base/worker.h"
#include "custom/download_hooks.h"
#include "custom/downloads.h"
#include "custom/hair.h"
#include "net/buddies.h"
#include "net/connection.h"
#include "net/content_server.h"
#include "net/fighter_looks.h"
#include "net/flow.h"
#include "net/frame_events.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/replay_cache.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "net/spec_link.h"
#include "script/console_ops.h"
#include "script/error_log.h"
#include "script/history.h"
#include "script/lua_host.h"
#include "script/script_textures.h"
#include "simulation/fight_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// The refresh thread polls its keep-running test this often, in ms.
#define SERVER_REFRESH_INTERVAL_MS 1

// The long-lived objects, built in this order by game_main and destroyed by
// its teardown.
static TextLines* chat_input_lines = nullptr;
static ScrollList* chat_input_scroll = nullptr;
static ServerList* server_list = nullptr;
static WorkerThread* server_refresh_thread = nullptr;
static HairState* hair_states = nullptr;
static UserList* tab_user_lists = nullptr;
static UserList* room_user_list = nullptr;
static SpecLink* spec_links = nullptr;
static ScriptTextures* script_textures = nullptr;
static LuaHost* lua_host = nullptr;

TextLines* get_chat_input_lines() { return chat_input_lines; }

ScrollList* get_chat_input_scroll() { return chat_input_scroll; }

WorkerThread* get_server_refresh_thread() { return server_refresh_thread; }

// Returns 1 when the pointer is nullptr, that is before build_objects and after destroy_objects. A
// thread already running counts as success and is not restarted. Any nonzero result of
// worker_start becomes 1.
int start_server_refresh()
{
    if (!server_refresh_thread)
        return 1;
    if (worker_is_running(server_refresh_thread))
        return 0;
    return worker_start(server_refresh_thread) == 0 ? 0 : 1;
}

int get_replay_count() { return get_replay_list_count(); }

// The refresh thread's steps: one refresh, then it ends once the list says
// the refresh is over.
static int refresh_init()
{
    serverlist_refresh(get_server_list());
    return 0;
}

// Each poll does nothing: the refresh was issued in refresh_init, and the thread only waits for
// refresh_keep_running to turn 0.
static int refresh_step() { return 0; }

static int refresh_keep_running() { return serverlist_is_refreshing(get_server_list()); }

// Allocation failures here are reported on stderr and building goes on, so a module can be handed
// an object whose init failed.
static void build_objects()
{
    chat_input_lines = new TextLines();
    if (text_lines_init(chat_input_lines, CHAT_INPUT_LINES) != 0)
        fprintf(stderr, "Unable to allocate the chat input lines\n");
    chat_input_scroll = new ScrollList();

    ConfigList* config = get_config();
    config_init(config);
    config_read(config, CONFIG_FILE);

    load_buddies();

    server_list = new ServerList();
    serverlist_init(server_list);
    // Registered before the refresh thread exists, because refresh_init and refresh_keep_running
    // reach the list only through get_server_list.
    set_server_list(server_list);

    server_refresh_thread = new WorkerThread();
    // Only prepared here; the thread runs once start_server_refresh calls worker_start.
    worker_init(server_refresh_thread, &refresh_init, &refresh_step, &refresh_keep_running, SERVER_REFRESH_INTERVAL_MS);

    NetConnection* game_conn = new NetConnection();
    set_game_conn(game_conn);
    net_init(game_conn);
    lobby_servers_init(game_conn);

    // A failing hair state is reported by index, the rest are still set up, and the whole array is
    // registered either way.
    hair_states = new HairState[NUM_HAIR_STATES];
    for (int i = 0; i < NUM_HAIR_STATES; i++)
        if (init_hair_state(&hair_states[i]) != 0)
            fprintf(stderr, "Unable to allocate the hair of fighter %i\n", i);
    set_hair_states(hair_states);

    tab_user_lists = new UserList[NUM_TAB_USER_LISTS];
    room_user_list = new UserList();
    set_user_lists(room_user_list, tab_user_lists);

    init_downloads();
    DownloadHooks download_hooks{};
    download_hooks.server_url = &content_server_url;
    set_download_hooks(&download_hooks);
    download_notify = &on_downloads_finished;

    spec_links = new SpecLink[NUM_SPEC_LINKS];
    for (int i = 0; i < NUM_SPEC_LINKS; i++)
        spec_link_init(&spec_links[i], i);
    set_spec_links(spec_links);

    // A failed create is reported, and whatever filelist_create left in list is still registered
    // for slot i, so a slot may stay nullptr.
    for (int i = 0; i < NUM_FILE_LISTS; i++) {
        FileList* list = nullptr;
        if (filelist_create(&list) != 0)
            fprintf(stderr, "Unable to allocate file list %i\n", i);
        set_file_list(i, list);
    }

    script_textures = new ScriptTextures();
    set_script_textures(script_textures);
}

// The Lua host runs the start-up script as it is made: the script's commands ("quit" among them)
// reach the game only through the hook tables, so it comes after they are filled.
static void start_lua_host()
{
    lua_host = new LuaHost();
    set_lua_host(lua_host);
}

// Each module's pointer is cleared through its setter around the delete, and arrays are taken down
// from the highest index. The refresh thread goes before the server list because its steps read
// the list.
static void destroy_objects()
{
    for (int i = NUM_HAIR_STATES - 1; i >= 0; i--)
        free_hair_state(&hair_states[i]);
    set_hair_states(nullptr);
    delete[] hair_states;
    hair_states = nullptr;

    set_lua_host(nullptr);
    delete lua_host;
    lua_host = nullptr;
    set_script_textures(nullptr);
    delete script_textures;
    script_textures = nullptr;

    text_lines_free(chat_input_lines);
    delete chat_input_lines;
    chat_input_lines = nullptr;
    delete chat_input_scroll;
    chat_input_scroll = nullptr;

    for (int i = NUM_SPEC_LINKS - 1; i >= 0; i--)
        spec_link_destroy(&spec_links[i]);
    set_spec_links(nullptr);
    delete[] spec_links;
    spec_links = nullptr;

    clear_buddies();
    config_free(get_config());

    worker_destroy(server_refresh_thread);
    delete server_refresh_thread;
    server_refresh_thread = nullptr;

    serverlist_destroy(server_list);
    set_server_list(nullptr);
    delete server_list;
    server_list = nullptr;

    NetConnection* game_conn = get_game_conn();
    net_close(game_conn);
    delete game_conn;
    set_game_conn(nullptr);

    set_user_lists(nullptr, nullptr);
    delete[] tab_user_lists;
    tab_user_lists = nullptr;
    delete room_user_list;
    room_user_list = nullptr;

    for (int i = 0; i < NUM_FILE_LISTS; i++) {
        filelist_destroy(get_file_list(i));
        set_file_list(i, nullptr);
    }
}

// The three flags act independently, so one call can print both messages. A change reloads the
// customs first, then the player's own GUI textures and sounds.
void on_downloads_finished(int changed, int show_message, int flames)
{
    if (show_message)
        chatlog_print("Download complete", MSG_INGAME);
    if (changed) {
        reload_customs(0);
        load_own_gui_textures();
        load_own_sounds();
    }
    if (flames) {
        chatlog_print("Download of flames cache complete", MSG_INGAME);
        apply_flames();
    }
}

void game_open(int argc, char** argv, AppCallbacks* callbacks)
{
    cmdline_replay_path[0] = '\0';
    cmdline_mod_path[0] = '\0';
    // Redirected before the command line is parsed, so whatever the parser writes to stderr goes
    // to the same place.
    redirect_stderr();
    parse_command_line(argc, argv);
    // Before any folder is listed: a save a kill cut off must not show up as a replay or a mod.
    remove_stale_saves();

    *callbacks = AppCallbacks{};
    // The struct was zeroed just above, so any callback not set here stays null.
    callbacks->init = &app_init_callback;
    callbacks->frame = &app_frame_callback;
    callbacks->keyboard = &app_key_callback;
    callbacks->mouse_button = &app_mouse_button_callback;
    callbacks->mouse_wheel = &app_mouse_wheel_callback;
    callbacks->mouse_motion = &app_mouse_motion_callback;
    callbacks->exit = nullptr;

    build_objects();
    install_fight_hooks();
    start_lua_host();
    game_init();
    chatlog_init();
    chatlog_compute_wrap();
    history_load();
    // The engine's messages go to "stderr.txt" one line each.
    install_ode_message_handlers();
}

void game_close()
{
    // The autosave is finished while the connection and world still exist. Downloads are shut down
    // before their hooks are removed, and the history is saved before destroy_objects runs.
    autosave_finish();
    // Only a live connection gets net_shutdown; net_close below runs in either case.
    if (net_is_connected(get_game_conn()))
        net_shutdown(get_game_conn());
    shutdown_downloads();
    set_download_hooks(nullptr);
    history_save();
    net_close(get_game_conn());
    destroy_objects();
    destroy_world();
    set_fight_hooks(nullptr);
    frame_sounds_free();
    replaycache_free();
}

int game_main(int argc, char** argv)
{
    AppCallbacks callbacks;
    game_open(argc, argv, &callbacks);
    enter_main_loop(argc, argv, option_value(OPT_WIDTH), option_value(OPT_HEIGHT), &callbacks);
    game_close();
    return 0;
}

void app_init_callback()
{
    ClientState* client = get_client_state();
    // Three cases: a replay named on the command line plays in replay_mode 1; otherwise a scan
    // result of -1 starts a new game; otherwise replay_mode 2 opens the start-up replay. The
    // folder is rescanned in every branch, but only the second branch looks at the result.
    if (cmdline_replay_count) {
        client->replay_mode = 1;
        refresh_replay_list();
        // A replay that cannot be opened is reported and leaves an offline fight to play.
        load_replay_path(cmdline_replay_path);
    } else if (refresh_replay_list() == -1) {
        fprintf(stderr, "No replays found in replay/\n");
        request_new_game();
    } else {
        client->replay_mode = 2;
        open_startup_replay();
    }
    // Sound is enabled only when audio is open, and music starts with the logged-in user only when
    // the music option is set.
    if (audio_is_open())
        sound_enable();
    if (option_value(OPT_MUSIC))
        music_start(get_login_user());
}
