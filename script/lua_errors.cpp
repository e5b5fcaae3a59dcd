#include <cstdio>
#include <cstring>

#include "script/lua_host.h"
#include "script/lua_local.h"
#include "simulation/repeat_line.h"

// What a failed script call leaves on standard error. Hooks run every frame, so one broken hook
// would write its message sixty times a second: each line is cut, and a message that comes again
// from the same place is counted instead of written. Hooks often fail in turn (draw2d, then
// draw3d, each frame), so every hook counts its own.

#define LUA_ERROR_PREFIX "Lua script error: "
// Ends a message that was cut.
#define LUA_ERROR_CUT_MARK "..."

// The message's bytes a line holds, with its terminator: the line's bytes less the prefix and the
// line feed.
#define LUA_ERROR_TEXT_SIZE (LUA_ERROR_LINE_BYTES - (sizeof LUA_ERROR_PREFIX - 1) - 1)
static_assert(LUA_ERROR_TEXT_SIZE <= REPEAT_LINE_SIZE, "a cut message is compared whole");

// One slot per hook, and one for the host's own calls (opening, remove_hooks).
#define LUA_ERROR_SLOTS (LUA_HOOKS + 1)

static RepeatLine error_lines[LUA_ERROR_SLOTS];

// The message as the line shows it: cut before the line passes LUA_ERROR_LINE_BYTES, between
// whole UTF-8 characters, with a mark that it was cut.
static void cut_message(const char* msg, char* out, size_t size)
{
    const size_t room = size - 1 - (sizeof LUA_ERROR_CUT_MARK - 1);
    size_t len = strlen(msg);
    if (len < size) {
        memcpy(out, msg, len + 1);
        return;
    }
    len = room;
    while (len > 0 && ((unsigned char)msg[len] & 0xC0) == 0x80)
        len--;
    memcpy(out, msg, len);
    memcpy(out + len, LUA_ERROR_CUT_MARK, sizeof LUA_ERROR_CUT_MARK);
}

// Tells how often the slot's last message came after it was written; count is its count.
static void report_repeats(int slot, int count)
{
    const int more = count - 1;
    if (more <= 0)
        return;
    if (slot < LUA_HOOKS)
        fprintf(stderr, LUA_ERROR_PREFIX "hook %s: last message repeated %d times\n", lua_hook_name(slot), more);
    else
        fprintf(stderr, LUA_ERROR_PREFIX "last message repeated %d times\n", more);
}

void lua_report_error(int hook, const char* msg)
{
    const int slot = hook >= 0 && hook < LUA_HOOKS ? hook : LUA_HOOKS;
    char text[LUA_ERROR_TEXT_SIZE];
    cut_message(msg ? msg : "(error object is not a string)", text, sizeof text);
    RepeatLine* line = &error_lines[slot];
    const int before = line->count;
    if (repeat_line_note(line, text))
        return;
    report_repeats(slot, before);
    fprintf(stderr, LUA_ERROR_PREFIX "%s\n", text);
}

void lua_report_repeats()
{
    for (int slot = 0; slot < LUA_ERROR_SLOTS; slot++) {
        report_repeats(slot, error_lines[slot].count);
        repeat_line_reset(&error_lines[slot], nullptr, 0);
    }
}
