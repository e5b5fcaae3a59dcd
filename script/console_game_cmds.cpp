/*
 * Handlers of the console rows that act on the chat, rules, options, display and the program. Most
 * turn the argument into 8-bit text with ConsoleArg and read numbers with leading_int or the list
 * parsers. They then call a chat log, option or rule function, or a hook from script_hooks,
 * chatlog_hooks or net_hooks, each hook only when it is set. Messages go to the chat through
 * print.
 */
#include "script/console_cmds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "net/flow.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "render/forward.h"
#include "scene/message.h"
#include "script/console.h"
#include "script/console_ops.h"
#include "script/history.h"
#include "script/line_ring.h"
#include "script/lua_host.h"
#include "script/script_hooks.h"
#include "shader/stain_hook.h"
#include "shader/world_shader.h"
#include "simulation/fight_start.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The smallest window a player may ask for.
#define MIN_WINDOW_WIDTH 320
#define MIN_WINDOW_HEIGHT 240
// The largest, as for the settings file: past it GL and most displays refuse the window.
#define MAX_WINDOW_SIZE 4096
// Chat tabs opened by /addtab are of this kind.
#define CHAT_TAB_KIND_ADDED 4
#define CHAT_TAB_NAME_SIZE 256
// The centre-screen message of /centerprint: 3 seconds in font 2.
#define CENTERPRINT_ARG_BYTES 1024
#define CENTERPRINT_SHOW_SECONDS 3
#define CENTERPRINT_SHOW_FONT 2
#define WORLD_SHADER_VALUES 4

static void print(const char* text) { chatlog_print(text, MSG_INGAME); }

// The argument as 8-bit text ("" when absent).
void cmd_clear(const uint16_t*) { chatlog_clear_all(); }

void cmd_chatlines(const uint16_t* arg) { chatlog_set_visible_lines(leading_int(ConsoleArg(arg).text)); }

void cmd_set(const uint16_t* arg)
{
    // Without an argument console_set_rule gets null, which lists the rules, rather than an empty
    // text.
    if (!arg) {
        console_set_rule(nullptr);
        return;
    }
    console_set_rule(ConsoleArg(arg).text);
}

void cmd_reset(const uint16_t*) { console_reset(); }

void cmd_history(const uint16_t*)
{
    // At most LINE_RING_SLOTS lines are shown, counting up from the oldest; the first empty line
    // read ends the listing.
    for (int n = 0; n < LINE_RING_SLOTS; n++) {
        char line[LINE_RING_LINE_SIZE] = "";
        history_oldest(line, sizeof line, n);
        if (!line[0])
            break;
        console_print(line, MSG_INGAME);
    }
}

void cmd_closetab(const uint16_t*)
{
    const int tab = chatlog_get_current_tab();
    // Tab 0 stays open. Other tabs close only through the chat_tab_close hook, so without that
    // hook nothing happens.
    if (tab == 0) {
        print("main tab can't be closed");
        return;
    }
    if (script_hooks()->chat_tab_close)
        script_hooks()->chat_tab_close(tab);
}

void cmd_addtab(const uint16_t* arg)
{
    const ConsoleArg name(arg);
    ChatlogHooks* chat = chatlog_hooks();
    // Without a tab_add hook the row gives the same message as when every tab is taken.
    const int tab = chat->tab_add ? chat->tab_add(name.text) : -1;
    if (tab < 0) {
        print("no more tabs available");
        return;
    }
    // The new tab is selected before its caption, kind and name are set, and it is cleared last so
    // it starts empty.
    chatlog_set_current_tab(tab);
    if (script_hooks()->chat_tab_select)
        script_hooks()->chat_tab_select(tab);
    if (net_hooks()->set_chat_tab_caption)
        net_hooks()->set_chat_tab_caption(tab, name.text);
    chatlog_set_tab_kind(tab, CHAT_TAB_KIND_ADDED);
    char tab_name[CHAT_TAB_NAME_SIZE];
    // The name is cut to 255 characters for chatlog_set_tab_name.
    n_strncpyz(tab_name, name.text, sizeof tab_name);
    chatlog_set_tab_name(tab, tab_name);
    chatlog_clear_tab(tab);
}

void cmd_removehooks(const uint16_t* arg)
{
    if (LuaHost* host = get_lua_host())
        host->remove_hooks(ConsoleArg(arg).text);
}

void cmd_resolution(const uint16_t* arg)
{
    int size[2] = {0, 0};
    // size starts at 0, so a field parse_int_list does not set counts as too small; for example,
    // "/resolution 800" alone is refused.
    parse_int_list(ConsoleArg(arg).text, 2, size);
    if (size[0] < MIN_WINDOW_WIDTH || size[1] < MIN_WINDOW_HEIGHT) {
        print("Resolution is too small");
        return;
    }
    // Checked after the minimum, so 5000 by 200 reports "too small", not "too large".
    if (size[0] > MAX_WINDOW_SIZE || size[1] > MAX_WINDOW_SIZE) {
        print("Resolution is too large");
        return;
    }
    if (script_hooks()->request_window_resize)
        script_hooks()->request_window_resize(size[0], size[1]);
}

void cmd_frameskip(const uint16_t*) {}

