#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/limits.h"
#include "simulation/rules.h"
#include "simulation/rules_local.h"
#include "simulation/text.h"

int32_t clamp_fixed_turn_frames(int32_t frames) { return frames > MAX_RECORDED_FRAMES ? MAX_RECORDED_FRAMES : frames; }

void rule_parse_turnframes(const char* text, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: rule_parse_turnframes without a rules record\n");
        return;
    }
    n_strncpyz(rules->turnframes_text, text ? text : "", sizeof rules->turnframes_text);
    const char* p = rules->turnframes_text;
    rules_store_first_turn_frames(rules_int(p));

    // An empty entry still counts, so the list is never empty and the turn
    // cycle never divides by zero.
    int count = 0;
    for (;;) {
        int32_t v = rules_int(p);
        rules->turnframes[count++] = v < 1 ? 1 : (v > 500 ? 500 : v);
        const char* comma = strchr(p, ',');
        if (!comma || count == MAX_TURNFRAMES)
            break;
        p = comma + 1;
    }
    for (int i = count; i < MAX_TURNFRAMES; i++)
        rules->turnframes[i] = 0;
    rules->turnframes_count = count;
}

// Reads up to `total` comma-separated values, float or int by `as_float`,
// into the engage arrays in player-major order. Returns 1 when the text held
// exactly `total` values, 0 when it ended early or values remain.
static int read_engage_list(const char* text, int total, int as_float, MatchRules* rules)
{
    if (!*text)
        return total == 0;
    const char* p = text;
    for (int k = 0; k < total; k++) {
        int i = k / 3;
        int j = k % 3;
        if (as_float) {
            float v = 0.0f;
            rules_scan(p, "%f", &v);
            rules->engage_pos[i][j] = std::isfinite(v) ? v : 0.0f;
        } else {
            rules->engage_rot[i][j] = rules_int(p);
        }
        const char* comma = strchr(p, ',');
        if (!comma)
            return k == total - 1;
        p = comma + 1;
    }
    return 0;
}

static int engage_players(const MatchRules* rules)
{
    // Two players fit in the engage arrays, whatever the record claims.
    if (rules->num_players < 0)
        return 0;
    return rules->num_players > 2 ? 2 : rules->num_players;
}

void rule_parse_engage_positions(const char* text, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: rule_parse_engage_positions without a rules record\n");
        return;
    }
    n_strncpyz(rules->engage_text, text ? text : "", sizeof rules->engage_text);
    int players = engage_players(rules);
    int exact = read_engage_list(rules->engage_text, players * 3, 1, rules);
    rules->engage_set = (exact && players > 0) ? 1 : 0;
}

void rule_parse_engage_rotations(const char* text, MatchRules* rules)
{
    if (!rules) {
        fprintf(stderr, "Bug: rule_parse_engage_rotations without a rules record\n");
        return;
    }
    n_strncpyz(rules->engage_text, text ? text : "", sizeof rules->engage_text);
    int players = engage_players(rules);
    if (!read_engage_list(rules->engage_text, players * 3, 0, rules))
        rules->engage_set = 0;
}
