#include "net/handlers.h"
#include "net/handlers_local.h"

#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/downloads.h"
#include "custom/equipment.h"
#include "custom/rpg.h"
#include "net/fighter_looks.h"

// The appearance lines name the customisation store's entry of player n: two entries.
static int store_entry(int n) { return n == 0 || n == 1; }

void custom_text_game(int n, const char* text)
{
    // A server's TEXT line is accepted but its label text is only taken from replays.
    (void)n;
    (void)text;
}

void custom_rpg(int n, const char* text)
{
    if (store_entry(n))
        parse_rpg(text ? text : "", get_rpg_stats(n));
}

// Reads up to 20 numbers, one token at a time; the joints after the last number keep their values.
static void rpg_joint_line(int n, const char* text, int field)
{
    RpgJointRow* rows = store_entry(n) ? get_rpg_joints(n) : nullptr;
    if (!rows)
        return;
    const char* s = text;
    for (int j = 0; j < RPG_JOINT_VALUES; j++) {
        if (field == 2) {
            int v = 0;
            if (!(s = next_line_int(s, &v)))
                return;
            rows[j].dm_threshold = v;
        } else {
            double v = 0;
            if (!(s = next_line_double(s, &v)))
                return;
            if (field == 0)
                rows[j].strength = (float)v;
            else
                rows[j].speed = (float)v;
        }
    }
}

void custom_rpg_strength(int n, const char* text) { rpg_joint_line(n, text, 0); }

void custom_rpg_speed(int n, const char* text) { rpg_joint_line(n, text, 1); }

void custom_rpg_dm_thresh(int n, const char* text) { rpg_joint_line(n, text, 2); }

// A server may only have files put under "custom/", and only fetched over http(s).
static int ugc_allowed(const char* text)
{
    char url[DOWNLOAD_TEXT_SIZE], file[DOWNLOAD_TEXT_SIZE];
    if (sscanf(text, "%255s %255s", url, file) != 2)
        return 0;
    return download_url_allowed(url) && strncmp(file, "custom/", 7) == 0 && download_path_allowed(file);
}

void custom_ugc(int n, const char* text)
{
    if (n == -1 || !option_value(OPT_AUTOUPDATE) || !text)
        return;
    if (!ugc_allowed(text)) {
        char line[DOWNLOAD_TEXT_SIZE];
        fprintf(stderr, "UGC request refused: %s\n", trimmed_copy(text, line, sizeof line));
        return;
    }
    queue_download(text);
}

void custom_ghost(int n, const char* text)
{
    (void)n;
    if (!text || parse_ghost(text, get_equipment()) < 1)
        return;
    save_player_equipment();
}

void custom_money(int n, const char* text)
{
    (void)n;
    if (text)
        parse_money(text, get_money());
}

// Appearance lines go to the received record of their fighter; any other number names none.
static void store_line(int n, const char* text, CustomParser parser)
{
    PlayerCustoms* entry = get_custom_store(n);
    if (entry && text)
        parser(text, entry);
}

#define STORE_HANDLER(name, parser)                                                                                    \
    void custom_##name(int n, const char* text) { store_line(n, text, parse_##parser); }

STORE_HANDLER(bodcol, bodcol)
STORE_HANDLER(gradcol1, gradcol1)
STORE_HANDLER(gradcol2, gradcol2)
STORE_HANDLER(trailcol, trailcol)
STORE_HANDLER(item, item)
STORE_HANDLER(decal, decal)
STORE_HANDLER(text, text)
// The protocol names the joint colour lines apart from the files; the records are the same.
STORE_HANDLER(jforce, forcol)
STORE_HANDLER(jreplay, repcol)
STORE_HANDLER(jrelax, relcol)
STORE_HANDLER(sig, sig)
STORE_HANDLER(belt, belt)
STORE_HANDLER(gender, gender)
STORE_HANDLER(beltname, beltname)
STORE_HANDLER(texbody, texbody)
STORE_HANDLER(bmapbody, bmapbody)
STORE_HANDLER(texjoint, texjoint)
STORE_HANDLER(bmapjoint, bmapjoint)
STORE_HANDLER(textrail, textrail)
STORE_HANDLER(texground, texground)
STORE_HANDLER(flame0, flame0)
STORE_HANDLER(flame1, flame1)
STORE_HANDLER(flame2, flame2)
STORE_HANDLER(flame3, flame3)
STORE_HANDLER(flame4, flame4)
STORE_HANDLER(hair0, hair0)
STORE_HANDLER(hair1, hair1)
STORE_HANDLER(hair2, hair2)
STORE_HANDLER(hair3, hair3)
STORE_HANDLER(hair4, hair4)
STORE_HANDLER(hair5, hair5)
STORE_HANDLER(hair6, hair6)
STORE_HANDLER(hair7, hair7)
STORE_HANDLER(hair8, hair8)
STORE_HANDLER(hair9, hair9)
STORE_HANDLER(hair10, hair10)
STORE_HANDLER(hair11, hair11)
STORE_HANDLER(hair12, hair12)
STORE_HANDLER(hair13, hair13)
STORE_HANDLER(hair14, hair14)
STORE_HANDLER(hair15, hair15)
STORE_HANDLER(obj0, obj0)
STORE_HANDLER(obj1, obj1)
STORE_HANDLER(obj2, obj2)
STORE_HANDLER(obj3, obj3)
STORE_HANDLER(obj4, obj4)
STORE_HANDLER(obj5, obj5)
STORE_HANDLER(obj6, obj6)
STORE_HANDLER(obj7, obj7)
STORE_HANDLER(obj8, obj8)
STORE_HANDLER(obj9, obj9)
STORE_HANDLER(obj10, obj10)
STORE_HANDLER(obj11, obj11)
STORE_HANDLER(obj12, obj12)
STORE_HANDLER(obj13, obj13)
STORE_HANDLER(obj14, obj14)
STORE_HANDLER(obj15, obj15)
STORE_HANDLER(obj16, obj16)
STORE_HANDLER(obj17, obj17)
STORE_HANDLER(obj18, obj18)
STORE_HANDLER(obj19, obj19)
STORE_HANDLER(obj20, obj20)
