#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulation/fight_start.h"
#include "simulation/limits.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/rules_local.h"
#include "simulation/text.h"

// Rule id carried by each field of a NEWGAME line (field 1 first), marked in
// the replay locks when a replay's line carries the field; -1 for fields
// that are no rule of their own.
static const int32_t newgame_rule_ids[NEWGAME_FIELDS] = {
    1,  2,  -1, -1, -1, 3,  14, 20, 22, 0,   // fields 1-10
    -1, 13, 9,  10, 15, -1, -1, -1, -1, 16,  // fields 11-20
    -1, 17, 7,  -1, 12, 21, 21, 21, 8,  23,  // fields 21-30
    24, 11, 25,                              // fields 31-33
};

static char newgame_line[RULE_TEXT_SIZE];
static char newrules_line[RULE_TEXT_SIZE];

// Reads the 33 fields over the defaults. The two text fields are bounded to
// their 255-character records; a mod field that is not a bare file name is
// not taken, so the mod loader never sees a path. Returns the number of
// fields read; tf receives the turnframes text.
static int read_rules_fields(const char* line, MatchRules* r, char tf[RULE_TEXT_SIZE])
{
    fill_default_rules(rules_game_type() == 1, r);
    n_strncpyz(tf, r->turnframes_text, RULE_TEXT_SIZE);
    if (!line)
        return 0;
    char mod[RULE_TEXT_SIZE] = "";
    int n = rules_scan(line,
                       "%i %255s %i %i %i %i %i %i %i %255s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i "
                       "%f %f %f %i %i %i %i %i",
                       &r->matchframes, tf, &r->reactiontime, &r->fixed_turn_until, &r->fixed_turn_frames, &r->flags,
                       &r->engagedistance, &r->damage, &r->sumo, mod, &r->carried[0], &r->dojosize,
                       &r->dismemberthreshold, &r->fracturethreshold, &r->engageheight, &r->carried[2],
                       &r->player_groups, &r->batch, &r->num_players, &r->engagerotation, &r->num_teams,
                       &r->engagespace, &r->dqtimeout, &r->carried[1], &r->dojotype, &r->gravity[0], &r->gravity[1],
                       &r->gravity[2], &r->dqflag, &r->rpg, &r->drawwinner, &r->pointthreshold, &r->maxcontacts);
    r->fixed_turn_frames = clamp_fixed_turn_frames(r->fixed_turn_frames);
    if (n >= 10 && path_is_bare_name(mod))
        n_strncpyz(r->mod, mod, sizeof r->mod);
    // A world with endless gravity cannot be stepped: keep the default.
    if (!rules_finite3(r->gravity)) {
        r->gravity[0] = 0.0f;
        r->gravity[1] = 0.0f;
        r->gravity[2] = -9.82f;
    }
    return n;
}

// What both lines do after reading: player counts, short-line locks, turns.
static void finish_rules_fields(int n, MatchRules* r, const char* tf)
{
    // Player counts index the fighter and engage arrays: anything outside
    // 1..2 is taken as the two-player default.
    if (r->num_players > 2 || r->num_players < 1)
        r->num_players = 2;
    // The group setting is only copied and sent back: a negative one passes through.
    if (r->player_groups > 1 || r->player_groups == 0)
        r->player_groups = 1;
    if (r->num_teams < 2 || r->num_teams >= r->num_players)
        r->num_teams = 0;
    // Lines from older servers stop before gravity or dqflag; those keep the
    // values remembered for the next live fight.
    if (n <= 25) {
        rule_lock_remembered_set(RULE_GRAVITY, 1);
        rule_lock_remembered_set(RULE_DQFLAG, 1);
    } else if (n == 26) {
        rule_lock_remembered_set(RULE_DQFLAG, 1);
    }
    rule_parse_turnframes(tf, r);
}

int parse_newgame(const char* line, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: parse_newgame without a rules record\n");
        return 0;
    }
    char tf[RULE_TEXT_SIZE];
    int n = read_rules_fields(line, rules, tf);
    if (rules->matchframes > MAX_RECORDED_FRAMES)
        rules->matchframes = MAX_RECORDED_FRAMES;
    if (rules_replay_mode()) {
        rule_locks_replay_clear();
        for (int p = 0; p < n && p < NEWGAME_FIELDS; p++) {
            int32_t id = newgame_rule_ids[p];
            if (id >= 0 && id < NUM_RULE_IDS)
                rule_lock_replay_mark(id);
        }
    }
    finish_rules_fields(n, rules, tf);
    return n;
}

int parse_newrules(const char* line, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: parse_newrules without a rules record\n");
        return 0;
    }
    char tf[RULE_TEXT_SIZE];
    int n = read_rules_fields(line, rules, tf);
    finish_rules_fields(n, rules, tf);
    return n;
}

