/*
 * Holds the rule table, the five rule records and the lock arrays, and implements setting and
 * reading rules by name or id. A named set goes rule_find, then the lock check in set_named_rule,
 * then set_rule_row on a copy in set_rule_row_fitting, which keeps the copy only if the replay's
 * NEWGAME line does not grow past RULE_LINE_MAX. Reading goes through rule_value_text, which
 * formats into one static buffer shared by every call. Number parsing through rules_scan runs
 * under the C locale, so "9.82" reads the same whatever the user's locale is.
 */
#include "simulation/rules.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "simulation/fight_events.h"
#include "simulation/paths.h"
#include "simulation/rules_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Rows are ordered apart from ids: reactiontime (id 34) sits at row 23 and id 23 sits among the
// server rows, so code must switch on rule_defs[row].id, never on the row. rule_find stops at the
// first end row, which leaves the 26 game rows as the only ones a name can reach.
static const RuleDef rule_defs[NUM_RULE_ROWS] = {
    {0, "mod", "mo", 1, RULE_TYPE_TEXT},
    {1, "matchframes", "mf", 1, RULE_TYPE_INT},
    {2, "turnframes", "tf", 1, RULE_TYPE_INT},
    {3, "flags", "fl", 1, RULE_TYPE_INT},
    {4, "dismemberment", "di", 1, RULE_TYPE_SWITCH},
    {5, "fracture", "fr", 1, RULE_TYPE_SWITCH},
    {6, "disqualification", "dq", 1, RULE_TYPE_SWITCH},
    {7, "dqtimeout", "dqt", 1, RULE_TYPE_INT},
    {8, "dqflag", "dqf", 1, RULE_TYPE_INT},
    {9, "dismemberthreshold", "dt", 1, RULE_TYPE_INT},
    {10, "fracturethreshold", "ft", 1, RULE_TYPE_INT},
    {11, "pointthreshold", "pt", 1, RULE_TYPE_INT},
    {12, "dojotype", "dj", 1, RULE_TYPE_INT},
    {13, "dojosize", "ds", 1, RULE_TYPE_INT},
    {14, "engagedistance", "ed", 1, RULE_TYPE_INT},
    {15, "engageheight", "eh", 1, RULE_TYPE_INT},
    {16, "engagerotation", "er", 1, RULE_TYPE_INT},
    {17, "engagespace", "es", 1, RULE_TYPE_INT},
    {18, "engageplayerpos", "pp", 1, RULE_TYPE_TEXT},
    {19, "engageplayerrot", "pr", 1, RULE_TYPE_TEXT},
    {20, "damage", "da", 1, RULE_TYPE_INT},
    {21, "gravity", "gr", 1, RULE_TYPE_TEXT},
    {22, "sumo", "su", 1, RULE_TYPE_SWITCH},
    {34, "reactiontime", "re", 1, RULE_TYPE_INT},
    {24, "drawwinner", "dw", 1, RULE_TYPE_INT},
    {25, "maxcontacts", "mac", 1, RULE_TYPE_INT},
    {-1, nullptr, nullptr, 1, RULE_TYPE_TEXT},
    // Server rules: listed for the server side, never set or read by name here.
    {23, "rpg", "rp", 1, RULE_TYPE_INT},
    {26, "default", "de", 1, RULE_TYPE_TEXT},
    {27, "desc", "des", 1, RULE_TYPE_TEXT},
    {28, "motd", "mot", 1, RULE_TYPE_TEXT},
    {29, "balance", "bal", 1, RULE_TYPE_INT},
    {30, "maxclients", "mc", 1, RULE_TYPE_INT},
    {31, "minbelt", "min", 1, RULE_TYPE_INT},
    {32, "maxbelt", "max", 1, RULE_TYPE_INT},
    {33, "queuejump", "qj", 1, RULE_TYPE_INT},
    {-1, nullptr, nullptr, 1, RULE_TYPE_TEXT},
};

// The five records returned by the get_*_rules accessors; set_rule_both also writes mod_rules.
static MatchRules match_rules;
static MatchRules local_rules;
static MatchRules start_rules;
static MatchRules mod_rules;
static MatchRules mp_rules;

// Both lock arrays are indexed by rule id (0..34), not by table row.
static int32_t rule_locks_replay[NUM_RULE_IDS];
static int32_t rule_locks_remembered[NUM_RULE_IDS];

// Shared output of rule_value_text; each call clears and overwrites it.
static char value_text[RULE_TEXT_SIZE];

