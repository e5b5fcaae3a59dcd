#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "simulation/fight_hooks.h"
#include "simulation/mod.h"
#include "simulation/mod_local.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/repeat_line.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/world.h"

// The mod folder every mod name is taken relative to.
#define MOD_FOLDER "data/mod"
// "data/mod/" or "custom/<user>/" plus a name of at most MOD_LINE_MAX bytes.
#define MOD_PATH_SIZE 512
// Room for " x<count>" and a line feed behind a repeated warning.
#define MOD_WARN_MARKER_SIZE 24

static ModParse mod_parse;

static_assert(MOD_WARN_SIZE <= REPEAT_LINE_SIZE, "a warning is compared whole with the last one");

// The warning log. The last warning starts as "0", as it always has.
static RepeatLine warn_last = {"0", 1};
static char warn_log[MOD_WARN_SIZE];
static size_t warn_log_len;
static size_t warn_text_end;  // end of the last warning's text in the log, before its line feed
static int warn_has_lf;       // the last warning ends in a line feed
static uint8_t warnings_pending;

ModParse* mod_parse_get() { return &mod_parse; }

int mod_set_rule(const char* name, const char* value)
{
    if (mod_parse.rules_as_given)
        return set_rule_both_as_given(name, value, get_mod_rules());
    return set_rule_both(name, value, get_mod_rules());
}

locale_t mod_locale_enter()
{
    // Created once; stays for the whole run.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c_locale ? uselocale(c_locale) : (locale_t)0;
}

void mod_locale_leave(locale_t old)
{
    if (old)
        uselocale(old);
}

// Appends the warning to the log, emptying the log first when it would not fit.
static void warn_log_append(const char* text)
{
    size_t len = strlen(text);
    if (warn_log_len + len >= MOD_WARN_SIZE)
        warn_log_len = 0;
    memcpy(warn_log + warn_log_len, text, len + 1);
    warn_log_len += len;
    warn_has_lf = len > 0 && text[len - 1] == '\n';
    warn_text_end = warn_log_len - (warn_has_lf ? 1 : 0);
}

// The log shows a repeated warning once, with " x<n>" (n the times it came)
// before its line feed; the next different warning keeps that marker.
static void warn_log_mark_repeat(int count)
{
    char marker[MOD_WARN_MARKER_SIZE];
    snprintf(marker, sizeof marker, " x%i%s", count, warn_has_lf ? "\n" : "");
    size_t mlen = strlen(marker);
    if (warn_text_end + mlen >= MOD_WARN_SIZE) {
        size_t tlen = strlen(warn_last.last) - (warn_has_lf ? 1 : 0);
        if (tlen + mlen >= MOD_WARN_SIZE)
            tlen = MOD_WARN_SIZE - 1 - mlen;
        memcpy(warn_log, warn_last.last, tlen);
        warn_text_end = tlen;
    }
    memcpy(warn_log + warn_text_end, marker, mlen + 1);
    warn_log_len = warn_text_end + mlen;
}

void mod_warn(const char* fmt, ...)
{
    if (get_client_state()->game_type == 1)
        return;
    char text[MOD_WARN_SIZE];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (!repeat_line_note(&warn_last, text)) {
        fputs(text, stderr);
        fight_event_push_chat(text, MESSAGE_INGAME);
        warn_log_append(text);
    } else {
        warn_log_mark_repeat(warn_last.count);
    }
    warnings_pending = 1;
    fflush(stderr);
}

const char* mod_warnings_text() { return warn_log; }
int mod_warnings_pending() { return warnings_pending; }
void mod_warnings_clear_pending() { warnings_pending = 0; }

void mod_warnings_reset()
{
    repeat_line_reset(&warn_last, "0", 1);
    warn_log[0] = '\0';
    warn_log_len = 0;
    warn_text_end = 0;
    warn_has_lf = 0;
    warnings_pending = 0;
}

char* mod_message_text() { return mod_parse.message; }

int mod_body_index(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < NUM_BODIES; i++) {
        if (strcmp(default_bodies[i].name, name) == 0)
            return i;
    }
    return -1;
}

int mod_joint_index(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < NUM_JOINTS; i++) {
        if (strcmp(default_joints[i].name, name) == 0)
            return i;
    }
    if (strcmp(name, "l_axilla") == 0)
        return JOINT_L_AXILLA;
    return -1;
}

