/*
 * Reads and writes the per-slot customisation lines of three families: FLAME lines fill a flame
 * parameter table, HAIR lines a hair slot, and OBJ lines an item slot's id, colour, alpha and
 * flags. SLOT_CODEC stamps out one parser and one writer per slot number, each forwarding to its
 * family's shared routine with the slot fixed. Every parser marks the record as received. Every
 * writer returns text in a static buffer that the next call of the same family overwrites; for
 * OBJ, only the next call for the same slot does.
 */
#include "custom/custom_lines.h"
#include "custom/custom_lines_local.h"

#include <cstdio>
#include <cstring>

#include "custom/customs.h"
#include "custom/obj_mesh.h"

// Values read from an OBJ line, in order: object id, colour row, alpha, then the textured,
// dynamic, partless and ghosted flags.
#define OBJ_VALUES 7

static void parse_flame_slot(const char* text, PlayerCustoms* c, int slot)
{
    if (!text || !c)
        return;
    custom_read_flame(text, &c->flames[slot]);
    c->received = 1;
}

static const char* write_flame_slot(int player, const PlayerCustoms* c, int slot)
{
    // One buffer serves all five flame slots, so the text from write_flame0 is gone once
    // write_flame3 runs.
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (!c)
        return buf;
    int at = snprintf(buf, sizeof buf, "FLAME%i %i;", slot, player);
    // snprintf returns the length it wanted, so at can pass the buffer's end once the text is cut;
    // this test stops the loop there.
    for (int k = 0; k < FLAME_PARAMS && at < CUSTOM_LINE_SIZE; k++)
        at += snprintf(buf + at, sizeof buf - at, " %i", (int)c->flames[slot].raw[k]);
    if (at < CUSTOM_LINE_SIZE)
        snprintf(buf + at, sizeof buf - at, "\n");
    return buf;
}

static void parse_hair_slot(const char* text, PlayerCustoms* c, int slot)
{
    if (!text || !c)
        return;
    HairSlot* hair = &c->hair[slot];
    memset(hair, 0, sizeof *hair);
    const char* s = text;
    // Once a word fails, s stays null, and the failing parameter and every later one are set to 0;
    // for example "3 x 5" gives 3, 0, 0 and so on.
    for (int id = 0; id < HAIR_PARAMS; id++) {
        int32_t v = 0;
        if (s)
            s = custom_next_int(s, &v);
        set_hair_param(hair, id, s ? v : 0);
    }
    c->received = 1;
}

static const char* write_hair_slot(int player, const PlayerCustoms* c, int slot)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (!c)
        return buf;
    int at = snprintf(buf, sizeof buf, "HAIR%i %i;", slot, player);
    for (int id = 0; id < HAIR_PARAMS; id++)
        at += snprintf(buf + at, sizeof buf - at, " %i", (int)c->hair[slot].params[id]);
    snprintf(buf + at, sizeof buf - at, "\n");
    return buf;
}

static void parse_obj_slot(const char* text, PlayerCustoms* c, int slot)
{
    if (!text || !c)
        return;
    ObjItemSlot* obj = &c->obj[slot];
    // The slot's model is released before the zero fill, which would otherwise drop the only
    // pointer to it.
    free_obj_mesh(obj->mesh);
    memset(obj, 0, sizeof *obj);
    int32_t v[OBJ_VALUES] = {0};
    const char* s = text;
    // A word that fails zeroes its own value and ends the loop; the values after it keep their
    // initial 0.
    for (int i = 0; i < OBJ_VALUES && s; i++)
        if (!(s = custom_next_int(s, &v[i])))
            v[i] = 0;
    c->obj_id[slot] = v[0];
    obj->color_id = custom_color_ok(v[1]) ? v[1] : 0;
    // Alpha is the word's magnitude over 255. The word is widened first so that -2147483648 has a
    // magnitude. For example, -255 and 255 both give 1.0, and 128 gives about 0.502.
    obj->alpha = (float)(v[2] < 0 ? -(int64_t)v[2] : (int64_t)v[2]) / 255.0f;
    obj->textured = v[3] != 0;
    obj->dynamic = v[4] != 0;
    obj->partless = v[5] != 0;
    obj->ghosted = v[6] != 0;
    c->received = 1;
}

