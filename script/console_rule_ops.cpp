#include "script/console_ops.h"
#include "script/console_rule_spy.h"

#include <stdio.h>
#include <string.h>

#include "net/flow.h"
#include "net/match_commands.h"
#include "script/console.h"
#include "shader/world_shader.h"
#include "base/chatlog.h"
#include "simulation/fight_start.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The world shader loaded last, as the shaders window shows it: 127 characters.
#define WORLD_SHADER_NAME_SIZE 128
#define WORLD_SHADER_DIR "data/shader"

static char last_world_shader[WORLD_SHADER_NAME_SIZE] = "";
static ConsoleRuleSpy rule_spy = nullptr;

void console_rule_spy_set(ConsoleRuleSpy spy)
{
    rule_spy = spy;
}

// A lost server is reported and dropped here, so no caller repeats it.
static int send_or_drop(const char* line)
{
    return net_send_or_lose(line) ? 2 : 0;
}

int console_set_rule(const char* text)
{
    if (!text)
        return 1;
    if (rule_spy) {
        rule_spy("set", text);
        return 0;
    }
    const int game_type = get_client_state()->game_type;
    MatchRules* rules = game_type != GAME_OFFLINE ? get_match_rules() : get_local_rules();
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
        } else if (set_rule_both(name, value, rules) == 1) {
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

// Runs `op` on data/shader/<name>. Only a bare name: the console and a server's RUN line reach
// here too, and no name may leave the folder (read or written). On failure the player reads
// "<failure>data/shader/<name>"; returns 0 done, 1 refused or failed.
static int world_shader_file_op(const char* name, int (*op)(const char* path), const char* failure)
{
    char path[PATH_NAME_MAX + sizeof WORLD_SHADER_DIR + 2];
    if (path_join_bare(path, sizeof path, WORLD_SHADER_DIR, name) != 0 || op(resolve_path(path)) != 0) {
        char msg[PATH_NAME_MAX + 64];
        snprintf(msg, sizeof msg, "%sdata/shader/%s", failure, name ? name : "");
        chatlog_print(msg, MSG_INGAME);
        return 1;
    }
    return 0;
}

int console_load_world_shader(const char* name)
{
    if (world_shader_file_op(name, &load_worldshader, "unable to load ") != 0)
        return 1;
    n_strncpyz(last_world_shader, name, WORLD_SHADER_NAME_SIZE);
    return 0;
}

int console_export_world_shader(const char* name)
{
    return world_shader_file_op(name, &export_worldshader, "unable to export to ");
}

const char* console_last_world_shader()
{
    return last_world_shader;
}
