#include "simulation/replay_writer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "simulation/fight_hooks.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/scoring.h"
#include "simulation/text.h"
#include "simulation/world.h"

static void report(const char* text) { fight_event_push_chat(text, MESSAGE_INGAME); }

// Replays must read back the same on every machine: a decimal comma would
// break every number. glibc's "C" locale object is static and never fails.
static locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// A recorded frame has two fighter slots, and winners two entries.
static int replay_fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

// Length of a text up to max bytes and its first line break: no field may add a line to the file.
static int field_len(const char* s, int max)
{
    if (!s)
        return 0;
    int i = 0;
    while (i < max && s[i] && s[i] != '\n' && s[i] != '\r')
        i++;
    return i;
}

static void put_text(FILE* f, const char* s, int max) { fprintf(f, "%.*s", field_len(s, max), s ? s : ""); }

// " %.<decimals>f" for each of count values: to_chars gives printf's digits exactly, many times
// faster, which is most of the time a long fight's replay takes to write.
static void put_reals(FILE* f, const double* v, int count, int decimals)
{
    char buf[4 * 64];
    size_t len = 0;
    for (int i = 0; i < count; i++) {
        char one[64];
        const std::to_chars_result r = std::to_chars(one, one + sizeof one, v[i], std::chars_format::fixed, decimals);
        if (r.ec != std::errc()) {
            // Only a value far outside any fight's ranges is this long.
            fwrite(buf, 1, len, f);
            len = 0;
            fprintf(f, " %.*f", decimals, v[i]);
            continue;
        }
        const size_t n = (size_t)(r.ptr - one);
        if (len + 1 + n > sizeof buf) {
            fwrite(buf, 1, len, f);
            len = 0;
        }
        buf[len++] = ' ';
        memcpy(buf + len, one, n);
        len += n;
    }
    fwrite(buf, 1, len, f);
}

static void write_header(FILE* f, int n, int use_room_names)
{
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const MatchRules* rules = get_match_rules();
    const char* names[NUM_FIGHTERS];
    int name_max[NUM_FIGHTERS];
    for (int i = 0; i < n; i++) {
        const Bout* b = use_room_names ? bout_get(i) : nullptr;
        if (b) {
            names[i] = b->nick;
            name_max[i] = (int)sizeof b->nick;
        } else {
            names[i] = player_get(i)->name;
            name_max[i] = (int)sizeof player_get(i)->name;
        }
    }

    fputs("#!/usr/bin/vorlanik\n", f);
    fputs("#made with vorlanik-" REPLAY_PROGRAM_VERSION "\n", f);
    // The line always carries player 0's score, so a reader finds a number after the keyword.
    fprintf(f, "#SCORE %i", points_as_int(player_get(0)->score));
    for (int i = 1; i < n; i++)
        fprintf(f, " %i", points_as_int(player_get(i)->score));
    fputs("\n", f);
    fprintf(f, "#WIN %i", (int)gs->result_kind);
    for (int i = 0; i < n; i++) {
        if (gs->winners[i] == -1)
            continue;
        fputs(" ", f);
        put_text(f, names[i], name_max[i]);
    }
    fputs("\n", f);
    fprintf(f, "VERSION %i\n", REPLAY_FORMAT_VERSION);
    fputs("FIGHTNAME 0; ", f);
    put_text(f, cs->fight_name, (int)sizeof cs->fight_name);
    fputs("\n", f);
    for (int i = 0; i < n; i++) {
        fprintf(f, "BOUT %i; ", i);
        put_text(f, names[i], name_max[i]);
        fputs("\n", f);
    }
    fputs("AUTHOR 0; ", f);
    put_text(f, cs->replay_author, (int)sizeof cs->replay_author);
    fputs("\n", f);
    if (rules->rpg && fight_hooks()->rpg_line) {
        for (int i = 0; i < n; i++) {
            const char* line = fight_hooks()->rpg_line(i);
            if (line)
                fputs(line, f);
        }
    }
    if (rules->engage_set == 1) {
        for (int i = 0; i < n; i++) {
            const float* p = rules->engage_pos[i];
            const int32_t* r = rules->engage_rot[i];
            fprintf(f, "ENGAGE %i; %f %f %f %i %i %i\n", i, (double)p[0], (double)p[1], (double)p[2], (int)r[0],
                    (int)r[1], (int)r[2]);
        }
    }
    if (rules->num_teams > 1) {
        int teams = rules->num_players;
        if (teams > 2)
            teams = 2;  // only two teams are kept
        fprintf(f, "TEAMS %i;%i", (int)rules->num_players, (int)rules->teams[0]);
        for (int k = 1; k < teams; k++)
            fprintf(f, " %i", (int)rules->teams[k]);
        fputs("\n", f);
    }
    fputs(format_newgame(cs->game_type, rules), f);
}

