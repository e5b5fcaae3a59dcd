/*
 * Prints the console's help into the chat: the short or full list of command rows, or the game
 * rules for "set". It then widens the chat so the printed lines show. cmd_help turns the UTF-16
 * argument into a topic for console_help, and cmd_unknown points the player to /help.
 */
#include <cstring>

#include "base/chatlog.h"
#include "script/console.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Offline hides the server-only rows; a server match hides the offline-only ones.
static int row_visible(const ConsoleCommand* c, int game_type)
{
    if (game_type == 0)
        return c->context != CONSOLE_MULTIPLAYER;
    if (game_type == 1)
        return c->context != CONSOLE_SINGLE;
    // Any other game type shows no row at all.
    return 0;
}

static int list_commands(int full)
{
    const int game_type = get_client_state()->game_type;
    int printed = 0;
    for (int row = 0; row < CONSOLE_COMMANDS; row++) {
        const ConsoleCommand* c = console_command_get(row);
        // The rows from "GET" on are kept out of every listing.
        if (full && strcmp(c->name, "GET") == 0)
            break;
        if (!full && !c->in_short_help)
            continue;
        if (!row_visible(c, game_type))
            continue;
        chatlog_print(tmp_sprintf("/%s[/%s]  %s", c->name, c->alias, c->usage), MSG_INGAME);
        printed++;
    }
    return printed;
}

static void list_rules()
{
    int printed = 0;
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        const RuleDef* r = rule_def_get(row);
        if (!r || !r->name)
            break;
        chatlog_print(tmp_sprintf("%s[%s]", r->name, r->alias), MSG_INGAME);
        printed++;
    }
    chatlog_set_visible_lines(printed);
}

void console_help(const char* topic)
{
    int printed = 0;
    if (!topic)
        printed = list_commands(0);
    else if (strcmp(topic, "full") == 0)
        printed = list_commands(1);
    else if (strcmp(topic, "set") == 0)
        list_rules();
    // Only the command listings set the line count here. For "set", list_rules has already set it.
    // An unknown topic prints nothing and leaves the chat as it was.
    if (printed > 0)
        chatlog_set_visible_lines(printed);
}

void cmd_help(const uint16_t* arg)
{
    // A bare /help has no argument and gets the short listing.
    if (!arg) {
        console_help(nullptr);
        return;
    }
    char topic[CONSOLE_ARG_BYTES];
    console_arg_text(arg, topic, sizeof topic);
    console_help(topic);
}

void cmd_fullhelp(const uint16_t*) { console_help("full"); }

void cmd_unknown(const uint16_t*) { chatlog_print("Unknown command. Use /help for help.", MSG_INGAME); }
