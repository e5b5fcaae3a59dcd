/*
 * Builds and tears down the ODE physics world and holds its global handles: the world, a main
 * space and a ghost space, the contact joint group, the pick ray and one ground plane per space.
 * build_world copies and checks the world definition, opens ODE again, then creates in turn the
 * grounds, the real fighters, ghost copies of them in the ghost space, their start stances, the
 * environment objects, the blood drops and the pick ray. destroy_world undoes this and resets the
 * counters. Owner records for geoms come from a fixed pool, handed out in order and emptied on
 * each build and destroy. Each step, apply_world_rules sets gravity and constant body forces, and
 * limit_fighter_velocities caps spin or applies drag.
 */
#include "simulation/physics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/blood_pool.h"
#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/ghosts.h"
#include "simulation/memory.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/vecmath.h"

static dWorldID ode_world;
static dSpaceID ode_space;
static dSpaceID ode_space_ghost;
static dJointGroupID contact_group;
static dGeomID pick_ray;
// Index 0 lies in ode_space and index 1 in ode_space_ghost, as create_grounds builds them.
static dGeomID ground_geoms[2];  // one per space
// Player records created by the current build, capped at MAX_PLAYERS. It bounds built_player and
// the per-step loops.
static int fighters_built_count;

// Handed out from index 0 up; each record stores its own index in self.
static GeomOwner geom_owners[MAX_GEOM_OWNERS];
static int geom_owners_used;
static_assert(MAX_PLAYERS * (NUM_BODIES + NUM_JOINTS) + 2 + MAX_ENV_OBJS + MAX_ENV_JOINTS + MAX_BLOOD_DROPS <=
                  MAX_GEOM_OWNERS,
              "a built world needs one owner record per geom and body");

// Fighter 0 meets fighter 1 and the objects; the ghosts meet each other, the
// static objects and the ghost objects; blood meets only the ground.
static const int32_t collision_category_init[COLLISION_SLOTS] = {
    0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000,
};
// Kept unchanged so that init_collision_tables can copy them back over the live tables below.
static const int32_t collision_collide_init[COLLISION_SLOTS] = {
    0, 0x32, 0x31, 0, 0, 0x1FBF, 0, 0x80, 0, 0x1220, 0x1120, 0, 0, 0x1FA0,
};
// Read through collision_category and collision_collide, and refilled from the _init tables by
// init_collision_tables.
static int32_t collision_category_table[COLLISION_SLOTS] = {
    0, 0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000,
};
static int32_t collision_collide_table[COLLISION_SLOTS] = {
    0, 0x32, 0x31, 0, 0, 0x1FBF, 0, 0x80, 0, 0x1220, 0x1120, 0, 0, 0x1FA0,
};

// The x, y, z offset each fighter is created at; set_fighter_start_offsets rewrites it on every
// build.
static float fighter_start_offsets[NUM_FIGHTERS][3] = {{0.0f, 0.0f, -0.05f}, {0.0f, 0.0f, -0.05f}};

static const char* const default_player_names[MAX_PLAYERS] = {"zuli", "vav", "varoro", "ukeko"};

// Named colours "dark_red", "dark_blue", "green", "purple".
static const int32_t team_colors[MAX_PLAYERS] = {3, 5, 10, 6};

// Ground friction of a world definition that sets none.
#define DEFAULT_GROUND_FRICTION 10000.0f
// The pick ray: long enough to cross any arena, parked until the mouse moves it.
#define PICK_RAY_LENGTH 100.0

dWorldID get_ode_world() { return ode_world; }

dSpaceID get_ode_space() { return ode_space; }

dSpaceID get_ode_space_ghost() { return ode_space_ghost; }

dJointGroupID get_contact_group() { return contact_group; }

dGeomID get_pick_ray() { return pick_ray; }

dGeomID get_ground_geom(int space)
{
    if (space < 0 || space > 1)
        return nullptr;
    return ground_geoms[space];
}