static void write_body_groups(FILE* f, const char* keyword, int p, const double (*v)[3], int decimals)
{
    fprintf(f, "%s %i;", keyword, p);
    for (int b = 0; b < NUM_BODIES; b++)
        put_reals(f, v[b], 3, decimals);
    fputs("\n", f);
}

static void write_player_lines(FILE* f, const RecordedFrame* fr, int p)
{
    int any = 0;
    for (int j = 0; j < NUM_JOINTS; j++)
        any |= fr->joint_state[p][j] != 0;
    if (any) {
        fprintf(f, "JOINT %i;", p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            if (fr->joint_state[p][j] != 0)
                fprintf(f, " %i %i", j, (int)fr->joint_state[p][j]);
        }
        fputs("\n", f);
    }
    if (fr->grip_l[p] != 0 || fr->grip_r[p] != 0)
        fprintf(f, "GRIP %i; %i %i\n", p, (int)fr->grip_l[p], (int)fr->grip_r[p]);
    int flags = fr->flags[p];
    if (flags & FRAME_FLAG_POS)
        write_body_groups(f, "POS", p, fr->pos[p], 8);
    if (flags & FRAME_FLAG_QAT) {
        fprintf(f, "QAT %i;", p);
        for (int b = 0; b < NUM_BODIES; b++) {
            const double* q = fr->quat[p][b];
            put_reals(f, q, 4, 6);
        }
        fputs("\n", f);
    }
    if (flags & FRAME_FLAG_LINVEL)
        write_body_groups(f, "LINVEL", p, fr->linvel[p], 6);
    if (flags & FRAME_FLAG_ANGVEL)
        write_body_groups(f, "ANGVEL", p, fr->angvel[p], 6);
    if (flags & FRAME_FLAG_CRUSH) {
        fprintf(f, "CRUSH %i;", p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            if (fr->joint_break[p][j] == BREAK_DISMEMBERED)
                fprintf(f, " %i", j);
        }
        fputs("\n", f);
    }
    if (flags & FRAME_FLAG_FRACT) {
        fprintf(f, "FRACT %i;", p);
        for (int j = 0; j < NUM_JOINTS; j++) {
            if (fr->joint_break[p][j] == BREAK_FRACTURED)
                fprintf(f, " %i", j);
        }
        fputs("\n", f);
    }
    if (flags & FRAME_FLAG_EMOTE) {
        fprintf(f, "EMOTE %i;", p);
        put_text(f, fr->emote[p], (int)sizeof fr->emote[p]);
        fputs("\n", f);
    }
}

// The moving objects of the world definition in row order, at most the
// FRAME_ENV_OBJS a frame keeps; their states are the frame's entries 0..count-1.
static int moving_object_count()
{
    int rows[FRAME_ENV_OBJS];
    return frame_env_rows(rows);
}

