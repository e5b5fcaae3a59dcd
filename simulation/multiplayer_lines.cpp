/*
 * Builds the lines that report a fighter's physics state and the moving environment objects, in a
 * text form and a binary form, and stores environment states received back. Each writer starts its
 * buffer at offset 0 and appends through mp_append, so every call rebuilds a line whole and cuts
 * it rather than overflowing when it fills. The binary form swaps only the body and environment
 * groups for blocks of little-endian fixed-point words; break, hinge, joint and grip lines stay
 * text in both forms. Values are read straight from ODE bodies and hinges, and any part never
 * built reads as zero.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <ode/ode.h>

#include "simulation/envobj.h"
#include "simulation/multiplayer.h"
#include "simulation/multiplayer_local.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/sane_values.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Values per moving object in an environment line.
#define ENV_VALUES 13

// One body's state group: 3 or 4 values read from the physics body.
enum BodyGroup { GROUP_POS, GROUP_QAT, GROUP_LINVEL, GROUP_ANGVEL };

// The quaternion has four values and the other groups three; callers size their buffers for four.
static int group_size(BodyGroup g) { return g == GROUP_QAT ? 4 : 3; }

// Reads a body's group_size(g) values; a body that was never built reads as zeros.
static void body_group_values(dBodyID body, BodyGroup g, double* out)
{
    // Zeroing first means an unbuilt body still fills the caller's buffer with defined values.
    for (int k = 0; k < group_size(g); k++)
        out[k] = 0.0;
    if (!body)
        return;
    const dReal* v = nullptr;
    switch (g) {
    case GROUP_POS:
        v = dBodyGetPosition(body);
        break;
    case GROUP_QAT:
        v = dBodyGetQuaternion(body);
        break;
    case GROUP_LINVEL:
        v = dBodyGetLinearVel(body);
        break;
    case GROUP_ANGVEL:
        v = dBodyGetAngularVel(body);
        break;
    }
    // The ODE getters return pointers into the body's own state, so the values are copied out
    // here.
    for (int k = 0; k < group_size(g); k++)
        out[k] = v[k];
}

// An unbuilt hinge reads 0, so the line still carries one value per joint.
static double hinge_param(dJointID hinge, int param) { return hinge ? dJointGetHingeParam(hinge, param) : 0.0; }

static int write_body_line(char* line, const char* keyword, int player, const Player* p, BodyGroup g)
{
    // Starts at offset 0, so whatever the line held before is replaced. Values go out with 8
    // decimals until STATE_LINE_SIZE cuts the line.
    int len = mp_append(line, STATE_LINE_SIZE, 0, tmp_sprintf("%s %i;", keyword, player));
    for (int b = 0; b < NUM_BODIES; b++) {
        double v[4];
        body_group_values(p->bodies[b], g, v);
        for (int k = 0; k < group_size(g); k++) {
            len = mp_append(line, STATE_LINE_SIZE, len, tmp_sprintf(" %.8f", v[k]));
        }
    }
    return len;
}

static int write_break_line(char* line, const char* keyword, int player, const Player* p, int state)
{
    int len = mp_append(line, STATE_LINE_SIZE, 0, tmp_sprintf("%s %i;", keyword, player));
    for (int j = 0; j < NUM_JOINTS; j++) {
        // Lists the indices of joints in the given break state: fractured joints 3 and 7 give
        // "FRACT 0; 3 7". With no such joint, only the header remains.
        if (p->joint_records[j].state == state)
            len = mp_append(line, STATE_LINE_SIZE, len, tmp_sprintf(" %i", j));
    }
    return len;
}

static int write_hinge_line(char* line, const char* keyword, int player, const Player* p, int param)
{
    int len = mp_append(line, STATE_LINE_SIZE, 0, tmp_sprintf("%s %i;", keyword, player));
    for (int j = 0; j < NUM_JOINTS; j++) {
        // Always NUM_JOINTS values at 4 decimals, one per hinge in joint order.
        len = mp_append(line, STATE_LINE_SIZE, len, tmp_sprintf(" %.4f", hinge_param(p->hinges[j], param)));
    }
    return len;
}

static int write_joint_line(char* line, int player, const Player* p)
{
    int len = mp_append(line, STATE_LINE_SIZE, 0, tmp_sprintf("JOINT %i;", player));
    for (int j = 0; j < NUM_JOINTS; j++) {
        // Only joints with a pending request are listed: joint 4 requesting state 2 adds " 4 2".
        if (p->joint_request[j] == 0)
            continue;
        len = mp_append(line, STATE_LINE_SIZE, len, tmp_sprintf(" %i %i", j, p->joint_request[j]));
    }
    return len;
}

static int write_grip_line(char* line, int player, const Player* p)
{
    // This is the only state line that ends in a newline.
    return mp_append(line, STATE_LINE_SIZE, 0,
                     tmp_sprintf("GRIP %i;%i %i\n", player, p->grip_request_l, p->grip_request_r));
}

int format_state_lines(int player, char (*lines)[STATE_LINE_SIZE])
{
    const Player* p = built_player(player);
    if (!p || !lines)
        return 1;
    // Slots follow the StateLine enum, so lines must hold STATE_LINES buffers.
    write_body_line(lines[STATE_POS], "POS", player, p, GROUP_POS);
    write_body_line(lines[STATE_QAT], "QAT", player, p, GROUP_QAT);
    write_body_line(lines[STATE_LINVEL], "LINVEL", player, p, GROUP_LINVEL);
    write_body_line(lines[STATE_ANGVEL], "ANGVEL", player, p, GROUP_ANGVEL);
    write_break_line(lines[STATE_CRUSH], "CRUSH", player, p, BREAK_DISMEMBERED);
    write_break_line(lines[STATE_FRACT], "FRACT", player, p, BREAK_FRACTURED);
    write_hinge_line(lines[STATE_HINGEVEL], "HINGEVEL", player, p, dParamVel);
    write_hinge_line(lines[STATE_HINGEFMAX], "HINGEFMAX", player, p, dParamFMax);
    write_joint_line(lines[STATE_JOINT], player, p);
    write_grip_line(lines[STATE_GRIP], player, p);
    return 0;
}

// Stores a 32-bit word in wire order (little-endian).
static void put_word(char* at, int32_t value)
{
    // The unsigned cast keeps a negative value's bit pattern: -1 becomes four 0xFF bytes, and
    // 0x01020304 becomes 04 03 02 01.
    uint32_t u = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; k++)
        at[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
}

// Writes a header, its NUL and a block of count fixed-point values; returns the byte count,
// -1 when it does not fit.
static int write_block(char* buf, int size, const char* header, const double* values, int count)
{
    // The header's NUL is part of the block. For "P_POS 0;" (8 characters), head is 9; three
    // values make total 9 + 4*4 = 25, and the first word holds 4, counting itself.
    int head = static_cast<int>(strlen(header)) + 1;
    int total = head + 4 * (1 + count);
    // Nothing is written when the block would not fit; the caller gets -1.
    if (total > size)
        return -1;
    memcpy(buf, header, head);
    put_word(buf + head, 1 + count);
    for (int i = 0; i < count; i++)
        put_word(buf + head + 4 * (1 + i), to_fixed_micro(values[i]));
    return total;
}

static int write_body_block(char* line, const char* keyword, int player, const Player* p, BodyGroup g)
{
    // Sized for four values per body. Groups are packed back to back with no separator, so each
    // body takes group_size values in turn.
    double values[NUM_BODIES * 4];
    int n = 0;
    for (int b = 0; b < NUM_BODIES; b++) {
        double v[4];
        body_group_values(p->bodies[b], g, v);
        for (int k = 0; k < group_size(g); k++)
            values[n++] = v[k];
    }
    return write_block(line, STATE_LINE_SIZE, tmp_sprintf("%s %i;", keyword, player), values, n);
}

int format_state_lines_binary(int player, char (*lines)[STATE_LINE_SIZE], int lengths[STATE_LINES])
{
    const Player* p = built_player(player);
    if (!p || !lines || !lengths)
        return 1;
    // A body block needs at most 1 + 84 words and its header: far below a line.
    lengths[STATE_BIN_POS] = write_body_block(lines[STATE_BIN_POS], "P_POS", player, p, GROUP_POS);
    lengths[STATE_BIN_LINVEL] = write_body_block(lines[STATE_BIN_LINVEL], "P_LINVEL", player, p, GROUP_LINVEL);
    lengths[STATE_BIN_ANGVEL] = write_body_block(lines[STATE_BIN_ANGVEL], "P_ANGVEL", player, p, GROUP_ANGVEL);
    // The order differs from format_state_lines: both velocities come before the quaternion, and
    // HINGEFMAX before HINGEVEL, as StateLineBinary sets.
    lengths[STATE_BIN_QAT] = write_body_block(lines[STATE_BIN_QAT], "P_QAT", player, p, GROUP_QAT);
    // A text line in the binary set reports its string length, which leaves out the terminating
    // NUL, while the blocks above count the header's NUL.
    lengths[STATE_BIN_CRUSH] = write_break_line(lines[STATE_BIN_CRUSH], "CRUSH", player, p, BREAK_DISMEMBERED);
    lengths[STATE_BIN_FRACT] = write_break_line(lines[STATE_BIN_FRACT], "FRACT", player, p, BREAK_FRACTURED);
    lengths[STATE_BIN_HINGEFMAX] = write_hinge_line(lines[STATE_BIN_HINGEFMAX], "HINGEFMAX", player, p, dParamFMax);
    lengths[STATE_BIN_HINGEVEL] = write_hinge_line(lines[STATE_BIN_HINGEVEL], "HINGEVEL", player, p, dParamVel);
    lengths[STATE_BIN_JOINT] = write_joint_line(lines[STATE_BIN_JOINT], player, p);
    lengths[STATE_BIN_GRIP] = write_grip_line(lines[STATE_BIN_GRIP], player, p);
    return 0;
}

// The objects that travel in environment lines: defined, not static, among the first 16 rows.
static int env_obj_travels(int obj)
{
    // The index is not checked here; every caller keeps it below FRAME_ENV_OBJS first.
    const EnvObjDef* d = &get_world_def()->objects[obj];
    return d->defined && !(d->flag & OBJ_FLAG_STATIC);
}

// Writes one moving object's 13 values; angular_first gives the P_ENV reader's order.
static void env_obj_values(int obj, int angular_first, double* out)
{
    // Offsets are 0..2 position, 3..6 quaternion, and 7..9 and 10..12 the two velocities in the
    // order the flag picks; a missing EnvObj leaves all 13 at zero.
    for (int k = 0; k < ENV_VALUES; k++)
        out[k] = 0.0;
    const EnvObj* o = env_obj_get(obj);
    dBodyID body = o ? o->body : nullptr;
    body_group_values(body, GROUP_POS, out);
    body_group_values(body, GROUP_QAT, out + 3);
    body_group_values(body, angular_first ? GROUP_ANGVEL : GROUP_LINVEL, out + 7);
    body_group_values(body, angular_first ? GROUP_LINVEL : GROUP_ANGVEL, out + 10);
}

int format_env_line(char* buf, int size)
{
    if (!buf || size < 1)
        return -1;
    buf[0] = '\0';
    int len = mp_append(buf, size, 0, "ENV 0;");
    for (int i = 0; i < FRAME_ENV_OBJS; i++) {
        // Objects that do not travel are skipped with no placeholder, so an object's place in the
        // line depends on how many travelling objects come before it.
        if (!env_obj_travels(i))
            continue;
        double v[ENV_VALUES];
        env_obj_values(i, 0, v);
        for (int k = 0; k < ENV_VALUES; k++)
            len = mp_append(buf, size, len, tmp_sprintf(" %.8f", v[k]));
    }
    return len;
}

int format_env_line_binary(char* buf, int size)
{
    if (!buf || size < 1)
        return -1;
    // Sized as if every row travelled; n grows by 13 per travelling object, and with none the
    // block holds only its count word.
    double values[FRAME_ENV_OBJS * ENV_VALUES];
    int n = 0;
    for (int i = 0; i < FRAME_ENV_OBJS; i++) {
        if (!env_obj_travels(i))
            continue;
        env_obj_values(i, 1, values + n);
        n += ENV_VALUES;
    }
    // Gives write_block's -1 when size is too small; two travelling objects need 9 + 4*(1+26) =
    // 117 bytes.
    return write_block(buf, size, "P_ENV 0;", values, n);
}

int env_obj_set_received(int obj, const double pos[3], const double quat[4], const double angvel[3],
                         const double linvel[3])
{
    // The index and travel checks come before the pointer checks, so an unknown object gives 1
    // even with null values.
    if (obj < 0 || obj >= FRAME_ENV_OBJS || !env_obj_travels(obj))
        return 1;
    if (!pos || !quat || !angvel || !linvel)
        return 2;
    // All four groups are checked before any field is written, so a refused state leaves the
    // stored one whole. The warning numbers objects from 1.
    if (!sane_in_range(SANE_POSITION, pos, 3) || !sane_quat_usable(quat) || !sane_in_range(SANE_SPIN, angvel, 3) ||
        !sane_in_range(SANE_SPEED, linvel, 3)) {
        fprintf(stderr, "Refused the server's state of object %d: out of range\n", obj + 1);
        return 2;
    }
    WorldDef* def = get_world_def();
    EnvObjDef* d = &def->objects[obj];
    for (int k = 0; k < 3; k++) {
        d->state_pos[k] = pos[k];
        d->state_angvel[k] = angvel[k];
        d->state_linvel[k] = linvel[k];
    }
    for (int k = 0; k < 4; k++)
        d->state_quat[k] = quat[k];
    // Set only after every field has been stored.
    def->objects_moved = 1;
    return 0;
}