void init_collision_tables()
{
    memcpy(collision_category_table, collision_category_init, sizeof collision_category_table);
    memcpy(collision_collide_table, collision_collide_init, sizeof collision_collide_table);
}

int collision_category(int slot)
{
    // -1 marks a bad slot. Slot 0 is valid and its category is 0.
    if (slot < 0 || slot >= COLLISION_SLOTS)
        return -1;
    return collision_category_table[slot];
}

int collision_collide(int slot)
{
    if (slot < 0 || slot >= COLLISION_SLOTS)
        return -1;
    return collision_collide_table[slot];
}

GeomOwner* geom_owner_next()
{
    // When the pool runs out, nullptr comes back; create_grounds then sets null geom data and goes
    // on.
    if (geom_owners_used >= MAX_GEOM_OWNERS) {
        fprintf(stderr, "Bug: all %d geom owner records are taken\n", MAX_GEOM_OWNERS);
        return nullptr;
    }
    GeomOwner* o = &geom_owners[geom_owners_used];
    memset(o, 0, sizeof *o);
    // -1 in every index field means "none", so a ground record reads as no player's, body's or
    // drop's.
    o->self = geom_owners_used;
    o->player_index = -1;
    o->index = -1;
    o->joint = -1;
    o->part = -1;
    o->drop = -1;
    geom_owners_used++;
    return o;
}

GeomOwner* geom_owner_get(int i)
{
    if (i < 0 || i >= geom_owners_used)
        return nullptr;
    return &geom_owners[i];
}

int geom_owner_count() { return geom_owners_used; }

int fighters_built() { return fighters_built_count; }

void fighters_built_add()
{
    if (fighters_built_count < MAX_PLAYERS)
        fighters_built_count++;
}

Player* built_player(int p)
{
    // Only records created by the current build are returned.
    if (p < 0 || p >= fighters_built_count)
        return nullptr;
    return player_get(p);
}

void set_fighter_start_offsets(int world_version)
{
    fighter_start_offsets[0][0] = 0.0f;
    fighter_start_offsets[0][1] = 0.0f;
    fighter_start_offsets[0][2] = -0.05f;
    // From world version 11, both fighters use the same offset. Before that, fighter 1 is moved 1
    // back on y and has no z offset.
    if (world_version >= 11) {
        fighter_start_offsets[1][0] = 0.0f;
        fighter_start_offsets[1][1] = 0.0f;
        fighter_start_offsets[1][2] = -0.05f;
    } else {
        fighter_start_offsets[1][0] = 0.0f;
        fighter_start_offsets[1][1] = -1.0f;
        fighter_start_offsets[1][2] = 0.0f;
    }
}

const float* fighter_start_offset(int fighter)
{
    if (fighter < 0 || fighter >= NUM_FIGHTERS)
        return nullptr;
    return fighter_start_offsets[fighter];
}

const char* default_player_name(int player)
{
    // An out-of-range player gives an empty string, not nullptr, so callers can pass the result on
    // as a name.
    if (player < 0 || player >= MAX_PLAYERS)
        return "";
    return default_player_names[player];
}

int team_color(int player)
{
    if (player < 0 || player >= MAX_PLAYERS)
        return 0;
    return team_colors[player];
}

const Appearance* default_appearance()
{
    // White until a mod's "color" statements or the appearance code say otherwise.
    static Appearance block;
    static bool filled = false;
    // The colours are filled on the first call only; later calls return the same block.
    if (!filled) {
        for (auto& c : block.colors)
            c[0] = c[1] = c[2] = 1.0f;
        filled = true;
    }
    return &block;
}

void reset_world_def_appearance(WorldDef* def)
{
    if (!def)
        return;
    memcpy(&def->appearance, default_appearance(), sizeof def->appearance);
    def->ground_friction = DEFAULT_GROUND_FRICTION;
}