static void write_env_lines(FILE* f, const RecordedFrame* fr, int count)
{
    fputs("EPOS 0;", f);
    for (int k = 0; k < count; k++)
        put_reals(f, fr->env_pos[k], 3, 8);
    fputs("\nEQAT 0;", f);
    for (int k = 0; k < count; k++) {
        const double* q = fr->env_quat[k];
        put_reals(f, q, 4, 8);
    }
    fputs("\nEANGVEL 0;", f);
    for (int k = 0; k < count; k++) {
        put_reals(f, fr->env_angvel[k], 3, 8);
    }
    fputs("\nELINVEL 0;", f);
    for (int k = 0; k < count; k++) {
        put_reals(f, fr->env_linvel[k], 3, 8);
    }
    fputs("\n", f);
}

// What the frame lines read besides the frames: taken once, so the lines can be written away from the
// records (the autosave's own thread).
struct FrameContext {
    int n;                      // fighters with columns in the FRAME lines
    int env_count;              // moving objects a frame's EPOS and the like carry
    int players[NUM_FIGHTERS];  // 1: the fighter's move lines are written
};

// The recorded frames with content, in order, and what the header and camera lines say. Copies of the
// frames when it is to outlive the frame (copy_frames), otherwise pointers into the store.
struct ReplaySnapshot {
    char* head;
    size_t head_len;
    char* tail;
    size_t tail_len;
    RecordedFrame* copies;
    const RecordedFrame** frames;
    int count;
    FrameContext ctx;
};

static bool frame_has_lines(const RecordedFrame* fr, const FrameContext& ctx)
{
    for (int p = 0; p < ctx.n; p++)
        if (fr->changes[p] != 0)
            return true;
    for (int p = 0; p < NUM_FIGHTERS; p++)
        if (ctx.players[p] && fr->changes[p] != 0)
            return true;
    return fr->has_env && ctx.env_count > 0;
}

static void write_frame(FILE* f, const RecordedFrame* fr, const FrameContext& ctx)
{
    int changed = 0;
    for (int p = 0; p < ctx.n; p++)
        changed |= fr->changes[p] != 0;
    if (changed) {
        fprintf(f, "FRAME %i;", (int)fr->frame);
        for (int p = 0; p < ctx.n; p++)
            fprintf(f, " %i", points_as_int(fr->injury[p]));
        for (int p = 0; p < ctx.n; p++)
            fprintf(f, " %i", points_as_int(fr->score[p]));
        fputs("\n", f);
    }
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        if (!ctx.players[p] || fr->changes[p] == 0)
            continue;
        write_player_lines(f, fr, p);
    }
    if (fr->has_env && ctx.env_count > 0)
        write_env_lines(f, fr, ctx.env_count);
}

static FrameContext frame_context(int n)
{
    FrameContext ctx{};
    ctx.n = n;
    ctx.env_count = moving_object_count();
    const int built = fighters_built();
    for (int p = 0; p < built && p < NUM_FIGHTERS; p++) {
        const Player* pl = player_get(p);
        ctx.players[p] = pl && !pl->is_ghost;
    }
    return ctx;
}

// Slots after the first are written while their frame is not 0; a single keyframe is not written.
static void write_camera(FILE* f)
{
    int (*const camera_key)(int, ReplayCameraKey*) = fight_hooks()->replay_camera_key;
    if (!camera_key)
        return;
    ReplayCameraKey k;
    if (camera_key(1, &k) != 0 || k.frame == 0)
        return;
    for (int i = 0; camera_key(i, &k) == 0; i++) {
        if (i > 0 && k.frame == 0)
            break;
        fprintf(f, "CAM %i; %.2f %.2f %.2f %.2f %.2f %.2f\n", (int)k.frame, (double)k.target[0], (double)k.target[1],
                (double)k.target[2], (double)k.pos[0], (double)k.pos[1], (double)k.pos[2]);
    }
}