// The object defaults of a reset, with the given object friction.
static void mod_reset_objects(double friction)
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &mod_parse.world.objects[i];
        memset(o, 0, sizeof *o);
        o->pos[2] = 0.25;
        o->state_pos[2] = 0.25;
        o->shape = SHAPE_BOX;
        for (int k = 0; k < 3; k++)
            o->sides[k] = 0.5;
        o->mass = 0.1;
        o->color[1] = 1.0f;
        o->color[3] = 1.0f;
        o->visible = 1;
        o->material = 1;
        o->bounce = 0.1f;  // the float value, as mods have always had it
        o->friction = friction;
    }
    memset(mod_parse.world.env_joints, 0, sizeof mod_parse.world.env_joints);
}

// Both players start from the live templates, every joint on the rule's threshold.
static void mod_reset_tables()
{
    for (int p = 0; p < MOD_PLAYERS; p++) {
        memcpy(mod_parse.bodies[p], live_bodies, sizeof mod_parse.bodies[p]);
        memcpy(mod_parse.joints[p], live_joints, sizeof mod_parse.joints[p]);
        for (int j = 0; j < NUM_JOINTS; j++)
            mod_parse.joints[p][j].dm_threshold = -1;
    }
}

void mod_parse_reset()
{
    mod_reset_objects(0.0);
    mod_reset_tables();
}

// The parse state a file starts from: player 0, no current record.
static void start_parse_state(int player, int single_template)
{
    ModParse* p = &mod_parse;
    p->context = CTX_NONE;
    p->player = player;
    p->single_template = single_template;
    p->body = -1;
    p->joint = -1;
    p->object = -1;
    p->object2 = -1;
    p->env_joint = -1;
    p->version_seen = 0;
    p->version = 0;
    p->rules_as_given = 0;
    p->message[0] = '\0';
}

// Cuts trailing blanks, tabs, CR and LF and skips leading blanks and tabs.
static char* trim(char* s)
{
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
        s[--n] = '\0';
    while (*s == ' ' || *s == '\t')
        s++;
    return s;
}

static const ModCmd* find_cmd(const char* keyword, size_t len)
{
    for (const ModCmd* c = mod_cmds; c->keyword; c++) {
        if (strlen(c->keyword) == len && strncmp(c->keyword, keyword, len) == 0)
            return c;
    }
    return nullptr;
}

static void handle_line(const char* line, int editor)
{
    char buf[MOD_LINE_MAX + 1];
    size_t n = strnlen(line, MOD_LINE_MAX);
    memcpy(buf, line, n);
    buf[n] = '\0';
    char* s = trim(buf);
    if (*s == '\0' || *s == '#')
        return;

    if (mod_parse.context == CTX_GAMERULE) {
        char name[MOD_LINE_MAX + 1];
        char value[MOD_LINE_MAX + 1] = "";
        if (sscanf(s, "%255s %255[^\n]", name, value) >= 1) {
            int r = editor ? set_rule(name, value, get_mod_rules()) : mod_set_rule(name, value);
            // A rule refused for the replay's line has said so already.
            if (r == 0 || r == 3)
                return;
        }
    }

    const char* blank = strchr(s, ' ');
    size_t klen = blank ? (size_t)(blank - s) : strlen(s);
    const ModCmd* cmd = find_cmd(s, klen);
    if (!cmd) {
        mod_warn("parse_mod_cmd no op found %s\n", s);
        return;
    }
    if (!cmd->needs_param) {
        cmd->handler(nullptr);
        return;
    }
    if (!blank) {
        mod_warn("%s needs a parameter\n", cmd->keyword);
        return;
    }
    char param[MOD_LINE_MAX + 1];
    snprintf(param, sizeof param, "%s", blank + 1);
    char* pt = trim(param);
    if (*pt == '\0') {
        mod_warn("load is empty for key %s\n", s);
        return;
    }
    cmd->handler(pt);
}

void parse_mod_cmd(const char* line)
{
    if (!line)
        return;
    locale_t old = mod_locale_enter();
    handle_line(line, 0);
    mod_locale_leave(old);
}