// The built-in tables stand in for a definition that names none.
static void fill_missing_tables(WorldDef* wd)
{
    for (int i = 0; i < MAX_PLAYERS; i++) {
        // Every record, ghosts included, gets a table, because create_fighters indexes them up to
        // 2n-1.
        if (!wd->bodies[i])
            wd->bodies[i] = live_bodies;
        if (!wd->joints[i])
            wd->joints[i] = live_joints;
    }
}

static void create_grounds(const WorldDef* wd)
{
    const PhysicsConstants* pc = get_physics_constants();
    // The same plane is made in both spaces, so ghosts stand on ground of their own.
    dSpaceID spaces[2] = {ode_space, ode_space_ghost};
    for (int s = 0; s < 2; s++) {
        dGeomID g = dCreatePlane(spaces[s], 0.0, 0.0, 1.0, 0.0);
        GeomOwner* o = geom_owner_next();
        if (o) {
            o->kind = OWNER_GROUND;
            o->bounce = (double)pc->ground_bounce;
            o->mu = (double)wd->ground_friction;
        }
        dGeomSetData(g, o);
        dGeomSetCategoryBits(g, (unsigned long)collision_category(SLOT_GROUND));
        dGeomSetCollideBits(g, (unsigned long)collision_collide(SLOT_GROUND));
        ground_geoms[s] = g;
    }
}

// Two records per fighter fit the four player records.
static int world_fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0 || n > NUM_FIGHTERS) {
        fprintf(stderr, "A world holds at most %d fighters, not %d\n", NUM_FIGHTERS, n);
        n = n < 0 ? 0 : NUM_FIGHTERS;
    }
    return n;
}

static void create_fighters(const WorldDef* wd, int n)
{
    for (int i = 0; i < n; i++) {
        const float* off = fighter_start_offset(i);
        // The real fighters use records 0..n-1 in ode_space, with the collision bits of slot
        // SLOT_FIGHTER0+i.
        create_player(wd->bodies[i], wd->joints[i], i, default_player_name(i), ode_space, off[0], off[1], off[2],
                      collision_category(SLOT_FIGHTER0 + i), collision_collide(SLOT_FIGHTER0 + i));
        Player* p = player_get(i);
        p->color_id = team_color(i);
        p->color_id2 = team_color(i);
    }
    for (int i = 0; i < n; i++) {
        // The ghost of fighter i takes record n+i: with n 2, the ghosts are records 2 and 3. They
        // use fighter i's name and colour but their own tables.
        const int g = n + i;
        const float* off = fighter_start_offset(i);
        create_player(wd->bodies[g], wd->joints[g], g, default_player_name(i), ode_space_ghost, off[0], off[1], off[2],
                      collision_category(SLOT_GHOST0 + i), collision_collide(SLOT_GHOST0 + i));
        Player* p = player_get(g);
        p->color_id = team_color(i);
        p->color_id2 = team_color(i);
        p->is_ghost = 1;
        player_disable(g);
    }
}

static void store_start_poses(const WorldDef* wd, int n)
{
    // Every stance name is cleared first, so none from the world before remains.
    for (int s = 0; s < MAX_STANCES; s++)
        stance_get(s)->name[0] = '\0';
    // When fighters 0 and 1 share one body table, both store under "INIT". Otherwise they store as
    // "INIT0", "INIT1" and so on.
    const bool shared = n > 1 && wd->bodies[0] == wd->bodies[1];
    for (int i = 0; i < n; i++) {
        char name[16];
        if (shared)
            snprintf(name, sizeof name, "INIT");
        else
            snprintf(name, sizeof name, "INIT%d", i);
        store_stance(i, name);
        player_get(i)->pose_slot = i;
    }
}

static void create_pick_ray()
{
    pick_ray = dCreateRay(nullptr, PICK_RAY_LENGTH);
    // The ray starts at (3, 0.2, 2) and points along (1, 1, 1). Zero category and collide bits
    // keep it out of ordinary collision tests in the space.
    dGeomRaySet(pick_ray, 3.0, 0.2, 2.0, 1.0, 1.0, 1.0);
    dGeomSetCategoryBits(pick_ray, 0);
    dGeomSetCollideBits(pick_ray, 0);
    dSpaceAdd(ode_space, pick_ray);
}

