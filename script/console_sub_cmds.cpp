/*
 * Runs the console commands that take sub-commands or several arguments: listing a user's custom
 * folder, driving the music player, putting OBJ models on body parts, and showing or running an
 * opener. Each cmd_ function here converts its UTF-16 argument with ConsoleArg and hands the text
 * to a console_ function. That function parses it with sscanf, checks the values and replies in
 * the chat through say. Paths a player types must pass custom_path_ok before any music or model
 * loader sees them.
 */
#include "script/console_sub_cmds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/chatlog.h"
#include "base/filelist.h"
#include "base/music.h"
#include "base/sound.h"
#include "net/flow.h"
#include "net/handlers.h"
#include "net/openers.h"
#include "render/player_assets.h"
#include "script/console.h"
#include "script/console_ops.h"
#include "script/script_hooks.h"
#include "simulation/paths.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Holds the %256s user name plus its terminator. The pattern size of 9 does the same for %8s.
#define DIR_USER_SIZE 257
#define DIR_PATTERN_SIZE 9
// Matches the %255s conversions used for sub-command words and paths.
#define WORD_SIZE 256
// Body parts 0..20 and colors 0..129 are both inclusive ranges, enforced by obj_target_refused.
#define OBJ_LAST_PART 20
#define OBJ_LAST_COLOR 129
// loadfull adds the part index to this, so parts 0..20 get colors 26..46.
#define OBJ_DEFAULT_COLOR 26
#define OBJ_USAGE "Usage: /obj <load|unload|unloadall|loadfull|help>"
#define OPENER_MOVES_SIZE 256

static void say(const char* text) { console_print(text, MSG_INGAME); }

int console_dir(const char* text)
{
    char user[DIR_USER_SIZE] = "";
    char pattern[DIR_PATTERN_SIZE] = "";
    // A null, empty or blank text makes sscanf return EOF or 0, which shows the usage. The pattern
    // is optional and stays "".
    if (!text || sscanf(text, "%256s %8s", user, pattern) < 1) {
        say("Usage: /dir <username> [*|ogg|tga|wav|dat|obj]");
        return 1;
    }
    // Only a user's own folder is listed: a name that is not one path component lists nothing.
    char folder[DIR_USER_SIZE + 8];
    FileList* list = nullptr;
    int count = 0;
    // If the join is refused or the list cannot be made, count stays 0 and the reply is still
    // "Found 0 files".
    if (path_join_bare(folder, sizeof folder, "custom", user) == 0 && filelist_create(&list) == 0) {
        filelist_scan(list, resolve_path(folder), pattern);
        for (int i = 0; i < list->count; i++) {
            const char* name = list->items[i];
            // Skipping the dot entries keeps them out of both the output and the count.
            if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
                continue;
            say(name);
            count++;
        }
        filelist_destroy(list);
    }
    // Grows the chat so the listing and the summary line both fit. For example, 12 names with 10
    // visible lines raises it to 13.
    if (count >= chatlog_get_visible_lines())
        chatlog_set_visible_lines(count + 1);
    say(tmp_sprintf("Found %i files", count));
    return 0;
}

void cmd_dir(const uint16_t* arg) { console_dir(ConsoleArg(arg).text); }

// A music or model path a player types stays inside the custom folders.
static int custom_path_ok(const char* path) { return strncmp(path, "custom/", 7) == 0 && path_is_safe_dirs(path); }

// An exact match on the full name or the alias; a null alias allows only the full name.
static int is_word(const char* word, const char* name, const char* alias)
{
    return strcmp(word, name) == 0 || (alias && strcmp(word, alias) == 0);
}

static void say_playing() { say(tmp_sprintf("Playing: %s", music_get_file())); }

// /music play: a file when the word names an .ogg, else a user's folder. Returns 0 playing, 1 the
// folder holds no track, 2 sound is off, 3 anything else.
static int music_play_word(const char* word)
{
    // Any ".ogg" inside the word selects file mode. A refused path gives 3; otherwise
    // music_load_file's return value is passed through unchanged.
    if (strstr(word, ".ogg"))
        return custom_path_ok(word) ? music_load_file(word) : 3;
    // The playlist is switched first, then checked in order: no tracks, sound off, no current
    // file.
    music_play_user(word);
    if (music_track_count() == 0)
        return 1;
    if (!sound_is_on())
        return 2;
    return music_get_file()[0] ? 0 : 3;
}

static const char* const music_help[] = {
    "/music status - info about current playlist/track",
    "/music queue - list tracks in queue",
    "/music list username - list custom/username tracks",
    "/music normal|repeat|random - control what track is played next",
    "/music play custom/zuli/track1.ogg - play a specific track",
    "/music play zuli - play all tracks from custom/zuli",
    "/music volume [0-128] - set music volume",
    "/music start|stop|pause|resume|next|prev",
};

