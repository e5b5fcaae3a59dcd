/*
 * Turns the text of server lines into per-fighter move requests and received body state, and keeps
 * a static store of batch slots. Grip and joint lines write either into the Player that
 * mp_line_fighter finds, or, in the batch variants, into one BatchSlot that holds entries for
 * fighters 0 and 1 only. The quaternion and velocity readers share read_body_values, which fills
 * one body's row of a received_state table; the caller sets its RECV_ flag only on success.
 * text_key_value takes the single word after a key, and the int and float readers build on it.
 * Results are 0 ok, 1 for no target, a null text or a body out of range, and 2 for text that does
 * not parse.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "simulation/multiplayer.h"
#include "simulation/multiplayer_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Reached only through batch_slot_get; clear_batch_store zeroes every slot at once.
static BatchSlot batch_store[MAX_BATCH_SLOTS];

BatchSlot* batch_slot_get(int slot)
{
    // A negative or too large slot gives nullptr, so the batch parsers return 1 and write nothing.
    if (slot < 0 || slot >= MAX_BATCH_SLOTS)
        return nullptr;
    return &batch_store[slot];
}

void clear_batch_store() { memset(batch_store, 0, sizeof batch_store); }

// Reads one "%i" integer after any white space, saturating at the int32 range; advances *s past it.
static bool read_grip_value(const char** s, int32_t* out)
{
    char* end = nullptr;
    // Base 0 reads numbers the way "%i" does: "0x1F" is hex, "017" is octal, "17" is decimal.
    // Where long is 64 bits, "3000000000" comes back whole and saturates to INT32_MAX below.
    const long v = strtol(*s, &end, 0);
    // No digits consumed means no value, and *out is left as it was.
    if (end == *s)
        return false;
    *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
    *s = end;
    return true;
}

// Reads "%i %i" into l and r; a value that is not there leaves its target alone.
static void read_grip_pair(const char* text, int32_t* l, int32_t* r)
{
    // The second value is read only after the first parsed: "5" sets l to 5 and leaves r, while "x
    // 5" leaves both.
    if (read_grip_value(&text, l))
        read_grip_value(&text, r);
}

int player_parse_grip(int player, const char* text)
{
    Player* p = mp_line_fighter(player);
    if (!p || !text)
        return 1;
    read_grip_pair(text, &p->grip_request_l, &p->grip_request_r);
    return 0;
}

// Reads up to 20 (joint, state) pairs into states[20]; other joint numbers are dropped.
static void read_joint_pairs(const char* text, int32_t* states)
{
    int pairs[NUM_JOINTS][2];
    // NUM_JOINTS caps how many pairs are taken; n is the number of pairs actually filled.
    int n = parse_int_pairs(text, NUM_JOINTS, pairs);
    for (int k = 0; k < n; k++) {
        int joint = pairs[k][0];
        // A later pair for the same joint overwrites an earlier one: "3 1 3 2" leaves states[3] at
        // 2.
        if (joint < 0 || joint >= NUM_JOINTS)
            continue;
        states[joint] = pairs[k][1];
    }
}

int player_parse_joints(int player, const char* text)
{
    Player* p = mp_line_fighter(player);
    if (!p || !text)
        return 1;
    read_joint_pairs(text, p->joint_request);
    return 0;
}

// The batch store keeps two fighters per slot.
static BatchSlot* batch_target(int player, int slot)
{
    // Both checks apply: the fighter must exist in this match and be 0 or 1, because the slot's
    // arrays have two entries. Player 1 in a one-player match fails the first check.
    if (!mp_line_fighter(player) || player >= 2)
        return nullptr;
    return batch_slot_get(slot);
}

int batch_parse_grip(int player, int slot, const char* text)
{
    BatchSlot* b = batch_target(player, slot);
    if (!b || !text)
        return 1;
    read_grip_pair(text, &b->grip_l[player], &b->grip_r[player]);
    return 0;
}

int batch_parse_joints(int player, int slot, const char* text)
{
    BatchSlot* b = batch_target(player, slot);
    if (!b || !text)
        return 1;
    read_joint_pairs(text, b->joints[player]);
    return 0;
}

// Reads "body v0 .. v(n-1)" into out[body]; the body must be 0..20 and all n values present.
static int read_body_values(int player, const char* text, int n, double* table, int stride)
{
    Player* p = mp_line_fighter(player);
    if (!p || !text)
        return 1;
    int body = 0;
    int error = 0;
    const char* rest = next_int_token(text, &body, &error);
    if (error)
        return 2;
    if (body < 0 || body >= NUM_BODIES)
        return 1;
    double values[4] = {0, 0, 0, 0};
    // A line with fewer than n values returns before any write, so the body's row keeps its old
    // values.
    if (parse_double_list(rest, n, values) < n)
        return 2;
    for (int k = 0; k < n; k++)
        table[body * stride + k] = values[k];
    return 0;
}

int player_read_quat(int player, const char* text)
{
    Player* p = mp_line_fighter(player);
    if (!p)
        return 1;
    // The two-dimensional table is passed as flat doubles, with a row of 4 per body.
    int r = read_body_values(player, text, 4, &p->received_state.quat[0][0], 4);
    if (r == 0)
        p->received_flags |= RECV_QAT;
    return r;
}

int player_read_linvel(int player, const char* text)
{
    Player* p = mp_line_fighter(player);
    if (!p)
        return 1;
    int r = read_body_values(player, text, 3, &p->received_state.linvel[0][0], 3);
    if (r == 0)
        p->received_flags |= RECV_LINVEL;
    return r;
}

int player_read_angvel(int player, const char* text)
{
    Player* p = mp_line_fighter(player);
    if (!p)
        return 1;
    int r = read_body_values(player, text, 3, &p->received_state.angvel[0][0], 3);
    if (r == 0)
        p->received_flags |= RECV_ANGVEL;
    return r;
}

int text_key_value(const char* text, const char* key, char* out, int size)
{
    if (!text || !key || !out || size < 1 || !key[0])
        return 2;
    out[0] = '\0';
    // strstr matches the key anywhere, even inside a longer word.
    const char* at = strstr(text, key);
    if (!at)
        return 1;
    at += strlen(key);
    int len = 0;
    // The value ends at a space, '/', '>' or the end of the text, or is cut at size-1 bytes: key
    // "hp=" in "hp=42/>" gives "42".
    while (at[len] && at[len] != ' ' && at[len] != '/' && at[len] != '>' && len < size - 1) {
        out[len] = at[len];
        len++;
    }
    out[len] = '\0';
    return 0;
}

// Key values are single words; longer ones are cut to this.
#define KEY_VALUE_SIZE 256

int text_key_int(const char* text, const char* key)
{
    char value[KEY_VALUE_SIZE];
    // A missing key or a bad argument gives 0, the same result as a literal 0.
    if (text_key_value(text, key, value, sizeof value) != 0)
        return 0;
    return leading_int(value);
}

float text_key_float(const char* text, const char* key)
{
    char value[KEY_VALUE_SIZE];
    if (text_key_value(text, key, value, sizeof value) != 0)
        return 0.0f;
    float v = 0.0f;
    // A value that does not parse as a float also gives 0.0f.
    if (parse_float_list(value, 1, &v) < 1)
        return 0.0f;
    return v;
}