void parse_mod_cmd_editor(const char* line)
{
    if (!line)
        return;
    locale_t old = mod_locale_enter();
    handle_line(line, 1);
    mod_locale_leave(old);
}

static void feed_file(FILE* f, int editor)
{
    char line[MOD_READ_BUFFER];
    locale_t old = mod_locale_enter();
    while (fgets(line, sizeof line, f))
        handle_line(line, editor);
    mod_locale_leave(old);
}

int mod_path_stays_inside(const char* path)
{
    if (!path || path[0] == '\0' || strlen(path) > MOD_PATH_MAX)
        return 0;
    char part[MOD_PATH_MAX + 1];
    const char* s = path;
    for (;;) {
        const char* slash = strchr(s, '/');
        size_t len = slash ? (size_t)(slash - s) : strlen(s);
        memcpy(part, s, len);
        part[len] = '\0';
        if (!path_is_bare_name(part))
            return 0;
        if (!slash)
            return 1;
        s = slash + 1;
    }
}

void mod_version_fallback()
{
    if (!mod_parse.version_seen && mod_parse.pos_seen)
        set_world_version(10);
}

static int names_builtin_world(const char* name)
{
    static const char* const names[] = {"0", "classic", "default", "classic.vkm", "default.vkm"};
    for (const char* n : names) {
        if (strcmp(name, n) == 0)
            return 1;
    }
    return 0;
}

// A live fight is saved as a replay whose NEWGAME line must carry every rule: a name that leaves
// the mod rules no room for them is refused.
static int refuse_long_name(const MatchRules* rules, const char* name)
{
    MatchRules probe;
    memcpy(&probe, rules, sizeof probe);
    snprintf(probe.mod, sizeof probe.mod, "%s", name);
    const int over = rules_line_overflow(&probe);
    if (over == 0)
        return 0;
    mod_warn("Refused mod %s: a replay's rules line would run %i characters too long\n", name, over);
    return 1;
}

// How a mod file is read: a live fight's mod is refused when its name leaves the rules no room in
// the replay's NEWGAME line; a replay's or a server's rules are taken as they come.
enum ModLoadKind { MOD_LOAD_PLAIN = 0, MOD_LOAD_LIVE_FIGHT = 1, MOD_LOAD_AS_GIVEN = 2 };

static int load_mod_file(const char* name_in, int editor, int kind)
{
    char name[MOD_LINE_MAX + 1];
    snprintf(name, sizeof name, "%s", name_in ? name_in : "");

    MatchRules* rules = get_mod_rules();
    fill_default_rules(editor ? 0 : get_client_state()->game_type == 1, rules);
    if (kind == MOD_LOAD_LIVE_FIGHT && refuse_long_name(rules, name))
        return 2;
    snprintf(rules->mod, sizeof rules->mod, "%s", name);

    mod_parse.world.friction_set = 0;
    mod_reset_objects(MOD_DEFAULT_FRICTION);
    mod_reset_tables();
    start_parse_state(0, 1);
    mod_parse.rules_as_given = kind == MOD_LOAD_AS_GIVEN;
    reset_world_def_appearance(&mod_parse.world);

    char path[MOD_PATH_SIZE];
    FILE* f = nullptr;
    if (mod_path_stays_inside(name) && snprintf(path, sizeof path, "%s/%s", MOD_FOLDER, name) < (int)sizeof path)
        f = fopen_regular(resolve_path(path), "r");
    if (!f) {
        // The built-in world's names name no file: only a mod the player named is worth a warning.
        if (!names_builtin_world(name))
            mod_warn("Unable to open mod data/mod/%s\n", name);
        return 1;
    }
    mod_parse.pos_seen = 0;
    set_world_version(12);
    feed_file(f, editor);
    mod_version_fallback();
    fclose(f);
    return 0;
}

int load_mod(const char* name) { return load_mod_file(name, 0, MOD_LOAD_PLAIN); }

int load_mod_for_live_fight(const char* name) { return load_mod_file(name, 0, MOD_LOAD_LIVE_FIGHT); }

int load_mod_as_given(const char* name) { return load_mod_file(name, 0, MOD_LOAD_AS_GIVEN); }

int load_mod_for_editor(const char* name) { return load_mod_file(name, 1, MOD_LOAD_PLAIN); }