void replay_snapshot_free(ReplaySnapshot* snap)
{
    if (!snap)
        return;
    free(snap->head);
    free(snap->tail);
    free(snap->copies);
    free(snap->frames);
    free(snap);
}

// The frames with content, up to the first missing one; copied when asked.
static int take_frames(ReplaySnapshot* snap, bool copy_frames)
{
    int total = get_game_state()->num_recorded;
    // A completely filled store is a whole fight too: all of it is written.
    if (total > MAX_RECORDED_FRAMES)
        total = MAX_RECORDED_FRAMES;
    if (total < 0)
        total = 0;
    snap->frames = (const RecordedFrame**)malloc(sizeof(RecordedFrame*) * (size_t)(total > 0 ? total : 1));
    if (!snap->frames)
        return 1;
    int count = 0;
    for (int i = 0; i < total; i++) {
        const RecordedFrame* fr = recorded_frame_get(i);
        if (!fr)
            break;
        if (frame_has_lines(fr, snap->ctx))
            snap->frames[count++] = fr;
    }
    snap->count = count;
    if (!copy_frames || count == 0)
        return 0;
    snap->copies = (RecordedFrame*)malloc(sizeof(RecordedFrame) * (size_t)count);
    if (!snap->copies)
        return 1;
    for (int i = 0; i < count; i++) {
        memcpy(&snap->copies[i], snap->frames[i], sizeof(RecordedFrame));
        snap->frames[i] = &snap->copies[i];
    }
    return 0;
}

static ReplaySnapshot* snapshot_take(int use_room_names, bool copy_frames)
{
    ReplaySnapshot* snap = (ReplaySnapshot*)calloc(1, sizeof(ReplaySnapshot));
    if (!snap)
        return nullptr;
    locale_t old = uselocale(c_locale());
    const int n = replay_fighter_count();
    snap->ctx = frame_context(n);
    FILE* head = open_memstream(&snap->head, &snap->head_len);
    if (head) {
        write_header(head, n, use_room_names);
        fclose(head);
    }
    FILE* tail = open_memstream(&snap->tail, &snap->tail_len);
    if (tail) {
        write_camera(tail);
        fclose(tail);
    }
    if (old)
        uselocale(old);
    if (!head || !tail || !snap->head || !snap->tail || take_frames(snap, copy_frames) != 0) {
        fprintf(stderr, "Unable to allocate the replay being written\n");
        replay_snapshot_free(snap);
        return nullptr;
    }
    return snap;
}

ReplaySnapshot* replay_snapshot_take(int use_room_names) { return snapshot_take(use_room_names, true); }

int replay_snapshot_write(const ReplaySnapshot* snap, const char* name)
{
    if (!snap || !name)
        return 2;
    // Binary mode: line ends are single line feeds whatever the platform. The
    // replay replaces a file of the same name only once it is written whole.
    SafeFile sf;
    if (safe_file_open(&sf, name) != 0) {
        fprintf(stderr, "Unable to open %s\n", name);
        return 1;
    }
    FILE* f = sf.f;
    locale_t old = uselocale(c_locale());
    fwrite(snap->head, 1, snap->head_len, f);
    for (int i = 0; i < snap->count; i++)
        write_frame(f, snap->frames[i], snap->ctx);
    fwrite(snap->tail, 1, snap->tail_len, f);
    if (old)
        uselocale(old);
    if (safe_file_close(&sf) != 0) {
        fprintf(stderr, "Unable to write %s\n", name);
        return 1;
    }
    return 0;
}

int write_replay_mp(const char* path, int use_room_names)
{
    if (!path)
        return 2;
    const char* name = resolve_path(path);
    ReplaySnapshot* snap = snapshot_take(use_room_names, false);
    if (!snap)
        return 1;
    const int result = replay_snapshot_write(snap, name);
    replay_snapshot_free(snap);
    return result;
}

int write_replay(const char* path) { return write_replay_mp(path, 0); }

