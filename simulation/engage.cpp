#include <cmath>
#include <cstring>

#include "simulation/fighter.h"
#include "simulation/match_end.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Where and how one fighter starts: body 3 lands at (x, y, z); rotations in degrees.
struct EngagePlace {
    double x, y, z;
    double rx, ry, rz;
};

// More fighters than two stand on a circle at least this far apart (in hundredths of a metre).
#define MIN_CIRCLE_DISTANCE 320

static double degrees_to_radians(double degrees) { return degrees * M_PI / 180.0; }

static int engage_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    return n;
}

// The placement the rules give when they list no per-fighter positions.
static void places_from_distance(EngagePlace* places, int n)
{
    const MatchRules* r = get_match_rules();
    const GameState* gs = get_game_state();
    int distance = r->engagedistance == 0 ? 100 : r->engagedistance;
    if (n >= 3 && gs->num_teams < 2 && distance < MIN_CIRCLE_DISTANCE)
        distance = MIN_CIRCLE_DISTANCE;
    const double d = distance / 200.0;
    const double z = r->engageheight / 100.0 - 0.01;
    for (int i = 0; i < n; i++) {
        EngagePlace* p = &places[i];
        if (n == 2) {
            p->x = 0.0;
            p->y = i == 0 ? d : -d;
            p->rz = i == 0 ? 0.0 : 180.0;
        } else {
            const double a = (double)(i * (360 / n));
            p->x = -d * sin(degrees_to_radians(a));
            p->y = d * cos(degrees_to_radians(a));
            p->rz = a;
        }
        p->z = z;
        p->rx = p->ry = 0.0;
        if (i < 2 && r->engagerotation != 0)
            p->rz += r->engagerotation;
    }
}

// Two fighters facing each other are turned with the half turn that mirrors them.
static int facing_pair(const EngagePlace* places, int n)
{
    return n == 2 && places[0].rz == 0.0 && places[1].rz == 180.0;
}

// Stance slots the placement may apply.
#define MAX_ENGAGE_SLOT 16

// When both fighters share one body table the build fills one start slot,
// "INIT", for both; a fighter whose own slot is empty starts from that one
// rather than staying wherever the last fight left it.
static int start_slot(int i)
{
    const int slot = player_get(i)->pose_slot;
    const StanceSlot* own = stance_get(slot);
    if (slot <= MAX_ENGAGE_SLOT && own && own->name[0] != '\0')
        return slot;
    for (int s = 0; s <= MAX_ENGAGE_SLOT; s++) {
        if (strcmp(stance_get(s)->name, "INIT") == 0)
            return s;
    }
    return slot;
}

static void place_fighter(int i, const EngagePlace* p) { apply_stance_safe(start_slot(i), i, p->x, p->y, p->z); }

void engage_players_new()
{
    const MatchRules* r = get_match_rules();
    const int n = engage_count();
    EngagePlace places[NUM_FIGHTERS] = {};
    int turn_flag;
    if (r->engage_set) {
        for (int i = 0; i < n; i++) {
            places[i] = {r->engage_pos[i][0],         r->engage_pos[i][1],         r->engage_pos[i][2] - 0.01,
                         (double)r->engage_rot[i][0], (double)r->engage_rot[i][1], (double)r->engage_rot[i][2]};
        }
        turn_flag = 0;
    } else {
        places_from_distance(places, n);
        turn_flag = (r->engage_set != 0 && r->engage_set != 1) || facing_pair(places, n);
    }
    for (int i = 0; i < n; i++) {
        const EngagePlace* p = &places[i];
        place_fighter(i, p);
        if (p->rx == 0.0 && p->ry == 0.0 && p->rz == 0.0)
            continue;
        if (turn_flag)
            player_turn(i, p->rz);
        else
            player_turn_xyz(i, p->rx, p->ry, p->rz);
    }
}

void engage_players_old()
{
    const MatchRules* r = get_match_rules();
    const int n = engage_count();
    EngagePlace places[NUM_FIGHTERS] = {};
    if (r->engage_set) {
        for (int i = 0; i < n; i++) {
            places[i] = {r->engage_pos[i][0],        r->engage_pos[i][1], r->engage_pos[i][2], 0.0, 0.0,
                         (double)r->engage_rot[i][2]};
        }
    } else {
        places_from_distance(places, n);
    }
    const int turn_flag = r->engage_set != 0 || facing_pair(places, n);
    for (int i = 0; i < n; i++) {
        const EngagePlace* p = &places[i];
        place_fighter(i, p);
        if (p->rz == 0.0)
            continue;
        if (turn_flag)
            player_turn(i, p->rz);
        else
            player_turn_z(i, p->rz);
    }
}

void engage_players()
{
    if (get_client_state()->world_version < 11)
        engage_players_old();
    else
        engage_players_new();
}
