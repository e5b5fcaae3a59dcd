/*
 * Reads whitespace-separated numbers from protocol lines and binary blocks, and keeps the
 * per-fighter match extras. next_line_int and next_line_double read one word and return a pointer
 * just past it, or nullptr when there is no word, trailing junk, an overflow or a non-finite
 * value, so callers chain them and stop at the first failure. read_value_groups and
 * read_block_groups collect groups of 1 to 4 values and pass each group through values_usable.
 * Only usable groups are stored, each at its own group index. Both return the count stored and
 * report the count read through seen.
 */
#include "net/handlers.h"
#include "net/handlers_local.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "net/protocol.h"
#include "simulation/sane_values.h"
#include "simulation/world.h"

static NetFighter net_fighters[NUM_FIGHTERS];

NetFighter* net_fighter_get(int player)
{
    return player >= 0 && player < NUM_FIGHTERS ? &net_fighters[player] : nullptr;
}

void net_fighters_clear() { memset(net_fighters, 0, sizeof net_fighters); }

Player* handler_fighter(int n) { return handler_fighter_index(n) ? player_get(n) : nullptr; }

// n must be below both NUM_FIGHTERS and the match's num_players.
int handler_fighter_index(int n) { return n >= 0 && n < NUM_FIGHTERS && n < get_game_state()->num_players; }

static int line_end(char c) { return c == '\0' || c == '\r' || c == '\n'; }

static int word_end(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static const char* skip_blanks(const char* s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    return s;
}

const char* next_line_int(const char* s, int* value)
{
    if (!s)
        return nullptr;
    s = skip_blanks(s);
    if (line_end(*s))
        return nullptr;
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts hex and leading-zero octal: "0x10" reads as 16, "010" as 8.
    long v = strtol(s, &end, 0);
    // The number must fill the whole word: "12abc" fails.
    if (end == s || (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n'))
        return nullptr;
    // long can be wider than 32 bits, so the range is checked explicitly: 3000000000 is rejected.
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
        return nullptr;
    *value = (int)v;
    return end;
}

const char* next_line_double(const char* s, double* value)
{
    if (!s)
        return nullptr;
    s = skip_blanks(s);
    if (line_end(*s))
        return nullptr;
    // Plain decimal words (all a replay holds) go through the correctly rounded from_chars, which
    // gives strtod's doubles several times faster; anything it leaves (a sign, hex, a range error,
    // a word it stops inside) goes to strtod, so every word reads as it always did.
    const char* end = s;
    while (!word_end(*end))
        end++;
    double v = 0.0;
    const std::from_chars_result fast = std::from_chars(s, end, v);
    if (fast.ec != std::errc() || fast.ptr != end) {
        char* slow_end = nullptr;
        v = strtod(s, &slow_end);
        end = slow_end;
        if (end == s || !word_end(*end))
            return nullptr;
    }
    // "inf" and "nan" words are rejected here.
    if (!std::isfinite(v))
        return nullptr;
    *value = v;
    return end;
}

const char* next_line_float(const char* s, double* value)
{
    double v = 0;
    const char* rest = next_line_double(s, &v);
    // A double such as 1e39 is finite but above FLT_MAX, so it is refused; accepted values stay in
    // double precision.
    if (!rest || std::fabs(v) > FLT_MAX)
        return nullptr;
    *value = v;
    return rest;
}

// Any non-finite element rejects the group, and unknown kinds accept every finite group.
int values_usable(const double* v, int width, int kind)
{
    for (int k = 0; k < width; k++) {
        if (!std::isfinite(v[k]))
            return 0;
    }
    switch (kind) {
    case VALUES_POSITION:
        return sane_in_range(SANE_POSITION, v, width);
    case VALUES_QUAT:
        return width == 4 && sane_quat_usable(v);
    case VALUES_SPEED:
        return sane_in_range(SANE_SPEED, v, width);
    case VALUES_SPIN:
        return sane_in_range(SANE_SPIN, v, width);
    case VALUES_STRENGTH:
        return sane_in_range(SANE_STRENGTH, v, width);
    case VALUES_MOTOR_SPEED:
        return sane_in_range(SANE_MOTOR_SPEED, v, width);
    default:
        return 1;
    }
}

int read_value_groups(const char* text, int width, int max_groups, int kind, double* out, int* seen)
{
    int stored = 0;
    int groups = 0;
    if (seen)
        *seen = 0;
    if (!text || !out || width < 1 || width > 4)
        return 0;
    const char* s = text;
    while (groups < max_groups) {
        double v[4];
        int got = 0;
        // A word that is no finite number ends the line's values: "nan" spoils its group.
        while (got < width && s) {
            s = next_line_double(s, &v[got]);
            if (s)
                got++;
        }
        // A trailing partial group is neither stored nor counted: width 3 over "1 2 3 4 5" stores
        // one group, seen 1.
        if (got < width)
            break;
        if (values_usable(v, width, kind)) {
            memcpy(out + groups * width, v, sizeof(double) * width);
            stored++;
        }
        groups++;
    }
    if (seen)
        *seen = groups;
    return stored;
}

int read_block_groups(const char* block, int width, int max_groups, int kind, double* out, int* seen)
{
    if (seen)
        *seen = 0;
    if (!block || !out || width < 1 || width > 4 || max_groups < 1)
        return 0;
    // Reads are capped at this buffer whatever max_groups asks.
    int32_t words[4 * NUM_BODIES];
    int max_words = width * max_groups;
    if (max_words > (int)(sizeof words / sizeof words[0]))
        max_words = (int)(sizeof words / sizeof words[0]);
    int count = protocol_block_read(block, words, max_words);
    int stored = 0;
    int g = 0;
    // Only whole groups are taken: 7 words at width 3 give 2 groups.
    for (; (g + 1) * width <= count; g++) {
        double v[4];
        for (int k = 0; k < width; k++)
            v[k] = words[g * width + k] / 1000000.0;
        if (!values_usable(v, width, kind))
            continue;
        memcpy(out + g * width, v, sizeof(double) * width);
        stored++;
    }
    if (seen)
        *seen = g;
    return stored;
}

// The trimmed text is cut to size - 1 characters, and out is returned so the call can sit inside a
// printf argument.
char* trimmed_copy(const char* text, char* out, int size)
{
    if (!out || size < 1)
        return out;
    out[0] = '\0';
    if (!text)
        return out;
    text = skip_blanks(text);
    int len = (int)strlen(text);
    while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\t' || text[len - 1] == '\r' || text[len - 1] == '\n'))
        len--;
    if (len > size - 1)
        len = size - 1;
    memcpy(out, text, (size_t)len);
    out[len] = '\0';
    return out;
}
