#include "simulation/scoring.h"

#include <cmath>
#include <cstdint>

#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/contact_ops.h"
#include "simulation/fight_events.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Contacts softer than these neither hurt nor bruise.
#define MIN_HIT_IMPACT 1.0f
#define MIN_HIT_SPEED 1.0
// A contact between fighters spills blood above this impact (compared in double).
#define BLOOD_IMPACT 0.1
// Bruise of a hit that stays below the point threshold, at most.
#define MAX_SOFT_BRUISE 0.75f

// Whether a part may rest on the ground: by the sumo rule, its own flag, or
// because the rules do not disqualify at all.
static int may_touch_ground(int player, int part, const MatchRules* rules)
{
    if (ground_part_allowed(part))
        return 1;
    if (part_ground_counts(player, part) == 0)
        return 1;
    return (rules->flags & RULE_FLAG_DQ) == 0;
}

static void ground_contact_run(int player, Player* p, int part, const double pos[3])
{
    GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    const int out = rules->dojosize != 0 ? dojo_test(pos[0], pos[1]) : 0;
    if (may_touch_ground(player, part, rules) && !out)
        return;
    fight_event_push_ground_impact(player, pos);
    if (p->dq)
        return;
    const int frame = gs->match_frame;
    int elapsed;
    if (p->dq_start == 0 || frame - p->dq_start > rules->dqtimeout) {
        p->dq_start = frame;
        elapsed = 0;
    } else {
        elapsed = frame - p->dq_start;
    }
    p->dq_time = elapsed;
    p->dq_last = frame;
    const ClientState* cs = get_client_state();
    const bool counts = cs->game_type == 0 || cs->result_applied != 0;
    if (!counts || !(elapsed >= rules->dqtimeout || ((rules->dqflag & 1) && out)))
        return;
    p->dq = 1;
    if (player < NUM_FIGHTERS) {
        gs->dq_pos[player][0] = pos[0];
        gs->dq_pos[player][1] = pos[1];
        gs->dq_pos[player][2] = pos[2];
    }
    if (rules->pointthreshold < 1) {
        p->injury += DQ_PENALTY;
        p->score -= DQ_PENALTY;
    }
    p->dq_time = 0;
    p->dq_start = 0;
}

float score_contact(int player, int other, int part, int ground_contact, float impact, double speed,
                    const double pos[3])
{
    Player* p = built_player(player);
    if (!p || part < 0 || part >= NUM_PARTS || !pos)
        return 0.0f;
    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    if (ground_contact && gs->match_over == 0 && gs->ghost_mode == 0)
        ground_contact_run(player, p, part, pos);

    const bool hit = impact >= MIN_HIT_IMPACT && speed >= MIN_HIT_SPEED;
    float damage = 0.0f;
    if (hit) {
        p->bruise[part] = 1.0f;
        const ClientState* cs = get_client_state();
        const bool scoring = gs->match_over == 0 && (cs->game_type == 0 || gs->match_frame >= rules->fixed_turn_until);
        if (scoring) {
            const int points = part_point_hit(player, part);
            if (rules->pointthreshold < 1) {
                // Truncated in float: a huge impact stays a huge number instead of overflowing an int.
                damage = std::trunc(impact * (float)points);
            } else if (impact > (float)rules->pointthreshold) {
                damage = (float)points;
            } else {
                const float bruise = impact / (float)rules->pointthreshold;
                p->bruise[part] = bruise < MAX_SOFT_BRUISE ? bruise : MAX_SOFT_BRUISE;
            }
            p->injury += damage;
            Player* o = player_get(other);
            if (other < 0 || other == player || !o)
                p->score -= damage;
            else
                o->score += damage;
        }
    }
    if (part == BODY_HEAD && hit)
        p->head_force += impact;
    return damage;
}

// The replay cache's hit columns keep each side's damage and the impact.
static void push_hit(int frame, int player, int part, float damage, float impact)
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_REPLAY_CACHE_ADD_HIT);
    ev.arg[0] = frame;
    ev.arg[1] = player;
    ev.arg[2] = part;
    ev.value[0] = damage;
    ev.value[1] = impact;
    fight_event_push(&ev);
}

void process_contacts(int frame)
{
    const int count = contact_record_count();
    const int num_players = get_game_state()->num_players;
    for (int i = 0; i < count; i++) {
        const ContactRecord* r = contact_record_get(i);
        // Player slot 0 is side A, slot 1 side B.
        const bool flag_a = num_players > 0 && r->player_a != -1;
        const bool flag_b = num_players > 1 && r->player_b != -1;
        const dReal* f = r->feedback.f1;
        const float impact = (float)(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        const int ground_a = r->player_b == -1 && r->touched_kind == OWNER_GROUND;
        const int ground_b = r->player_a == -1 && r->touched_kind == OWNER_GROUND;
        const float damage_a = score_contact(r->player_a, r->player_b, r->part_a, ground_a, impact, r->speed, r->pos);
        const float damage_b = score_contact(r->player_b, r->player_a, r->part_b, ground_b, impact, r->speed, r->pos);
        push_hit(frame, r->player_a, r->part_a, damage_a, impact);
        push_hit(frame, r->player_b, r->part_b, damage_b, impact);
        if (ground_a || ground_b || !((double)impact > BLOOD_IMPACT))
            continue;
        // The blood is the hit side's own, so it takes that fighter's colour.
        if (damage_a > damage_b && flag_a)
            spill_blood_at_contact(r->player_a, r->part_a, r->pos[0], r->pos[1], r->pos[2]);
        else if (flag_b)
            spill_blood_at_contact(r->player_b, r->part_b, r->pos[0], r->pos[1], r->pos[2]);
    }
    contact_records_done();
}

int points_as_int(float points)
{
    if (std::isnan(points))
        return 0;
    // 2147483520 is the largest float below 2^31.
    if (points >= 2147483648.0f)
        return INT32_MAX;
    if (points <= -2147483648.0f)
        return INT32_MIN;
    return (int)points;
}