void cmd_option(const uint16_t* arg)
{
    const ConsoleArg a(arg);
    char name[256] = "";
    int used = 0;
    // %n records where the name ends, so the value is read from the text after it; a blank
    // argument returns without a message.
    if (sscanf(a.text, "%255s%n", name, &used) < 1)
        return;
    const int result = set_option_by_name(name, leading_int(a.text + used));
    // Any other result, success included, prints nothing.
    if (result == 1)
        print("Invalid option");
    else if (result == 2)
        print("This option must be set from the option menu");
}

void cmd_zoomplayer(const uint16_t* arg)
{
    const int n = leading_int(ConsoleArg(arg).text);
    // Numbers outside 0 .. num_players - 1 are ignored without a message.
    if (n >= 0 && n < get_game_state()->num_players)
        set_selected_player(n);
}

// Shows the state without an argument; sets the option silently with one.
static void display_toggle(const uint16_t* arg, int option, const char* word)
{
    OptionEntry* o = option_get(option);
    if (!o)
        return;
    // A present argument sets the value without reading it back, so the player is not told the new
    // state.
    if (arg) {
        o->value = leading_int(ConsoleArg(arg).text);
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "%s is %s", word, o->value ? "on" : "off");
    print(text);
}

void cmd_smoothcamera(const uint16_t* arg) { display_toggle(arg, OPT_SMOOTHCAM, "smoothcam"); }

void cmd_altimeter(const uint16_t* arg) { display_toggle(arg, OPT_ALTIMETER, "altimeter"); }

void cmd_speedometer(const uint16_t* arg) { display_toggle(arg, OPT_SPEEDOMETER, "speedometer"); }

void cmd_damagemeter(const uint16_t* arg) { display_toggle(arg, OPT_DAMAGEMETER, "damagemeter"); }

void cmd_scoringmeter(const uint16_t* arg) { display_toggle(arg, OPT_SCORINGMETER, "scoringmeter"); }

void cmd_benchmark(const uint16_t* arg) { display_toggle(arg, OPT_BENCHMARK, "benchmark"); }

void cmd_smartcamera(const uint16_t* arg)
{
    // Unlike the display toggles, an absent argument is parsed like a present one, and the new
    // state is always announced.
    const int value = leading_int(ConsoleArg(arg).text);
    option_get(OPT_SMARTCAM)->value = value;
    print(value ? "smart camera toggled on." : "smart camera toggled off.");
}

void cmd_quit(const uint16_t*)
{
    if (script_hooks()->quit_game)
        script_hooks()->quit_game();
}

// For trying out how a crash is reported. A server's RUN line never reaches
// this row (see console_peer.cpp).
void cmd_invokecrash(const uint16_t* arg)
{
    // Only the exact text "yes" aborts; abort ends the process without the normal exit steps.
    if (strcmp(ConsoleArg(arg).text, "yes") == 0)
        abort();
}

void cmd_clearblood(const uint16_t*)
{
    // The painted stains too, not only those still waiting to be painted.
    if (option_value(OPT_SHADERS))
        renderer_reset_stains();
}

void cmd_worldshader(const uint16_t* arg)
{
    const ConsoleArg a(arg);
    int id = 0;
    int error = 0;
    // next_int_token reads the id and returns the text after it; a bad id or an empty argument
    // does nothing.
    const char* rest = next_int_token(a.text, &id, &error);
    if (error || !a.text[0])
        return;
    float values[WORLD_SHADER_VALUES] = {0, 0, 0, 0};
    // Any parsed value makes this a set. The values start at 0, so "/worldshader 3 1" sends 1 0 0
    // 0.
    if (parse_float_list(rest, WORLD_SHADER_VALUES, values) > 0) {
        set_worldshader_setting((unsigned int)id, values[0], values[1], values[2], values[3]);
        return;
    }
    // With no values, the current setting is read into the same array; a nonzero get_shader result
    // prints nothing.
    if (get_shader((unsigned int)id, values) != 0)
        return;
    char text[128];
    snprintf(text, sizeof text, "%.2f %.2f %.2f %.2f", values[0], values[1], values[2], values[3]);
    print(text);
}

void cmd_echo(const uint16_t* arg)
{
    // A bare /echo prints nothing, not an empty line.
    if (!arg)
        return;
    // A redirected /echo writes its text into the output file instead.
    if (console_redirect_file()) {
        // console_print is the route that reaches the redirect file; without a redirect, the wide
        // text goes straight to the chat through chatlog_print_w.
        console_print(ConsoleArg(arg).text, MSG_INGAME);
        return;
    }
    chatlog_print_w(arg, MSG_INGAME);
}

void cmd_centerprint(const uint16_t* arg)
{
    char text[CENTERPRINT_ARG_BYTES];
    // The text holds at most CENTERPRINT_ARG_BYTES bytes, the ending included.
    console_arg_text(arg, text, sizeof text);
    const int game_type = get_client_state()->game_type;
    // Game types other than offline and server do nothing.
    if (game_type == GAME_OFFLINE)
        show_message(nullptr, CENTERPRINT_SHOW_FONT, ui_text_colors[UI_TEXT_TEXT], CENTERPRINT_SHOW_SECONDS, text,
                     nullptr, nullptr, 0, 0);
    else if (game_type == GAME_SERVER)
        net_send_centerprint(text);
}

void cmd_screenshot(const uint16_t*)
{
    // Without a save_screenshot hook the row does nothing.
    if (script_hooks()->save_screenshot)
        script_hooks()->save_screenshot();
}