// When newlocale fails this holds (locale_t)0, and rules_scan then reads in whatever locale is
// current.
static locale_t c_locale()
{
    // Created once; stays for the whole run.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

int rules_scan(const char* text, const char* fmt, ...)
{
    locale_t loc = c_locale();
    // Switches only this thread's locale so "%f" takes '.' as the decimal point; the old locale is
    // put back after the scan.
    locale_t old = loc ? uselocale(loc) : (locale_t)0;
    va_list ap;
    va_start(ap, fmt);
    int n = vsscanf(text, fmt, ap);
    va_end(ap);
    if (loc)
        uselocale(old);
    // vsscanf's EOF (input failure before any conversion) is reported as 0 fields read.
    return n < 0 ? 0 : n;
}

int rules_finite3(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

int32_t rules_int(const char* text) { return leading_int(text); }

// Appends text with truncation and returns the resulting length. Example: size 8, buf "abcde" (len
// 5), text "xyz": take is cut to 8-1-5 = 2, giving "abcdexy" and 7. A full buffer (len+1 >= size)
// is returned untouched.
int rules_append(char* buf, size_t size, const char* text)
{
    size_t len = strnlen(buf, size);
    if (len + 1 >= size)
        return (int)len;
    size_t take = strlen(text);
    if (take > size - 1 - len)
        take = size - 1 - len;
    memcpy(buf + len, text, take);
    buf[len + take] = '\0';
    return (int)(len + take);
}

// Holds the count to 1..2. Example: num_players 0 gives 1 and 5 gives 2, so loops over engage_pos
// and engage_rot never pass index 1.
static int players_listed(const MatchRules* rules)
{
    // The engage arrays hold two players whatever the record claims.
    if (rules->num_players < 1)
        return 1;
    return rules->num_players > 2 ? 2 : rules->num_players;
}

// Writes the turn list as "a,b,c". Example: turnframes {10,20} with count 2 gives "10,20". Entry 0
// is written even when count is 0 or negative; a count above 32 is cut to 32.
int rules_format_turnframes(const MatchRules* rules, char* buf, size_t size)
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    int count = rules->turnframes_count;
    if (count > MAX_TURNFRAMES)
        count = MAX_TURNFRAMES;
    int len = rules_append(buf, size, tmp_sprintf("%i", (int)rules->turnframes[0]));
    for (int i = 1; i < count; i++)
        len = rules_append(buf, size, tmp_sprintf(",%i", (int)rules->turnframes[i]));
    return len;
}

int rules_game_type() { return get_client_state()->game_type; }

int rules_replay_mode() { return get_client_state()->replay_mode; }

void rules_store_first_turn_frames(int32_t frames) { get_game_state()->first_turn_frames = frames; }

const RuleDef* rule_def_get(int row)
{
    if (row < 0 || row >= NUM_RULE_ROWS)
        return nullptr;
    return &rule_defs[row];
}

// Names are matched case-sensitively, against the full name and then the alias of each row in
// order.
int rule_find(const char* name)
{
    if (!name)
        return -1;
    if (strcmp(name, "dismember") == 0)
        name = "dismemberment";
    // The null name of the end row (row 26) ends the search, so server rules such as "rpg" or
    // "motd" give -1.
    for (int row = 0; row < NUM_RULE_ROWS && rule_defs[row].name; row++) {
        if (strcmp(name, rule_defs[row].name) == 0)
            return row;
        if (strcmp(name, rule_defs[row].alias) == 0)
            return row;
    }
    return -1;
}

MatchRules* get_match_rules() { return &match_rules; }
MatchRules* get_local_rules() { return &local_rules; }
MatchRules* get_start_rules() { return &start_rules; }
MatchRules* get_mod_rules() { return &mod_rules; }
MatchRules* get_mp_rules() { return &mp_rules; }

int rule_locked(int id)
{
    if (id < 0 || id >= NUM_RULE_IDS)
        return -1;
    // A rule is locked if either the replay or the remembered settings fix it; set_rule_unlocked
    // and the defaults skip such rules.
    return (rule_locks_replay[id] || rule_locks_remembered[id]) ? 1 : 0;
}

int rule_lock_remembered_get(int id)
{
    if (id < 0 || id >= NUM_RULE_IDS)
        return -1;
    return rule_locks_remembered[id] ? 1 : 0;
}

int rule_lock_remembered_set(int id, int on)
{
    if (id < 0 || id >= NUM_RULE_IDS)
        return 1;
    rule_locks_remembered[id] = on ? 1 : 0;
    return 0;
}

void rule_locks_remembered_clear() { memset(rule_locks_remembered, 0, sizeof rule_locks_remembered); }

int rule_lock_replay_get(int id)
{
    if (id < 0 || id >= NUM_RULE_IDS)
        return -1;
    return rule_locks_replay[id] ? 1 : 0;
}

// Out-of-range ids are ignored silently here, unlike the setters that answer 1.
void rule_lock_replay_mark(int id)
{
    if (id >= 0 && id < NUM_RULE_IDS)
        rule_locks_replay[id] = 1;
}

void rule_locks_replay_clear() { memset(rule_locks_replay, 0, sizeof rule_locks_replay); }

// A mod value comes from consoles, mod files and servers: only a bare file
// name inside "data/mod/" is looked up, never a path out of it.
static int mod_file_readable(const char* name)
{
    // The extra 16 bytes leave room for the "data/mod" prefix and separator beside a full
    // RULE_TEXT_SIZE name.
    char path[RULE_TEXT_SIZE + 16];
    if (path_join_bare(path, sizeof path, "data/mod", name) != 0)
        return 0;
    return file_exists(resolve_path(path));
}

// Only a value reading as exactly 1 sets the bit; 0, 2 or non-numeric text all clear it.
static void set_flag_bit(MatchRules* rules, int32_t bit, const char* value)
{
    if (rules_int(value) == 1)
        rules->flags |= bit;
    else
        rules->flags &= ~bit;
}

// Applies one row's value to rules and returns 0, or 1 for an id without a case here. The switch
// is on the row's id, so the case numbers are rule ids.
static int set_rule_row(int row, const char* value, MatchRules* rules)
{
    switch (rule_defs[row].id) {
    case 0: {
        char name[RULE_TEXT_SIZE];
        n_strncpyz(name, value, sizeof name);
        // The name is cut to RULE_TEXT_SIZE first. A name that is neither "classic" nor a readable
        // mod file leaves rules->mod unchanged, yet the call still answers 0.
        if (strcmp(name, "classic") == 0 || mod_file_readable(name))
            n_strncpyz(rules->mod, name, sizeof rules->mod);
        break;
    }
    case 1:
        rules->matchframes = rules_int(value);
        break;
    case 2:
        rule_parse_turnframes(value, rules);
        break;
    case 3:
        rules->flags = rules_int(value);
        break;
    case 4:
        set_flag_bit(rules, RULE_FLAG_DISMEMBER, value);
        break;
    case 5:
        set_flag_bit(rules, RULE_FLAG_FRACTURE, value);
        break;
    case 6:
        set_flag_bit(rules, RULE_FLAG_DQ, value);
        break;
    case 7:
        rules->dqtimeout = rules_int(value);
        break;
    case 8:
        rules->dqflag = rules_int(value);
        break;
    case 9:
        rules->dismemberthreshold = rules_int(value);
        break;
    case 10:
        rules->fracturethreshold = rules_int(value);
        break;
    case 11:
        rules->pointthreshold = rules_int(value);
        break;
    case 12:
        rules->dojotype = rules_int(value);
        break;
    case 13:
        rules->dojosize = rules_int(value);
        break;
    case 14:
        rules->engagedistance = rules_int(value);
        break;
    case 15:
        rules->engageheight = rules_int(value);
        break;
    case 16:
        rules->engagerotation = rules_int(value);
        break;
    case 17:
        rules->engagespace = rules_int(value);
        break;
    case 18:
        rule_parse_engage_positions(value, rules);
        break;
    case 19:
        rule_parse_engage_rotations(value, rules);
        break;
    case 20:
        rules->damage = rules_int(value);
        break;
    case 21: {
        float g[3];
        // Fewer than three numbers, or any NaN or infinity, falls back to the default 0 0 -9.82
        // instead of a partial vector.
        if (rules_scan(value, "%f %f %f", &g[0], &g[1], &g[2]) < 3 || !rules_finite3(g)) {
            g[0] = 0.0f;
            g[1] = 0.0f;
            g[2] = -9.82f;
        }
        memcpy(rules->gravity, g, sizeof g);
        break;
    }
    case 22: {
        int32_t v = rules_int(value);
        // Any value other than 0 or 1 turns sumo off.
        rules->sumo = (v == 0 || v == 1) ? v : 0;
        break;
    }
    case 24:
        rules->drawwinner = rules_int(value);
        break;
    case 25: {
        int32_t v = rules_int(value);
        // Clamped to 8..128. Example: 200 becomes 128, and 3 or a negative value becomes 8.
        rules->maxcontacts = v < 8 ? 8 : (v > 128 ? 128 : v);
        break;
    }
    case 34:
        rules->reactiontime = rules_int(value);
        break;
    default:
        fprintf(stderr, "No such option %s\n", rule_defs[row].name);
        return 1;
    }
    return 0;
}

// A value that would push the last rules out of a replay's NEWGAME line is refused: the replay
// would play the fight back under the defaults of the fields cut.
static void report_refused(const char* name, const char* value, int over)
{
    char text[2 * RULE_TEXT_SIZE];
    // %.255s caps the echoed value so the message fits the 512-byte text.
    snprintf(text, sizeof text, "Refused %s %.255s: a replay's rules line would run %i characters too long", name,
             value, over);
    fprintf(stderr, "%s\n", text);
    fight_event_push_chat(text, MESSAGE_INGAME);
}

// Sets row on a copy and keeps it only when the line still fits, or is no longer than it was
// (a record already too long may still be shortened). Returns set_rule_row's result or 3.
static int set_rule_row_fitting(int row, const char* value, MatchRules* rules)
{
    MatchRules next;
    memcpy(&next, rules, sizeof next);
    // rule_parse_turnframes writes the game state's first turn length directly, outside the copy,
    // so it is saved here to be put back if the copy is dropped.
    const int32_t first_turn = get_game_state()->first_turn_frames;
    const int result = set_rule_row(row, value, &next);
    if (result != 0)
        return result;
    const int over = rules_line_overflow(&next);
    // Refused only when the line overflows and overflows more than before. Example: current
    // overflow 5, new 3: kept, since it shortens. Current 0, new 2: refused with result 3.
    if (over > 0 && over > rules_line_overflow(rules)) {
        // The turn list stores its first entry in the game state as it is read.
        get_game_state()->first_turn_frames = first_turn;
        report_refused(rule_defs[row].name, value, over);
        return 3;
    }
    memcpy(rules, &next, sizeof next);
    return 0;
}

// set_rule for `caller`; with skip_locked a locked rule keeps its value and answers 0. The
// defaults are written unchecked: they are the shortest values, and must always apply.
static int set_named_rule(const char* caller, const char* name, const char* value, MatchRules* rules, int skip_locked,
                          int check_line)
{
    if (!rules) {
        fprintf(stderr, "Bug: %s without a rules record\n", caller);
        return 2;
    }
    int row = rule_find(name);
    if (row < 0)
        return 1;
    // A locked rule answers 0 as if it were set, so callers cannot tell a skip from a success.
    if (skip_locked && rule_locked(rule_defs[row].id) == 1)
        return 0;
    // A null value is read as the empty text.
    if (!check_line)
        return set_rule_row(row, value ? value : "", rules);
    return set_rule_row_fitting(row, value ? value : "", rules);
}

int set_rule(const char* name, const char* value, MatchRules* rules)
{
    return set_named_rule("set_rule", name, value, rules, 0, 1);
}

int set_rule_unlocked(const char* name, const char* value, MatchRules* rules)
{
    return set_named_rule("set_rule_unlocked", name, value, rules, 1, 1);
}

int set_rule_both(const char* name, const char* value, MatchRules* rules)
{
    // The second result, for mod_rules, is dropped; a rule locked there is simply left alone.
    int result = set_rule_unlocked(name, value, rules);
    if (result == 0)
        set_rule_unlocked(name, value, &mod_rules);
    return result;
}

int set_rule_both_as_given(const char* name, const char* value, MatchRules* rules)
{
    int result = set_named_rule("set_rule_both_as_given", name, value, rules, 1, 0);
    if (result == 0)
        set_named_rule("set_rule_both_as_given", name, value, &mod_rules, 1, 0);
    return result;
}

// A default, written as set_rule_unlocked would but without the line check.
static void set_default(const char* name, const char* value, MatchRules* rules)
{
    set_named_rule("fill_default_rules", name, value, rules, 1, 0);
}

void fill_default_rules(int multiplayer, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: fill_default_rules without a rules record\n");
        return;
    }
    // The mod is written directly, past the file check, and regardless of locks.
    n_strncpyz(rules->mod, "classic", sizeof rules->mod);
    // Only the first carried field is cleared; the other two keep what the protocol last gave
    // them.
    rules->carried[0] = 0;
    if (!multiplayer) {
        set_default("matchframes", "500", rules);
        set_default("turnframes", "10", rules);
        rules->fixed_turn_until = 0;
        rules->fixed_turn_frames = 0;
        set_default("reactiontime", "15", rules);
    } else {
        set_default("matchframes", "120", rules);
        set_default("turnframes", "10", rules);
        rules->fixed_turn_until = 0;
        rules->fixed_turn_frames = 0;
        // In multiplayer the reaction time is set only when still zero, and without the lock
        // check.
        if (rules->reactiontime == 0)
            rules->reactiontime = 20;
    }
    set_default("engagedistance", "100", rules);
    set_default("engageheight", "0", rules);
    set_default("engagerotation", "0", rules);
    // Flags 3 is DQ with dismemberment; 2 is dismemberment alone.
    set_default("flags", multiplayer ? "3" : "2", rules);
    set_default("sumo", "0", rules);
    set_default("damage", "0", rules);
    set_default("dqtimeout", "0", rules);
    set_default("gravity", "0 0 -9.82", rules);
    set_default("dojotype", "0", rules);
    set_default("dojosize", "0", rules);
    set_default("dismemberthreshold", "100", rules);
    set_default("fracturethreshold", "0", rules);
    set_default("pointthreshold", "0", rules);
    set_default("drawwinner", "0", rules);
    // These fields are written directly, so a lock on maxcontacts does not keep its value here.
    rules->maxcontacts = 8;
    rules->num_players = 2;
    rules->player_groups = 1;
    rules->num_teams = 0;
}