int build_world(const WorldDef* def)
{
    if (!def) {
        fprintf(stderr, "Bug: build_world without a world definition\n");
        return 2;
    }
    // A world still standing would leak with all it holds.
    if (ode_world)
        destroy_world();
    WorldDef* wd = get_world_def();
    // def may be the stored definition itself, in which case no copy is made.
    if (def != wd)
        memcpy(wd, def, sizeof *wd);
    // The tables are filled and the values checked on the stored copy, never on the caller's def.
    fill_missing_tables(wd);
    // Every road to the engine (mods, the editor, role-play sizes) passes here.
    sane_world_def(wd, nullptr);

    // The handlers are installed before dInitODE2 and before any ODE object is allocated.
    mem_install_ode_handlers();
    // destroy_world closes the library, so every build opens it again.
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    ode_world = dWorldCreate();
    ode_space = dHashSpaceCreate(nullptr);
    ode_space_ghost = dHashSpaceCreate(nullptr);
    contact_group = dJointGroupCreate(0);
    dWorldSetCFM(ode_world, (double)0.2f);
    dWorldSetERP(ode_world, (double)0.1f);
    // Both counters start at 0 before anything is created, so the grounds take owner records 0 and
    // 1.
    geom_owners_used = 0;
    fighters_built_count = 0;
    // A preview stored before names the bodies and objects of the world just destroyed.
    ghost_frames_forget();

    // The order matters: the offsets are set before create_fighters reads them, and
    // store_start_poses needs the fighters built.
    create_grounds(wd);
    set_fighter_start_offsets(get_client_state()->world_version);
    const int n = world_fighter_count();
    create_fighters(wd, n);
    store_start_poses(wd, n);
    create_env_objects();
    create_blood_drops();
    create_pick_ray();
    return 0;
}

void destroy_world()
{
    if (!ode_world)
        return;
    destroy_env_objects();
    release_blood_drops();
    // The ghosts' bodies go with the world.
    int n = get_game_state()->num_players;
    // Only the real fighters' bodies are destroyed here, capped by how many records this build
    // made and by NUM_FIGHTERS.
    if (n > fighters_built_count)
        n = fighters_built_count;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    for (int i = 0; i < n; i++) {
        Player* p = player_get(i);
        for (int b = 0; b < NUM_BODIES; b++) {
            if (p->bodies[b])
                dBodyDestroy(p->bodies[b]);
            // The handle is cleared, so later code cannot reach a destroyed body.
            p->bodies[b] = nullptr;
        }
    }
    // The joint group and spaces go before the world, and dCloseODE comes last, after every ODE
    // object is gone.
    dJointGroupDestroy(contact_group);
    dSpaceDestroy(ode_space);
    dSpaceDestroy(ode_space_ghost);
    dWorldDestroy(ode_world);
    dCloseODE();
    contact_group = nullptr;
    ode_space = nullptr;
    ode_space_ghost = nullptr;
    ode_world = nullptr;
    pick_ray = nullptr;
    ground_geoms[0] = ground_geoms[1] = nullptr;
    geom_owners_used = 0;
    fighters_built_count = 0;
    // A preview stored before names the bodies and objects of the world just destroyed.
    ghost_frames_forget();
    // Contacts of the last step name geoms that are gone now.
    contact_records_done();
    player_clear_record(player_get(0));
    player_clear_record(player_get(1));
}

