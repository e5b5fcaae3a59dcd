/*
 * Turns the room-list server's keyword lines into entries of the shared server list. Each handler
 * reads its text and passes the result to one serverlist setter, and "VORLANIK" moves on to the
 * next entry. The NEWGAME rules line goes through lobby_parse_rules, which zero-fills the record,
 * bounds the turn lengths, keeps only a bare mod name and replaces non-finite gravity, so a
 * malformed line still yields values fit to display.
 */
#include "net/lobby_handlers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/protocol.h"
#include "net/server_list.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/text.h"

// Turn lengths of a rules line, as the game's reader bounds them.
#define TURN_FRAMES_MIN 1
// parse_turn_frames clamps each listed turn length to these bounds.
#define TURN_FRAMES_MAX 500

void lobby_vorlanik(int, const char*) { serverlist_next_entry(get_server_list()); }

void lobby_server(int, const char* text)
{
    char server[SERVER_LIST_NAME_SIZE] = "";
    char room[SERVER_LIST_NAME_SIZE] = "";
    // At least the server name is needed; the room name stays empty when it is missing.
    if (!text || sscanf(text, "%127s %127s", server, room) < 1)
        return;
    serverlist_set_names(get_server_list(), server, room);
}

static void parse_turn_frames(const char* text, MatchRules* r)
{
    const char* p = text;
    // Reads comma-separated integers until a non-number, a missing comma or MAX_TURNFRAMES
    // entries. For example, "0,20,900x" gives 1, 20 and 500, and the count starts at 0 because of
    // the zero-fill.
    while (*p && r->turnframes_count < MAX_TURNFRAMES) {
        char* end = nullptr;
        long v = strtol(p, &end, 10);
        if (end == p)
            break;
        if (v < TURN_FRAMES_MIN)
            v = TURN_FRAMES_MIN;
        if (v > TURN_FRAMES_MAX)
            v = TURN_FRAMES_MAX;
        r->turnframes[r->turnframes_count++] = (int32_t)v;
        p = end;
        if (*p != ',')
            break;
        p++;
    }
}

int lobby_parse_rules(const char* text, MatchRules* r)
{
    if (!text || !r)
        return -1;
    memset(r, 0, sizeof *r);
    char tf[RULE_TEXT_SIZE] = "";
    char mod[RULE_TEXT_SIZE] = "";
    // Fields are read in wire order, which puts the two text fields second and tenth and takes the
    // carried entries in the order 0, 2, 1. sscanf stops at the first mismatch, leaving the later
    // fields 0.
    int n = sscanf(text,
                   "%i %255s %i %i %i %i %i %i %i %255s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i "
                   "%f %f %f %i %i %i %i %i",
                   &r->matchframes, tf, &r->reactiontime, &r->fixed_turn_until, &r->fixed_turn_frames, &r->flags,
                   &r->engagedistance, &r->damage, &r->sumo, mod, &r->carried[0], &r->dojosize, &r->dismemberthreshold,
                   &r->fracturethreshold, &r->engageheight, &r->carried[2], &r->player_groups, &r->batch,
                   &r->num_players, &r->engagerotation, &r->num_teams, &r->engagespace, &r->dqtimeout, &r->carried[1],
                   &r->dojotype, &r->gravity[0], &r->gravity[1], &r->gravity[2], &r->dqflag, &r->rpg, &r->drawwinner,
                   &r->pointthreshold, &r->maxcontacts);
    // sscanf returns EOF for text with no fields, and that is reported as 0.
    if (n < 0)
        n = 0;
    r->fixed_turn_frames = clamp_fixed_turn_frames(r->fixed_turn_frames);
    // A mod that is not a bare name leaves the field empty.
    if (path_is_bare_name(mod))
        n_strncpyz(r->mod, mod, sizeof r->mod);
    n_strncpyz(r->turnframes_text, tf, sizeof r->turnframes_text);
    parse_turn_frames(tf, r);
    // A NaN or infinite value read by %f becomes 0.
    for (int k = 0; k < 3; k++)
        if (!std::isfinite(r->gravity[k]))
            r->gravity[k] = 0.0f;
    return n;
}

void lobby_newgame(int, const char* text)
{
    ServerList* list = get_server_list();
    if (!list || !text)
        return;
    MatchRules rules;
    lobby_parse_rules(text, &rules);
    serverlist_set_rules(list, &rules);
}

void lobby_info(int number, const char* text)
{
    int v[SERVER_INFO_VALUES] = {};
    if (text)
        sscanf(text, "%i %i %i %i %i %i %i %i %i", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    serverlist_set_info(get_server_list(), number, v);
}

void lobby_clients(int, const char* text) { serverlist_set_players(get_server_list(), text); }

void lobby_desc(int, const char* text)
{
    if (!text)
        return;
    char copy[PROTOCOL_LINE_MAX + 1];
    n_strncpyz(copy, text, sizeof copy);
    // Only text left after trimming is passed on as the description.
    const char* trimmed = str_trim(copy);
    if (!trimmed[0])
        return;
    serverlist_set_desc(get_server_list(), trimmed);
}