void console_music(const char* text)
{
    char sub[WORD_SIZE] = "";
    char word[WORD_SIZE] = "";
    // Only the sub-command is required; a missing second word leaves word as "".
    if (!text || sscanf(text, "%255s %255s", sub, word) < 1) {
        say("Usage: /music help - show music options");
        return;
    }
    // Each branch takes the full word or its short form. Because comparison is exact, "st" stops
    // the music while "sta" starts it.
    if (is_word(sub, "pause", "pa")) {
        music_pause();
        say("Music paused");
    } else if (is_word(sub, "resume", "re")) {
        music_resume();
        say("Music resumed");
    } else if (is_word(sub, "next", "ne") || is_word(sub, "start", "sta")) {
        music_next();
        say_playing();
    } else if (is_word(sub, "prev", "pr")) {
        music_prev();
        say_playing();
    } else if (is_word(sub, "stop", "st")) {
        // The message is printed before the music is stopped.
        say("Music stopped");
        music_stop();
    } else if (is_word(sub, "play", "pl")) {
        const int rc = music_play_word(word);
        if (rc == 0) {
            say_playing();
        } else if (rc == 1) {
            say(tmp_sprintf("%s doesn't have any custom tracks", music_get_user()));
            say(tmp_sprintf("/download %s - to download his music files", music_get_user()));
        } else if (rc == 2) {
            say("Unable to play music, sounds are disabled");
        } else {
            say("Error loading music");
        }
    } else if (is_word(sub, "playtrack", nullptr)) {
        // playtrack and playuser are the quiet forms of play: they give no reply at all.
        if (custom_path_ok(word))
            music_load_file(word);
    } else if (is_word(sub, "playuser", nullptr)) {
        music_play_user(word);
    } else if (is_word(sub, "volume", "v")) {
        // Without a number the volume is only reported. A non-numeric word reaches
        // music_set_volume as atoi's 0.
        if (word[0])
            music_set_volume(atoi(word));
        say(tmp_sprintf("Volume: %i", music_get_volume()));
    } else if (is_word(sub, "queue", "q")) {
        say("=== Music queued ===");
        say(tmp_sprintf("Playing from %s", music_get_user()));
        const int count = music_track_count();
        for (int i = 0; i < count; i++)
            say(tmp_sprintf(i == music_get_track_index() ? "^10*^08%i %s" : "^10#^08%i %s", i, music_track_name(i)));
        if (count == 0)
            say("empty");
    } else if (is_word(sub, "list", "l")) {
        if (word[0])
            console_dir(tmp_sprintf("%s ogg", word));
        else
            say("Usage: /music list username");
    } else if (is_word(sub, "normal", nullptr)) {
        music_set_mode(MUSIC_NORMAL);
        say("Playlist: normal");
    } else if (is_word(sub, "repeat", nullptr)) {
        music_set_mode(MUSIC_REPEAT);
        say("Playlist: repeat");
    } else if (is_word(sub, "random", nullptr)) {
        music_set_mode(MUSIC_RANDOM);
        say("Playlist: random");
    } else if (is_word(sub, "status", nullptr)) {
        say(tmp_sprintf("Playing: %s [%i/%i] [%i/%i] %s", music_get_file(), music_get_volume(), music_max_volume(),
                        music_get_track_index(), music_track_count(), music_mode_name()));
    } else if (is_word(sub, "help", "h")) {
        for (const char* line : music_help)
            say(line);
    } else {
        say("Usage: /music help - show music commands");
    }
}

void cmd_music(const uint16_t* arg) { console_music(ConsoleArg(arg).text); }

// Prints the message of the first value out of range. Returns 1 when one is.
static int obj_target_refused(int player, int part, int color)
{
    if (player != 0 && player != 1) {
        say("Invalid playerid (0 or 1)");
        return 1;
    }
    if (part < 0 || part > OBJ_LAST_PART) {
        say(tmp_sprintf("Invalid bodypart (0 to %i)", OBJ_LAST_PART));
        return 1;
    }
    if (color < 0 || color > OBJ_LAST_COLOR) {
        say(tmp_sprintf("Invalid colorid (0 to %i)", OBJ_LAST_COLOR));
        return 1;
    }
    return 0;
}

static int load_obj(int player, int part, const char* path, int color, int alpha, int textured, int dynamic,
                    int partless, int ghosted)
{
    // A refused path returns 1, which prints "Unable to load". Otherwise the setter's result
    // decides the reply.
    if (!custom_path_ok(path))
        return 1;
    return set_player_obj_item(player, part, path, color, alpha, textured, dynamic, partless, ghosted);
}

static void unload_obj(int player, int part)
{
    clear_player_bodypart_obj(player, part);
    // The stored id is reset only when player_get returns a player.
    if (Player* p = player_get(player))
        p->customs.obj_id[part] = 0;
}

