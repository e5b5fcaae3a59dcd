#include "app/game_flow.h"
#include "net/playback.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/camera_view.h"
#include "app/startup.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/filelist.h"
#include "custom/hair.h"
#include "gui/screens.h"
#include "net/connection.h"
#include "net/flow.h"
#include "net/game_connection.h"
#include "net/replay_reader.h"
#include "script/lua_host.h"
#include "simulation/fight_start.h"
#include "simulation/ghosts.h"
#include "simulation/match_end.h"
#include "simulation/paths.h"
#include "simulation/recorded_frames.h"
#include "simulation/world.h"

#define FILE_LIST_SCRIPTS 1
#define FILE_LIST_MODS 2
#define FILE_LIST_SHADERS 3
// The replays window's display, closed after a replay is opened by name.
#define REPLAYS_DISPLAY 17
#define REPLAY_PATH_SIZE 320

static int replay_list_index = 0;
static int replay_list_count = -1;
// Replays of the list that the replays shown in turn passed over and said so: each is named once
// until the list is read again. One flag a name, as many as the list held when it was read.
static unsigned char* told_unopened = nullptr;
static int told_count = 0;
static int mod_count = -1;
static int script_count = -1;
static int shader_count = -1;

int get_replay_list_index() { return replay_list_index; }
void set_replay_list_index(int index) { replay_list_index = index; }
int get_replay_list_count() { return replay_list_count; }

int refresh_replay_list()
{
    replay_list_count = filelist_scan(get_file_list(FILE_LIST_REPLAYS), REPLAY_DIR, REPLAY_NAME_PATTERN);
    free(told_unopened);
    told_count = replay_list_count > 0 ? replay_list_count : 0;
    told_unopened = told_count > 0 ? (unsigned char*)calloc((size_t)told_count, 1) : nullptr;
    if (!told_unopened)
        told_count = 0;
    return replay_list_count;
}

int refresh_mod_list()
{
    mod_count = filelist_scan(get_file_list(FILE_LIST_MODS), "data/mod", "vkm");
    return mod_count;
}

int refresh_script_list()
{
    script_count = filelist_scan(get_file_list(FILE_LIST_SCRIPTS), "data/script", "lua");
    return script_count;
}

int refresh_shader_list()
{
    shader_count = filelist_scan(get_file_list(FILE_LIST_SHADERS), "data/shader", "inc");
    return shader_count;
}

// Camera keyframes move on at every rewind, so arming, recording and viewing need no key of their own.
static void step_rewind_keyframes()
{
    const int state = get_keyframe_state();
    if (state == KEYFRAMES_ARMED) {
        set_keyframe_state(KEYFRAMES_RECORDING);
        chatlog_print("recording has started", MSG_INGAME);
    } else if (state == KEYFRAMES_RECORDING) {
        camera_keyframes_bake();
        set_keyframe_state(KEYFRAMES_PLAYING);
        camera_set_mode(CAMERA_DEFAULT);
        chatlog_print("recording is complete", MSG_INGAME);
    } else if (camera_keyframes_present()) {
        camera_keyframes_bake();
        if (state == KEYFRAMES_OFF) {
            set_keyframe_state(KEYFRAMES_PLAYING);
            camera_set_mode(CAMERA_DEFAULT);
            chatlog_print("viewing with keyframes", MSG_INGAME);
        }
    } else {
        set_keyframe_state(KEYFRAMES_OFF);
    }
}

void restart_replay_flag(int flag)
{
    ClientState* cs = get_client_state();
    cs->selected_player = -1;
    ghost_off();
    reset_fight(flag);
    step_rewind_keyframes();
    if (cs->replay_mode == 0)
        cs->replay_mode = 1;
    apply_recorded_frame(0, 0);
    reload_all_hair();
    game_unfreeze();
}

void restart_replay() { restart_replay_flag(0); }

// A replay that was read: it plays from its start unless the time limit says the match stays.
static void play_opened_replay()
{
    leave_game_offline();
    if (get_game_state()->gameover_timelimit != -1)
        restart_replay();
    camera_start_fight_view(get_game_state(), 0.0f);
}

// Tells the player a replay could not be opened; the game goes on as it was.
static void report_unopened(const char* shown)
{
    char text[REPLAY_PATH_SIZE + 32];
    snprintf(text, sizeof text, "Unable to open %s", shown);
    chatlog_print(text, MSG_INGAME);
}

