/*
 * Decides and records how a fight ends, and puts the fight back to its start. check_match_result
 * and check_match_end look at time, disqualifications and teams and call end_match, which fills
 * the winners and losers of the two fighter slots and marks the match over; mp_apply_result
 * applies a result the server gives for the current frame. reset_fight clears per-fight state and
 * releases grips before the world rules are applied again, and show_match_title builds the names
 * shown at the start.
 */
#include "simulation/match_end.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/fighter.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The match state keeps winners and losers for two fighter slots.
static int fighter_slots()
{
    // A negative count gives no slots, and counts above NUM_FIGHTERS are cut, so loops stay within
    // the two-entry winners and losers arrays.
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

static int dq_rules_on()
{
    const MatchRules* r = get_match_rules();
    // A non-zero dojosize turns disqualification checks on even without RULE_FLAG_DQ.
    return (r->flags & RULE_FLAG_DQ) != 0 || r->dojosize != 0;
}

void end_match(int kind, const int* winners, const int* losers)
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const int n = fighter_slots();
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        // Every slot is reset to -1, even past n, so no entry from an earlier result remains.
        gs->losers[i] = -1;
        gs->winners[i] = -1;
    }
    for (int i = 0; i < n; i++) {
        player_get(i)->dq_start = 0;
        player_get(i)->dq_time = 0;
    }
    // Server lines fill these lists: an entry is used only as an index it can be.
    for (int i = 0; winners && i < n; i++) {
        const int w = winners[i];
        if (w < 0 || w >= n)
            continue;
        // Winners are stored under their own index: a list {1, -1} marks slot 1 and leaves slot 0
        // at -1. Wins are counted only when game_type and replay_mode are both 0.
        gs->winners[w] = w;
        if (cs->game_type == 0 && cs->replay_mode == 0)
            gs->wins[w] += 1;
    }
    for (int i = 0; losers && i < n; i++) {
        const int l = losers[i];
        if (l < 0 || l >= n)
            continue;
        gs->losers[l] = l;
    }
    gs->match_over = 1;
    gs->result_kind = kind;
    // end_frame records the frame on which the match ended before the replay cache stores the
    // state.
    gs->end_frame = gs->match_frame;
    fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_STORE_STATE);
}

// Takes a disqualified fighter out of the fight: marker, selection, motors off.
static void put_out(int i)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    // The ground marker uses dq_pos, which must already hold where the fighter went out;
    // mp_apply_result fills it before calling.
    fight_event_push_ground_impact(i, gs->dq_pos[i]);
    if (cs->selected_player == i)
        cs->selected_player = -1;
    player_relax_all(i);
    // Loser and winner are set directly without end_match, so this alone does not end the match.
    gs->losers[i] = i;
    gs->winners[i] = -1;
}

static void check_time(int n)
{
    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    if (gs->match_frame < rules->matchframes)
        return;
    // Whole points decide a tie, truncated in float: scores past 2^31 keep their order.
    float hi = 0.0f, lo = 0.0f;
    for (int i = 0; i < n; i++) {
        const float s = std::trunc(player_get(i)->score);
        // i == 0 seeds both hi and lo from the first fighter, so all-negative scores are handled.
        if (i == 0 || s > hi)
            hi = s;
        if (i == 0 || s < lo)
            lo = s;
    }
    // On a tie or a single fighter, drawwinner 1 or 2 gives the win to fighter 0 or 1
    // respectively; any other value ends in a draw with no winner.
    if (n < 2 || hi == lo) {
        const int zuli[2] = {0, -1};
        const int vav[2] = {1, -1};
        if (rules->drawwinner == 1)
            end_match(RESULT_SCORE, zuli, nullptr);
        else if (rules->drawwinner == 2)
            end_match(RESULT_SCORE, vav, nullptr);
        else
            end_match(RESULT_DRAW, nullptr, nullptr);
        return;
    }
    if (n != 2)
        return;
    // Here the untruncated scores decide, as equal whole points already took the tie branch above.
    const int w = player_get(0)->score > player_get(1)->score ? 0 : 1;
    const int winners[2] = {w, -1};
    const int losers[2] = {1 - w, -1};
    end_match(RESULT_SCORE, winners, losers);
}