// Alpha back to the line's 0..255 scale, truncated; alphas no line can give are kept within int.
static int alpha_word(float alpha)
{
    float a = alpha * 255.0f;
    // The test is written negated so that NaN also lands here and gives 0.
    if (!(a > -2147483648.0f))
        return 0;
    if (a >= 2147483647.0f)
        return 2147483647;
    // Truncates toward zero: alpha 0.5 becomes 127.5 and then the word 127.
    return (int)a;
}

static const char* write_obj_slot(int player, const PlayerCustoms* c, int slot)
{
    // There is one buffer per slot, so the lines of several OBJ slots can be held at once; slot
    // must be below NUM_BODIES.
    static char bufs[NUM_BODIES][CUSTOM_LINE_SIZE];
    char* buf = bufs[slot];
    buf[0] = '\0';
    if (!c)
        return buf;
    const ObjItemSlot* obj = &c->obj[slot];
    snprintf(buf, CUSTOM_LINE_SIZE, "OBJ%i %i; %i %i %i %i %i %i %i\n", slot, player, (int)c->obj_id[slot],
             (int)obj->color_id, alpha_word(obj->alpha), obj->textured, obj->dynamic, obj->partless, obj->ghosted);
    return buf;
}

// Defines parse_<family><n> and write_<family><n>, with the slot fixed to n.
#define SLOT_CODEC(family, n)                                                                                          \
    void parse_##family##n(const char* text, PlayerCustoms* c) { parse_##family##_slot(text, c, n); }                  \
    const char* write_##family##n(int player, const PlayerCustoms* c) { return write_##family##_slot(player, c, n); }

// Five flame slots (0..4), sixteen hair slots (0..15) and twenty-one OBJ slots (0..20).
SLOT_CODEC(flame, 0)
SLOT_CODEC(flame, 1)
SLOT_CODEC(flame, 2)
SLOT_CODEC(flame, 3)
SLOT_CODEC(flame, 4)

SLOT_CODEC(hair, 0)
SLOT_CODEC(hair, 1)
SLOT_CODEC(hair, 2)
SLOT_CODEC(hair, 3)
SLOT_CODEC(hair, 4)
SLOT_CODEC(hair, 5)
SLOT_CODEC(hair, 6)
SLOT_CODEC(hair, 7)
SLOT_CODEC(hair, 8)
SLOT_CODEC(hair, 9)
SLOT_CODEC(hair, 10)
SLOT_CODEC(hair, 11)
SLOT_CODEC(hair, 12)
SLOT_CODEC(hair, 13)
SLOT_CODEC(hair, 14)
SLOT_CODEC(hair, 15)

SLOT_CODEC(obj, 0)
SLOT_CODEC(obj, 1)
SLOT_CODEC(obj, 2)
SLOT_CODEC(obj, 3)
SLOT_CODEC(obj, 4)
SLOT_CODEC(obj, 5)
SLOT_CODEC(obj, 6)
SLOT_CODEC(obj, 7)
SLOT_CODEC(obj, 8)
SLOT_CODEC(obj, 9)
SLOT_CODEC(obj, 10)
SLOT_CODEC(obj, 11)
SLOT_CODEC(obj, 12)
SLOT_CODEC(obj, 13)
SLOT_CODEC(obj, 14)
SLOT_CODEC(obj, 15)
SLOT_CODEC(obj, 16)
SLOT_CODEC(obj, 17)
SLOT_CODEC(obj, 18)
SLOT_CODEC(obj, 19)
SLOT_CODEC(obj, 20)