void apply_world_rules()
{
    if (!ode_world)
        return;
    const float* rule = get_match_rules()->gravity;
    float g[3] = {rule[0], rule[1], rule[2]};
    // Gravity with a non-finite component is skipped entirely, and the previous gravity stays.
    if (!finite3(g[0], g[1], g[2])) {
        fprintf(stderr, "Unusable gravity rule, gravity left as it was\n");
    } else {
        // sane_fix_f clamps g in place, and a result above 0 triggers the message.
        if (sane_fix_f(SANE_GRAVITY, g, 3) > 0)
            fprintf(stderr, "Gravity rule out of range, clamped to %g..%g\n", sane_range(SANE_GRAVITY)->lo,
                    sane_range(SANE_GRAVITY)->hi);
        dWorldSetGravity(ode_world, (double)g[0], (double)g[1], (double)g[2]);
    }
    const WorldDef* wd = get_world_def();
    int n = get_game_state()->num_players;
    // n is at least 1, so the modulo below never divides by zero.
    if (n < 1)
        n = 1;
    // This covers the real fighters and their ghosts: with n 2, records 0 to 3, capped by the
    // records built.
    int records = 2 * n;
    if (records > fighters_built_count)
        records = fighters_built_count;
    for (int p = 0; p < records; p++) {
        const BodyDef* table = wd->bodies[p];
        Player* pl = player_get(p);
        if (!table)
            continue;
        // Fighter 0 faces the other way, so its sideways forces are mirrored.
        const double flip = (p % n == 0) ? -1.0 : 1.0;
        for (int b = 0; b < NUM_BODIES; b++) {
            const float* f = table[b].force;
            if (f[0] == 0.0f && f[1] == 0.0f && f[2] == 0.0f)
                continue;
            if (!finite3(f[0], f[1], f[2])) {
                fprintf(stderr, "Unusable force on body %s of player %d ignored\n", body_enum_name(b), p);
                continue;
            }
            sane_set_force(pl->bodies[b], (double)f[0], flip * (double)f[1], (double)f[2]);
        }
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObj* o = env_obj_get(i);
        if (o && o->body)
            env_obj_apply_force(o);
    }
}

// Beyond these a body's spin is cut back, and a runaway linear velocity only
// feeds the drag as a modest one.
#define MAX_ANGULAR_VEL 150.0
#define MAX_LINEAR_VEL 100.0
#define RUNAWAY_DRAG_VEL 10.0

void limit_fighter_velocities()
{
    // Blood drag is applied before the fighters' bodies are limited.
    apply_blood_drag();
    for (int p = 0; p < fighters_built_count; p++) {
        Player* pl = player_get(p);
        // Disabled bodies are skipped, so the ghosts, created disabled, are not limited.
        if (pl->bodies_disabled)
            continue;
        for (int b = 0; b < NUM_BODIES; b++) {
            dBodyID body = pl->bodies[b];
            if (!body)
                continue;
            const dReal* lv = dBodyGetLinearVel(body);
            const dReal* av = dBodyGetAngularVel(body);
            // Working copies: the body's velocity itself changes only through the calls below.
            dVector3 v = {lv[0], lv[1], lv[2], 0.0};
            dVector3 w = {av[0], av[1], av[2], 0.0};
            bool clamped = false;
            for (int k = 0; k < 3; k++) {
                if (w[k] > MAX_ANGULAR_VEL) {
                    w[k] = MAX_ANGULAR_VEL;
                    clamped = true;
                } else if (w[k] < -MAX_ANGULAR_VEL) {
                    w[k] = -MAX_ANGULAR_VEL;
                    clamped = true;
                }
                // A linear speed beyond 100 is replaced by 10, not by 100: 250 feeds the drag as
                // 10. The body's own linear velocity is not set here.
                if (v[k] > MAX_LINEAR_VEL)
                    v[k] = RUNAWAY_DRAG_VEL;
                else if (v[k] < -MAX_LINEAR_VEL)
                    v[k] = -RUNAWAY_DRAG_VEL;
            }
            // After a spin clamp, torque is zeroed and the clamped angular velocity set, and air
            // drag is skipped for that body this step.
            if (clamped) {
                dBodySetTorque(body, 0.0, 0.0, 0.0);
                dBodySetAngularVel(body, w[0], w[1], w[2]);
            } else {
                apply_air_drag(body, v, w);
            }
        }
    }
}