// Team numbers outside the fighters' range cannot be marked.
static int team_of(int i, int n)
{
    const int t = player_get(i)->team;
    // Team numbers index marked[], so they must stay below n.
    return t >= 0 && t < n ? t : -1;
}

// With teams: the teams of disqualified losers lose whole. Returns the fighters newly given dq 3.
static int check_teams(int n)
{
    GameState* gs = get_game_state();
    int marked[NUM_FIGHTERS] = {0};
    int marked_count = 0;
    for (int i = 0; i < n; i++) {
        const int t = team_of(i, n);
        // The first pass marks each team that has a disqualified fighter already counted as a
        // loser, counting each team once.
        if (gs->losers[i] == -1 || player_get(i)->dq == 0 || t < 0 || marked[t])
            continue;
        marked[t] = 1;
        marked_count++;
    }
    int given = 0;
    for (int i = 0; i < n; i++) {
        const int t = team_of(i, n);
        Player* p = player_get(i);
        // The second pass gives dq 3 to the marked teams' fighters not yet disqualified, taking
        // them out like put_out but without a ground marker or a change of selection.
        if (t < 0 || !marked[t] || p->dq != 0)
            continue;
        p->dq = 3;
        gs->winners[i] = -1;
        player_relax_all(i);
        gs->losers[i] = i;
        given++;
    }
    // Example: with num_teams 2, one marked team ends the match, its members losing and the others
    // winning.
    if (marked_count >= gs->num_teams - 1) {
        int winners[NUM_FIGHTERS], losers[NUM_FIGHTERS];
        for (int i = 0; i < n; i++) {
            const int t = team_of(i, n);
            const int lost = t >= 0 && marked[t];
            winners[i] = lost ? -1 : i;
            losers[i] = lost ? i : -1;
        }
        end_match(RESULT_DQ, winners, losers);
    }
    return given;
}

int check_match_end()
{
    GameState* gs = get_game_state();
    const int n = fighter_slots();
    const int dq_on = dq_rules_on();
    // dq_count is taken before check_time and put_out, so it counts every dq 1 fighter whether or
    // not it is already a loser.
    int dq_count = 0;
    for (int i = 0; dq_on && i < n; i++) {
        if (player_get(i)->dq == 1)
            dq_count++;
    }
    // Time is checked first; a DQ end below may then call end_match again and replace that result.
    check_time(n);
    if (dq_on) {
        for (int i = 0; i < n; i++) {
            if (player_get(i)->dq == 1 && gs->losers[i] == -1)
                put_out(i);
        }
        const int given = gs->num_teams > 1 ? check_teams(n) : 0;
        // With teams, only the fighters given dq 3 in this call count; without teams, every dq 1
        // fighter counts.
        const int d = gs->num_teams > 1 ? given : dq_count;
        // A lone fighter that nobody disqualified has not lost.
        if (d > 0 && d >= gs->num_players - 1) {
            int winners[NUM_FIGHTERS], losers[NUM_FIGHTERS];
            for (int i = 0; i < n; i++) {
                const int out = player_get(i)->dq != 0;
                winners[i] = out ? -1 : i;
                losers[i] = out ? i : -1;
            }
            end_match(RESULT_DQ, winners, losers);
        }
    }
    if (gs->match_over)
        gs->turn_frame = 0;
    return gs->match_over;
}

int check_match_result()
{
    GameState* gs = get_game_state();
    // A non-zero result from apply_trigger_actions skips this frame's match-end check.
    if (!apply_trigger_actions())
        check_match_end();
    if (gs->match_over)
        gs->turn_frame = 0;
    return gs->match_over;
}

int mp_apply_result()
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    const MpMatch* mp = get_mp_match();
    const int n = fighter_slots();
    if (dq_rules_on()) {
        for (int i = 0; i < n; i++) {
            // Only a loss code of 1 reported for this exact frame disqualifies, with the server's
            // position used for the ground marker.
            if (mp->lost_code[i] != 1 || mp->lost_frame[i] != gs->match_frame)
                continue;
            for (int k = 0; k < 3; k++)
                gs->dq_pos[i][k] = (double)mp->lost_pos[i][k];
            player_get(i)->dq = 1;
            put_out(i);
        }
    }
    // The server's result is applied only on the frame it names.
    if (!mp->result_pending || mp->win_frame != gs->match_frame)
        return 0;
    end_match(mp->win_kind, mp->win_bout, mp->win_values2);
    for (int i = 0; i < n; i++) {
        // Injury and score come from the server after end_match and replace the local values.
        player_get(i)->injury = (float)mp->game_values[i];
        player_get(i)->score = (float)mp->game_scores[i];
    }
    gs->mp_result = mp->win_extra;
    cs->results_applied += 1;
    return 1;
}

