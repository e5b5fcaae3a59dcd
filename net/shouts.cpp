/*
 * Keeps the last NUM_SHOUTS shouts in a ring and turns them into and out of SHOUT wire text.
 * add_shout builds a record from loose values and hands it to add_shout_record, which writes the
 * slot at next_slot and advances it, so once the ring is full the oldest entry is replaced.
 * format_shout and parse_shout do not touch the ring: one renders a record into a static line, the
 * other fills a caller's record.
 */
#include "net/shouts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/text.h"

static Shout shouts[NUM_SHOUTS];
static int next_slot = 0;

void add_shout(const char* text, const float from[3], const float to[3], int time)
{
    Shout s;
    memset(&s, 0, sizeof s);
    n_strncpyz(s.text, text ? text : "", SHOUT_TEXT_SIZE);
    for (int k = 0; k < 3; k++) {
        s.from[k] = from ? from[k] : 0.0f;
        s.to[k] = to ? to[k] : 0.0f;
    }
    s.time = time;
    add_shout_record(&s);
}

void add_shout_record(const Shout* shout)
{
    if (!shout)
        return;
    shouts[next_slot] = *shout;
    // A whole record copied in may carry a text array with no terminator, so one is forced.
    shouts[next_slot].text[SHOUT_TEXT_SIZE - 1] = '\0';
    // With four slots, storing into slot 3 wraps next_slot to 0, so the fifth shout overwrites the
    // first.
    next_slot = (next_slot + 1) % NUM_SHOUTS;
}

const Shout* shout_get(int i)
{
    if (i < 0 || i >= NUM_SHOUTS)
        return nullptr;
    return &shouts[i];
}

int shout_next_slot() { return next_slot; }

void clear_shouts()
{
    memset(shouts, 0, sizeof shouts);
    next_slot = 0;
}

const char* format_shout(const char* text, const Shout* shout)
{
    static char line[SHOUT_LINE_SIZE];
    static const Shout none = {};
    if (!shout)
        shout = &none;
    // The sixth number goes out rounded ("%1.f"); servers and replays expect it so.
    snprintf(line, sizeof line, "SHOUT 0;%.1f %.1f %.1f %.1f %.1f %1.f 0 0 0 %.31s\n", shout->from[0], shout->from[1],
             shout->from[2], shout->to[0], shout->to[1], shout->to[2], text ? text : "");
    return line;
}

int parse_shout(const char* text, Shout* out, int time)
{
    if (!out)
        return 1;
    memset(out, 0, sizeof *out);
    out->time = time;
    if (!text)
        return 1;
    float v[6];
    char said[SHOUT_TEXT_SIZE] = "";
    // The three %*s skip words without storing them, and %31[^\n] keeps at most 31 characters to
    // the line end, which fits said's 32 bytes.
    int n = sscanf(text, "%f %f %f %f %f %f %*s %*s %*s %31[^\n]", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], said);
    if (n < 6)
        return 1;
    // A position from the wire places text in the scene: nothing unbounded.
    for (int k = 0; k < 6; k++)
        if (!std::isfinite(v[k]))
            v[k] = 0.0f;
    memcpy(out->from, v, sizeof out->from);
    memcpy(out->to, v + 3, sizeof out->to);
    n_strncpyz(out->text, said, SHOUT_TEXT_SIZE);
    return 0;
}
