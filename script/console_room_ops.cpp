/*
 * Implements the room and account operations behind the console: joining a room, logging in,
 * remembering or forgetting the account, saving buddies, whispering, and sending room commands.
 * Whispers and the room commands from kick to specall go out only in a server match (game_type 1)
 * and do nothing offline. op, deop and stats are sent whatever the game type.
 */
#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "net/buddies.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "net/web_login.h"
#include "script/console.h"
#include "script/console_ops.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The words of /login: each up to 256 characters.
#define LOGIN_WORD_SIZE 257
// A name handed to a room command.
#define ROOM_NAME_ARG_SIZE 256

static int in_server_match() { return get_client_state()->game_type == 1; }

int console_join_room(const char* name) { return join_room(name ? name : ""); }

void console_login(const char* line)
{
    char user[LOGIN_WORD_SIZE] = "";
    char password[LOGIN_WORD_SIZE] = "";
    // One word is enough: the password then stays empty. Each word is capped at 256 characters by
    // the width.
    if (!line || sscanf(line, "%256s %256s", user, password) < 1)
        return;
    // The pair is kept as the login command's values so that /rememberme can store them later.
    set_login_cmd_user(user);
    set_login_cmd_password(password);
    net_login(user, password);
}

int console_save_buddies()
{
    if (save_buddies() == 0)
        return 0;
    chatlog_print("unable to save your buddies list to " BUDDIES_FILE, MSG_INGAME);
    return 1;
}

void console_whisper(const char* text)
{
    if (!in_server_match() || !text)
        return;
    char name[ROOM_NAME_ARG_SIZE] = "";
    int used = 0;
    // %n records where the name ended, so the message keeps its inner spaces and only one
    // separating space is dropped. For example, "bob hi  there" whispers "hi  there" to bob.
    if (sscanf(text, "%255s%n", name, &used) < 1)
        return;
    const char* message = text + used;
    if (*message == ' ')
        message++;
    net_send_whisper(name, message);
}

// The room commands go out only in a server match; offline they do nothing.
static void room_command(int (*sender)(const char*), const char* name)
{
    // A null name is sent as an empty one.
    if (in_server_match())
        sender(name ? name : "");
}

void console_kick(const char* name) { room_command(net_send_kick, name); }
void console_mute(const char* name) { room_command(net_send_mute, name); }
void console_unmute(const char* name) { room_command(net_send_unmute, name); }
void console_fspec(const char* name) { room_command(net_send_fspec, name); }
void console_fenter(const char* name) { room_command(net_send_fenter, name); }
void console_nudgeup(const char* name) { room_command(net_send_nudgeup, name); }
void console_nudgedown(const char* name) { room_command(net_send_nudgedown, name); }
void console_fknock(const char* name) { room_command(net_send_fknock, name); }

void console_scramble()
{
    if (in_server_match())
        net_send_scramble();
}

void console_specall()
{
    if (in_server_match())
        net_send_specall();
}

// op, deop and stats compose their own lines; a line break in the name never starts another.
static void send_named(const char* format, const char* name)
{
    char clean[ROOM_NAME_ARG_SIZE];
    copy_one_line(clean, name, sizeof clean);
    net_send_or_lose(tmp_sprintf(format, clean));
}

void console_op(const char* name) { send_named("op %s\n", name); }
void console_deop(const char* name) { send_named("deop %s\n", name); }
void console_stats(const char* name) { send_named("stats %s\n", name); }

void cmd_rememberme(const uint16_t* arg)
{
    (void)arg;
    // Only a complete pair from /login replaces the current login. Either way the current login is
    // stored with the remember flag set.
    if (get_login_cmd_user()[0] && get_login_cmd_password()[0]) {
        set_login_user(get_login_cmd_user());
        set_login_password(get_login_cmd_password());
    }
    store_login_info(get_login_user(), get_login_password(), 1);
    chatlog_print("Your account is remembered!", MSG_INGAME);
}

void cmd_forgetme(const uint16_t* arg)
{
    (void)arg;
    // Clears the session and the current pair, then stores empty values with the remember flag
    // off.
    clear_logged_in();
    set_login_user("");
    set_login_password("");
    store_login_info("", "", 0);
    chatlog_print("Your account is forgotten!", MSG_INGAME);
}