int load_rpg_mod(int player, const char* user)
{
    if (player < 0 || player >= MOD_PLAYERS) {
        fprintf(stderr, "Bug: load_rpg_mod for player %i\n", player);
        return 1;
    }
    start_parse_state(player, 0);
    char folder[MOD_PATH_SIZE];
    char path[MOD_PATH_SIZE];
    FILE* f = nullptr;
    if (path_join_bare(folder, sizeof folder, "custom", user ? user : "") == 0 &&
        snprintf(path, sizeof path, "%s/rpg.vkm", folder) < (int)sizeof path)
        f = fopen_regular(resolve_path(path), "r");
    if (!f) {
        printf("Unable to open mod custom/%.255s/rpg.vkm\n", user ? user : "");
        fflush(stdout);
        return 1;
    }
    feed_file(f, 0);
    fclose(f);
    return 0;
}

// A shape statement after the sides can leave a zero there.
int mod_fix_sides(float* sides, int shape)
{
    int used = shape == SHAPE_SPHERE ? 1 : shape == SHAPE_CYLINDER ? 2 : 3;
    int fixed = 0;
    for (int i = 0; i < used; i++) {
        if (!(sides[i] > 0)) {
            sides[i] = (float)MOD_SAFE_SIZE;
            fixed = 1;
        }
    }
    return fixed;
}

static void make_world_safe()
{
    for (int p = 0; p < MOD_PLAYERS; p++) {
        for (int b = 0; b < NUM_BODIES; b++) {
            BodyDef* body = &mod_parse.bodies[p][b];
            if (mod_fix_sides(body->sides, body->shape))
                mod_warn("body %s of player %i has a size of 0, using %g\n", body->name, p, MOD_SAFE_SIZE);
        }
    }
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &mod_parse.world.objects[i];
        if (!o->defined)
            continue;
        int used = o->shape == SHAPE_SPHERE ? 1 : o->shape == SHAPE_CYLINDER ? 2 : 3;
        int fixed = 0;
        for (int k = 0; k < used; k++) {
            if (!(o->sides[k] > 0)) {
                o->sides[k] = MOD_SAFE_SIZE;
                fixed = 1;
            }
        }
        if (fixed)
            mod_warn("Environment object %i has a size of 0, using %g\n", i + 1, MOD_SAFE_SIZE);
        if (!(o->mass > 0)) {
            o->mass = MOD_SAFE_MASS;
            mod_warn("Environment object %i has no mass, using %g\n", i + 1, MOD_SAFE_MASS);
        }
    }
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        EnvJointDef* j = &mod_parse.world.env_joints[k];
        if (!j->defined || j->axis[0] != 0 || j->axis[1] != 0 || j->axis[2] != 0)
            continue;
        j->axis[0] = 1.0f;
        mod_warn("Environment object joint %i has no axis, using 1 0 0\n", k + 1);
    }
}

WorldDef* mod_world_finish()
{
    WorldDef* w = &mod_parse.world;
    locale_t old = mod_locale_enter();
    make_world_safe();
    mod_locale_leave(old);
    w->bodies[0] = mod_parse.bodies[0];
    w->joints[0] = mod_parse.joints[0];
    w->bodies[1] = mod_parse.bodies[1];
    w->joints[1] = mod_parse.joints[1];
    // Both tables are held to the physical ranges, so that the player reads
    // the warnings and a written-back mod keeps the clamped values.
    sane_world_def(w, mod_warn);
    // Only two tables exist: a world of one fighter, or of more than two, still
    // points every record at one of them.
    int n = get_game_state()->num_players;
    if (n < 1)
        n = 1;
    if (n > MOD_PLAYERS)
        n = MOD_PLAYERS;
    for (int i = 1; i < MAX_PLAYERS; i++) {
        int src = mod_parse.single_template ? 0 : i % n;
        w->bodies[i] = mod_parse.bodies[src];
        w->joints[i] = mod_parse.joints[src];
    }
    w->mod_version = mod_parse.version;
    snprintf(w->mod_message, sizeof w->mod_message, "%s", mod_parse.message);
    return w;
}

void mod_tables_to_templates()
{
    memcpy(live_bodies, mod_parse.bodies[0], sizeof live_bodies);
    memcpy(live_joints, mod_parse.joints[0], sizeof live_joints);
}
