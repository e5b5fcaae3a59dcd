/*
 * Handlers of the file console rows. Most turn the UTF-16 argument into 8-bit text with ConsoleArg
 * and hand it to a console_ops routine. The export rows and povshot first check the name with
 * console_file_name_ok, then write the file and report the outcome in the chat.
 */
#include "script/console_cmds.h"

#include <cstdio>

#include "base/chatlog.h"
#include "net/fighter_looks.h"
#include "scene/povray.h"
#include "script/console.h"
#include "script/console_local.h"
#include "script/console_ops.h"
#include "simulation/mod.h"
#include "simulation/world.h"

// Long enough for a refused name in a message.
#define FILE_CMD_TEXT_SIZE (CONSOLE_ARG_BYTES + 64)

// format holds one %s; the text is cut at FILE_CMD_TEXT_SIZE, so a long name shortens the message
// instead of overflowing it.
static void print_with(const char* format, const char* name)
{
    char text[FILE_CMD_TEXT_SIZE];
    snprintf(text, sizeof text, format, name);
    chatlog_print(text, MSG_INGAME);
}

void cmd_loadmod(const uint16_t* arg) { console_load_mod(ConsoleArg(arg).text); }

void cmd_loadscript(const uint16_t* arg) { console_load_script(ConsoleArg(arg).text); }

// The exports write one file of the working folder: a typed name must not
// reach another folder or replace a hidden file.
static int export_world_file(const char* name, int (*writer)(const WorldDef*, const char*), const char* done)
{
    // The name check comes first, so writer never sees a refused name; both failures give the same
    // message. The result is 1 on failure and 0 on success.
    if (!console_file_name_ok(name) || writer(get_world_def(), name) != 0) {
        print_with("unable to export to %s", name ? name : "");
        return 1;
    }
    print_with(done, name);
    return 0;
}

// Returns export_world_file's result, so other callers can test it.
int console_export_world(const char* name)
{
    return export_world_file(name, &write_players_mod_file, "World information exported to %s");
}

void cmd_exportworld(const uint16_t* arg) { console_export_world(ConsoleArg(arg).text); }

void cmd_exportrules(const uint16_t* arg)
{
    export_world_file(ConsoleArg(arg).text, &write_rules_file, "Game rules exported to %s");
}

void cmd_povshot(const uint16_t* arg)
{
    const ConsoleArg name(arg);
    char path[CONSOLE_PATH_SIZE + sizeof POVRAY_DIR + 1];
    // An snprintf result at or above the buffer size means the path was cut, and that counts as a
    // failure before povray_export is tried.
    if (!console_file_name_ok(name.text) ||
        snprintf(path, sizeof path, "%s/%s", POVRAY_DIR, name.text) >= (int)sizeof path || povray_export(path) != 0) {
        print_with("unable to create file raytrace/%s", name.text);
        return;
    }
    print_with("saved file to raytrace/%s", name.text);
}

void cmd_loadworldshader(const uint16_t* arg) { console_load_world_shader(ConsoleArg(arg).text); }

void cmd_exportworldshader(const uint16_t* arg) { console_export_world_shader(ConsoleArg(arg).text); }

void cmd_loadreplay(const uint16_t* arg) { console_load_replay(ConsoleArg(arg).text); }

void cmd_savereplay(const uint16_t* arg) { console_save_replay(ConsoleArg(arg).text); }

void cmd_loadplayer(const uint16_t* arg)
{
    int fighter = -1;
    char name[CONSOLE_ARG_BYTES] = "";
    // Both a fighter number and a name are needed; with fewer than two fields the row stays
    // silent. %255s takes only the first word of the name.
    if (sscanf(ConsoleArg(arg).text, "%i %255s", &fighter, name) < 2)
        return;
    // The fighter must lie in 0 .. num_players - 1; for example, with 2 players only 0 and 1 load.
    if (fighter >= 0 && fighter < get_game_state()->num_players)
        load_player_customs(fighter, name);
}

void cmd_loadgui(const uint16_t* arg) { load_gui_textures(ConsoleArg(arg).text); }