// "replay/<name>" into `path`: 0, or 2 for a name that is refused (written to standard error,
// and told in the chat when `tell` is set).
static int replay_path_named(const char* name, char* path, size_t size, int tell)
{
    // A name may also lead into a subfolder of the replay folder, never out of it.
    const int joined = path_join_bare(path, size, REPLAY_DIR, name) == 0 ||
                       (name && path_is_safe_dirs(name) && name[0] && name[strlen(name) - 1] != '/' &&
                        snprintf(path, size, "%s/%s", REPLAY_DIR, name) < (int)size);
    if (joined)
        return 0;
    fprintf(stderr, "Unable to open %s/%s\n", REPLAY_DIR, name ? name : "");
    if (tell)
        report_unopened(name ? name : "");
    return 2;
}

// Opens "replay/<name>": 0 read, 1 cannot open, 2 refused name. Both failures are written to
// standard error, and told in the chat when `tell` is set.
static int read_named(const char* name, int tell)
{
    char path[REPLAY_PATH_SIZE];
    if (replay_path_named(name, path, sizeof path, tell) != 0)
        return 2;
    if (read_fight_replay(resolve_path(path)) != 0) {
        if (tell)
            report_unopened(path);
        return 1;
    }
    return 0;
}

void open_replay_at(int index)
{
    FileList* list = get_file_list(FILE_LIST_REPLAYS);
    if (!list || list->count <= 0 || replay_list_count <= 0) {
        fprintf(stderr, "replay folder is empty\n");
        request_new_game();
        return;
    }
    if (index < 0 || index >= list->count)
        return;
    if (read_named(list->items[index], 1) == 0)
        play_opened_replay();
}

// Shows replay `index` of the list or, when it holds no fight to show, the first one after it in
// the direction `step` that does, each tried once; the one shown becomes the list's index. An empty
// list is open_replay_at's. 1 when no replay of the list could be shown, else 0.
static int show_replay_from(int index, int step)
{
    FileList* list = get_file_list(FILE_LIST_REPLAYS);
    if (!list || list->count <= 0 || replay_list_count <= 0) {
        open_replay_at(index);
        return 0;
    }
    const int count = list->count;
    for (int tried = 0; tried < count; tried++) {
        const int i = ((index + step * tried) % count + count) % count;
        // Passed over on every round, a replay that cannot be shown is told of once.
        const int told = i < told_count && told_unopened[i];
        if (read_named(list->items[i], !told) == 0) {
            replay_list_index = i;
            play_opened_replay();
            return 0;
        }
        if (i < told_count)
            told_unopened[i] = 1;
    }
    return 1;
}

void open_startup_replay()
{
    if (show_replay_from(0, 1) != 0)
        request_new_game();
}

void next_replay()
{
    replay_list_index++;
    if (replay_list_index >= replay_list_count)
        replay_list_index = 0;
    show_replay_from(replay_list_index, 1);
    camera_start_fight_view(get_game_state(), 0.0f);
}

void previous_replay()
{
    replay_list_index--;
    if (replay_list_index < 0)
        replay_list_index = replay_list_count > 0 ? replay_list_count - 1 : 0;
    show_replay_from(replay_list_index, -1);
    camera_start_fight_view(get_game_state(), 0.0f);
}

int load_replay_named(const char* name)
{
    FileList* list = get_file_list(FILE_LIST_REPLAYS);
    for (int i = 0; list && name && i < list->count; i++)
        if (strcmp(list->items[i], name) == 0)
            replay_list_index = i;
    // A file that cannot be shown is refused before anything is left: the connection, its room
    // and the fight on screen stay as they were.
    char path[REPLAY_PATH_SIZE];
    int rc = replay_path_named(name, path, sizeof path, 1);
    FILE* f = rc == 0 ? open_fight_replay(resolve_path(path)) : nullptr;
    if (rc == 0 && !f) {
        report_unopened(path);
        rc = 1;
    }
    if (f) {
        ClientState* cs = get_client_state();
        cs->num_bouts = 0;
        cs->num_spectators = 0;
        if (net_close_status(get_game_conn()) == 0)
            chatlog_print("disconnected", MSG_INGAME);
        rc = read_opened_replay(f);
    }
    if (rc == 0)
        play_opened_replay();
    close_screen(REPLAYS_DISPLAY);
    return rc;
}

int load_replay_path(const char* path)
{
    if (read_fight_replay(path) != 0) {
        report_unopened(path ? path : "");
        new_local_game();
        return 1;
    }
    play_opened_replay();
    return 0;
}
