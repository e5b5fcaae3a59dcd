/*
 * Keeps the per-fighter role-playing records and two tables of joint rows, reads a record from a
 * line of up to six integers, and formats one back as an RPG line. parse_rpg stores the values in
 * a fixed field order and range-checks all six fields afterwards, so a field the text did not
 * reach keeps its old value but is still checked.
 */
#include "custom/rpg.h"

#include <cstdio>

#include "custom/custom_lines_local.h"
#include "simulation/limits.h"

static RpgStats rpg_stats[MAX_PLAYERS];
static RpgJointRow rpg_joints[2][NUM_JOINTS];

RpgJointRow* get_rpg_joints(int player) { return player >= 0 && player < 2 ? rpg_joints[player] : nullptr; }

// A value outside its range is no value the fight set-up may apply.
static void zero_outside(int32_t* v, int32_t max)
{
    if (*v < 0 || *v > max)
        *v = 0;
}

int parse_rpg(const char* text, RpgStats* stats)
{
    if (!text || !stats)
        return -1;
    int32_t* fields[6] = {&stats->scale_x, &stats->scale_y,      &stats->scale_z,
                          &stats->speed,   &stats->dm_threshold, &stats->strength};
    int got = 0;
    const char* s = text;
    // The loop ends at the first value the reader does not return, so got is the count of leading
    // fields stored: "50 60" sets scale_x and scale_y and returns 2.
    for (; got < 6; got++) {
        int32_t v = 0;
        if (!(s = custom_next_int(s, &v)))
            break;
        *fields[got] = v;
    }
    // The range check covers every field, not only those read, so an old out-of-range value left
    // in an unread field also becomes 0.
    zero_outside(&stats->scale_x, RPG_SCALE_MAX);
    zero_outside(&stats->scale_y, RPG_SCALE_MAX);
    zero_outside(&stats->scale_z, RPG_SCALE_MAX);
    zero_outside(&stats->speed, RPG_SPEED_MAX);
    zero_outside(&stats->dm_threshold, RPG_DM_THRESHOLD_MAX);
    zero_outside(&stats->strength, RPG_STRENGTH_MAX);
    return got;
}

RpgStats* get_rpg_stats(int n)
{
    if (n < 0 || n >= MAX_PLAYERS)
        return nullptr;
    return &rpg_stats[n];
}

const char* write_rpg(int player, const RpgStats* stats)
{
    // The buffer is shared by all calls, so a caller must copy the line before calling again.
    static char line[RPG_LINE_SIZE];
    line[0] = '\0';
    if (!stats)
        return line;
    snprintf(line, sizeof line, "RPG %i;%i %i %i %i %i %i\n", player, (int)stats->scale_x, (int)stats->scale_y,
             (int)stats->scale_z, (int)stats->speed, (int)stats->dm_threshold, (int)stats->strength);
    return line;
}
