/*
 * Completes the word before the caret of a chat line. chat_complete clamps the caret, takes the
 * word from the last blank up to the caret as the prefix and, on a slash line, fills the file-wide
 * candidates from one source picked by the word's position: command names, rule keys, option names
 * or the entries of the mod folder. One candidate rewrites the line; several become a printed
 * list. When a slash line finds none, or the line has no slash, the prefix is matched against the
 * room's players, with clan tags stripped. Both candidate arrays are emptied at the start of each
 * call and filled only by its helpers.
 */
#include "gui/chat_complete.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "base/config.h"
#include "base/options.h"
#include "base/user_list.h"
#include "gui/room_commands.h"
#include "script/console.h"
#include "simulation/limits.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/world.h"

// Candidates of one completion; rebuilt on every Tab.
static char candidates[CHAT_CANDIDATES][CHAT_CANDIDATE_SIZE];
static int candidate_count;
static char names[CHAT_NAME_CANDIDATES][CHAT_NAME_SIZE];
static int name_count;

// A case-insensitive prefix match. Null or empty names never match, and neither does any name
// command_name_hidden reports; every source goes through this test, player names included.
static int name_matches(const char* name, const char* prefix, int prefix_len)
{
    return name && name[0] && !command_name_hidden(name) && strncasecmp(name, prefix, (size_t)prefix_len) == 0;
}

// Takes a name that already matched, while there is room for it.
static void keep_candidate(const char* name, int room, void* ctx)
{
    (void)room;
    (void)ctx;
    // The room and ctx parameters are unused; the signature is the callback that
    // for_each_command_name takes. Candidates past CHAT_CANDIDATES are dropped without notice.
    if (candidate_count >= CHAT_CANDIDATES)
        return;
    // A cut name would complete to a word nothing knows: names that do not fit are not offered.
    if (strlen(name) >= CHAT_CANDIDATE_SIZE)
        return;
    // The length test above leaves room for the name and its terminator in the 33 bytes.
    strcpy(candidates[candidate_count++], name);
}

static void add_candidate(const char* name, const char* prefix, int prefix_len)
{
    if (name_matches(name, prefix, prefix_len))
        keep_candidate(name, 0, nullptr);
}

static void collect_commands(const char* prefix, int prefix_len)
{
    // The prefix goes to for_each_command_name; keep_candidate itself does not test it.
    for_each_command_name(prefix, prefix_len, keep_candidate, nullptr);
}

static void collect_rules(const char* prefix, int prefix_len)
{
    for (int i = 0; i < NUM_RULE_SETTINGS; i++)
        add_candidate(rule_setting_table[i].key, prefix, prefix_len);
}

static void collect_options(const char* prefix, int prefix_len)
{
    // option_table ends at the first entry with a null name.
    for (int i = 0; option_table[i].name; i++)
        add_candidate(option_table[i].name, prefix, prefix_len);
}

static void collect_mods(const char* prefix, int prefix_len)
{
    DIR* dir = opendir(CHAT_MOD_FOLDER);
    if (!dir)
        return;
    const int first = candidate_count;
    struct dirent* entry;
    // The cap counts the entries this search has added, not the entries read, so non-matching
    // files do not use it up.
    while ((entry = readdir(dir)) != nullptr && candidate_count - first < CHAT_MOD_CANDIDATES) {
        // ".", ".." and names too short to be a mod file; a mod still being saved is none yet.
        if (strlen(entry->d_name) <= 2 || path_is_temporary(entry->d_name))
            continue;
        add_candidate(entry->d_name, prefix, prefix_len);
    }
    closedir(dir);
}

// The part of a player's name behind a clan tag: after its first "}", ")" or "]".
static const char* plain_name(const char* name)
{
    // Only the first closer counts: "[AB]Sam" gives "Sam", "(x)y]z" gives "y]z", and a name
    // without one is kept whole.
    const char* end = strpbrk(name, "})]");
    return end ? end + 1 : name;
}