int parse_engage(const char* line, int player, MatchRules* rules)
{
    if (!line || !rules || player < 0 || player > 1)
        return -1;
    float* pos = rules->engage_pos[player];
    int32_t* rot = rules->engage_rot[player];
    float p[3] = {pos[0], pos[1], pos[2]};
    int n = rules_scan(line, "%f %f %f %i %i %i", &p[0], &p[1], &p[2], &rot[0], &rot[1], &rot[2]);
    // A fighter cannot be placed at an endless position; such a line keeps the old one.
    if (rules_finite3(p))
        memcpy(pos, p, sizeof p);
    rules->engage_set = 1;
    return n;
}

// One blank-free word, so that the line reads back field by field.
static int is_one_word(const char* s)
{
    if (!*s)
        return 0;
    for (; *s; s++) {
        if (isspace((unsigned char)*s))
            return 0;
    }
    return 1;
}

// The whole rule line before any cut, in a tmp_sprintf buffer.
static const char* full_rules_line(const char* keyword, int number, const MatchRules* r)
{
    char tf[RULE_TEXT_SIZE];
    if (is_one_word(r->turnframes_text))
        n_strncpyz(tf, r->turnframes_text, RULE_TEXT_SIZE);
    else
        rules_format_turnframes(r, tf, sizeof tf);
    const char* mod = is_one_word(r->mod) ? r->mod : "classic";
    return tmp_sprintf("%s %i;%i %s %i %i %i %i %i %i %i %s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i "
                       "%f %f %f %i %i %i %i %i",
                       keyword, number, (int)r->matchframes, tf, (int)r->reactiontime, (int)r->fixed_turn_until,
                       (int)r->fixed_turn_frames, (int)r->flags, (int)r->engagedistance, (int)r->damage, (int)r->sumo,
                       mod, (int)r->carried[0], (int)r->dojosize, (int)r->dismemberthreshold, (int)r->fracturethreshold,
                       (int)r->engageheight, (int)r->carried[2], (int)r->player_groups, (int)r->batch,
                       (int)r->num_players, (int)r->engagerotation, (int)r->num_teams, (int)r->engagespace,
                       (int)r->dqtimeout, (int)r->carried[1], (int)r->dojotype, (double)r->gravity[0],
                       (double)r->gravity[1], (double)r->gravity[2], (int)r->dqflag, (int)r->rpg, (int)r->drawwinner,
                       (int)r->pointthreshold, (int)r->maxcontacts);
}

static const char* format_rules_line(char* buf, const char* keyword, int number, const MatchRules* r)
{
    if (!r) {
        fprintf(stderr, "Bug: %s line without a rules record\n", keyword);
        buf[0] = '\0';
        return buf;
    }
    // One byte is kept back for the line feed, which a cut line keeps too.
    n_strncpyz(buf, full_rules_line(keyword, number, r), RULE_TEXT_SIZE - 1);
    size_t len = strlen(buf);
    buf[len] = '\n';
    buf[len + 1] = '\0';
    return buf;
}

// A replay's NEWGAME line leads with the game type the writer passes: one digit either way.
static_assert(GAME_OFFLINE >= 0 && GAME_OFFLINE < 10 && GAME_SERVER >= 0 && GAME_SERVER < 10,
              "rules_line_overflow counts the game type as one digit");

int rules_line_overflow(const MatchRules* rules)
{
    if (!rules)
        return 0;
    const int len = (int)strlen(full_rules_line("NEWGAME", GAME_SERVER, rules));
    return len > RULE_LINE_MAX ? len - RULE_LINE_MAX : 0;
}

const char* format_newgame(int number, const MatchRules* rules)
{
    return format_rules_line(newgame_line, "NEWGAME", number, rules);
}

const char* format_newrules(int frame, const MatchRules* rules)
{
    return format_rules_line(newrules_line, "NEWRULES", frame, rules);
}

int format_engage_lines(const MatchRules* rules, char* buf, size_t size)
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    if (!rules || rules->engage_set != 1)
        return 0;
    int len = 0;
    for (int i = 0; i < 2; i++) {
        const float* p = rules->engage_pos[i];
        const int32_t* r = rules->engage_rot[i];
        len = rules_append(buf, size,
                           tmp_sprintf("ENGAGE %i; %.2f %.2f %.2f %i %i %i\n", i, (double)p[0], (double)p[1],
                                       (double)p[2], (int)r[0], (int)r[1], (int)r[2]));
    }
    return len;
}

int parse_int_table32(const char* text, int32_t out[32])
{
    if (!text || !out)
        return 0;
    int count = 0;
    const char* p = text;
    while (count < 32) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p)
            break;
        out[count++] = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : (int32_t)v);
        p = end;
    }
    return count;
}