// A player name as part of a file name: separators and control characters
// become '_' so the name can never leave the autosave folder.
static void append_safe_name(char* buf, int size, const Player* pl)
{
    const char* name = pl->name;
    int len = (int)strlen(buf);
    for (int i = 0; i < (int)sizeof pl->name && name[i] && len < size - 1; i++) {
        unsigned char c = (unsigned char)name[i];
        buf[len++] = (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) ? '_' : (char)c;
    }
    buf[len] = '\0';
}

static void append_text(char* buf, int size, const char* text)
{
    int len = (int)strlen(buf);
    snprintf(buf + len, (size_t)(size - len), "%s", text);
}

int autosave_replay_path(char* out, int capacity)
{
    if (!out || capacity < AUTOSAVE_PATH_MAX + 1)
        return 2;
    out[0] = '\0';
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > MAX_PLAYERS)
        n = MAX_PLAYERS;
    for (int i = 0; i < n; i++) {
        if (player_get(i)->name[0] == '\0')
            return 1;
    }
    // Built as the whole path, folder included, so the length limit counts the folder too.
    char path[AUTOSAVE_PATH_MAX + 1];
    snprintf(path, sizeof path, "%s/", AUTOSAVE_FOLDER);
    for (int i = 0; i < n; i++) {
        if (i > 0)
            append_text(path, (int)sizeof path, "_vs_");
        append_safe_name(path, (int)sizeof path, player_get(i));
    }
    locale_t old = uselocale(c_locale());
    char number[64];
    const char* sep = "-";
    if (n > 2) {
        for (int i = 0; i < n; i++) {
            snprintf(number, sizeof number, "%s%.0f", sep, (double)player_get(i)->score);
            append_text(path, (int)sizeof path, number);
            sep = "_";
        }
    } else if (n >= 1) {
        // The damage each fighter dealt, in player order: what the other one took.
        snprintf(number, sizeof number, "-%.0f", (double)player_get(1)->injury);
        append_text(path, (int)sizeof path, number);
        if (n == 2) {
            snprintf(number, sizeof number, "_%.0f", (double)player_get(0)->injury);
            append_text(path, (int)sizeof path, number);
        }
    }
    if (old)
        uselocale(old);
    const int keep = AUTOSAVE_PATH_MAX - 4;  // room for ".rpl"
    if ((int)strlen(path) > keep)
        path[keep] = '\0';
    append_text(path, (int)sizeof path, ".rpl");

    const char* file = path + strlen(AUTOSAVE_FOLDER) + 1;
    if (path_join_bare(out, (size_t)capacity, AUTOSAVE_FOLDER, file) != 0)
        return 2;
    return 0;
}

int autosave_replay()
{
    if (!get_client_state()->autosave_allowed)
        return 1;
    char path[AUTOSAVE_PATH_MAX + 1];
    int r = autosave_replay_path(path, (int)sizeof path);
    if (r == 1) {
        report("Failed to save replay. players struct lack names");
        return 1;
    }
    if (r != 0) {
        fprintf(stderr, "Bug: autosave name refused\n");
        return 1;
    }
    set_fight_name("vs");
    // A long fight takes a while to write: where a hook can write it in the background, the fight's
    // records are copied and the frame goes on; the hook reports the outcome when it is written.
    int (*const later)(ReplaySnapshot*, const char*) = fight_hooks()->replay_write_later;
    if (later) {
        fight_events_flush();
        ReplaySnapshot* snap = replay_snapshot_take(0);
        if (snap && later(snap, path) == 0)
            return 0;
        replay_snapshot_free(snap);
    }
    int result = write_replay(path);
    autosave_report(path, result);
    return result != 0;
}

void autosave_report(const char* path, int result)
{
    if (!path)
        return;
    if (result != 0)
        report(tmp_sprintf("Failed to save replay to %s error %i", path, result));
    else
        report(tmp_sprintf("> %s", path));
}