void console_obj(const char* text)
{
    char sub[WORD_SIZE] = "";
    if (!text || sscanf(text, "%255s", sub) < 1) {
        say(OBJ_USAGE);
        return;
    }
    char path[WORD_SIZE] = "";
    if (strcmp(sub, "help") == 0) {
        say("/obj load custom/vav/head.obj [playerid bodyid colorid alpha textured dynamic partless ghosted]");
        say("/obj unload 0 0");
        say("/obj unloadall");
        say("/obj loadfull custom/vav/head.obj - load on all bodyparts");
    } else if (strcmp(sub, "load") == 0) {
        // Any number left off keeps its default here, because sscanf stops at the first missing or
        // non-numeric field. For example, "load custom/a/h.obj 1 3" gives player 1, part 3, colour
        // 26 and alpha 255.
        int player = 0, part = 0, color = OBJ_DEFAULT_COLOR, alpha = 255, textured = 1, dynamic = -1, partless = -1,
            ghosted = 1;
        // %*s skips the sub-command word. A missing path leaves "", which custom_path_ok refuses.
        sscanf(text, "%*s %255s %i %i %i %i %i %i %i %i", path, &player, &part, &color, &alpha, &textured, &dynamic,
               &partless, &ghosted);
        if (obj_target_refused(player, part, color))
            return;
        if (load_obj(player, part, path, color, alpha, textured, dynamic, partless, ghosted) == 0)
            say(tmp_sprintf("loaded %s on player %i body %i colorid %i alpha %i textured %i dynamic %i partless %i "
                            "ghosted %i",
                            path, player, part, color, alpha, textured, dynamic, partless, ghosted));
        else
            say(tmp_sprintf("Unable to load %s", path));
    } else if (strcmp(sub, "unload") == 0) {
        int player = 0, part = 0;
        // Missing numbers default to player 0 and part 0.
        sscanf(text, "%*s %i %i", &player, &part);
        if (obj_target_refused(player, part, 0))
            return;
        unload_obj(player, part);
        say(tmp_sprintf("Unloaded player %i body %i", player, part));
    } else if (strcmp(sub, "unloadall") == 0) {
        // Covers 2 players by 21 parts, which is 42 slots.
        for (int player = 0; player < 2; player++)
            for (int part = 0; part <= OBJ_LAST_PART; part++)
                unload_obj(player, part);
        say("Unloaded all objects");
    } else if (strcmp(sub, "loadfull") == 0) {
        if (sscanf(text, "%*s %255s", path) < 1) {
            say("Usage: /ojb loadfull custom/vav/head.obj");
            return;
        }
        // Loads the same path into all 42 slots. The result of each load is not reported.
        for (int player = 0; player < 2; player++)
            for (int part = 0; part <= OBJ_LAST_PART; part++)
                load_obj(player, part, path, OBJ_DEFAULT_COLOR + part, 255, 1, -1, -1, 1);
    } else {
        say("Invalid option");
        say(OBJ_USAGE);
    }
}

void cmd_obj(const uint16_t* arg) { console_obj(ConsoleArg(arg).text); }

void console_opener(const char* text)
{
    // Null or empty text gives -1, so the usage line is shown.
    const int player = text && text[0] ? atoi(text) : -1;
    if (player != 0 && player != 1) {
        say("Usage: /opener 0|1");
        return;
    }
    char line[OPENER_VIEW_SIZE];
    // A negative result from opener_text means there is nothing to print.
    if (opener_text(&net_fighter_get(player)->opener, line, sizeof line) >= 0)
        say(line);
}

void cmd_opener(const uint16_t* arg) { console_opener(ConsoleArg(arg).text); }

void console_run_opener(const char* text)
{
    char moves[OPENER_MOVES_SIZE] = "";
    int player = -1;
    // read counts the filled fields; null text counts as 0.
    const int read = text ? sscanf(text, "%255s %i", moves, &player) : 0;
    if (read < 1) {
        say("Usage: /runopener opener [0|1]");
        return;
    }
    // The edit gate is checked before the player number is validated.
    if (!can_edit_joints(1, 0)) {
        say("error: command not available now");
        return;
    }
    if (read < 2) {
        const int selected = get_client_state()->selected_player;
        // With no number given, the selected player is used, or player 0 when none is selected (a
        // negative selection).
        player = selected < 0 ? 0 : selected;
    } else if (player != 0 && player != 1) {
        say("error: invalid playerid");
        return;
    }
    // When no run_opener hook is set, the command does nothing and prints nothing.
    if (script_hooks()->run_opener)
        script_hooks()->run_opener(player, moves);
}

void cmd_runopener(const uint16_t* arg) { console_run_opener(ConsoleArg(arg).text); }