static void add_name(const char* name, const char* prefix, int prefix_len)
{
    // Past 64 players the rest are left out; longer names are cut to 255 characters by the
    // snprintf below.
    if (name_count >= CHAT_NAME_CANDIDATES)
        return;
    const char* plain = plain_name(name);
    if (!name_matches(plain, prefix, prefix_len))
        return;
    snprintf(names[name_count++], CHAT_NAME_SIZE, "%s", plain);
}

// Returns 0 when the room has nobody to complete to.
static int collect_names(const char* prefix, int prefix_len)
{
    const ClientState* cs = get_client_state();
    if (cs->num_bouts <= 0 && cs->num_spectators <= 0)
        return 0;
    // num_bouts is clamped to MAX_BOUTS, and a slot bout_get does not return is skipped.
    const int bouts = cs->num_bouts < MAX_BOUTS ? cs->num_bouts : MAX_BOUTS;
    for (int i = 0; i < bouts; i++) {
        const Bout* b = bout_get(i);
        if (b)
            add_name(b->nick, prefix, prefix_len);
    }
    const UserList* specs = get_spectator_list();
    // The spectator rows end at the first empty name or at USER_LIST_ROWS; a null list adds
    // nothing.
    for (int i = 0; specs && i < USER_LIST_ROWS && specs->names[i][0]; i++)
        add_name(specs->names[i], prefix, prefix_len);
    // 1 means only that the room has someone, even when no name matched; chat_complete also checks
    // name_count.
    return 1;
}

// out = the first before_len bytes of text, then mid, sep and tail. Returns the caret behind sep, or -1
// when the line would not fit (the line is then left as it was).
static int join_line(ChatCompletion* out, const char* text, int before_len, const char* mid, const char* sep,
                     const char* tail)
{
    const size_t mid_len = strlen(mid);
    const size_t sep_len = strlen(sep);
    const size_t tail_len = strlen(tail);
    // The test counts the terminator as well, so the whole line fits the 256 bytes. Example: "hi "
    // (3) + "Sam" + "" + "" gives "hi Sam" and the caret 6.
    if ((size_t)before_len + mid_len + sep_len + tail_len >= sizeof out->text)
        return -1;
    char* p = out->text;
    memcpy(p, text, (size_t)before_len);
    p += before_len;
    memcpy(p, mid, mid_len);
    p += mid_len;
    memcpy(p, sep, sep_len);
    p += sep_len;
    memcpy(p, tail, tail_len + 1);
    return before_len + (int)(mid_len + sep_len);
}

static void append(char* message, const char* piece)
{
    const size_t used = strlen(message);
    // Appends within the space left; a piece that does not fit is cut.
    snprintf(message + used, CHAT_MESSAGE_SIZE - used, "%s", piece);
}

static int list_commands(ChatCompletion* out)
{
    snprintf(out->message, sizeof out->message, "%i ", candidate_count);
    // Appending stops once the message is past 200 characters, which leaves room for one more
    // candidate and its blank; later ones are not shown.
    for (int i = 0; i < candidate_count && strlen(out->message) <= 200; i++) {
        append(out->message, candidates[i]);
        append(out->message, " ");
    }
    return CHAT_COMPLETE_LIST;
}

static int list_names(ChatCompletion* out)
{
    snprintf(out->message, sizeof out->message, "%i", name_count);
    for (int i = 0; i < name_count; i++) {
        // A name that would not fit whole ends the list rather than being cut.
        if (strlen(out->message) + strlen(names[i]) + 1 >= sizeof out->message)
            break;
        append(out->message, names[i]);
        append(out->message, " ");
    }
    return CHAT_COMPLETE_LIST;
}

// Which argument list a slash line offers for the word at word_start, or 0 for none.
enum { ARGS_NONE = 0, ARGS_RULES, ARGS_OPTIONS, ARGS_MODS };

// after skips the slash. The command word is compared by its first letters only, so "/setup x"
// also offers rule keys. "set" is tested first: the second word of "/set mo" gets rule keys, and
// only the third word after "/set mod" gets mod files.
static int argument_kind(const char* text, int blanks, int word_start)
{
    const char* after = text + 1;
    if (blanks == 1 && word_start >= 4) {
        if (strncmp(after, "set", 3) == 0)
            return ARGS_RULES;
        if (strncmp(after, "opt", 3) == 0)
            return ARGS_OPTIONS;
        if (strncmp(after, "lm", 2) == 0 || strncmp(after, "loadmod", 7) == 0)
            return ARGS_MODS;
    }
    if (blanks == 2 && word_start >= 5 && strncmp(after, "set mod", 7) == 0)
        return ARGS_MODS;
    return ARGS_NONE;
}

