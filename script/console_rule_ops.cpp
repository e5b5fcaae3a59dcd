#include "script/console_ops.h"
#include "script/console_rule_spy.h"

#include <stdio.h>
#include <string.h>

#include "base/chatlog.h"
#include "net/flow.h"
#include "net/match_commands.h"
#include "script/console.h"
#include "script/console_local.h"
#include "shader/world_shader.h"
#include "simulation/fight_start.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The world shader loaded last, as the shaders window shows it: 127 characters.
#define WORLD_SHADER_NAME_SIZE 128
#define WORLD_SHADER_DIR "data/shader"
// The bare /set shows its 26 lines in a taller chat (capped by the chat log).
#define RULE_LIST_LINES 35

static char last_world_shader[WORLD_SHADER_NAME_SIZE] = "";
static ConsoleRuleSpy rule_spy = nullptr;

void console_rule_spy_set(ConsoleRuleSpy spy) { rule_spy = spy; }

// A lost server is reported and dropped here, so no caller repeats it.
static int send_or_drop(const char* line) { return net_send_or_lose(line) ? 2 : 0; }

// The bare /set: every game rule as it stood when this game started, with its new value where it
// changed since. Through console_print, so /set > file keeps the list.
static void list_rules(int game_type, const MatchRules* rules)
{
    chatlog_set_visible_lines(RULE_LIST_LINES);
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        const RuleDef* def = rule_def_get(row);
        if (!def || !def->name)
            break;
        char start[RULE_TEXT_SIZE];
        n_strncpyz(start, rule_value_text(game_type, def->id, get_start_rules()), sizeof start);
        const char* now = rule_value_text(game_type, def->id, rules);
        char line[3 * RULE_TEXT_SIZE + 16];
        if (strcmp(start, now) == 0)
            snprintf(line, sizeof line, "%s: %s", def->name, now);
        else
            snprintf(line, sizeof line, "^02%s: %s -> %s", def->name, start, now);
        console_print(line, MSG_INGAME);
    }
}

int console_set_rule(const char* text)
{
    const int game_type = get_client_state()->game_type;
    MatchRules* rules = game_type != GAME_OFFLINE ? get_match_rules() : get_local_rules();
    if (!text) {
        list_rules(game_type, rules);
        return 0;
    }
    if (rule_spy) {
        rule_spy("set", text);
        return 0;
    }
    char name[RULE_TEXT_SIZE] = "";
    char value[RULE_TEXT_SIZE] = "";
    const int n = sscanf(text, "%255s %255[^\n]", name, value);
    if (n < 1)
        return 1;
    int result = 0;
    if (n == 2) {
        if (game_type == GAME_SERVER) {
            char line[2 * RULE_TEXT_SIZE + 8];
            snprintf(line, sizeof line, "set %s %s\n", name, value);
            result = send_or_drop(line);
        } else if (set_rule_by_player(name, value, rules) == 1) {
            result = 1;
        }
    } else {
        result = 1;
    }
    // Offline the console echoes the rule as it now stands ("none" for an unknown name).
    if (game_type == GAME_OFFLINE)
        console_print(rule_text_by_name(name, game_type, rules), MSG_INGAME);
    return result;
}

void console_reset()
{
    if (rule_spy) {
        rule_spy("reset", "");
        return;
    }
    const int game_type = get_client_state()->game_type;
    if (game_type == GAME_SERVER)
        send_or_drop("reset\n");
    else if (game_type == GAME_OFFLINE)
        request_new_game();
}

// Runs `op` on data/shader/<name>. The console and the shaders window reach here, so no name may
// leave the folder: a file read may sit in a subfolder, a file written is one name in the folder.
// On failure the player reads "<failure>data/shader/<name>"; returns 0 done, 1 refused or failed.
static int world_shader_file_op(const char* name, int (*op)(const char* path), const char* failure, int writes)
{
    char path[CONSOLE_PATH_SIZE + sizeof WORLD_SHADER_DIR + 2];
    const int allowed = writes ? console_file_name_ok(name) : console_file_path_ok(name);
    if (!allowed || snprintf(path, sizeof path, "%s/%s", WORLD_SHADER_DIR, name) >= (int)sizeof path ||
        op(resolve_path(path)) != 0) {
        char msg[PATH_NAME_MAX + 64];
        snprintf(msg, sizeof msg, "%sdata/shader/%s", failure, name ? name : "");
        chatlog_print(msg, MSG_INGAME);
        return 1;
    }
    return 0;
}

int console_load_world_shader(const char* name)
{
    if (world_shader_file_op(name, &load_worldshader, "unable to load ", 0) != 0)
        return 1;
    n_strncpyz(last_world_shader, name, WORLD_SHADER_NAME_SIZE);
    return 0;
}

int console_export_world_shader(const char* name)
{
    return world_shader_file_op(name, &export_worldshader, "unable to export to ", 1);
}

const char* console_last_world_shader() { return last_world_shader; }