// The integer field a rule id shows as "%i", or nullptr for the ids shown otherwise.
static const int32_t* int_field(int id, const MatchRules* r)
{
    switch (id) {
    case 1:
        return &r->matchframes;
    case 3:
        return &r->flags;
    case 7:
        return &r->dqtimeout;
    case 8:
        return &r->dqflag;
    case 9:
        return &r->dismemberthreshold;
    case 10:
        return &r->fracturethreshold;
    case 11:
        return &r->pointthreshold;
    case 12:
        return &r->dojotype;
    case 13:
        return &r->dojosize;
    case 14:
        return &r->engagedistance;
    case 15:
        return &r->engageheight;
    case 16:
        return &r->engagerotation;
    case 17:
        return &r->engagespace;
    case 20:
        return &r->damage;
    case 22:
        return &r->sumo;
    case 23:
        return &r->rpg;
    case 24:
        return &r->drawwinner;
    case 25:
        return &r->maxcontacts;
    case 34:
        return &r->reactiontime;
    default:
        return nullptr;
    }
}

const char* rule_value_text(int game_type, int id, const MatchRules* rules)
{
    char* out = value_text;
    const size_t size = sizeof value_text;
    memset(out, 0, size);
    if (!rules)
        return "none";
    // Integer rules, rpg (id 23) included, are shown as plain "%i" before the switch below.
    if (const int32_t* field = int_field(id, rules)) {
        rules_append(out, size, tmp_sprintf("%i", (int)*field));
        return out;
    }
    switch (id) {
    case 0:
        rules_append(out, size, rules->mod);
        break;
    case 2:
        rules_format_turnframes(rules, out, size);
        break;
    case 4:
        rules_append(out, size, (rules->flags & RULE_FLAG_DISMEMBER) ? "1" : "0");
        break;
    case 5:
        rules_append(out, size, (rules->flags & RULE_FLAG_FRACTURE) ? "1" : "0");
        break;
    case 6:
        rules_append(out, size, (rules->flags & RULE_FLAG_DQ) ? "1" : "0");
        break;
    case 18:
        // Positions are shown only once given whole; otherwise the text stays empty.
        if (rules->engage_set != 1)
            break;
        for (int i = 0; i < players_listed(rules); i++) {
            const float* p = rules->engage_pos[i];
            // Example: two players give "1.00,2.00,3.00,4.00,5.00,6.00", with the comma before
            // every player after the first.
            rules_append(out, size,
                         tmp_sprintf("%s%.2f,%.2f,%.2f", i ? "," : "", (double)p[0], (double)p[1], (double)p[2]));
        }
        break;
    case 19:
        // Rotations are written whatever engage_set holds.
        for (int i = 0; i < players_listed(rules); i++) {
            const int32_t* r = rules->engage_rot[i];
            rules_append(out, size, tmp_sprintf("%s%i,%i,%i", i ? "," : "", (int)r[0], (int)r[1], (int)r[2]));
        }
        break;
    case 21: {
        const float* g = rules->gravity;
        rules_append(out, size, tmp_sprintf("%.2f %.2f %.2f", (double)g[0], (double)g[1], (double)g[2]));
        break;
    }
    case 26:
        rules_append(out, size, game_type == 1 ? "multi" : "single");
        break;
    default:
        // Ids with neither an integer field nor a case here, such as 27 to 33, show as "none".
        return "none";
    }
    return out;
}

const char* rule_text_by_name(const char* name, int game_type, const MatchRules* rules)
{
    int row = rule_find(name);
    if (row < 0)
        return "none";
    // The row found by name is turned into its id, since rule_value_text switches on ids.
    return rule_value_text(game_type, rule_defs[row].id, rules);
}