int chat_complete(const char* text, int caret, ChatCompletion* out)
{
    // out is emptied first so that it holds no stale text on any early return.
    out->text[0] = '\0';
    out->message[0] = '\0';
    out->caret = 0;
    if (!text)
        return CHAT_COMPLETE_NONE;
    const int len = (int)strlen(text);
    if (len == 0 || len > CHAT_COMPLETE_MAX_TEXT)
        return CHAT_COMPLETE_NONE;
    // The caret is clamped to the line: with "abc", caret -4 becomes 0 and caret 9 becomes 3.
    const int p = caret < 0 ? 0 : (caret > len ? len : caret);
    const char* tail = text + p;

    int word_start = p;
    // Only a space ends a word; the word starts just after the last space before the caret.
    while (word_start > 0 && text[word_start - 1] != ' ')
        word_start--;
    // Chooses the form of a name completion below: inside the line the name is inserted as it is,
    // as the first word it becomes an address.
    const int blank_before = word_start > 0;

    char prefix[CHAT_SCRATCH_SIZE];
    int prefix_start = word_start;
    // The prefix is the word only up to the caret; its rest stays in tail. A line of at most 250
    // bytes always fits the 256.
    snprintf(prefix, sizeof prefix, "%.*s", p - word_start, text + word_start);

    candidate_count = 0;
    name_count = 0;
    if (text[0] == '/') {
        int blanks = 0;
        // Each space between the slash and the word counts, so a double space also counts as two.
        for (int i = 1; i < word_start; i++)
            blanks += text[i] == ' ';
        int searched = 0;
        // The word must have at least one letter after the slash; a lone "/" falls to
        // argument_kind, which gives none for it.
        if (blanks == 0 && p - word_start > 1) {
            // The command word, slash included: the names are matched without it.
            prefix_start = word_start + 1;
            // Moves strlen(prefix) bytes from prefix + 1, which takes the terminator along.
            memmove(prefix, prefix + 1, strlen(prefix));
            collect_commands(prefix, (int)strlen(prefix));
            searched = 1;
        } else {
            switch (argument_kind(text, blanks, word_start)) {
            case ARGS_RULES:
                collect_rules(prefix, (int)strlen(prefix));
                searched = 1;
                break;
            case ARGS_OPTIONS:
                collect_options(prefix, (int)strlen(prefix));
                searched = 1;
                break;
            case ARGS_MODS:
                collect_mods(prefix, (int)strlen(prefix));
                searched = 1;
                break;
            default:
                break;
            }
        }
        if (searched && candidate_count == 1) {
            // Keeps the slash from text and adds a blank: "/se" with "set" as the only candidate
            // gives "/set " and the caret 5.
            out->caret = join_line(out, text, prefix_start, candidates[0], " ", tail);
            if (out->caret < 0) {
                out->text[0] = '\0';
                out->caret = 0;
                return CHAT_COMPLETE_NONE;
            }
            return CHAT_COMPLETE_LINE;
        }
        // A slash search with no candidates falls through to the players' names.
        if (searched && candidate_count > 1)
            return list_commands(out);
    }

    if (!collect_names(prefix, (int)strlen(prefix)) || name_count == 0)
        return CHAT_COMPLETE_NONE;
    if (name_count > 1)
        return list_names(out);
    // "hi Sa" with only "Sam" gives "hi Sam" plus the text after the caret; a first word "Sa"
    // gives "Sam: ", and whatever followed the caret is dropped.
    out->caret = blank_before ? join_line(out, text, word_start, names[0], "", tail)
                              : join_line(out, text, word_start, names[0], ": ", "");
    if (out->caret < 0) {
        out->text[0] = '\0';
        out->caret = 0;
        return CHAT_COMPLETE_NONE;
    }
    return CHAT_COMPLETE_LINE;
}