void reset_fight(int keep_placement)
{
    GameState* gs = get_game_state();
    get_client_state()->batch_state = 0;
    gs->playback_step = 0;
    gs->playback_rate = 0.0f;
    gs->playback_offset = 0;
    gs->playback_lag[0] = gs->playback_lag[1] = 30;
    const int n = fighter_slots();
    for (int i = 0; i < n; i++) {
        player_get(i)->broken_count = 0;
        player_get(i)->sound_played = 0;
    }
    // The fighters stand in their start places before the hinges are attached again: attaching
    // takes the bodies' pose of that moment as the joints' rest, as at a fight's start.
    if (!keep_placement) {
        engage_players();
        reset_fighters();
    }
    // Grip joints are destroyed before the rules are applied again, so no grip carries a body
    // across the reset.
    release_all_grips();
    clear_contact_records();
    reset_blood_drops();
    reset_env_objects();
    fight_event_push_args(FIGHT_EVENT_CLEAR_MESSAGE);
    clear_all_emotes();
    gs->match_frame = 0;
    gs->replay_index = 0;
    gs->match_over = 0;
    // Every built record, ghost copies included, has its motors relaxed.
    for (int i = 0; i < fighters_built(); i++)
        player_relax_all(i);
    for (int i = 0; i < NUM_FIGHTERS; i++)
        gs->losers[i] = gs->winners[i] = -1;
    apply_world_rules();
    // The start time is stamped only when the benchmark option is set.
    if (fight_hooks()->option_get && fight_hooks()->option_get("benchmark"))
        gs->start_time = (int32_t)time(nullptr);
    fight_event_push_args(FIGHT_EVENT_TRAILS_RESET);
    fight_event_push_args(FIGHT_EVENT_HAIR_RELOAD_ALL);
}

// Separator in front of the k-th name of the title order: teammates are joined by " & ".
static const char* title_separator(const int* order, int k)
{
    if (k == 0)
        return "";
    // Names are joined with " & " only in team play and only when neighbouring names share a team.
    const int same_team =
        get_game_state()->num_teams > 1 && player_get(order[k])->team == player_get(order[k - 1])->team;
    return same_team ? " & " : " vs. ";
}

void show_match_title()
{
    const GameState* gs = get_game_state();
    const int n = fighter_slots();
    if (n == 2) {
        fight_event_push_message(bout_get(0)->nick, "vs", bout_get(1)->nick, 5);
    } else {
        int order[NUM_FIGHTERS];
        for (int i = 0; i < n; i++) {
            // In team play the order follows team_members; an entry outside the slots falls back
            // to the fighter's own index.
            const int m = gs->num_teams > 1 ? gs->team_members[i] : i;
            order[i] = m >= 0 && m < n ? m : i;
        }
        size_t total = 0;
        for (int k = 0; k < n; k++)
            total += strlen(title_separator(order, k)) + strnlen(bout_get(order[k])->nick, 255);
        // The second line starts at the first name that takes the first line past half the length.
        char lines[2][256] = {{0}, {0}};
        int line = 0;
        for (int k = 0; k < n; k++) {
            const char* name = bout_get(order[k])->nick;
            const char* sep = title_separator(order, k);
            if (line == 0 && k > 0 && strlen(lines[0]) + strlen(sep) + strnlen(name, 255) > total / 2) {
                line = 1;
                sep = "";
            }
            const size_t used = strlen(lines[line]);
            // snprintf is given only the space left, so each line stays within its 256 bytes and
            // long text is cut.
            snprintf(lines[line] + used, sizeof lines[line] - used, "%s%.255s", sep, name);
        }
        fight_event_push_message(lines[0], lines[1], "", 5);
    }
    get_client_state()->title_shown = 1;
}
